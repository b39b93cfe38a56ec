// The parsed form of a script text: one statement over a tree of expression nodes.
#pragma once

#include "platform/script/ScriptFailure_p.h"
#include "platform/script/ScriptFunctions_p.h"
#include "platform/script/ScriptOperators_p.h"
#include "platform/script/ScriptValue_p.h"

#include <memory>
#include <string>
#include <vector>

namespace vell {

struct ScriptNode {
    enum class Kind {
        Literal,  // value
        Variable, // name: a variable, or a named item read through its default member
        Member,   // name.member(operands...): a member of a named item
        Function, // function(operands...)
        Unary,    // unary operands[0]
        Binary,   // operands[0], then steps[i].op with operands[i + 1], left to right
    };

    Kind kind = Kind::Literal;
    // Of the name, the function, the operator, or the literal; a member's own at memberPosition.
    ScriptPosition position;
    ScriptPosition memberPosition;
    // Levels of nodes down to the deepest leaf, this one included.
    int depth = 1;
    ScriptValue value;
    std::string name;
    std::string member;
    const ScriptFunction* function = nullptr;
    UnaryOperator unary = UnaryOperator::Identity;
    // A run of operators of one precedence level is one node, so a long sum or concatenation
    // stays flat: evaluating and destroying the tree recurse only as deep as the text nests.
    struct BinaryStep {
        BinaryOperator op = BinaryOperator::Add;
        ScriptPosition position;
    };
    std::vector<BinaryStep> steps;
    std::vector<std::unique_ptr<ScriptNode>> operands;
};

struct ScriptName {
    std::string text;
    ScriptPosition position;
};

struct ScriptStatement {
    enum class Kind {
        Dim,    // names
        Assign, // names[0] = expression
        Call,   // expression, a Member node
    };

    Kind kind = Kind::Dim;
    std::vector<ScriptName> names;
    std::unique_ptr<ScriptNode> expression;
};

} // namespace vell
