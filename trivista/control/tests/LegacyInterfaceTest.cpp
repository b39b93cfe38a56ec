// The control's older dispatch interface as a container calls it, through IDispatch::Invoke: every
// member that was never given a body reports itself through the Error event and returns its fixed
// value in the type the interface declares; the members of its own keep their rules on counts, flags,
// colours, palettes, views, the 1D view and the process's cursor display.
#include "trivista/CGD_GraphObject.h"
#include "trivista/control/tests/ControlEventLog.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/qt/Cursors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace trivista {

using trivista_control_test::ControlEventLog;
using trivista_control_test::EmbeddedControlTest;

namespace {

// One argument of a call, as the caller hands it over.
struct Arg {
    // vt chooses which field ToVariant reads. number carries every numeric kind as a double and is
    // narrowed back by vt, so Short(10) travels as 10.0.
    VARTYPE vt;
    double number = 0.0;
    const char* text = nullptr;
    IUnknown* unknown = nullptr;

    static Arg Long(long v) { return {VT_I4, static_cast<double>(v)}; }
    static Arg Short(short v) { return {VT_I2, static_cast<double>(v)}; }
    static Arg Double(double v) { return {VT_R8, v}; }
    static Arg Float(float v) { return {VT_R4, v}; }
    static Arg Text(const char* v) { return {VT_BSTR, 0.0, v}; }
    static Arg Unknown(IUnknown* v) { return {VT_UNKNOWN, 0.0, nullptr, v}; }

    // The VARIANT belongs to the caller. A BSTR is allocated and an IUnknown is AddRef'd, so a
    // VariantClear releases both. A vt outside the cases keeps its type with no value set.
    VARIANT ToVariant() const
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        switch (vt) {
        case VT_I4: v.lVal = static_cast<LONG>(number); break;
        case VT_I2: v.iVal = static_cast<SHORT>(number); break;
        case VT_R8: v.dblVal = number; break;
        case VT_R4: v.fltVal = static_cast<float>(number); break;
        case VT_BSTR: v.bstrVal = vell::AllocSysString(CString(text)); break;
        case VT_UNKNOWN: v.punkVal = unknown; unknown->AddRef(); break;
        default: break;
        }
        return v;
    }
};

// The result as "TYPE value": what reaches a caller, type and all.
std::string Rendered(const VARIANT& v)
{
    // Large enough for the "R4"/"R8" prefixes plus any %g output.
    char text[96] = {};
    switch (v.vt) {
    case VT_EMPTY: return "EMPTY";
    case VT_I2: return "I2 " + std::to_string(v.iVal);
    case VT_I4: return "I4 " + std::to_string(v.lVal);
    // A VARIANT_BOOL other than VARIANT_TRUE or VARIANT_FALSE renders as "BOOL ?". A getter that
    // answers 1 instead of -1 therefore fails its row.
    case VT_BOOL: return v.boolVal == VARIANT_TRUE ? "BOOL true" : v.boolVal == VARIANT_FALSE ? "BOOL false" : "BOOL ?";
    case VT_R4: std::snprintf(text, sizeof(text), "R4 %g", static_cast<double>(v.fltVal)); return text;
    case VT_R8: std::snprintf(text, sizeof(text), "R8 %g", v.dblVal); return text;
    case VT_BSTR:
        // A null BSTR renders as "BSTR null", apart from an empty string, which renders as "BSTR
        // ''"; the file-name row depends on this.
        return v.bstrVal ? "BSTR '" + std::string(vell::StringFromBstr(v.bstrVal).GetString()) + "'" : "BSTR null";
    // Any other type shows as its number; for example, a VT_DISPATCH result renders as "vt9".
    default: return "vt" + std::to_string(v.vt);
    }
}

// Invokes a member as a method; the rendered result, or the failure's code.
std::string Invoke(IDispatch* dispatch, DISPID dispid, const std::vector<Arg>& args)
{
    std::vector<VARIANT> values;
    // IDispatch::Invoke expects arguments last-first. For Enable1DView's {Long(1), Short(1)},
    // rgvarg[0] is the short and rgvarg[1] is the long.
    for (auto arg = args.rbegin(); arg != args.rend(); ++arg)
        values.push_back(arg->ToVariant());
    // Fields are {rgvarg, rgdispidNamedArgs, cArgs, cNamedArgs}: positional arguments only, none
    // named.
    DISPPARAMS params{values.data(), nullptr, static_cast<UINT>(values.size()), 0};
    VARIANT result;
    VariantInit(&result);
    // Setters are also invoked with DISPATCH_METHOD, as an older container calls them, with no
    // EXCEPINFO or argument-error index requested.
    const HRESULT hr = dispatch->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
    // Frees the copied strings and releases the AddRef taken in ToVariant.
    for (VARIANT& value : values)
        VariantClear(&value);
    // A failed call renders its HRESULT as a signed decimal, so it can never equal a row's
    // expected result.
    std::string rendered = SUCCEEDED(hr) ? Rendered(result) : "failed " + std::to_string(hr);
    VariantClear(&result);
    return rendered;
}

constexpr const char* kNotImplemented = "error 5 800A0005 'Sorry but this function is not yet implemented.'";

} // namespace

TEST_F(EmbeddedControlTest, TheOlderInterfaceAnswersEveryMemberAsItsTableSays)
{
    // Taken before any control exists; the final check after destroying the controls compares
    // against it.
    const int cursorBaseline = vell::CursorDisplayCount();
    {
        // The scope makes the log, the event connection and the data object go before the controls
        // are destroyed below.
        CUI_TrivistaCtrl* control = Embed();
        ASSERT_NE(control, nullptr);
        ControlEventLog log(DIID__DTrivistaEvents);
        vell::test::EventConnection connection(Dispatch(control), &log, DIID__DTrivistaEvents);
        // A 6 x 6 set; the data rows expect 6 columns and rows and values from 0 to 10.
        const vell::ComPtr<ITrivistaDataObject> data = DataObject(6);

        // Returns a probe rather than a value, so the registry is read only after the row's call
        // has run.
        const auto registry = [](const char* name) {
            return [name] { return std::to_string(StoredDWord("", name)); };
        };
        // Major and minor count: the members, the registry values and the axis object.
        const auto ticks = [control](int axis) {
            // Renders "major minor registry major minor axis major minor" for one axis, so a
            // single string shows whether the settings, the stored values and the axis object
            // agree.
            return [control, axis] {
                const CUI_TrivistaSettings& settings = control->Settings();
                const short* members[3][2] = {{&settings.m_XMajorTicks, &settings.m_XMinorTicks},
                                              {&settings.m_YMajorTicks, &settings.m_YMinorTicks},
                                              {&settings.m_ZMajorTicks, &settings.m_ZMinorTicks}};
                const std::string letter[3] = {"X", "Y", "Z"};
                const auto stored = [&](const char* what) {
                    // The value name is built from the axis letter; for example, "X-Axis Number
                    // Major Ticks".
                    return std::to_string(StoredDWord("", (letter[axis] + "-Axis Number " + what + " Ticks").c_str()));
                };
                const CGD_Axis* object = AxisOf(control, axis);
                return std::to_string(*members[axis][0]) + " " + std::to_string(*members[axis][1]) + " registry "
                       + stored("Major") + " " + stored("Minor") + " axis " + std::to_string(object->m_nMajorCount)
                       + " " + std::to_string(object->m_nMinorCount);
            };
        };
        const auto axisColours = [control] {
            const CUI_TrivistaSettings& settings = control->Settings();
            return std::to_string(settings.m_XAxisColor) + " " + std::to_string(settings.m_YAxisColor) + " "
                   + std::to_string(settings.m_ZAxisColor) + " registry "
                   + std::to_string(StoredDWord("", "X-Axis Number color")) + " "
                   + std::to_string(StoredDWord("", "Y-Axis Number color")) + " "
                   + std::to_string(StoredDWord("", "Z-Axis Number color"));
        };
        // Three digits for the X, Y and Z axes' visibility, followed by whether the Z axis shows
        // its name. The palette rows change the last digit and the label flag.
        const auto axesShown = [control] {
            std::string shown;
            for (int axis = 0; axis < 3; ++axis)
                shown += AxisOf(control, axis)->m_bVisible ? "1" : "0";
            return shown + (AxisOf(control, 2)->m_bShowName ? " labels" : " no labels");
        };
        // Relative to the baseline, so one hide reads "-1" whatever the count was before the test.
        const auto cursor = [cursorBaseline] { return std::to_string(vell::CursorDisplayCount() - cursorBaseline); };
        const auto view = [control] { return std::to_string(control->ViewMode()); };
        // The active set's secant and 1D styles, and the row of the palette bar's secant mark.
        const auto oneD = [control] {
            const CGD_GraphObject* set = control->GetGraphObjectList()->GetActive();
            const CGD_Axis* zAxis = AxisOf(control, 2);
            char text[128] = {};
            std::snprintf(text, sizeof(text), "secant %g plot %d point %d colour %06X mark ", set->m_dSecantPosition,
                          set->m_n1DPlotStyle, set->m_n1DPointStyle, static_cast<unsigned>(set->m_cr1DColour));
            // The marker's row at the colour bar's ends by name: the bands above and below it follow the fonts.
            const RECT& bar = control->View2D().colorBarRect;
            const int mark = zAxis->m_nMarkerPos;
            // The ends are named only for a non-zero mark, so a mark of 0 always prints as the
            // number 0.
            return std::string(text) + (mark != 0 && mark == bar.top      ? "top"
                                        : mark != 0 && mark == bar.bottom ? "bottom"
                                                                          : std::to_string(mark));
        };

        // The probe runs only when probed is also set; the first X tick row has a probe but no
        // expected string, so nothing is checked after it. notImplemented decides whether exactly
        // one Error event is expected.
        struct Row {
            const char* name;
            DISPID dispid;
            std::vector<Arg> args;
            const char* result;
            bool notImplemented;
            std::function<std::string()> probe = nullptr;
            const char* probed = nullptr;
        };
        using A = Arg;
        // Rows run in order on one control, and each one sees the state earlier rows left. For
        // example, "X major read back" expects the 10 set two rows before, so moving a row changes
        // what later rows must expect.
        const Row rows[] = {
            // Placeholders: getters with their fixed value in the declared type, setters taking anything.
            {"GetLineSmooth", 148, {}, "BOOL true", true},
            {"GetDepthCue", 150, {}, "BOOL true", true},
            {"GetHiddenLine", 154, {}, "BOOL true", true},
            {"GetLighting", 164, {}, "BOOL true", true},
            {"GetAxisAutoScale", 172, {}, "BOOL true", true},
            {"GetAxisStyle", 87, {}, "I4 0", true},
            {"GetTextureMode", 162, {}, "I4 0", true},
            {"GetFontAutoScale", 168, {}, "BOOL false", true},
            {"GetDataType", 170, {}, "I4 0", true},
            {"GetPaletteAutoAdjust", 180, {}, "BOOL false", true},
            {"GetGridDensityAutoAdjust", 184, {}, "BOOL false", true},
            {"GetResolutionAutoAdjust", 190, {}, "BOOL false", true},
            {"GetAxisAutoDetail", 194, {}, "BOOL false", true},
            {"GetDataClamp", 198, {}, "BOOL false", true},
            {"GetFixedAspect", 200, {}, "BOOL false", true},
            {"GetImageFilter", 208, {}, "BOOL false", true},
            {"GetHighLight", 210, {}, "BOOL false", true},
            {"GetUseAxisScales", 212, {}, "BOOL false", true},
            {"GetMetaFileStatus", 214, {}, "I4 0", true},
            {"GetGraphType", 182, {}, "I4 -1", true},
            {"GetRow", 186, {}, "I4 -1", true},
            {"GetCol", 188, {}, "I4 -1", true},
            {"GetImageOrientation", 202, {}, "I4 -1", true},
            {"GetRowDim", 204, {}, "I4 -1", true},
            {"GetColDim", 206, {}, "I4 -1", true},
            {"GetGridDensity", 160, {}, "R8 0", true},
            {"SetLineWidth", 63, {A::Float(2.0f)}, "EMPTY", true},
            {"SetColumnStart", 67, {A::Long(1)}, "EMPTY", true},
            {"SetRowStart", 69, {A::Long(1)}, "EMPTY", true},
            {"SetNumColumns", 71, {A::Long(3)}, "EMPTY", true},
            {"SetNumRows", 73, {A::Long(3)}, "EMPTY", true},
            {"SetAxisFontName", 79, {A::Text("Courier")}, "EMPTY", true},
            {"SetAxisStyle", 88, {A::Long(21)}, "EMPTY", true},
            {"SetPaletteMinVal", 117, {A::Double(-1.0)}, "EMPTY", true},
            {"SetPaletteMaxVal", 119, {A::Double(1.0)}, "EMPTY", true},
            {"SetLineSmooth", 149, {A::Long(1)}, "EMPTY", true},
            {"SetDepthCue", 151, {A::Long(1)}, "EMPTY", true},
            {"SetHiddenLine", 155, {A::Long(0)}, "EMPTY", true},
            {"SetGridDensity", 161, {A::Double(0.5)}, "EMPTY", true},
            {"SetTextureMode", 163, {A::Long(2)}, "EMPTY", true},
            {"SetLighting", 165, {A::Long(0)}, "EMPTY", true},
            {"SetFileName", 167, {A::Text("data.tvx")}, "EMPTY", true},
            {"SetFontAutoScale", 169, {A::Long(1)}, "EMPTY", true},
            {"SetDataType", 171, {A::Long(4103)}, "EMPTY", true},
            {"SetAxisAutoScale", 173, {A::Long(0)}, "EMPTY", true},
            {"SetZMinClamp", 175, {A::Double(0.0)}, "EMPTY", true},
            {"SetZMaxClamp", 177, {A::Double(1.0)}, "EMPTY", true},
            {"SetPaletteAutoAdjust", 181, {A::Long(1)}, "EMPTY", true},
            {"SetGraphType", 183, {A::Long(2)}, "EMPTY", true},
            {"SetGridDensityAutoAdjust", 185, {A::Long(1)}, "EMPTY", true},
            {"SetRow", 187, {A::Long(1)}, "EMPTY", true},
            {"SetCol", 189, {A::Long(1)}, "EMPTY", true},
            {"SetResolutionAutoAdjust", 191, {A::Long(1)}, "EMPTY", true},
            {"SetAxisAutoDetail", 195, {A::Long(1)}, "EMPTY", true},
            {"SetDataClamp", 199, {A::Long(1)}, "EMPTY", true},
            {"SetFixedAspect", 201, {A::Long(1)}, "EMPTY", true},
            {"SetImageOrientation", 203, {A::Long(3)}, "EMPTY", true},
            {"SetRowDim", 205, {A::Long(4)}, "EMPTY", true},
            {"SetColDim", 207, {A::Long(4)}, "EMPTY", true},
            {"SetImageFilter", 209, {A::Long(1)}, "EMPTY", true},
            {"SetHighLight", 211, {A::Long(1)}, "EMPTY", true},
            {"SetUseAxisScales", 213, {A::Long(1)}, "EMPTY", true},
            {"SetMetaFileStatus", 215, {A::Long(1)}, "EMPTY", true},

            // Without a data set: the defaults, and no error.
            {"GetLineWidth", 62, {}, "R4 1", false},
            {"GetFileName is empty", 166, {}, "BSTR null", false},
            {"no set: no columns", 70, {}, "I4 0", false},
            {"no set: no rows", 72, {}, "I4 0", false},
            {"no set: first column 0", 66, {}, "I4 0", false},
            {"no set: palette minimum 0", 116, {}, "R8 0", false},
            {"no set: largest value 0", 176, {}, "R8 0", false},

            // Tick counts: 1 to 10 are taken, written and reach the axis; others change nothing.
            {"X major 10 is taken", 90, {A::Short(10)}, "EMPTY", false, ticks(0), nullptr},
            {"X minor 4 is taken", 96, {A::Short(4)}, "EMPTY", false, ticks(0), "10 4 registry 10 4 axis 10 4"},
            {"X major 11 is ignored", 90, {A::Short(11)}, "EMPTY", false, ticks(0), "10 4 registry 10 4 axis 10 4"},
            {"X major 0 is ignored", 90, {A::Short(0)}, "EMPTY", false, ticks(0), "10 4 registry 10 4 axis 10 4"},
            {"X major read back", 89, {}, "I2 10", false},
            {"Z minor 10 is taken", 100, {A::Short(10)}, "EMPTY", false},
            {"Z minor read back", 99, {}, "I2 10", false},
            {"7 Y grid lines are 3 major and 3 minor", 104, {A::Long(7)}, "EMPTY", false, ticks(1),
             "3 3 registry 3 3 axis 3 3"},
            {"Y grid lines read back", 103, {}, "I4 6", false},
            {"1 X grid line halves to 0: ignored", 102, {A::Long(1)}, "EMPTY", false, ticks(0),
             "10 4 registry 10 4 axis 10 4"},
            {"a count past 16 bits is not narrowed into range", 102, {A::Long(131074)}, "EMPTY", false, ticks(0),
             "10 4 registry 10 4 axis 10 4"},
            {"X grid lines read back", 101, {}, "I4 14", false},

            // Colours pass as long; each axis whose number colour changes writes its setting.
            {"SetAxisColor red", 81, {A::Long(0x0000FF)}, "EMPTY", false, axisColours,
             "255 255 255 registry 255 255 255"},
            {"GetAxisColor", 80, {}, "I4 255", false},
            {"SetAxisLabelColor", 77, {A::Long(0x00FF00)}, "EMPTY", false, axisColours,
             "65280 65280 65280 registry 65280 65280 65280"},
            {"GetAxisLabelColor", 76, {}, "I4 65280", false},
            {"SetBackColor", 86, {A::Long(0x123456)}, "EMPTY", false, registry("Background color"), "1193046"},
            {"GetBackColor", 85, {}, "I4 1193046", false},

            // Flags: a long in, a VARIANT_BOOL out.
            {"SetShowGrid off", 65, {A::Long(0)}, "EMPTY", false},
            {"GetShowGrid", 64, {}, "BOOL false", false},
            {"SetShowAxis off hides every axis", 75, {A::Long(0)}, "EMPTY", false, axesShown, "000 labels"},
            {"GetShowAxis", 74, {}, "BOOL false", false},
            {"SetShowAxis 5 shows them", 75, {A::Long(5)}, "EMPTY", false, axesShown, "111 labels"},
            {"GetShowAxis after 5", 74, {}, "BOOL true", false},
            {"SetShowPaletteLabels off", 123, {A::Long(0)}, "EMPTY", false, axesShown, "111 no labels"},
            {"GetShowPaletteLabels", 122, {}, "BOOL false", false},
            {"SetShowPalette off", 121, {A::Long(0)}, "EMPTY", false, axesShown, "110 no labels"},
            {"GetShowPalette", 120, {}, "BOOL false", false},
            {"SetShowDataTip off", 159, {A::Long(0)}, "EMPTY", false, registry("Show ToolTips"), "0"},
            {"GetShowDataTip", 158, {}, "BOOL false", false},
            {"GetDataSelectEnable", 192, {}, "BOOL true", false},

            // The cursor display counter is the process's.
            {"SetShowCursor off", 127, {A::Long(0)}, "EMPTY", false, cursor, "-1"},
            {"SetShowCursor off again", 127, {A::Long(0)}, "EMPTY", false, cursor, "-2"},
            {"GetShowCursor", 126, {}, "BOOL false", false},

            // Palettes: grey scale and rainbow count as no colour palette.
            {"SetPaletteId rainbow", 179, {A::Long(4)}, "EMPTY", false},
            {"GetPaletteId", 178, {}, "I4 4", false},
            {"rainbow is no colour palette", 114, {}, "BOOL false", false},
            {"SetUseColorPalette under rainbow", 115, {A::Long(1)}, "EMPTY", false},
            {"gives palette 0", 178, {}, "I4 0", false},
            {"which is a colour palette", 114, {}, "BOOL true", false},
            {"SetUseColorPalette off", 115, {A::Long(0)}, "EMPTY", false},
            {"gives grey scale", 178, {}, "I4 1", false},

            // Views: 0 the 3D view, anything else the 2D view.
            {"GetCamViewType in 3D", 196, {}, "I4 0", false},
            {"SetCamViewType 3", 197, {A::Long(3)}, "EMPTY", false, view, "0"},
            {"GetCamViewType in 2D", 196, {}, "I4 2", false},
            {"SetCamViewType 0", 197, {A::Long(0)}, "EMPTY", false, view, "1"},

            // With a data set.
            {"SetData", 500, {A::Unknown(data.get())}, "EMPTY", false},
            {"columns", 70, {}, "I4 6", false},
            {"rows", 72, {}, "I4 6", false},
            {"first column", 66, {}, "I4 0", false},
            {"first row", 68, {}, "I4 0", false},
            {"palette minimum", 116, {}, "R8 0", false},
            {"palette maximum", 118, {}, "R8 10", false},
            {"smallest value", 174, {}, "R8 0", false},
            {"largest value", 176, {}, "R8 10", false},
            {"GetResolution full", 156, {}, "I4 1", false},
            {"SetResolution 0 is low", 157, {A::Long(0)}, "EMPTY", false},
            {"GetResolution low", 156, {}, "I4 2", false},
            {"SetResolution 1 is full", 157, {A::Long(1)}, "EMPTY", false},
            {"GetResolution full again", 156, {}, "I4 1", false},
            {"SetShading smooth", 153, {A::Long(2)}, "EMPTY", false},
            {"GetShading smooth", 152, {}, "I4 2", false},
            {"SetShading takes the low 16 bits", 153, {A::Long(0x10001)}, "EMPTY", false},
            {"GetShading flat", 152, {}, "I4 1", false},
            {"SetGraphStyle wireframe", 61, {A::Long(0)}, "EMPTY", false},
            {"GetGraphStyle", 60, {}, "I4 0", false},
            {"GetCamXPos", 130, {}, "R4 1", false},
            {"SetCamXPos", 131, {A::Float(2.5f)}, "EMPTY", false},
            {"GetCamXPos after", 130, {}, "R4 2.5", false},
            {"SetCamZCoi", 141, {A::Float(-1.5f)}, "EMPTY", false},
            {"GetCamZCoi", 140, {}, "R4 -1.5", false},
            {"GetCamDistance", 142, {}, "R4 4", false},
            {"SetCamDistance", 145, {A::Float(8.0f)}, "EMPTY", false},
            {"GetCamDistance after", 142, {}, "R4 8", false},

            // The 1D view's members act only while the active set is in a 1D mode.
            {"SetSecantPlane1DView outside 1D", 545, {A::Double(100.0)}, "EMPTY", false, oneD,
             "secant 0 plot 2 point 0 colour 00FFFF mark 0"},
            {"SetPlotStyle1DView outside 1D", 546, {A::Short(3)}, "EMPTY", false, oneD,
             "secant 0 plot 2 point 0 colour 00FFFF mark 0"},
            {"Enable1DView along X", 544, {A::Long(1), A::Short(1)}, "EMPTY", false, oneD,
             "secant 3 plot 2 point 0 colour 00FFFF mark 0"},
            {"SetSecantPlane1DView 100 is taken", 545, {A::Double(100.0)}, "EMPTY", false, oneD,
             "secant 5 plot 2 point 0 colour 00FFFF mark top"},
            {"SetSecantPlane1DView 100.5 is ignored", 545, {A::Double(100.5)}, "EMPTY", false, oneD,
             "secant 5 plot 2 point 0 colour 00FFFF mark top"},
            {"SetSecantPlane1DView 0 is taken", 545, {A::Double(0.0)}, "EMPTY", false, oneD,
             "secant 0 plot 2 point 0 colour 00FFFF mark bottom"},
            {"SetSecantPlane1DView -0.5 is ignored", 545, {A::Double(-0.5)}, "EMPTY", false, oneD,
             "secant 0 plot 2 point 0 colour 00FFFF mark bottom"},
            {"SetPlotStyle1DView 3 is taken", 546, {A::Short(3)}, "EMPTY", false, oneD,
             "secant 0 plot 3 point 0 colour 00FFFF mark bottom"},
            {"SetPlotStyle1DView 4 is ignored", 546, {A::Short(4)}, "EMPTY", false, oneD,
             "secant 0 plot 3 point 0 colour 00FFFF mark bottom"},
            {"SetPointStyle1DView 6 is taken", 547, {A::Short(6)}, "EMPTY", false, oneD,
             "secant 0 plot 3 point 6 colour 00FFFF mark bottom"},
            {"SetPointStyle1DView -1 is ignored", 547, {A::Short(-1)}, "EMPTY", false, oneD,
             "secant 0 plot 3 point 6 colour 00FFFF mark bottom"},
            {"SetCurveColor1DView", 548, {A::Long(0x123456)}, "EMPTY", false, oneD,
             "secant 0 plot 3 point 6 colour 123456 mark bottom"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // Cleared per row, so every event is charged to the call that raised it.
            log.events.clear();
            EXPECT_EQ(Invoke(Dispatch(control), row.dispid, row.args), row.result);
            // Placeholder rows must raise exactly one Error event, and every other row none,
            // including setters that ignore their value.
            EXPECT_EQ(log.events, row.notImplemented ? std::vector<std::string>{kNotImplemented}
                                                     : std::vector<std::string>{});
            if (row.probe && row.probed) {
                EXPECT_EQ(row.probe(), row.probed);
            }
        }
    }
    // The control took its own changes of the cursor display back as it went.
    for (auto& wrapper : m_controls)
        wrapper->GetControlWnd()->DestroyWindow();
    m_controls.clear();
    EXPECT_EQ(vell::CursorDisplayCount(), cursorBaseline);
}

TEST_F(EmbeddedControlTest, TheAxisScaleIsTheZoomOfItsAxis)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    const vell::ComPtr<ITrivistaDataObject> data = DataObject(10);
    ASSERT_EQ(Invoke(Dispatch(control), 500, {Arg::Unknown(data.get())}), "EMPTY");
    control->SwitchView(0);
    // Visible X 2 to 8 and Y 0 to 9, over data that spans 0 to 9 on both axes.
    control->SetZoomRange(2.0, 8.0, 0.0, 9.0);
    // Data 0 to 9 along both axes, 6 of X visible.
    EXPECT_EQ(Invoke(Dispatch(control), 54, {}), "R8 150");
    EXPECT_EQ(Invoke(Dispatch(control), 56, {}), "R8 100");
    EXPECT_EQ(Invoke(Dispatch(control), 58, {}), "R8 1");
    // Clears the flag so that IsModified afterwards proves the setter marked the control.
    control->SetModifiedFlag(FALSE);
    // The visible maximum becomes the visible minimum times the factor.
    EXPECT_EQ(Invoke(Dispatch(control), 55, {Arg::Double(3.0)}), "EMPTY");
    EXPECT_EQ(Invoke(Dispatch(control), 54, {}), "R8 225");
    EXPECT_TRUE(control->IsRedrawNeeded());
    EXPECT_TRUE(control->IsModified());
}

TEST_F(EmbeddedControlTest, TheAxisScaleNeverCollapsesAVisibleRangeNorAnswersANonNumber)
{
    CUI_TrivistaCtrl* control = Embed();
    ASSERT_NE(control, nullptr);
    // A single value has no span to zoom, in either view.
    const vell::ComPtr<ITrivistaDataObject> point = DataObject(1);
    ASSERT_EQ(Invoke(Dispatch(control), 500, {Arg::Unknown(point.get())}), "EMPTY");
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        control->SwitchView(view);
        EXPECT_EQ(Invoke(Dispatch(control), 54, {}), "R8 0");
        EXPECT_EQ(Invoke(Dispatch(control), 56, {}), "R8 0");
    }

    const vell::ComPtr<ITrivistaDataObject> data = DataObject(10);
    ASSERT_EQ(Invoke(Dispatch(control), 500, {Arg::Unknown(data.get())}), "EMPTY");
    control->SwitchView(0);
    // X visible 2 to 8, Y visible from 0: a factor that gives no range leaves the axis as it was.
    struct Case {
        const char* name;
        DISPID set, get;
        double factor;
        const char* scale;
    };
    // Y's minimum is 0, so 0 * 3 is still 0 and gives no range. X's factors of 0.5 and 1 give a
    // maximum of 1 and 2, below or at the minimum of 2. NaN gives no number at all. Only the
    // factor of 3 gives a range (2 to 6), and with it 225.
    const Case cases[] = {
        {"range from zero", 57, 56, 3.0, "R8 100"},
        {"maximum below the minimum", 55, 54, 0.5, "R8 150"},
        {"maximum at the minimum", 55, 54, 1.0, "R8 150"},
        {"not a number", 55, 54, std::numeric_limits<double>::quiet_NaN(), "R8 150"},
        {"a range", 55, 54, 3.0, "R8 225"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the zoom each time, so every case starts from X 2 to 8 and Y 0 to 9, not from the
        // previous case's result.
        control->SetZoomRange(2.0, 8.0, 0.0, 9.0);
        EXPECT_EQ(Invoke(Dispatch(control), c.set, {Arg::Double(c.factor)}), "EMPTY");
        EXPECT_EQ(Invoke(Dispatch(control), c.get, {}), c.scale);
    }
}

} // namespace trivista
