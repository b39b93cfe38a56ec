/*
 * Parses the text of one script statement into a ScriptStatement whose expressions are ScriptNode
 * trees. ParseScript limits the text length, tokenizes it and hands the tokens to Parser, a
 * recursive-descent parser with one forward-moving cursor. A statement is a Dim with names, an
 * assignment, or a member call on an item. Expressions descend through precedence levels from Xor
 * down to primaries, and each level that has binary operators builds one flat node holding all its
 * operands. Two bounds limit the work: m_nesting tracks the parser's own recursion while it runs,
 * and each node's depth records the height of the finished tree; every error throws a
 * ScriptFailure carrying the position of the token concerned.
 */
#include "platform/script/ScriptParser_p.h"

#include "platform/script/ScriptLexer_p.h"
#include "platform/script/ScriptLimits.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace vell {

namespace {

// Keywords of the language that the subset does not offer: statements, declarations, control
// flow and object handling. They cannot name variables either.
constexpr std::array kUnavailableKeywords{
    "ByRef",    "ByVal",  "Call",   "Case",      "Class",         "Const",    "Default", "Do",
    "Each",     "Else",   "ElseIf", "End",       "Eqv",           "Erase",    "Error",   "Execute",
    "ExecuteGlobal", "Exit", "Explicit", "For",  "Function",      "Get",      "GoTo",    "If",
    "Imp",      "In",     "Is",     "Let",       "Loop",          "Me",       "New",     "Next",
    "Nothing",  "On",     "Option", "Preserve",  "Private",       "Property", "Public",  "Randomize",
    "ReDim",    "Rem",    "Resume", "Select",    "Set",           "Step",     "Stop",    "Sub",
    "Then",     "To",     "Until",  "Wend",      "While",         "With",
};

// Keywords the subset uses, as a statement, as operators or as constants.
constexpr std::array kStatementKeywords{"Dim"};
// Operator keywords can neither start a statement nor stand as an operand; only the chain levels
// recognise them, and only as operators.
constexpr std::array kOperatorKeywords{"And", "Mod", "Not", "Or", "Xor"};
// In expressions these parse as literals; Empty has no case in ConstantValue and gets a
// default-constructed value.
constexpr std::array kConstantKeywords{"Empty", "False", "Null", "True"};

// Matching goes through SameName, so "DIM", "dim" and "Dim" all match.
template <std::size_t N>
bool IsOneOf(std::string_view name, const std::array<const char*, N>& words)
{
    return std::any_of(words.begin(), words.end(), [name](const char* word) { return SameName(name, word); });
}

// Covers all four keyword groups and is used where a name must be free to act as a variable or an
// item.
bool IsKeyword(std::string_view name)
{
    return IsOneOf(name, kUnavailableKeywords) || IsOneOf(name, kStatementKeywords) || IsOneOf(name, kOperatorKeywords)
           || IsOneOf(name, kConstantKeywords);
}

// Called only for names in kConstantKeywords.
ScriptValue ConstantValue(std::string_view name)
{
    if (SameName(name, "True"))
        return ScriptValue::Boolean(true);
    if (SameName(name, "False"))
        return ScriptValue::Boolean(false);
    if (SameName(name, "Null"))
        return ScriptValue::MakeNull();
    return ScriptValue();
}

// Linear search over the six comparison tokens; any other kind means the comparison level has no
// further operator.
std::optional<BinaryOperator> ComparisonAt(TokenKind kind)
{
    static constexpr std::pair<TokenKind, BinaryOperator> kComparisons[]{
        {TokenKind::Equal, BinaryOperator::Equal},
        {TokenKind::NotEqual, BinaryOperator::NotEqual},
        {TokenKind::Less, BinaryOperator::Less},
        {TokenKind::Greater, BinaryOperator::Greater},
        {TokenKind::LessOrEqual, BinaryOperator::LessOrEqual},
        {TokenKind::GreaterOrEqual, BinaryOperator::GreaterOrEqual},
    };
    for (const auto& [token, op] : kComparisons) {
        if (token == kind)
            return op;
    }
    return std::nullopt;
}

// Holds the token list and a cursor that only moves forward; one instance parses one text.
class Parser {
public:
    // The vector is never changed after construction, so the Token references that Peek and Take
    // return stay valid for the parser's lifetime.
    explicit Parser(std::vector<Token> tokens) : m_tokens(std::move(tokens)) {}

    // Example: a text of blank lines gives nullopt and "x = 1" gives an Assign statement; "x = 1 :
    // y = 2" fails with Expected end of statement at the colon, because only line ends are skipped
    // here.
    std::optional<ScriptStatement> ParseText()
    {
        SkipLineEnds();
        if (Peek().kind == TokenKind::End)
            return std::nullopt;
        ScriptStatement statement = ParseStatement();
        // One statement per text: after it only line ends may follow.
        SkipLineEnds();
        if (Peek().kind != TokenKind::End)
            Fail(ScriptErrorCode::ExpectedEndOfStatement, Peek());
        return statement;
    }

private:
    // Increments the nesting on entry and takes it back on exit.
    class Nesting {
    public:
        // Counts one more level before parsing below `at`; going past kMaxScriptNesting throws Out
        // of stack space at that token.
        Nesting(Parser& parser, const Token& at) : m_parser(parser)
        {
            if (++m_parser.m_nesting > kMaxScriptNesting)
                m_parser.FailTooDeep(at.position);
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    // The current token; an Invalid one reports its error when the parser gets to it.
    const Token& Peek() const
    {
        // m_index stays in range because Take never moves past End. Because Peek rethrows the
        // lexer's error, a bad character is reported only when parsing reaches it, and any earlier
        // syntax error is reported first.
        const Token& token = m_tokens[m_index];
        if (token.kind == TokenKind::Invalid)
            throw token.error;
        return token;
    }

    // The kind of the token after the current one, where the current one alone cannot decide.
    TokenKind PeekKindAfter() const
    {
        // The bounds check is needed because the current token may be the final End.
        if (m_index + 1 >= m_tokens.size())
            return TokenKind::End;
        const Token& token = m_tokens[m_index + 1];
        if (token.kind == TokenKind::Invalid)
            throw token.error;
        return token.kind;
    }

    // Stops at End, so taking again at the end of the list keeps returning End.
    const Token& Take()
    {
        const Token& token = Peek();
        if (token.kind != TokenKind::End)
            ++m_index;
        return token;
    }

    bool At(TokenKind kind) const { return Peek().kind == kind; }

    // Keywords arrive as Identifier tokens, so a keyword is matched by comparing the text without
    // regard to ASCII case.
    bool AtKeyword(const char* keyword) const
    {
        return Peek().kind == TokenKind::Identifier && SameName(Peek().text, keyword);
    }

    void SkipLineEnds()
    {
        while (At(TokenKind::LineEnd))
            Take();
    }

    // `detail` adds text to the error, such as the quoted name; the position is always that of
    // `at`.
    [[noreturn]] void Fail(ScriptErrorCode code, const Token& at, std::string_view detail = {}) const
    {
        ThrowScriptFailure(code, detail, at.position);
    }

    [[noreturn]] void FailTooDeep(ScriptPosition at) const
    {
        ThrowScriptFailure(ScriptErrorCode::OutOfStackSpace,
                           "expression nested deeper than " + std::to_string(kMaxScriptNesting) + " levels", at);
    }

    // The checks run in this order: Dim, then an unavailable keyword (Syntax error with a note),
    // then any other keyword, then a built-in function name, and finally the token after the name
    // decides. Example: "Len = 3" gives Illegal assignment, "x = 1" is an assignment, "obj.Run 1"
    // is a call, and a bare "x" or "MsgBox x" gives Sub or Function not defined.
    ScriptStatement ParseStatement()
    {
        const Token& first = Peek();
        if (first.kind != TokenKind::Identifier)
            Fail(ScriptErrorCode::ExpectedStatement, first);
        if (SameName(first.text, "Dim"))
            return ParseDim();
        if (IsOneOf(first.text, kUnavailableKeywords))
            Fail(ScriptErrorCode::SyntaxError, first, NotAvailable(first.text).view());
        if (IsKeyword(first.text))
            Fail(ScriptErrorCode::ExpectedStatement, first);
        // Read before the function check, so that error can tell an attempted assignment apart
        // from an attempted call.
        const TokenKind after = PeekKindAfter();
        if (FindScriptFunction(first.text))
            Fail(after == TokenKind::Equal ? ScriptErrorCode::IllegalAssignment : ScriptErrorCode::ExpectedStatement,
                 first, Quoted(first.text).view());
        if (after == TokenKind::Equal)
            return ParseAssignment();
        if (after == TokenKind::Dot)
            return ParseCallStatement();
        Fail(ScriptErrorCode::SubOrFunctionNotDefined, first, Quoted(first.text).view());
    }

    // Example: "Dim a, b" yields the names a and b, while "Dim a," fails with Expected identifier
    // at the end; duplicate names are not checked here.
    ScriptStatement ParseDim()
    {
        Take();
        ScriptStatement statement;
        statement.kind = ScriptStatement::Kind::Dim;
        for (;;) {
            statement.names.push_back(TakeVariableName());
            if (!At(TokenKind::Comma))
                return statement;
            Take();
        }
    }

    // Keywords give Expected identifier and built-in function names give Name redefined; the name
    // is kept as written, together with its position.
    ScriptName TakeVariableName()
    {
        const Token& token = Peek();
        if (token.kind != TokenKind::Identifier || IsKeyword(token.text))
            Fail(ScriptErrorCode::ExpectedIdentifier, token);
        if (FindScriptFunction(token.text))
            Fail(ScriptErrorCode::NameRedefined, token, Quoted(token.text).view());
        Take();
        return ScriptName{token.text, token.position};
    }

    // ParseStatement has already checked the target and seen the `=` after it, so both Takes skip
    // tokens that are already known.
    ScriptStatement ParseAssignment()
    {
        const Token& target = Take();
        Take();
        ScriptStatement statement;
        statement.kind = ScriptStatement::Kind::Assign;
        statement.names.push_back(ScriptName{target.text, target.position});
        statement.expression = ParseExpression();
        return statement;
    }

    // item.Member, item.Member(), item.Member argument[, argument...]; a single parenthesised
    // argument is the form "item.Member(argument)".
    ScriptStatement ParseCallStatement()
    {
        // "obj.M(1, 2)" parses "(1, 2)" as a single parenthesised expression and stops with
        // Expected ")" at the comma.
        std::unique_ptr<ScriptNode> call = StartMember(Take());
        // "obj.M = 3" is refused, because a member cannot be the target of an assignment.
        if (At(TokenKind::Equal))
            Fail(ScriptErrorCode::IllegalAssignment, Peek(), Quoted(call->name + "." + call->member).view());
        // Empty parentheses are consumed here because "()" on its own is not an expression.
        if (At(TokenKind::OpenParen) && PeekKindAfter() == TokenKind::CloseParen) {
            Take();
            Take();
        } else if (!AtStatementEnd()) {
            call->operands.push_back(ParseExpression());
            while (At(TokenKind::Comma)) {
                Take();
                call->operands.push_back(ParseExpression());
            }
        }
        // The height is checked only now, once all the arguments are attached.
        SetDepth(*call);
        ScriptStatement statement;
        statement.kind = ScriptStatement::Kind::Call;
        statement.expression = std::move(call);
        return statement;
    }

    // Colon counts as an end so that the argument list stops there; ParseText then reports the
    // colon.
    bool AtStatementEnd() const
    {
        const TokenKind kind = Peek().kind;
        return kind == TokenKind::End || kind == TokenKind::LineEnd || kind == TokenKind::Colon;
    }

    // After `item` and before the dot: the member node without its arguments.
    std::unique_ptr<ScriptNode> StartMember(const Token& item)
    {
        // Consumes the dot; the caller has already taken `item` and checked that a dot follows it.
        Take();
        const Token& member = Peek();
        // Member names are the object's business, so keywords are allowed after the dot.
        if (member.kind != TokenKind::Identifier)
            Fail(ScriptErrorCode::ExpectedIdentifier, member);
        Take();
        auto node = std::make_unique<ScriptNode>();
        node->kind = ScriptNode::Kind::Member;
        // The node sits at the item's position, while memberPosition lets errors about the member
        // point at the member itself.
        node->position = item.position;
        node->memberPosition = member.position;
        node->name = item.text;
        node->member = member.text;
        return node;
    }

    std::unique_ptr<ScriptNode> ParseExpression()
    {
        // One nesting level per full expression, which covers every parenthesised expression and
        // every argument.
        const Nesting nesting(*this, Peek());
        return ParseXor();
    }

    // first { op rest }, where `next` names the operator at the current token, if any.
    template <typename NextOperator, typename Operand>
    std::unique_ptr<ScriptNode> ParseChain(NextOperator next, Operand operand)
    {
        return ParseChain(next, operand, operand);
    }

    template <typename NextOperator, typename Operand>
    std::unique_ptr<ScriptNode> ParseChain(NextOperator next, Operand firstOperand, Operand operand)
    {
        // One Binary node holds the whole run of same-level operators: "1 - 2 - 3" gives operands
        // 1, 2, 3 and steps Subtract, Subtract, where steps[i] stands between operands[i] and
        // operands[i+1]. A level with no operator returns its first operand unwrapped.
        // `firstOperand` differs from `operand` only for ^, whose first operand cannot carry a
        // sign.
        std::unique_ptr<ScriptNode> first = (this->*firstOperand)();
        std::optional<BinaryOperator> op = (this->*next)();
        if (!op)
            return first;
        auto chain = std::make_unique<ScriptNode>();
        chain->kind = ScriptNode::Kind::Binary;
        // The node takes the position of the first operator, read before Take moves past it.
        chain->position = Peek().position;
        chain->operands.push_back(std::move(first));
        do {
            chain->steps.push_back({*op, Take().position});
            chain->operands.push_back((this->*operand)());
        } while ((op = (this->*next)()));
        SetDepth(*chain);
        return chain;
    }

    std::optional<BinaryOperator> KeywordOperatorAt(const char* keyword, BinaryOperator op) const
    {
        return AtKeyword(keyword) ? std::optional(op) : std::nullopt;
    }

    std::optional<BinaryOperator> TokenOperatorAt(TokenKind kind, BinaryOperator op) const
    {
        return At(kind) ? std::optional(op) : std::nullopt;
    }

    // The operator of whichever of the two tokens stands next.
    std::optional<BinaryOperator> EitherTokenOperatorAt(TokenKind first, BinaryOperator firstOp, TokenKind second,
                                                        BinaryOperator secondOp) const
    {
        if (At(first))
            return firstOp;
        return TokenOperatorAt(second, secondOp);
    }

    std::optional<BinaryOperator> XorAt() const { return KeywordOperatorAt("Xor", BinaryOperator::Xor); }
    std::optional<BinaryOperator> OrAt() const { return KeywordOperatorAt("Or", BinaryOperator::Or); }
    std::optional<BinaryOperator> AndAt() const { return KeywordOperatorAt("And", BinaryOperator::And); }
    std::optional<BinaryOperator> ComparisonOperatorAt() const { return ComparisonAt(Peek().kind); }
    std::optional<BinaryOperator> ConcatenationAt() const
    {
        return TokenOperatorAt(TokenKind::Ampersand, BinaryOperator::Concatenate);
    }
    std::optional<BinaryOperator> AdditiveAt() const
    {
        return EitherTokenOperatorAt(TokenKind::Plus, BinaryOperator::Add, TokenKind::Minus, BinaryOperator::Subtract);
    }
    std::optional<BinaryOperator> ModuloAt() const { return KeywordOperatorAt("Mod", BinaryOperator::Modulo); }
    std::optional<BinaryOperator> IntegerDivisionAt() const
    {
        return TokenOperatorAt(TokenKind::Backslash, BinaryOperator::IntegerDivide);
    }
    std::optional<BinaryOperator> MultiplicativeAt() const
    {
        return EitherTokenOperatorAt(TokenKind::Star, BinaryOperator::Multiply, TokenKind::Slash,
                                     BinaryOperator::Divide);
    }
    std::optional<BinaryOperator> PowerAt() const { return TokenOperatorAt(TokenKind::Caret, BinaryOperator::Power); }

    std::unique_ptr<ScriptNode> ParseXor() { return ParseChain(&Parser::XorAt, &Parser::ParseOr); }
    std::unique_ptr<ScriptNode> ParseOr() { return ParseChain(&Parser::OrAt, &Parser::ParseAnd); }
    std::unique_ptr<ScriptNode> ParseAnd() { return ParseChain(&Parser::AndAt, &Parser::ParseNot); }

    std::unique_ptr<ScriptNode> ParseNot()
    {
        // Not sits between And and the comparisons, so "Not a = b" is Not (a = b); each Not goes
        // one nesting level deeper, so "Not Not x" nests two unary nodes.
        if (!AtKeyword("Not"))
            return ParseComparison();
        const Token& at = Take();
        const Nesting nesting(*this, at);
        return MakeUnary(UnaryOperator::Not, ParseNot(), at);
    }

    std::unique_ptr<ScriptNode> ParseComparison()
    {
        // Comparisons chain like the other operators: "a < b < c" becomes one node with two steps.
        return ParseChain(&Parser::ComparisonOperatorAt, &Parser::ParseConcatenation);
    }

    std::unique_ptr<ScriptNode> ParseConcatenation()
    {
        return ParseChain(&Parser::ConcatenationAt, &Parser::ParseAdditive);
    }

    std::unique_ptr<ScriptNode> ParseAdditive() { return ParseChain(&Parser::AdditiveAt, &Parser::ParseModulo); }

    std::unique_ptr<ScriptNode> ParseModulo()
    {
        return ParseChain(&Parser::ModuloAt, &Parser::ParseIntegerDivision);
    }

    std::unique_ptr<ScriptNode> ParseIntegerDivision()
    {
        return ParseChain(&Parser::IntegerDivisionAt, &Parser::ParseMultiplicative);
    }

    std::unique_ptr<ScriptNode> ParseMultiplicative()
    {
        return ParseChain(&Parser::MultiplicativeAt, &Parser::ParseNegation);
    }

    // Unary minus binds less tightly than ^, so -2^2 is -4.
    std::unique_ptr<ScriptNode> ParseNegation()
    {
        // Multiplicative operands pass through this level, so "2 * -3" needs no parentheses.
        return ParseSigned(&Parser::ParsePower);
    }

    // ^ groups from the left (2^3^2 is 64); its right operand may carry a sign (2^-1).
    std::unique_ptr<ScriptNode> ParsePower()
    {
        return ParseChain(&Parser::PowerAt, &Parser::ParsePrimary, &Parser::ParseExponent);
    }

    std::unique_ptr<ScriptNode> ParseExponent()
    {
        // The sign binds only to the primary that follows it, so 2 ^ -1 ^ 2 is (2 ^ -1) ^ 2.
        return ParseSigned(&Parser::ParsePrimary);
    }

    // Signs, each one level deeper, before what `operand` parses.
    std::unique_ptr<ScriptNode> ParseSigned(std::unique_ptr<ScriptNode> (Parser::*operand)())
    {
        // "--x" gives Negate(Negate(x)), and "+x" keeps an Identity node; each sign takes one
        // nesting level, so a long run of signs fails with Out of stack space.
        if (!At(TokenKind::Minus) && !At(TokenKind::Plus))
            return (this->*operand)();
        const Token& at = Take();
        const Nesting nesting(*this, at);
        return MakeUnary(at.kind == TokenKind::Minus ? UnaryOperator::Negate : UnaryOperator::Identity,
                         ParseSigned(operand), at);
    }

    std::unique_ptr<ScriptNode> ParsePrimary()
    {
        const Token& token = Peek();
        switch (token.kind) {
        case TokenKind::Number:
        case TokenKind::String:
            Take();
            return MakeLiteral(token.value, token);
        case TokenKind::OpenParen: {
            Take();
            // Parentheses make no node of their own; "(x)" returns the node of x, so only the
            // nesting counter sees them.
            std::unique_ptr<ScriptNode> inner = ParseExpression();
            ExpectCloseParen();
            return inner;
        }
        case TokenKind::Identifier:
            return ParseName();
        // Every other kind, such as the stray operator in "x = * 2" or a ")", ends in Expected
        // expression at that token; for Invalid, Peek has already thrown.
        case TokenKind::End:
        case TokenKind::LineEnd:
        case TokenKind::Plus:
        case TokenKind::Minus:
        case TokenKind::Star:
        case TokenKind::Slash:
        case TokenKind::Backslash:
        case TokenKind::Caret:
        case TokenKind::Ampersand:
        case TokenKind::Equal:
        case TokenKind::NotEqual:
        case TokenKind::Less:
        case TokenKind::Greater:
        case TokenKind::LessOrEqual:
        case TokenKind::GreaterOrEqual:
        case TokenKind::CloseParen:
        case TokenKind::Comma:
        case TokenKind::Dot:
        case TokenKind::Colon:
        case TokenKind::Invalid:
            break;
        }
        Fail(ScriptErrorCode::ExpectedExpression, token);
    }

    std::unique_ptr<ScriptNode> ParseName()
    {
        const Token& name = Peek();
        // The order matters: constants become literals first, then keywords are refused, then
        // built-in functions are tried, then members, then plain variables. Example: "x = And"
        // gives Expected expression, and "x = Call" gives a Syntax error.
        if (IsOneOf(name.text, kConstantKeywords)) {
            Take();
            return MakeLiteral(ConstantValue(name.text), name);
        }
        if (IsOneOf(name.text, kOperatorKeywords) || IsOneOf(name.text, kStatementKeywords))
            Fail(ScriptErrorCode::ExpectedExpression, name);
        if (IsOneOf(name.text, kUnavailableKeywords))
            Fail(ScriptErrorCode::SyntaxError, name, NotAvailable(name.text).view());
        if (const ScriptFunction* function = FindScriptFunction(name.text))
            return ParseFunctionCall(*function);
        if (PeekKindAfter() == TokenKind::Dot) {
            std::unique_ptr<ScriptNode> member = StartMember(Take());
            // Unlike the statement form, an expression may give a member a full parenthesised
            // argument list such as (a, b).
            if (At(TokenKind::OpenParen))
                member->operands = ParseArguments();
            SetDepth(*member);
            return member;
        }
        // Only the built-in functions can be called by name: no CreateObject, Eval, MsgBox, ...
        if (PeekKindAfter() == TokenKind::OpenParen)
            Fail(ScriptErrorCode::SubOrFunctionNotDefined, name, Quoted(name.text).view());
        // A plain variable; whether it was declared is not checked here.
        Take();
        auto node = std::make_unique<ScriptNode>();
        node->kind = ScriptNode::Kind::Variable;
        node->position = name.position;
        node->name = name.text;
        return node;
    }

    std::unique_ptr<ScriptNode> ParseFunctionCall(const ScriptFunction& function)
    {
        const Token& name = Take();
        auto node = std::make_unique<ScriptNode>();
        node->kind = ScriptNode::Kind::Function;
        node->position = name.position;
        node->name = name.text;
        node->function = &function;
        // Parentheses are optional, so a bare function name is a call with no arguments. Example:
        // with minArguments 1, both "Len" and "Len()" fail with Wrong number of arguments, checked
        // after all arguments have been parsed.
        if (At(TokenKind::OpenParen))
            node->operands = ParseArguments();
        const int count = static_cast<int>(node->operands.size());
        if (count < function.minArguments || count > function.maxArguments)
            Fail(ScriptErrorCode::WrongNumberOfArguments, name, Quoted(name.text).view());
        SetDepth(*node);
        return node;
    }

    std::vector<std::unique_ptr<ScriptNode>> ParseArguments()
    {
        // Consumes the "(" at the cursor; "()" yields no arguments, and "(a,)" fails with Expected
        // expression at the ")".
        Take();
        std::vector<std::unique_ptr<ScriptNode>> arguments;
        if (At(TokenKind::CloseParen)) {
            Take();
            return arguments;
        }
        arguments.push_back(ParseExpression());
        while (At(TokenKind::Comma)) {
            Take();
            arguments.push_back(ParseExpression());
        }
        ExpectCloseParen();
        return arguments;
    }

    void ExpectCloseParen()
    {
        if (!At(TokenKind::CloseParen))
            Fail(ScriptErrorCode::ExpectedCloseParen, Peek());
        Take();
    }

    std::unique_ptr<ScriptNode> MakeLiteral(ScriptValue value, const Token& at)
    {
        auto node = std::make_unique<ScriptNode>();
        node->kind = ScriptNode::Kind::Literal;
        node->position = at.position;
        node->value = std::move(value);
        return node;
    }

    std::unique_ptr<ScriptNode> MakeUnary(UnaryOperator op, std::unique_ptr<ScriptNode> operand, const Token& at)
    {
        auto node = std::make_unique<ScriptNode>();
        node->kind = ScriptNode::Kind::Unary;
        // The node takes the position of the sign or the Not keyword, not the position of its
        // operand.
        node->position = at.position;
        node->unary = op;
        node->operands.push_back(std::move(operand));
        SetDepth(*node);
        return node;
    }

    // Evaluating and destroying the tree recurse, so its depth is bounded as well as the parser's.
    void SetDepth(ScriptNode& node) const
    {
        int deepest = 0;
        for (const auto& operand : node.operands)
            deepest = std::max(deepest, operand->depth);
        // The nesting counter alone does not bound the tree: "a + b * c" adds two tree levels
        // under a single counted expression, so the height is checked on each node as it is
        // finished.
        node.depth = deepest + 1;
        if (node.depth > kMaxScriptNesting)
            FailTooDeep(node.position);
    }

    // The list ends with End, which Peek and Take rely on to stay inside it.
    std::vector<Token> m_tokens;
    // Only Take advances this index.
    std::size_t m_index = 0;
    // Nesting's destructor restores this on every normal return.
    int m_nesting = 0;
};

} // namespace

std::optional<ScriptStatement> ParseScript(std::string_view text)
{
    if (text.size() > kMaxScriptTextLength)
        ThrowScriptFailure(ScriptErrorCode::OutOfMemory,
                           "the text is longer than " + std::to_string(kMaxScriptTextLength) + " characters",
                           ScriptPosition{1, 1});
    return Parser(TokenizeScript(text)).ParseText();
}

bool IsAvailableItemName(std::string_view name)
{
    const std::vector<Token> tokens = TokenizeScript(name);
    // Accepts only an Identifier followed by End whose text equals the whole input, so anything
    // around the identifier fails the text comparison; keywords in any case, built-in function
    // names and Invalid tokens are refused.
    return tokens.size() == 2 && tokens[0].kind == TokenKind::Identifier && tokens[0].text == name
           && !IsKeyword(name) && !FindScriptFunction(name);
}

} // namespace vell
