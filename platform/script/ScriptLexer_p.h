// Splits a script text into tokens. Lexing never throws: the first character that cannot start a
// token ends the list with an Invalid token carrying its error, which the parser reports when it
// reaches it, so errors come in text order.
#pragma once

#include "platform/script/ScriptFailure_p.h"
#include "platform/script/ScriptValue_p.h"

#include <string>
#include <string_view>
#include <vector>

namespace vell {

enum class TokenKind {
    End,
    LineEnd,
    Number,
    String,
    Identifier,
    Plus,
    Minus,
    Star,
    Slash,
    Backslash,
    Caret,
    Ampersand,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    OpenParen,
    CloseParen,
    Comma,
    Dot,
    Colon,
    Invalid,
};

struct Token {
    TokenKind kind = TokenKind::End;
    ScriptPosition position;
    std::string text;    // an identifier as written
    ScriptValue value;   // of a number or string literal
    ScriptFailure error; // of an Invalid token
};

// The last token is End (or Invalid followed by End).
std::vector<Token> TokenizeScript(std::string_view text);

// Names compare without regard to ASCII case; other bytes compare as they are.
std::string FoldedName(std::string_view name);
bool SameName(std::string_view a, std::string_view b);

// The line `line` (1-based) of `text`, without its line end; empty past the last line.
CString LineOfText(std::string_view text, ULONG line);

} // namespace vell
