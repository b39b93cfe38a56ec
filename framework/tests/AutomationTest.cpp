/*
 * Tests the script-facing side of parameters and components by calling their IDispatch members by
 * name, as a script engine does. Each test binds parameters to local variables and then checks
 * those variables, so it sees what a script call changed in the model and not only what the call
 * returned. A ScriptedMessageBoxes object gathers message box texts, which lets the tests confirm
 * that values set by scripts outside a parameter's bounds raise no message.
 */
#include "framework/CDS_ComponentAuto.h"
#include "framework/CDS_Parameter.h"
#include "framework/CDS_ParameterAuto.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/CDS_StringList.h"
#include "framework/CDS_Component.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls a dispatch member by name as a script engine does.
HRESULT CallByName(IDispatch& dispatch, const char* name, std::vector<VARIANT> arguments, VARIANT* result)
{
    std::u16string wide = vell::Utf16FromUtf8(name);
    LPOLESTR names[] = {wide.data()};
    DISPID dispid = DISPID_UNKNOWN;
    // A name the object does not know fails here, and its HRESULT is returned without any Invoke.
    const HRESULT found = dispatch.GetIDsOfNames(GUID_NULL, names, 1, 0, &dispid);
    if (FAILED(found))
        return found;
    // Arguments travel last first.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    // Only positional arguments are passed, so the named-argument array is null and its count is
    // zero.
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    return dispatch.Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

// Converts the value to the requested variant type, with any non-zero value becoming VARIANT_TRUE
// for VT_BOOL; for any other type only the tag is set, and the caller fills in the payload if one
// is needed.
VARIANT Number(VARTYPE vt, double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    switch (vt) {
    case VT_R8:
        v.dblVal = value;
        break;
    case VT_R4:
        v.fltVal = static_cast<float>(value);
        break;
    case VT_I4:
        v.lVal = static_cast<LONG>(value);
        break;
    case VT_I2:
        v.iVal = static_cast<SHORT>(value);
        break;
    case VT_BOOL:
        v.boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    default:
        break;
    }
    return v;
}

// One parameter of each type bound to its own variable.
struct Parameters {
    // The float and integer maxima of 1.0 put test values such as 2.7 or 40000 outside the bounds.
    Parameters()
    {
        floating.BindFloat(&d);
        floating.SetMaximum(1.0);
        integer.BindInteger(&i);
        integer.SetMaximum(1.0);
        boolean.BindBoolean(&b);
        string.BindString(&s);
        // The selection pointer is set before binding, so the choice parameter reads and writes
        // `selection` rather than the list's own index.
        choices->SetSelectionPtr(&selection);
        choice.BindChoice(choices);
    }
    double d = 0.0;
    int i = 0;
    BOOL b = FALSE;
    CString s;
    LONG selection = 0;
    CDS_StringList* choices = new CDS_StringList;
    CDS_Parameter floating{PARAMETER_TYPE_FLOAT};
    CDS_Parameter integer{PARAMETER_TYPE_INTEGER};
    CDS_Parameter boolean{PARAMETER_TYPE_BOOLEAN};
    CDS_Parameter string{PARAMETER_TYPE_STRING};
    CDS_Parameter choice{PARAMETER_TYPE_CHOICE};
};

TEST(ParameterAutoTest, SetParameterValueAssignsByVariantAndParameterType)
{
    struct Case {
        const char* name;
        VARTYPE vt;
        double value;
        double d;
        int i;
        BOOL b;
    };
    // Each row gives what the float, integer and boolean variables hold afterwards. R8 2.7 gives
    // the integer 2 and R4 -1.5 gives it -1, both truncated toward zero. VT_BOOL reaches only the
    // boolean and stores VARIANT_TRUE as -1. A by-reference or 64-bit variant leaves all three at
    // 0, even though the call still answers S_OK.
    const Case cases[] = {
        {"R8", VT_R8, 2.7, 2.7, 2, FALSE},
        {"R4", VT_R4, -1.5, -1.5, -1, FALSE},
        {"I4", VT_I4, 40000, 40000, 40000, FALSE},
        {"I2", VT_I2, -3, -3.0, -3, FALSE},
        {"BOOL", VT_BOOL, 1, 0.0, 0, -1},
        {"by-reference R8", VT_R8 | VT_BYREF, 0, 0.0, 0, FALSE},
        {"I8", VT_I8, 0, 0.0, 0, FALSE},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        vell::ScriptedMessageBoxes boxes;
        Parameters p;
        double byReference = 5.0;
        VARIANT value = Number(row.vt, row.value);
        // The target holds 5.0, so finding 0 in the variables shows the reference was not
        // followed.
        if (row.vt == (VT_R8 | VT_BYREF))
            value.pdblVal = &byReference;
        // Every parameter receives the same variant, so each row also checks that the string and
        // choice parameters ignore numbers and that validation stays enabled.
        for (CDS_Parameter* parameter : {&p.floating, &p.integer, &p.boolean, &p.string, &p.choice}) {
            IDispatch* dispatch = parameter->GetAutomationObject();
            EXPECT_EQ(CallByName(*dispatch, "SetParameterValue", {value}, nullptr), S_OK);
            EXPECT_TRUE(parameter->IsValidationEnabled());
        }
        EXPECT_EQ(p.d, row.d);
        EXPECT_EQ(p.i, row.i);
        EXPECT_EQ(p.b, row.b);
        EXPECT_EQ(p.s, "");
        EXPECT_EQ(p.selection, 0);
        EXPECT_TRUE(boxes.Texts().empty()) << "scripts set values outside the bounds without a message";
    }
}

TEST(ParameterAutoTest, SetParameterValueTakesTextOnlyIntoStringParameters)
{
    Parameters p;
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    // The same BSTR goes to both calls before VariantClear frees it; the float parameter ignores
    // the text even though it reads as a number.
    text.bstrVal = vell::BstrFromString("1.5");
    for (CDS_Parameter* parameter : {&p.floating, &p.string})
        EXPECT_EQ(CallByName(*parameter->GetAutomationObject(), "SetParameterValue", {text}, nullptr), S_OK);
    VariantClear(&text);
    EXPECT_EQ(p.d, 0.0);
    EXPECT_EQ(p.s, "1.5");
    EXPECT_TRUE(p.floating.IsValidationEnabled());
}

TEST(ParameterAutoTest, GetParameterValueAnswersTheBoundValueAsAVariant)
{
    Parameters p;
    p.d = 0.25;
    p.i = 7;
    p.b = 1;
    p.s = "abc";
    CDS_Parameter unbound(PARAMETER_TYPE_FLOAT);

    struct Case {
        const char* name;
        CDS_Parameter* parameter;
        VARTYPE vt;
    };
    // The integer parameter answers as a double, and a choice or an unbound parameter answers
    // VT_EMPTY while the call still succeeds.
    const Case cases[] = {
        {"floating", &p.floating, VT_R8}, {"integer", &p.integer, VT_R8}, {"boolean", &p.boolean, VT_BOOL},
        {"string", &p.string, VT_BSTR},   {"choice", &p.choice, VT_EMPTY}, {"unbound", &unbound, VT_EMPTY},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        VARIANT result;
        VariantInit(&result);
        EXPECT_EQ(CallByName(*row.parameter->GetAutomationObject(), "GetParameterValue", {}, &result), S_OK);
        EXPECT_EQ(result.vt, row.vt);
        if (row.parameter == &p.floating) {
            EXPECT_EQ(result.dblVal, 0.25);
        } else if (row.parameter == &p.integer) {
            EXPECT_EQ(result.dblVal, 7.0);
        } else if (row.parameter == &p.boolean) {
            EXPECT_EQ(result.boolVal, VARIANT_TRUE);
        } else if (row.parameter == &p.string) {
            EXPECT_EQ(vell::StringFromBstr(result.bstrVal), "abc");
        }
        // This frees the BSTR that the string row's answer carries.
        VariantClear(&result);
    }
}

TEST(ParameterAutoTest, AnswersItsInterfacesAndDispatchIdentifiers)
{
    CDS_ParameterAuto automation;
    void* out = nullptr;
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, DIID_IParameterAuto}) {
        // Each successful query adds a reference, which is released at once so the count returns
        // to where it was.
        EXPECT_EQ(automation.QueryInterface(iid, &out), S_OK);
        automation.Release();
    }
    EXPECT_EQ(automation.QueryInterface(IID_IParameter, &out), E_NOINTERFACE);
    EXPECT_EQ(CDS_ParameterAuto::GetDispatchTable().Find(1)->name, std::string("GetParameterValue"));
    EXPECT_EQ(CDS_ParameterAuto::GetDispatchTable().Find(2)->name, std::string("SetParameterValue"));
    // An object created dynamically through its runtime class starts with no owner.
    CObject* created = RUNTIME_CLASS(CDS_ParameterAuto)->CreateObject();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(static_cast<CDS_ParameterAuto*>(created)->GetOwner(), nullptr);
    delete created;
}

class ParameterOwner : public CDS_Component {
public:
    // Exposes the component's parameter manager to the test through a reference.
    CDS_ParameterMgr& parameters = m_ParameterMgr;
};

TEST(ComponentAutoTest, ReadsAndWritesFloatingPointParametersByName)
{
    vell::ScriptedMessageBoxes boxes;
    ParameterOwner owner;
    double gain = 2.0;
    int taps = 5;
    owner.parameters.AddFloatParameter(&gain, "Gain", "dB", 0.0, 10.0);
    owner.parameters.AddIntegerParameter(&taps, "Taps", "", 0, 10);
    // Two iterations are needed for the sweep check at the end, where iteration 1 is the second of
    // them.
    static_cast<IExtObject&>(owner.parameters).SetIterationCount(2);
    CDS_ComponentAuto automation;
    automation.SetOwner(&owner);

    struct Case {
        const char* name;
        const char* parameter;
        double value;
        double answer;
    };
    // SetParameter answers the value held before the call: 0.0 for an unknown name, 0.0 for an
    // integer parameter, which it leaves unchanged, and 2.0 for Gain, which then takes 50 despite
    // its maximum of 10.
    const Case cases[] = {
        {"missing", "Loss", 1.0, 0.0},
        {"integer is not touched", "Taps", 99.0, 0.0},
        {"out of bounds without a message", "Gain", 50.0, 2.0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        VARIANT name;
        VariantInit(&name);
        name.vt = VT_BSTR;
        name.bstrVal = vell::BstrFromString(row.parameter);
        VARIANT result;
        VariantInit(&result);
        // Arguments are listed in call order, name first, and CallByName reverses them for
        // IDispatch.
        EXPECT_EQ(CallByName(automation, "SetParameter", {name, Number(VT_R8, row.value)}, &result), S_OK);
        EXPECT_EQ(result.vt, VT_R8);
        EXPECT_EQ(result.dblVal, row.answer);
        VariantClear(&name);
    }
    EXPECT_EQ(gain, 50.0);
    EXPECT_EQ(taps, 5);
    EXPECT_EQ(automation.GetParameter("Gain"), 50.0);
    // Reading by name answers 0.0 for an integer parameter, just as writing leaves it alone.
    EXPECT_EQ(automation.GetParameter("Taps"), 0.0);
    EXPECT_TRUE(boxes.Texts().empty());

    // A swept parameter takes the value into its current iteration too.
    IParameter* swept = nullptr;
    // GetHead is Gain, the first parameter added.
    owner.parameters.GetHead()->QueryInterface(IID_IParameter, reinterpret_cast<void**>(&swept));
    swept->SetMode(PARAMETER_MODE_SWEEP);
    static_cast<IExtObject&>(owner.parameters).SetCurrentIteration(1);
    EXPECT_EQ(automation.SetParameter("Gain", 3.0), 50.0);
    int count = 0;
    const double* values = swept->GetFloatValues(&count);
    // The earlier value stays in iteration 0, and 3.0 lands only in iteration 1, the current one.
    EXPECT_EQ(std::vector<double>(values, values + count), (std::vector<double>{50.0, 3.0}));
    EXPECT_TRUE(swept->IsValidationEnabled());
}

} // namespace
