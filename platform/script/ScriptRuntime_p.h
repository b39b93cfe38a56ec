// Runs parsed statements: holds the variables and the named items, evaluates expressions and
// calls the named items' members through IDispatch.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/script/ScriptSyntax_p.h"

#include <map>
#include <string>

namespace vell {

class ScriptRuntime {
public:
    ScriptRuntime() = default;
    ~ScriptRuntime() { Reset(); }
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    bool HasItem(std::string_view name) const;
    // Takes a reference to `object`, given back by Reset. Scripts can name only visible items.
    void AddItem(std::string_view name, IDispatch* object, bool visible);
    // Releases the named items and forgets the variables.
    void Reset();

    // Throws a ScriptFailure positioned at the part of the statement that failed.
    void Execute(const ScriptStatement& statement);

private:
    struct Item {
        IDispatch* object = nullptr;
        bool visible = false;
    };

    ScriptValue Evaluate(const ScriptNode& node);
    ScriptValue EvaluateUnpositioned(const ScriptNode& node);
    IDispatch* FindVisibleItem(std::string_view name) const;
    IDispatch* RequireItem(const ScriptNode& node) const;
    ScriptValue Invoke(IDispatch* object, const ScriptNode& node, WORD flags);
    void Declare(const ScriptName& name);
    void Assign(const ScriptName& name, ScriptValue value);

    // Both keyed by the folded name.
    std::map<std::string, Item> m_items;
    std::map<std::string, ScriptValue> m_variables;
};

} // namespace vell
