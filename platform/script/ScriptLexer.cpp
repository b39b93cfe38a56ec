/*
 * Turns a script text into tokens for the parser, each with its 1-based line and character column.
 * It also provides the case folding and line lookup used for names and error reports. The Lexer
 * walks the bytes once, skipping blanks and ' comments, and emits LineEnd for each line end along
 * with number, name, string and operator tokens. A lexical error becomes an Invalid token carrying
 * its ScriptFailure, and lexing stops there. An End token always closes the vector.
 */
#include "platform/script/ScriptLexer_p.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace vell {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Bytes of multi-byte UTF-8 characters count as letters, so names in any script can be used.
bool IsNameStart(char c) { return IsLetter(c) || static_cast<unsigned char>(c) >= 0x80; }
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c) || c == '_'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// UTF-8 continuation bytes have the bit pattern 10xxxxxx and are skipped when columns are counted,
// so a multi-byte character takes one column.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    std::vector<Token> Run()
    {
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (c == ' ' || c == '\t') {
                ++m_pos;
            } else if (c == '\'') {
                while (m_pos < m_text.size() && !IsLineEnd(m_text[m_pos]))
                    ++m_pos;
            } else if (IsLineEnd(c)) {
                Emit(TokenKind::LineEnd, m_pos);
                // CR LF counts as one line end, so the next line starts after both bytes; a lone
                // CR or LF also ends a line.
                m_pos += (c == '\r' && Next(1) == '\n') ? 2 : 1;
                StartLine();
            } else if (IsDigit(c) || (c == '.' && IsDigit(Next(1)))) {
                LexNumber();
            } else if (IsNameStart(c)) {
                LexName();
            } else if (c == '"') {
                LexString();
            } else if (!LexOperator(c)) {
                Fail(ScriptErrorCode::InvalidCharacter, m_pos);
            }
            // Stops at the first Invalid token, so only the first lexical error is kept.
            if (!m_tokens.empty() && m_tokens.back().kind == TokenKind::Invalid)
                break;
        }
        Emit(TokenKind::End, m_pos);
        return std::move(m_tokens);
    }

private:
    char Next(std::size_t ahead) const
    {
        // Past the end reads as '\0', which passes no digit, name, quote or operator test, so
        // lookahead needs no separate bounds check.
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : '\0';
    }

    void StartLine()
    {
        ++m_line;
        m_columnOffset = m_pos;
        m_column = 1;
    }

    // Tokens come in text order, so the column is counted on from the previous one.
    ScriptPosition PositionOf(std::size_t offset)
    {
        // Counts on from where the last call stopped, so each call must be at or past the previous
        // offset. For "x = 1", the token at byte 4 gets column 5.
        for (; m_columnOffset < offset; ++m_columnOffset) {
            if (!IsContinuationByte(m_text[m_columnOffset]))
                ++m_column;
        }
        return ScriptPosition{m_line, m_column};
    }

    Token& Emit(TokenKind kind, std::size_t start)
    {
        Token token;
        token.kind = kind;
        token.position = PositionOf(start);
        m_tokens.push_back(std::move(token));
        return m_tokens.back();
    }

    void Fail(ScriptErrorCode code, std::size_t start, std::string_view detail = {})
    {
        Token& token = Emit(TokenKind::Invalid, start);
        // The failure takes the token's own position, so the error points at where the bad token
        // starts.
        token.error = MakeScriptFailure(code, detail, token.position);
    }

    void LexNumber()
    {
        const std::size_t start = m_pos;
        bool real = false;
        while (IsDigit(Next(0)))
            ++m_pos;
        if (Next(0) == '.') {
            real = true;
            ++m_pos;
            while (IsDigit(Next(0)))
                ++m_pos;
        }
        if (Next(0) == 'e' || Next(0) == 'E') {
            // digits is the offset of the first exponent digit: 1 after 'e', 2 after 'e+' or 'e-'.
            // So "1e" or "1e+" fails with InvalidNumber.
            std::size_t digits = 1;
            if (Next(1) == '+' || Next(1) == '-')
                ++digits;
            if (!IsDigit(Next(digits))) {
                Fail(ScriptErrorCode::InvalidNumber, start);
                return;
            }
            real = true;
            m_pos += digits;
            while (IsDigit(Next(0)))
                ++m_pos;
        }
        const std::string_view literal = m_text.substr(start, m_pos - start);
        std::uint64_t whole = 0;
        const auto integral = std::from_chars(literal.data(), literal.data() + literal.size(), whole);
        // A whole literal up to 2147483647 becomes an Integer when it is at most 32767 and a Long
        // otherwise, so 40000 is a Long. A larger whole literal, a fraction or an exponent is read
        // as a Double.
        if (!real && integral.ec == std::errc() && whole <= std::numeric_limits<std::int32_t>::max()) {
            Token& token = Emit(TokenKind::Number, start);
            token.value = whole <= static_cast<std::uint64_t>(std::numeric_limits<std::int16_t>::max())
                              ? ScriptValue::Integer(static_cast<std::int16_t>(whole))
                              : ScriptValue::Long(static_cast<std::int32_t>(whole));
            return;
        }
        double number = 0.0;
        const auto parsed = std::from_chars(literal.data(), literal.data() + literal.size(), number);
        if (parsed.ec == std::errc::result_out_of_range) {
            // A literal too large for a double, such as 1e999, gives Overflow. The literal is
            // quoted in the detail only when it has at most 40 characters.
            Fail(ScriptErrorCode::Overflow, start, literal.size() <= 40 ? Quoted(literal).view() : "");
            return;
        }
        if (parsed.ec != std::errc() || parsed.ptr != literal.data() + literal.size()) {
            Fail(ScriptErrorCode::InvalidNumber, start);
            return;
        }
        Emit(TokenKind::Number, start).value = ScriptValue::Double(number);
    }

    void LexName()
    {
        const std::size_t start = m_pos;
        while (IsNamePart(Next(0)))
            ++m_pos;
        Emit(TokenKind::Identifier, start).text = std::string(m_text.substr(start, m_pos - start));
    }

    void LexString()
    {
        const std::size_t start = m_pos++;
        std::string value;
        for (;;) {
            const char c = Next(0);
            if (m_pos >= m_text.size() || IsLineEnd(c)) {
                Fail(ScriptErrorCode::UnterminatedString, start);
                return;
            }
            ++m_pos;
            // A doubled quote inside the string stands for one quote, so "a""b" gives a"b. A line
            // end or the end of the text before the closing quote fails.
            if (c != '"') {
                value += c;
                continue;
            }
            if (Next(0) != '"')
                break;
            value += '"';
            ++m_pos;
        }
        Emit(TokenKind::String, start).value = ScriptValue::String(CString(std::move(value)));
    }

    bool LexOperator(char c)
    {
        const std::size_t start = m_pos;
        TokenKind kind = TokenKind::Invalid;
        std::size_t length = 1;
        switch (c) {
        case '+': kind = TokenKind::Plus; break;
        case '-': kind = TokenKind::Minus; break;
        case '*': kind = TokenKind::Star; break;
        case '/': kind = TokenKind::Slash; break;
        case '\\': kind = TokenKind::Backslash; break;
        case '^': kind = TokenKind::Caret; break;
        case '&': kind = TokenKind::Ampersand; break;
        case '=': kind = TokenKind::Equal; break;
        case '(': kind = TokenKind::OpenParen; break;
        case ')': kind = TokenKind::CloseParen; break;
        case ',': kind = TokenKind::Comma; break;
        case '.': kind = TokenKind::Dot; break;
        case ':': kind = TokenKind::Colon; break;
        case '<':
            // Two-character operators are tried before their one-character prefixes: <= and <>
            // before <, and >= before >.
            kind = Next(1) == '=' ? TokenKind::LessOrEqual : Next(1) == '>' ? TokenKind::NotEqual : TokenKind::Less;
            length = kind == TokenKind::Less ? 1 : 2;
            break;
        case '>':
            kind = Next(1) == '=' ? TokenKind::GreaterOrEqual : TokenKind::Greater;
            length = kind == TokenKind::Greater ? 1 : 2;
            break;
        default:
            return false;
        }
        m_pos += length;
        Emit(kind, start);
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    ULONG m_line = 1;
    std::size_t m_columnOffset = 0;
    LONG m_column = 1;
    std::vector<Token> m_tokens;
};

char FoldedChar(char c)
{
    // Only ASCII letters are folded; other bytes, including those of multi-byte characters, must
    // match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::vector<Token> TokenizeScript(std::string_view text)
{
    return Lexer(text).Run();
}

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = FoldedChar(c);
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldedChar(a[i]) != FoldedChar(b[i]))
            return false;
    }
    return true;
}

CString LineOfText(std::string_view text, ULONG line)
{
    std::size_t start = 0;
    for (ULONG current = 1; current < line; ++current) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            return CString();
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    const std::size_t end = text.find_first_of("\r\n", start);
    return CString(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

} // namespace vell
