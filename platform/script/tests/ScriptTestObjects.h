// Objects the script tests and the fuzz target hand to the host: a parameter-like automation
// object that records what scripts give it, and an error handler that records what it is told.
#pragma once

#include "platform/com/DispatchTable.h"
#include "platform/script/IActiveScriptErrorHandler.h"

#include <charconv>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// "Integer 3", "Double 0.5", "String \"ab\"", "Empty": the subtype a script sees and the value.
inline std::string DescribeVariant(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
        return "Empty";
    case VT_NULL:
        return "Null";
    case VT_I2:
        return "Integer " + std::to_string(value.iVal);
    case VT_I4:
        return "Long " + std::to_string(value.lVal);
    case VT_R8: {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.dblVal).ptr;
        return "Double " + std::string(buffer, end);
    }
    case VT_BOOL:
        return value.boolVal != VARIANT_FALSE ? "Boolean True" : "Boolean False";
    case VT_BSTR:
        return "String \"" + vell::StringFromBstr(value.bstrVal).str() + "\"";
    default:
        return "VARTYPE " + std::to_string(value.vt);
    }
}

// Dispatch ids by position, as a parameter's automation object has them.
class FakeParameter final : public vell::DispatchImpl<FakeParameter> {
public:
    enum : DISPID {
        kGetParameterValue = 1,
        kSetParameterValue = 2,
        kFail = 3,  // raises an automation exception
        kSelf = 4,  // returns an object
    };

    FakeParameter() { VariantInit(&m_value); }
    ~FakeParameter() { VariantClear(&m_value); }
    FakeParameter(const FakeParameter&) = delete;
    FakeParameter& operator=(const FakeParameter&) = delete;

    static const vell::DispatchTable& GetDispatchTable()
    {
        static const vell::DispatchTable table{
            vell::DispMethod<FakeParameter, &FakeParameter::GetParameterValue>("GetParameterValue", kGetParameterValue),
            vell::DispMethod<FakeParameter, &FakeParameter::SetParameterValue>("SetParameterValue", kSetParameterValue),
            vell::DispMethod<FakeParameter, &FakeParameter::Fail>("Fail", kFail),
            vell::DispMethod<FakeParameter, &FakeParameter::Self>("Self", kSelf),
        };
        return table;
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    // Lives on the stack: counts only, so tests can see that the host gives back its references.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }

    void Preset(const VARIANT& value) { VariantCopy(&m_value, &value); }

    ULONG refs = 1;
    // What each SetParameterValue brought, described.
    std::vector<std::string> received;
    // Runs inside SetParameterValue, after the value is recorded.
    std::function<void()> onSet;

private:
    VARIANT GetParameterValue()
    {
        VARIANT copy;
        VariantInit(&copy);
        VariantCopy(&copy, &m_value);
        return copy;
    }

    void SetParameterValue(VARIANT value)
    {
        VariantCopy(&m_value, &value);
        received.push_back(DescribeVariant(value));
        if (onSet)
            onSet();
    }

    void Fail() { throw vell::DispatchException{E_FAIL, "the parameter refuses", "FakeParameter"}; }

    IDispatch* Self()
    {
        AddRef();
        return this;
    }

    VARIANT m_value;
};

class RecordingErrorHandler final : public IActiveScriptErrorHandler {
public:
    int OnScriptError(const vell::ScriptError& error) override
    {
        errors.push_back(error);
        return 0;
    }

    std::vector<vell::ScriptError> errors;
};

namespace vell {

inline void PrintTo(const ScriptError& error, std::ostream* out)
{
    *out << (error.kind == ScriptErrorKind::Syntax ? "syntax" : "runtime") << " error 0x" << std::hex
         << static_cast<DWORD>(error.scode) << std::dec << " \"" << error.description.str() << "\" at " << error.line
         << ":" << error.column << " in \"" << error.sourceLine.str() << "\" (context " << error.sourceContext << ")";
}

} // namespace vell
