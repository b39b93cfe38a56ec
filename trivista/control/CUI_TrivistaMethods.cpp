// The control's automation: its one dispatch table for both dispatch interfaces, the members of the
// default interface and the data transfer members.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_Axis.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/CoLabel.h"
#include "trivista/CoMarker.h"
#include "trivista/CoRegion.h"
#include "trivista/ComError.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/TrivistaIds.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace trivista {

namespace {

// Dispatch ids of the members served here.
enum TrivistaDispid : DISPID {
    // These ids also appear in DescribeTypeLib, where dispidEnableDataCellToolTip is given its
    // type-library name, so the table and the library agree.
    dispidFixedAspectRatio = 602,
    dispidSetData = 500,
    dispidEnableDataCellToolTip = 539,
    dispidCopyArrayData = 1000,
};

// The array a VARIANT holds by value: only a two-dimensional array of doubles is taken.
SAFEARRAY* MatrixOf(const VARIANT* v)
{
    // Rejects null, any other type (including VT_BYREF arrays), a null array pointer, and any
    // array that is not two-dimensional.
    if (!v || v->vt != (VT_ARRAY | VT_R8) || !v->parray || v->parray->cDims != 2)
        return nullptr;
    return v->parray;
}

// 0, 1, ... n - 1 from the first element on, whatever the lower bound.
SAFEARRAY* GeneratedTicks(const SAFEARRAYBOUND& bound)
{
    // The vector keeps the source dimension's lower bound. A bound of lLbound 1 with 3 elements
    // gives indices 1..3 holding 0, 1 and 2.
    SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, bound.lLbound, bound.cElements);
    if (!ticks)
        return nullptr;
    auto* values = static_cast<double*>(ticks->pvData);
    for (ULONG i = 0; i < bound.cElements; ++i)
        values[i] = static_cast<double>(i);
    return ticks;
}

// The element count of a data object's own tick array; -1 when the object does not give it.
long TickCount(CGD_GraphObject* set, bool alongX)
{
    // Returns -1 when the getter fails. A real count is never negative, so -1 never matches an
    // array size in CopyArrayData.
    COleSafeArray ticks;
    if (!(alongX ? set->GetTicksX(ticks) : set->GetTicksY(ticks)))
        return -1;
    // Reads the element count of the tick vector's only dimension.
    const long count = static_cast<long>(ticks.Array()->rgsabound[0].cElements);
    // The array is the data object's own: given back, not freed.
    (void)ticks.Detach();
    return count;
}

} // namespace

// Virtual access to the static table, so instance and static callers share one table.
const vell::DispatchTable& CUI_TrivistaCtrl::GetDispatchMap() const
{
    return DispatchMap();
}

namespace {

// The dispatch entry of the member-bound setting row I: a get reads the settings' member, a put
// stores it and runs the row's change.
template <auto Settings, std::size_t I>
vell::DispEntry SettingEntry()
{
    // Everything is resolved at compile time. The row comes from kSettingRows[I], the bound member
    // is whichever alternative the row's variant holds, and the change hook is OnChanged
    // instantiated for this very row.
    constexpr const CUI_SettingRow& row = *kSettingRows[I];
    constexpr auto member = std::get<row.member.index()>(row.member);
    return vell::DispMemberOf<CUI_TrivistaCtrl, Settings, member, &CUI_TrivistaSettings::OnChanged<row>>(
        row.property, row.dispid, row.type);
}

// Counts the rows whose dispatch is Member. AppendSettingEntries makes an entry for exactly this
// many leading rows.
constexpr std::size_t kBoundSettings = [] {
    std::size_t count = 0;
    for (const CUI_SettingRow* row : kSettingRows)
        count += row->dispatch == SettingDispatch::Member ? 1 : 0;
    return count;
}();

// The member-bound rows come first, so the entries are those of the first rows.
static_assert([] {
    // The entries are made for rows 0..kBoundSettings-1. If a Member row followed a non-Member
    // one, this check would fail the build rather than bind a row of the wrong kind.
    for (std::size_t i = 0; i < kBoundSettings; ++i) {
        if (kSettingRows[i]->dispatch != SettingDispatch::Member)
            return false;
    }
    return true;
}());

// The fold expression pushes entries in index order, so they follow the order of kSettingRows.
template <auto Settings, std::size_t... I>
void AppendSettingEntries(std::vector<vell::DispEntry>& entries, std::index_sequence<I...>)
{
    (entries.push_back(SettingEntry<Settings, I>()), ...);
}

template <auto Getter, auto Setter>
vell::DispEntry FunctionsEntry(const CUI_SettingRow& row)
{
    // Name and dispid come from the setting row, so the property is listed exactly as the settings
    // describe it.
    return vell::DispProperty<CUI_TrivistaCtrl, Getter, Setter>(row.property, row.dispid);
}

} // namespace

// One table serves both dispatch interfaces. Its order is GraphEngine, the member-bound settings,
// then the rest. Each interface in DescribeTypeLib lists the dispid ranges it takes from this
// table.
const vell::DispatchTable& CUI_TrivistaCtrl::DispatchMap()
{
    using C = CUI_TrivistaCtrl;
    using A = AxisSetting;
    // A function-local static, built once on first use; C++ makes that first initialization
    // thread-safe.
    static const vell::DispatchTable table{[] {
        // GraphEngine goes through functions rather than a bound member, so it takes its entry
        // from FunctionsEntry ahead of the bound rows.
        std::vector<vell::DispEntry> entries{FunctionsEntry<&C::GetGraphEngine, &C::SetGraphEngine>(setting::GraphEngine)};
        AppendSettingEntries<&C::m_Settings>(entries, std::make_index_sequence<kBoundSettings>());
        // Members of the older interface declare their VARIANT types explicitly, so their
        // arguments convert as the older callers pass them.
        entries.insert(entries.end(), {
        FunctionsEntry<&C::GetXLabel, &C::PutXLabel>(setting::XLabel),
        FunctionsEntry<&C::GetYLabel, &C::PutYLabel>(setting::YLabel),
        FunctionsEntry<&C::GetZLabel, &C::PutZLabel>(setting::ZLabel),
        vell::DispMember<C, &C::m_bFixedAspectRatio, &C::OnMemberChanged>("FixedAspectRatio", dispidFixedAspectRatio,
                                                                          VT_BOOL),
        vell::DispMethod<C, &C::SetData>("SetData", dispidSetData),
        vell::DispMethod<C, &C::LoadSerialize>("LoadSerialize", 501, VT_BOOL, {VT_BSTR}),
        vell::DispMethod<C, &C::SaveSerialize>("SaveSerialize", 502, VT_BOOL, {VT_BSTR}),
        vell::DispMethod<C, &C::GetGraphMode>("GetGraphMode", 503),
        vell::DispMethod<C, &C::SetGraphMode>("SetGraphMode", 504),
        vell::DispMethod<C, &C::GetShadingMode>("GetShadingMode", 505),
        vell::DispMethod<C, &C::SetShadingMode>("SetShadingMode", 506),
        vell::DispMethod<C, &C::GetLowResolution>("GetLowResolution", 507, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetLowResolution>("SetLowResolution", 508, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetXRange>("GetXRange", 509, VT_BOOL, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
        vell::DispMethod<C, &C::GetYRange>("GetYRange", 510, VT_BOOL, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
        vell::DispMethod<C, &C::GetZRange>("GetZRange", 511, VT_BOOL, {VT_R8 | VT_BYREF, VT_R8 | VT_BYREF}),
        vell::DispMethod<C, &C::GetShowXAxis>("GetShowXAxis", 512, VT_BOOL, {}),
        vell::DispMethod<C, &C::GetShowYAxis>("GetShowYAxis", 513, VT_BOOL, {}),
        vell::DispMethod<C, &C::GetCamXPosition>("GetCamXPosition", 514),
        vell::DispMethod<C, &C::SetCamXPosition>("SetCamXPosition", 515),
        vell::DispMethod<C, &C::GetCamYPosition>("GetCamYPosition", 516),
        vell::DispMethod<C, &C::SetCamYPosition>("SetCamYPosition", 517),
        vell::DispMethod<C, &C::GetCamZPosition>("GetCamZPosition", 518),
        vell::DispMethod<C, &C::SetCamZPosition>("SetCamZPosition", 519),
        vell::DispMethod<C, &C::GetCamXCenter>("GetCamXCenter", 520),
        vell::DispMethod<C, &C::SetCamXCenter>("SetCamXCenter", 521),
        vell::DispMethod<C, &C::GetCamYCenter>("GetCamYCenter", 522),
        vell::DispMethod<C, &C::SetCamYCenter>("SetCamYCenter", 523),
        vell::DispMethod<C, &C::GetCamZCenter>("GetCamZCenter", 524),
        vell::DispMethod<C, &C::SetCamZCenter>("SetCamZCenter", 525),
        vell::DispMethod<C, &C::GetCamDist>("GetCamDist", 526),
        vell::DispMethod<C, &C::SetCamDist>("SetCamDist", 527),
        vell::DispMethod<C, &C::GetCamElev>("GetCamElev", 528),
        vell::DispMethod<C, &C::SetCamElev>("SetCamElev", 529),
        vell::DispMethod<C, &C::GetCamAzim>("GetCamAzim", 530),
        vell::DispMethod<C, &C::SetCamAzim>("SetCamAzim", 531),
        vell::DispMethod<C, &C::IsShowPalette>("IsShowPalette", 532, VT_BOOL, {}),
        vell::DispMethod<C, &C::ShowPalette>("ShowPalette", 533, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::SetPaletteFile>("SetPaletteFile", 534),
        vell::DispMethod<C, &C::GetPaletteFile>("GetPaletteFile", 535),
        vell::DispMethod<C, &C::SetMetaFileName>("SetMetaFileName", 536),
        vell::DispMethod<C, &C::GetMetaFileName>("GetMetaFileName", 537),
        vell::DispMethod<C, &C::RetrieveBitmap>("RetrieveBitmap", 538),
        vell::DispMethod<C, &C::EnableDataCellToolTip>("EnableCustomDataCellToolTip", dispidEnableDataCellToolTip,
                                                       VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::LoadControlState>("LoadControlState", 540, VT_EMPTY, {VT_BSTR, VT_I2}),
        vell::DispMethod<C, &C::SaveControlState>("SaveControlState", 541, VT_EMPTY, {VT_BSTR, VT_I2}),
        vell::DispMethod<C, &C::Print>("Print", 542),
        vell::DispMethod<C, &C::ShowWindows>("ShowWindows", 543, VT_EMPTY, {VT_I4, VT_I4}),
        vell::DispMethod<C, &C::Enable1DView>("Enable1DView", 544, VT_EMPTY, {VT_I4, VT_I2}),
        vell::DispMethod<C, &C::SetSecantPlane1DView>("SetSecantPlane1DView", 545),
        vell::DispMethod<C, &C::SetPlotStyle1DView>("SetPlotStyle1DView", 546),
        vell::DispMethod<C, &C::SetPointStyle1DView>("SetPointStyle1DView", 547),
        vell::DispMethod<C, &C::SetCurveColor1DView>("SetCurveColor1DView", 548),
        vell::DispMethod<C, &C::SetActive>("SetActive", 549),
        vell::DispProperty<C, &C::GetCaption, &C::SetCaption>("Caption", DISPID_CAPTION),
        FunctionsEntry<&C::GetInfoFont, &C::SetInfoFont>(setting::InfoFont),
        vell::DispProperty<C, &C::GetWindowsVisible, &C::SetWindowsVisible>("WindowsVisible", 603),
        vell::DispProperty<C, &C::GetMarkers>("Markers", 607),
        vell::DispProperty<C, &C::GetRegions>("Regions", 608),
        vell::DispProperty<C, &C::GetLabels>("Labels", 609),
        vell::DispMethod<C, &C::CopyArrayData>("CopyArrayData", dispidCopyArrayData),
        vell::DispMethod<C, &C::CopyAxisScaleData>("CopyAxisScaleData", 1001),
        vell::DispMethod<C, &C::CallSetXAxisLabel>("SetXAxisLabel", 1002),
        vell::DispMethod<C, &C::CallSetYAxisLabel>("SetYAxisLabel", 1003),
        vell::DispMethod<C, &C::CallSetZAxisLabel>("SetZAxisLabel", 1004),
        vell::DispMethod<C, &C::GetXLabel>("GetXAxisLabel", 82),
        vell::DispMethod<C, &C::PlaceholderOne>("GetLineSmooth", 148, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderOne>("GetDepthCue", 150, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderOne>("GetHiddenLine", 154, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderOne>("GetLighting", 164, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderOne>("GetAxisAutoScale", 172, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetAxisStyle", 87, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetTextureMode", 162, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetFontAutoScale", 168, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetDataType", 170, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetPaletteAutoAdjust", 180, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetGridDensityAutoAdjust", 184, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetResolutionAutoAdjust", 190, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetAxisAutoDetail", 194, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetDataClamp", 198, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetFixedAspect", 200, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetImageFilter", 208, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetHighLight", 210, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetUseAxisScales", 212, VT_BOOL, {}),
        vell::DispMethod<C, &C::PlaceholderZero>("GetMetaFileStatus", 214, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderMinusOne>("GetGraphType", 182, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderMinusOne>("GetRow", 186, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderMinusOne>("GetCol", 188, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderMinusOne>("GetImageOrientation", 202, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderMinusOne>("GetRowDim", 204, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderMinusOne>("GetColDim", 206, VT_I4, {}),
        vell::DispMethod<C, &C::PlaceholderZeroDouble>("GetGridDensity", 160),
        vell::DispMethod<C, &C::PlaceholderSet>("SetLineWidth", 63),
        vell::DispMethod<C, &C::PlaceholderSet>("SetColumnStart", 67),
        vell::DispMethod<C, &C::PlaceholderSet>("SetRowStart", 69),
        vell::DispMethod<C, &C::PlaceholderSet>("SetNumColumns", 71),
        vell::DispMethod<C, &C::PlaceholderSet>("SetNumRows", 73),
        vell::DispMethod<C, &C::PlaceholderSet>("SetAxisFontName", 79),
        vell::DispMethod<C, &C::PlaceholderSet>("SetAxisStyle", 88),
        vell::DispMethod<C, &C::PlaceholderSet>("SetPaletteMinVal", 117),
        vell::DispMethod<C, &C::PlaceholderSet>("SetPaletteMaxVal", 119),
        vell::DispMethod<C, &C::PlaceholderSet>("SetLineSmooth", 149),
        vell::DispMethod<C, &C::PlaceholderSet>("SetDepthCue", 151),
        vell::DispMethod<C, &C::PlaceholderSet>("SetHiddenLine", 155),
        vell::DispMethod<C, &C::PlaceholderSet>("SetGridDensity", 161),
        vell::DispMethod<C, &C::PlaceholderSet>("SetTextureMode", 163),
        vell::DispMethod<C, &C::PlaceholderSet>("SetLighting", 165),
        vell::DispMethod<C, &C::PlaceholderSet>("SetFileName", 167),
        vell::DispMethod<C, &C::PlaceholderSet>("SetFontAutoScale", 169),
        vell::DispMethod<C, &C::PlaceholderSet>("SetDataType", 171),
        vell::DispMethod<C, &C::PlaceholderSet>("SetAxisAutoScale", 173),
        vell::DispMethod<C, &C::PlaceholderSet>("SetZMinClamp", 175),
        vell::DispMethod<C, &C::PlaceholderSet>("SetZMaxClamp", 177),
        vell::DispMethod<C, &C::PlaceholderSet>("SetPaletteAutoAdjust", 181),
        vell::DispMethod<C, &C::PlaceholderSet>("SetGraphType", 183),
        vell::DispMethod<C, &C::PlaceholderSet>("SetGridDensityAutoAdjust", 185),
        vell::DispMethod<C, &C::PlaceholderSet>("SetRow", 187),
        vell::DispMethod<C, &C::PlaceholderSet>("SetCol", 189),
        vell::DispMethod<C, &C::PlaceholderSet>("SetResolutionAutoAdjust", 191),
        vell::DispMethod<C, &C::PlaceholderSet>("SetAxisAutoDetail", 195),
        vell::DispMethod<C, &C::PlaceholderSet>("SetDataClamp", 199),
        vell::DispMethod<C, &C::PlaceholderSet>("SetFixedAspect", 201),
        vell::DispMethod<C, &C::PlaceholderSet>("SetImageOrientation", 203),
        vell::DispMethod<C, &C::PlaceholderSet>("SetRowDim", 205),
        vell::DispMethod<C, &C::PlaceholderSet>("SetColDim", 207),
        vell::DispMethod<C, &C::PlaceholderSet>("SetImageFilter", 209),
        vell::DispMethod<C, &C::PlaceholderSet>("SetHighLight", 211),
        vell::DispMethod<C, &C::PlaceholderSet>("SetUseAxisScales", 213),
        vell::DispMethod<C, &C::PlaceholderSet>("SetMetaFileStatus", 215),
        vell::DispMethod<C, &C::GetYLabel>("GetYAxisLabel", 83),
        vell::DispMethod<C, &C::GetDataSelectEnable>("GetDataSelectEnable", 192, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetDataSelectEnable>("SetDataSelectEnable", 193, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetZLabel>("GetZAxisLabel", 84),
        // The older interface: BOOL flags travel as VARIANT_BOOL, colours as long.
        vell::DispMethod<C, &C::GetXScale>("GetXScale", 54, VT_R8, {}),
        vell::DispMethod<C, &C::SetXScale>("SetXScale", 55, VT_EMPTY, {VT_R8}),
        vell::DispMethod<C, &C::GetYScale>("GetYScale", 56, VT_R8, {}),
        vell::DispMethod<C, &C::SetYScale>("SetYScale", 57, VT_EMPTY, {VT_R8}),
        vell::DispMethod<C, &C::GetZScale>("GetZScale", 58, VT_R8, {}),
        vell::DispMethod<C, &C::SetZScale>("SetZScale", 59, VT_EMPTY, {VT_R8}),
        vell::DispMethod<C, &C::GetGraphStyle>("GetGraphStyle", 60, VT_I4, {}),
        vell::DispMethod<C, &C::SetGraphStyle>("SetGraphStyle", 61, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetLineWidth>("GetLineWidth", 62, VT_R4, {}),
        vell::DispMethod<C, &C::GetShowGrid>("GetShowGrid", 64, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetShowGrid>("SetShowGrid", 65, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetColumnStart>("GetColumnStart", 66, VT_I4, {}),
        vell::DispMethod<C, &C::GetRowStart>("GetRowStart", 68, VT_I4, {}),
        vell::DispMethod<C, &C::GetNumColumns>("GetNumColumns", 70, VT_I4, {}),
        vell::DispMethod<C, &C::GetNumRows>("GetNumRows", 72, VT_I4, {}),
        vell::DispMethod<C, &C::GetShowAxis>("GetShowAxis", 74, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetShowAxis>("SetShowAxis", 75, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetAxisColor>("GetAxisLabelColor", 76, VT_I4, {}),
        vell::DispMethod<C, &C::SetAxisColor>("SetAxisLabelColor", 77, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetAxisFontName>("GetAxisFontName", 78, VT_BSTR, {}),
        vell::DispMethod<C, &C::GetAxisColor>("GetAxisColor", 80, VT_I4, {}),
        vell::DispMethod<C, &C::SetAxisColor>("SetAxisColor", 81, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetBackgroundColorValue>("GetBackColor", 85, VT_I4, {}),
        vell::DispMethod<C, &C::SetBackgroundColorValue>("SetBackColor", 86, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetTickmarks<0, A::MajorTicks>>("GetXNumMajorTickmarks", 89, VT_I2, {}),
        vell::DispMethod<C, &C::SetTickmarks<0, A::MajorTicks>>("SetXNumMajorTickmarks", 90, VT_EMPTY, {VT_I2}),
        vell::DispMethod<C, &C::GetTickmarks<1, A::MajorTicks>>("GetYNumMajorTickmarks", 91, VT_I2, {}),
        vell::DispMethod<C, &C::SetTickmarks<1, A::MajorTicks>>("SetYNumMajorTickmarks", 92, VT_EMPTY, {VT_I2}),
        vell::DispMethod<C, &C::GetTickmarks<2, A::MajorTicks>>("GetZNumMajorTickmarks", 93, VT_I2, {}),
        vell::DispMethod<C, &C::SetTickmarks<2, A::MajorTicks>>("SetZNumMajorTickmarks", 94, VT_EMPTY, {VT_I2}),
        vell::DispMethod<C, &C::GetTickmarks<0, A::MinorTicks>>("GetXNumMinorTickmarks", 95, VT_I2, {}),
        vell::DispMethod<C, &C::SetTickmarks<0, A::MinorTicks>>("SetXNumMinorTickmarks", 96, VT_EMPTY, {VT_I2}),
        vell::DispMethod<C, &C::GetTickmarks<1, A::MinorTicks>>("GetYNumMinorTickmarks", 97, VT_I2, {}),
        vell::DispMethod<C, &C::SetTickmarks<1, A::MinorTicks>>("SetYNumMinorTickmarks", 98, VT_EMPTY, {VT_I2}),
        vell::DispMethod<C, &C::GetTickmarks<2, A::MinorTicks>>("GetZNumMinorTickmarks", 99, VT_I2, {}),
        vell::DispMethod<C, &C::SetTickmarks<2, A::MinorTicks>>("SetZNumMinorTickmarks", 100, VT_EMPTY, {VT_I2}),
        vell::DispMethod<C, &C::GetNumGridLines<0>>("GetNumXGridLines", 101, VT_I4, {}),
        vell::DispMethod<C, &C::SetNumGridLines<0>>("SetNumXGridLines", 102, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetNumGridLines<1>>("GetNumYGridLines", 103, VT_I4, {}),
        vell::DispMethod<C, &C::SetNumGridLines<1>>("SetNumYGridLines", 104, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetMetaFile>("GetMetaFile", 105, VT_BSTR, {}),
        vell::DispMethod<C, &C::SetMetaFile>("SetMetaFile", 106, VT_EMPTY, {VT_BSTR}),
        vell::DispMethod<C, &C::GetUseColorPalette>("GetUseColorPalette", 114, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetUseColorPalette>("SetUseColorPalette", 115, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetPaletteMinVal>("GetPaletteMinVal", 116, VT_R8, {}),
        vell::DispMethod<C, &C::GetPaletteMaxVal>("GetPaletteMaxVal", 118, VT_R8, {}),
        vell::DispMethod<C, &C::GetShowPalette>("GetShowPalette", 120, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetShowPalette>("SetShowPalette", 121, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetShowPaletteLabels>("GetShowPaletteLabels", 122, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetShowPaletteLabels>("SetShowPaletteLabels", 123, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetPaletteFileName>("GetPaletteFileName", 124, VT_BSTR, {}),
        vell::DispMethod<C, &C::SetPaletteFileName>("SetPaletteFileName", 125, VT_EMPTY, {VT_BSTR}),
        vell::DispMethod<C, &C::GetShowCursor>("GetShowCursor", 126, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetShowCursor>("SetShowCursor", 127, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetCamXPos>("GetCamXPos", 130, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamXPos>("SetCamXPos", 131, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetCamYPos>("GetCamYPos", 132, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamYPos>("SetCamYPos", 133, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetCamZPos>("GetCamZPos", 134, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamZPos>("SetCamZPos", 135, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetCamXCoi>("GetCamXCoi", 136, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamXCoi>("SetCamXCoi", 137, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetCamYCoi>("GetCamYCoi", 138, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamYCoi>("SetCamYCoi", 139, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetCamZCoi>("GetCamZCoi", 140, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamZCoi>("SetCamZCoi", 141, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetCamDistance>("GetCamDistance", 142, VT_R4, {}),
        vell::DispMethod<C, &C::GetCamElevation>("GetCamElevation", 143, VT_R4, {}),
        vell::DispMethod<C, &C::GetCamAzimuth>("GetCamAzimuth", 144, VT_R4, {}),
        vell::DispMethod<C, &C::SetCamDistance>("SetCamDistance", 145, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::SetCamElevation>("SetCamElevation", 146, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::SetCamAzimuth>("SetCamAzimuth", 147, VT_EMPTY, {VT_R4}),
        vell::DispMethod<C, &C::GetShading>("GetShading", 152, VT_I4, {}),
        vell::DispMethod<C, &C::SetShading>("SetShading", 153, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetResolution>("GetResolution", 156, VT_I4, {}),
        vell::DispMethod<C, &C::SetResolution>("SetResolution", 157, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetShowDataTip>("GetShowDataTip", 158, VT_BOOL, {}),
        vell::DispMethod<C, &C::SetShowDataTip>("SetShowDataTip", 159, VT_EMPTY, {VT_BOOL}),
        vell::DispMethod<C, &C::GetFileName>("GetFileName", 166, VT_BSTR, {}),
        vell::DispMethod<C, &C::GetZMinClamp>("GetZMinClamp", 174, VT_R8, {}),
        vell::DispMethod<C, &C::GetZMaxClamp>("GetZMaxClamp", 176, VT_R8, {}),
        vell::DispMethod<C, &C::GetPaletteId>("GetPaletteId", 178, VT_I4, {}),
        vell::DispMethod<C, &C::SetPaletteId>("SetPaletteId", 179, VT_EMPTY, {VT_I4}),
        vell::DispMethod<C, &C::GetCamViewType>("GetCamViewType", 196, VT_I4, {}),
        vell::DispMethod<C, &C::SetCamViewType>("SetCamViewType", 197, VT_EMPTY, {VT_I4}),
        });
        // The vector moves into the table, which keeps it for the life of the program.
        return entries;
    }()};
    return table;
}

// Hands out the address of the static event table; it stays valid after the call.
const vell::DispatchTable* CUI_TrivistaCtrl::GetEventMap() const
{
    return &EventMap();
}

// Event argument types are fixed here. A sink must expect exactly these, in this order.
const vell::DispatchTable& CUI_TrivistaCtrl::EventMap()
{
    // As the library declares them: the tip a DataCellMouseOver sink may answer travels beyond them.
    static const vell::DispatchTable events{
        vell::DispEvent("DataSelect", kDispidDataSelect, {VT_R8, VT_R8, VT_R8, VT_R8, VT_R8, VT_R8}),
        vell::DispEvent("Resample", kDispidResample, {VT_R8, VT_R8, VT_R8, VT_R8}),
        vell::DispEvent("DataCellMouseOver", kDispidDataCellMouseOver, {VT_R8, VT_R8, VT_R8, VT_I4}),
    };
    return events;
}

// The same library comes back whether it is requested through GetTypeLib or LoadTypeLib.
HRESULT CUI_TrivistaCtrl::GetTypeLib(LCID lcid, ITypeLib** library)
{
    return LoadTypeLib(lcid, library);
}

HRESULT CUI_TrivistaCtrl::LoadTypeLib(LCID lcid, ITypeLib** library)
{
    // Loads version 1.0 of the library by its LIBID and passes DescribeTypeLib along as the layout
    // it describes.
    return vell::LoadRegisteredTypeLib(LIBID_MYTRIVISTACONTROLLib, 1, 0, lcid, &DescribeTypeLib, library);
}

vell::TypeLibCache* CUI_TrivistaCtrl::GetTypeLibCache()
{
    // One cache per LIBID, shared by every instance of the control.
    return &vell::GetTypeLibCache(LIBID_MYTRIVISTACONTROLLib);
}

namespace {

// The enumerations containers name the control's numbers by. The members themselves take and return
// plain integers, and not every member uses its enumeration's numbers (GraphStyle, Shading).
std::vector<vell::EnumLayout> ControlEnumerations()
{
    // Cross is 0, Face0..Face9 are 1..10 and Box0..Box9 are 11..20, so Face3 is 4 and Box0 is 11.
    // Skew follows at 21.
    std::vector<vell::EnumConstant> axisStyles{{"Cross", 0}};
    for (LONG face = 0; face < 10; ++face)
        axisStyles.push_back({"Face" + std::to_string(face), 1 + face});
    for (LONG box = 0; box < 10; ++box)
        axisStyles.push_back({"Box" + std::to_string(box), 11 + box});
    axisStyles.push_back({"Skew", 21});
    // Each enumeration has a name, an empty second field, and its constants.
    return {
        {"enumGraphStyle", {}, {{"Wireframe", 0}, {"Surface", 1}, {"Barchart", 2}, {"Lines", 3}, {"Points", 4}}},
        {"enumGraphType", {}, {{"HeightPlot", 1}, {"Image", 2}, {"Vector", 3}}},
        {"enumStandardPalettes",
         {},
         {{"User_Defined", 0}, {"GreyScale", 1}, {"GreyScale_Banded", 2}, {"GreyScale_Inverted", 3}, {"Rainbow", 4},
          {"Rainbow_Banded", 5}, {"Rainbow_Inverted", 6}}},
        {"enumViewerModes", {}, {{"Fixed_Viewer", 0}, {"Examine_Viewer", 1}, {"Pan_Viewer", 2}}},
        {"enumViewTypes", {}, {{"View3D", 0}, {"ViewXZ", 1}, {"ViewXY", 2}, {"ViewYZ", 3}}},
        {"enumShadingModes", {}, {{"FlatShading", 0}, {"SmoothShading", 1}}},
        {"enumTextureModes", {}, {{"NeverTexture", 0}, {"AlwaysTexture", 1}, {"AutoTexture", 2}}},
        {"enumImageOrientation", {}, {{"Identity", 0}, {"XFlip", 1}, {"YFlip", 2}, {"XYFlip", 3}}},
        {"enumAxisStyles", {}, std::move(axisStyles)},
        {"enumDataTypes",
         {},
         {{"AGL_UCHAR", 4096}, {"AGL_CHAR", 4097}, {"AGL_USHORT", 4098}, {"AGL_SHORT", 4099}, {"AGL_ULONG", 4100},
          {"AGL_LONG", 4101}, {"AGL_FLOAT", 4102}, {"AGL_DOUBLE", 4103}}},
        {"enumWindows",
         {},
         {{"wndInfo", 1}, {"wndLegend", 2}, {"wndNavigator", 4}, {"wndTitle", 8}, {"wndStatus", 16}, {"wndAll", 31}}},
        {"enum1DMode", {}, {{"m1dNone", 0}, {"m1dYZPlane", 1}, {"m1dXZPlane", 2}}},
        {"enumPlotStyle", {}, {{"plsNone", 0}, {"plsPoint", 1}, {"plsLine", 2}, {"plsDropLine", 3}}},
        {"enumPointStyle",
         {},
         {{"posNone", 0}, {"posCircle", 1}, {"posSquare", 2}, {"posX", 3}, {"posCross", 4}, {"posTriangle", 5},
          {"posStar", 6}}},
    };
}

} // namespace

// Virtual access to the static description, so instance and static callers get the same layout.
vell::TypeLibLayout CUI_TrivistaCtrl::GetTypeLibLayout() const
{
    return DescribeTypeLib();
}

vell::TypeLibLayout CUI_TrivistaCtrl::DescribeTypeLib()
{
    // The dispatch, stock and event tables are referenced, not copied, so the layout depends on
    // their statics staying alive.
    const vell::DispatchTable& members = DispatchMap();
    const vell::DispatchTable& stock = GetStockDispatchTable();
    const vell::DispatchTable& events = EventMap();
    const vell::DispatchTable& stockEvents = GetStockEventTable();
    // Type-library names for these dispids in _DTrivistaEx. They may differ from the dispatch
    // names; for example, the tool-tip switch is dispatched as EnableCustomDataCellToolTip.
    const std::vector<std::pair<DISPID, std::string>> libraryNames{
        {setting::GraphEngine.dispid, "GraphEngine"},
        {dispidEnableDataCellToolTip, "EnableDataCellToolTip"},
        {setting::XLabel.dispid, "xLabel"},
        {setting::YLabel.dispid, "yLabel"},
        {setting::ZLabel.dispid, "zLabel"},
    };
    // Indexes into layout.interfaces. The order must match the initializer below, because the
    // classes and the property links (607 to iMarkers, for example) refer to interfaces only by
    // these numbers.
    enum : size_t {
        trivistaEx,
        trivistaExEvents,
        trivista,
        trivistaEvents,
        iMarker,
        iMarkers,
        iRegion,
        iRegions,
        iLabel,
        iLabels
    };
    vell::TypeLibLayout layout;
    layout.name = "MYTRIVISTACONTROLLib";
    // Each interface gives its name, its id, the tables it draws from, the dispid ranges it takes,
    // renamed dispids, and property-to-interface links. Both control interfaces draw on the same
    // member and stock tables.
    layout.interfaces = {
        {"_DTrivistaEx",
         DIID__DTrivistaEx,
         {&members, &stock},
         {{1, 53}, {500, 549}, {600, 609}, {DISPID_CAPTION, DISPID_CAPTION}, {DISPID_ABOUTBOX, DISPID_ABOUTBOX}},
         libraryNames,
         {{607, iMarkers}, {608, iRegions}, {609, iLabels}}},
        {"_DTrivistaExEvents", DIID__DTrivistaExEvents, {&events, &stockEvents}, {}, {}, {}},
        {"_DTrivista",
         DIID__DTrivista,
         {&members, &stock},
         {{54, 215}, {1000, 1004}, {DISPID_ABOUTBOX, DISPID_ABOUTBOX}},
         {},
         {}},
        {"_DTrivistaEvents",
         DIID__DTrivistaEvents,
         {&events, &stockEvents},
         {{kDispidDataSelect, kDispidDataSelect}, {DISPID_ERROREVENT, DISPID_ERROREVENT}},
         {},
         {}},
        // The scene's automation objects. A collection's Item and Add answer a plain IDispatch.
        {"IMarker", DIID_IMarker, {&CoMarker::GetDispatchTable()}, {}, {}, {}},
        {"IMarkers", DIID_IMarkers, {&CoMarkers::GetDispatchTable()}, {}, {}, {}},
        {"IRegion", DIID_IRegion, {&CoRegion::GetDispatchTable()}, {}, {}, {}},
        {"IRegions", DIID_IRegions, {&CoRegions::GetDispatchTable()}, {}, {}, {}},
        {"ILabel", DIID_ILabel, {&CoLabel::GetDispatchTable()}, {}, {}, {}},
        {"ILabels", DIID_ILabels, {&CoLabels::GetDispatchTable()}, {}, {}, {}},
    };
    // The control class can be created and is a control. _DTrivistaEx is its default interface and
    // _DTrivistaExEvents its default source, while the older pair stays available.
    layout.classes.push_back({"CTrivista",
                              CLSID_Trivista,
                              TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL,
                              {{trivistaEx, IMPLTYPEFLAG_FDEFAULT},
                               {trivista, 0},
                               {trivistaExEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
                               {trivistaEvents, IMPLTYPEFLAG_FSOURCE}}});
    // Containers reach these objects through the control only: no class is creatable.
    const std::pair<const char*, CLSID> sceneClasses[]{{"Marker", CLSID_Marker}, {"Markers", CLSID_Markers},
                                                       {"Region", CLSID_Region}, {"Regions", CLSID_Regions},
                                                       {"Label", CLSID_Label},   {"Labels", CLSID_Labels}};
    // The counter starts at iMarker and advances once per class, so sceneClasses must list its
    // classes in the same order as the interface enum.
    size_t sceneInterface = iMarker;
    for (const auto& [name, clsid] : sceneClasses)
        layout.classes.push_back({name, clsid, 0, {{sceneInterface++, IMPLTYPEFLAG_FDEFAULT}}});
    // The enumerations are built afresh on every call.
    layout.enums = ControlEnumerations();
    return layout;
}

void CUI_TrivistaCtrl::NotImplemented()
{
    // Reports through the control's error event rather than by throwing, so the dispatch call
    // still completes.
    FireError(kNotImplemented, kNotImplementedText);
}

long CUI_TrivistaCtrl::PlaceholderFixed(long value)
{
    // The caller still gets the fixed value after the error event fires.
    NotImplemented();
    return value;
}

// The collections hand out a new reference each; the caller releases it.
IDispatch* CUI_TrivistaCtrl::GetMarkers()
{
    // The AddRef gives the caller its own reference while the object manager keeps its own.
    IDispatch* collection = m_ObjectManager.GetMarkers()->GetIDispatch();
    collection->AddRef();
    return collection;
}

IDispatch* CUI_TrivistaCtrl::GetRegions()
{
    IDispatch* collection = m_ObjectManager.GetRegions()->GetIDispatch();
    collection->AddRef();
    return collection;
}

IDispatch* CUI_TrivistaCtrl::GetLabels()
{
    IDispatch* collection = m_ObjectManager.GetLabels()->GetIDispatch();
    collection->AddRef();
    return collection;
}

double CUI_TrivistaCtrl::PlaceholderZeroDouble()
{
    // Fires the error event, then returns 0.0 so the caller still gets a value.
    NotImplemented();
    return 0.0;
}

void CUI_TrivistaCtrl::PlaceholderSet(VARIANT*)
{
    // The argument is ignored and only the error event fires.
    NotImplemented();
}

void CUI_TrivistaCtrl::MarkAndRedraw()
{
    // The redraw flag is set before Redraw runs, so that Redraw sees it.
    SetRedrawNeeded();
    Redraw(TRUE);
}

[[noreturn]] void CUI_TrivistaCtrl::ThrowDataObjectError(HRESULT hr, const CString& text)
{
    // Results inside the mapped range become an offset from its start, so 0x80040205 gives 5.
    // Results outside it, such as 0x80004005, give 0. ThrowError does not return.
    const auto code = static_cast<unsigned long>(hr);
    const SCODE scode = (code >= 0x80040200UL && code <= 0x8004FFFFUL) ? static_cast<SCODE>(code - 0x80040200UL) : 0;
    ThrowError(scode, text);
}

// ---- data sets ----------------------------------------------------------------------------

void CUI_TrivistaCtrl::SetData(IUnknown* dataObject)
{
    // A null object, or one the set list refuses, is ignored. A new set takes the current
    // mesh-line choice, joins the legend and resets the view. Failures are shown in a message box
    // instead of reaching the caller.
    try {
        if (!dataObject)
            return;
        CGD_GraphObject* set = m_GraphObjects.Add(dataObject);
        if (!set)
            return;
        set->m_bMeshLines = m_bMesh;
        m_Legend.AddItem(set);
        SetViewMode(0, 0, 0);
    } catch (CException* error) {
        // The message is copied before Delete, because an MFC exception object must be deleted by
        // the handler that catches it.
        const CString text = error->GetErrorMessage();
        error->Delete();
        ::MessageBox(GetSafeHwnd(), text, nullptr, MB_OK);
    } catch (const trivista::ComError& error) {
        ::MessageBox(GetSafeHwnd(), error.Description(), nullptr, MB_OK);
    }
}

void CUI_TrivistaCtrl::CopyArrayData(VARIANT* array)
{
    // Only an array held by value is read; anything else would be taken for a descriptor.
    SAFEARRAY* matrix = MatrixOf(array);
    // Anything but a by-value two-dimensional array of doubles is an invalid value.
    if (!matrix)
        ThrowError(CTL_E_INVALIDPROPERTYVALUE, kInvalidValueText);
    // Fewer than two elements along the first dimension changes nothing and raises no error.
    if (matrix->rgsabound[0].cElements < 2)
        return;
    // The existing copy set is reused only when both dimensions match its tick counts. For
    // example, a 10x20 set takes a new 10x20 array through PutData, but a 10x21 array replaces the
    // set.
    if (m_pCopyDataSet) {
        if (static_cast<long>(matrix->rgsabound[0].cElements) == TickCount(m_pCopyDataSet, true)
            && static_cast<long>(matrix->rgsabound[1].cElements) == TickCount(m_pCopyDataSet, false)) {
            m_pCopyDataSet->PutData(matrix);
        } else {
            CGD_GraphObject* old = m_pCopyDataSet;
            // The pointer is cleared before the set leaves the legend, so the creation below
            // starts from a null set.
            m_pCopyDataSet = nullptr;
            m_Legend.RemoveItem(old);
        }
    }
    if (!m_pCopyDataSet) {
        vell::ComPtr<ITrivistaDataObject> object;
        // A fresh in-process data object replaces the discarded or missing copy set.
        HRESULT hr = CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                      IID_ITrivistaDataObject, object.ReleaseAndGetVoidAddressOf());
        if (FAILED(hr))
            ThrowDataObjectError(hr, "The data object could not be created.");
        // Each step runs only if the one before it succeeded. Each ticks array is destroyed right
        // after it is handed over, so the object must keep its own copy.
        hr = object->putref_Data(matrix);
        if (SUCCEEDED(hr)) {
            // Ticks count 0..n-1 along each dimension, so a 5x3 array gets X ticks 0..4 and Y
            // ticks 0..2.
            SAFEARRAY* ticks = GeneratedTicks(matrix->rgsabound[0]);
            hr = ticks ? object->putref_TicksX(ticks) : E_OUTOFMEMORY;
            SafeArrayDestroy(ticks);
        }
        if (SUCCEEDED(hr)) {
            SAFEARRAY* ticks = GeneratedTicks(matrix->rgsabound[1]);
            hr = ticks ? object->putref_TicksY(ticks) : E_OUTOFMEMORY;
            SafeArrayDestroy(ticks);
        }
        // Any failing step throws, with its HRESULT mapped as ThrowDataObjectError maps it.
        if (FAILED(hr))
            ThrowDataObjectError(hr, "The data object refused the array.");
        CGD_GraphObject* set = nullptr;
        // The set list can throw an MFC OLE exception. Its code and text are copied, the exception
        // is deleted, and the error is rethrown as a dispatch error.
        try {
            set = m_GraphObjects.Add(object.get());
        } catch (COleException* error) {
            const HRESULT code = error->m_sc;
            const CString text = error->GetErrorMessage();
            error->Delete();
            ThrowDataObjectError(code, text);
        }
        // When the list refuses the object, m_pCopyDataSet stays null; only the flag and the
        // redraw below follow.
        if (set) {
            m_pCopyDataSet = set;
            m_Legend.AddItem(set);
        }
    }
    // The mesh-line choice reaches the set on both paths, the reused one and the new one.
    if (m_pCopyDataSet)
        m_pCopyDataSet->m_bMeshLines = m_bMesh;
    m_bRedrawNeeded = TRUE;
    Redraw(TRUE);
}

void CUI_TrivistaCtrl::CopyAxisScaleData(short axis, VARIANT* array)
{
    // Without a copy set there is nothing to update, and the array is not even checked.
    if (!m_pCopyDataSet)
        return;
    // Any by-value array of doubles is accepted here, whatever its number of dimensions.
    if (!array || array->vt != (VT_ARRAY | VT_R8) || !array->parray)
        ThrowError(CTL_E_INVALIDPROPERTYVALUE, kInvalidValueText);
    // The data object keeps its own copy; the result is seen when the set checks the ticks again.
    const COleSafeArray copy(array->parray, VT_R8);
    // Axis 0 sets the X ticks and 1 the Y ticks; any other axis is checked and then ignored.
    if (axis == 0)
        m_pCopyDataSet->PutTicksX(copy.Array());
    else if (axis == 1)
        m_pCopyDataSet->PutTicksY(copy.Array());
}

BSTR CUI_TrivistaCtrl::GetXLabel()
{
    // Returns a newly allocated copy of the stored label, for the caller to own.
    return vell::AllocSysString(m_Settings.m_strXLabel);
}

BSTR CUI_TrivistaCtrl::GetYLabel()
{
    return vell::AllocSysString(m_Settings.m_strYLabel);
}

BSTR CUI_TrivistaCtrl::GetZLabel()
{
    return vell::AllocSysString(m_Settings.m_strZLabel);
}

void CUI_TrivistaCtrl::PutAxisLabel(int axis, LPCTSTR text)
{
    // The setting changes first, so a data object that refuses the label leaves the setting
    // already updated.
    const CUI_SettingRow& row = AxisRow(axis, AxisSetting::Label);
    CString& label = ValueOf<CString>(m_Settings, row);
    label = text;
    m_Settings.Changed(row);
    // A label reaches the data object only when a copy set with a data object exists. Otherwise
    // the setting alone holds it.
    if (!m_pCopyDataSet || !m_pCopyDataSet->DataObject())
        return;
    ITrivistaDataObject* object = m_pCopyDataSet->DataObject();
    BSTR copy = vell::AllocSysString(label);
    // Axis 0 sets the X label and 1 the Y label; any other value sets the Z label.
    const HRESULT hr = axis == 0 ? object->put_XLabel(copy) : axis == 1 ? object->put_YLabel(copy)
                                                                        : object->put_ZLabel(copy);
    // The BSTR is freed right after the call, so the data object must keep a copy of the text.
    SysFreeString(copy);
    if (FAILED(hr))
        ThrowDataObjectError(hr, "The data object refused the label.");
}

// ---- view and drawing style ---------------------------------------------------------------

long CUI_TrivistaCtrl::GetGraphMode()
{
    // In view mode 1 the result is 1 for a solid surface or no active set, and 0 otherwise. In any
    // other mode it is 3 for contours only and 4 otherwise.
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (m_nViewMode == 1)
        return (active && active->m_nDrawMode != CGD_GraphObject::kSolidSurface) ? 0 : 1;
    return (active && active->m_bContoursOnly) ? 3 : 4;
}

// Modes 0-2 switch to view 1 and set the drawing style. Modes 3 and 4 switch to view 0 and set
// contours-only. Any other value fires the error event, and the redraw below still runs.
void CUI_TrivistaCtrl::SetGraphMode(long mode)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    switch (mode) {
    case 0:
    case 1:
    case 2:
        SwitchView(1);
        if (active)
            active->m_nDrawMode = mode == 0 ? CGD_GraphObject::kWireFrame
                                 : mode == 1 ? CGD_GraphObject::kSolidSurface
                                             : CGD_GraphObject::kDots;
        break;
    case 3:
    case 4:
        SwitchView(0);
        if (active)
            active->m_bContoursOnly = mode == 3;
        break;
    default:
        FireError(CTL_E_INVALIDPROPERTYVALUE, kInvalidValueText);
        break;
    }
    MarkAndRedraw();
}

short CUI_TrivistaCtrl::GetShadingMode()
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    // Smooth shading reads as 2; flat shading, or no active set, reads as 1.
    return static_cast<short>(active && active->m_bSmoothShading ? 2 : 1);
}

// Only 1 and 2 are taken; they reach the set as 0 and 1. The redraw happens only in view mode 0.
void CUI_TrivistaCtrl::SetShadingMode(short shading)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active || (shading != 1 && shading != 2))
        return;
    active->SetShadingMode(shading - 1);
    if (m_nViewMode == 0)
        Redraw(TRUE);
}

VARIANT_BOOL CUI_TrivistaCtrl::GetLowResolution()
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    return active && active->m_bLowResolution ? VARIANT_TRUE : VARIANT_FALSE;
}

// Any nonzero BOOL counts as true. The redraw happens only in view mode 1.
void CUI_TrivistaCtrl::SetLowResolution(BOOL res)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active)
        return;
    active->m_bLowResolution = res != 0;
    if (m_nViewMode == 1)
        MarkAndRedraw();
}

// FALSE when there is no active set, in which case the outputs are untouched, or when the set
// reports no range.
VARIANT_BOOL CUI_TrivistaCtrl::GetXRange(double* xmin, double* xmax)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active)
        return VARIANT_FALSE;
    return active->GetXRange(xmin, xmax) ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL CUI_TrivistaCtrl::GetYRange(double* ymin, double* ymax)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active)
        return VARIANT_FALSE;
    return active->GetYRange(ymin, ymax) ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL CUI_TrivistaCtrl::GetZRange(double* zmin, double* zmax)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    if (!active)
        return VARIANT_FALSE;
    // The range of the finite values: a set that cannot be drawn has none, as the X and Y ranges.
    return active->GetZRange(zmin, zmax) ? VARIANT_TRUE : VARIANT_FALSE;
}

// FALSE when there is no X axis.
VARIANT_BOOL CUI_TrivistaCtrl::GetShowXAxis()
{
    const CGD_Axis* axis = FindAxis(0);
    return axis && axis->m_bVisible ? VARIANT_TRUE : VARIANT_FALSE;
}

VARIANT_BOOL CUI_TrivistaCtrl::GetShowYAxis()
{
    const CGD_Axis* axis = FindAxis(1);
    return axis && axis->m_bVisible ? VARIANT_TRUE : VARIANT_FALSE;
}

// FALSE when there is no Z axis.
BOOL CUI_TrivistaCtrl::IsShowPalette()
{
    const CGD_Axis* axis = FindAxis(2);
    return axis && axis->m_bVisible;
}

void CUI_TrivistaCtrl::ShowPalette(BOOL flag)
{
    // The Z axis carries the palette bar: hiding it hides both.
    CGD_Axis* axis = FindAxis(2);
    if (!axis)
        return;
    axis->ShowAxis(flag);
    SetRedrawNeeded();
    InvalidateControl();
}

// ---- camera -------------------------------------------------------------------------------

double CUI_TrivistaCtrl::CameraComponent(HRESULT (IVellDraw3D::*get)(tagVertex*), int component)
{
    // Gives 0.0 while the engine has no 3D side. The vertex starts zeroed and the getter's result
    // is not checked, so a getter that writes nothing also yields 0.
    if (!m_Engine.Draw3D())
        return 0.0;
    tagVertex v{};
    (m_Engine.Draw3D()->*get)(&v);
    // Component 0 is x, 1 is y, and any other value is z.
    return component == 0 ? v.x : component == 1 ? v.y : v.z;
}

// Reads the whole vertex, changes one component and writes it back, so the other two are kept.
// Position (1,2,3) with component 1 set to 5 becomes (1,5,3).
void CUI_TrivistaCtrl::SetCameraComponent(HRESULT (IVellDraw3D::*get)(tagVertex*),
                                          HRESULT (IVellDraw3D::*set)(tagVertex), int component, double value)
{
    if (!m_Engine.Draw3D())
        return;
    tagVertex v{};
    (m_Engine.Draw3D()->*get)(&v);
    (component == 0 ? v.x : component == 1 ? v.y : v.z) = value;
    (m_Engine.Draw3D()->*set)(v);
    // The redraw happens only in view mode 1; otherwise the new camera takes effect on the next
    // draw.
    if (m_nViewMode == 1)
        MarkAndRedraw();
}

float CUI_TrivistaCtrl::CameraFloat(HRESULT (IVellDraw3D::*get)(float*))
{
    // Stays 0.0 when there is no 3D side.
    float value = 0.0f;
    if (m_Engine.Draw3D())
        (m_Engine.Draw3D()->*get)(&value);
    return value;
}

// Without a 3D side the value is dropped. The redraw happens only in view mode 1.
void CUI_TrivistaCtrl::SetCameraFloat(HRESULT (IVellDraw3D::*set)(float), float value)
{
    if (!m_Engine.Draw3D())
        return;
    (m_Engine.Draw3D()->*set)(value);
    if (m_nViewMode == 1)
        MarkAndRedraw();
}

// ---- palette, metafile, bitmap ------------------------------------------------------------

void CUI_TrivistaCtrl::SetPaletteFile(LPCTSTR file)
{
    // Only a file that loads changes anything. -1 then hands over the palette just loaded instead
    // of choosing a standard one.
    if (m_Palette.LoadPaletteFile(CString(file)))
        ApplyPalette(-1);
}

BSTR CUI_TrivistaCtrl::GetPaletteFile()
{
    return vell::AllocSysString(m_Palette.GetFileName());
}

// -1 keeps the palette as it stands. Any other id first selects that standard palette, and the
// hand-over follows in both cases.
void CUI_TrivistaCtrl::ApplyPalette(int standardId)
{
    if (standardId != -1)
        m_Palette.SetStandardPalette(standardId);
    HandOverPalette(PaletteChange::Property);
}

// Returns a newly allocated copy of the stored name, for the caller to own.
BSTR CUI_TrivistaCtrl::GetMetaFileName()
{
    return vell::AllocSysString(m_strMetaFileName);
}

void CUI_TrivistaCtrl::EnableDataCellToolTip(BOOL show)
{
    // With the switch on, the active set's Data Editor asks the container (DataCellMouseOver) for the
    // text of the cell under the mouse.
    if (CGD_GraphObject* active = m_GraphObjects.GetActive())
        active->EnableCellToolTip(show);
}

// ---- the 1D view --------------------------------------------------------------------------

void CUI_TrivistaCtrl::Enable1DView(BOOL enable, short mode)
{
    // Mode 0 is accepted when enabling, so enabling with mode 0 behaves like turning the view off.
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    // Turning the view off works whatever mode comes with it. Turning it on with a mode the set has no
    // plane for would leave it half in a 1D view, so like the other 1D members that changes nothing.
    if (!active || (enable && (mode < 0 || mode > 2)))
        return;
    // The 1D view is entered from view 0, so view 1 is left first.
    if (enable && m_nViewMode == 1)
        SwitchView(0);
    active->m_n1DMode = enable ? mode : 0;
    // The axes are updated after the mode changes, so they describe the new mode.
    active->UpdateAxes();
    MarkAndRedraw();
}

// The negated check also rejects NaN, for which both comparisons are false. A set outside the 1D
// view ignores the position.
void CUI_TrivistaCtrl::SetSecantPlane1DView(double pos)
{
    if (!ActiveIn1DView() || !(pos >= 0.0 && pos <= 100.0))
        return;
    // The mark on the palette bar follows the plane, as it does when the user drags it there.
    if (CGD_Axis* zAxis = FindAxis(2)) {
        // The bar mark is moved before SetSecantPlane, so both show the same position.
        zAxis->UpdatePaletteBarPos(pos);
        zAxis->Update();
        SetRedrawNeeded();
    }
    SetSecantPlane(pos);
}

// Returns the active set only while its 1D mode is above 0, and null otherwise.
CGD_GraphObject* CUI_TrivistaCtrl::ActiveIn1DView()
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    return active && active->m_n1DMode > 0 ? active : nullptr;
}

// Accepts 0..3, the numbers of the type library's enumPlotStyle; other styles are ignored.
void CUI_TrivistaCtrl::SetPlotStyle1DView(short style)
{
    CGD_GraphObject* active = ActiveIn1DView();
    if (!active || style < 0 || style > 3)
        return;
    active->m_n1DPlotStyle = style;
    MarkAndRedraw();
}

// Accepts 0..6, the numbers of enumPointStyle; other styles are ignored.
void CUI_TrivistaCtrl::SetPointStyle1DView(short style)
{
    CGD_GraphObject* active = ActiveIn1DView();
    if (!active || style < 0 || style > 6)
        return;
    active->m_n1DPointStyle = style;
    MarkAndRedraw();
}

// Any long is taken as a colour without a check, but only while the active set is in the 1D view.
void CUI_TrivistaCtrl::SetCurveColor1DView(long colour)
{
    if (CGD_GraphObject* active = ActiveIn1DView()) {
        active->m_cr1DColour = static_cast<COLORREF>(colour);
        MarkAndRedraw();
    }
}

} // namespace trivista
