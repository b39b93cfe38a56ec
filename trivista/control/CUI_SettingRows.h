// Every property and setting of the 3D graph control, described once: its automation name and
// dispatch id, the member that holds it, its registry value and default, its place in the control's
// archive record, and what applies a change. The dispatch table, the registry reads and writes, the
// archive record and the property pages are made from these rows; a setting changes here.
#pragma once

#include "trivista/control/CUI_TrivistaSettings.h"
#include "platform/com/Dispatch.h"
#include "platform/com/VarType.h"

#include <cstddef>
#include <variant>

namespace trivista {

// The key a setting lives under: the control's root key or one of its sub-keys.
enum class SettingKey : unsigned char { None, Root, View3D, Legend };

// How the registry holds a setting, and what a missing value means.
enum class SettingStorage : unsigned char {
    None,
    // REG_DWORD; a missing value (all bits set) takes the default, which is written.
    DWord,
    // REG_DWORD; a missing value takes the default, which is not written.
    DWordUnwritten,
    // REG_DWORD of which the low 16 bits count, missing when they are all set; written sign-extended.
    Word,
    // As Word, but only a value above 0 is kept; anything else reads as 0, and 0 is written.
    PositiveWord,
    // REG_SZ; an empty text takes the default, which is written.
    Text,
    // REG_SZ, read as it stands and never written back.
    TextUnwritten,
    // REG_SZ holding a decimal, written with six decimals; an empty text keeps this start's default
    // and leaves the default text for the next start.
    Step,
};

// When the control reads a setting: while it is made, once its info window exists, or after the
// info window's place; never for those only a dialog reads.
enum class SettingLoad : unsigned char { Never, WithControl, WithInfoWindow, AfterInfoWindowPlace };

// The part of the archive record a setting is written in; the control's own fields stand between the
// parts (the axis display switch after Head, the metafile name and the cursor after Camera, the
// aspect switch and the window set after Legend).
enum class RecordPart : unsigned char { None, Head, Camera, Legend };

// How the dispatch table serves a property: not at all, bound to the member, or through the
// control's get and put functions.
enum class SettingDispatch : unsigned char { None, Member, Functions };

// What a put corrects before the value is stored.
enum class SettingCorrection : unsigned char {
    None,
    // Pure black becomes 0x000010.
    NotBlack,
    // A count outside 1 to 15 becomes 10.
    DecimalCount,
    // Pure black and pure white, the transparent info window's key colours, become 1 and 0xFEFEFE.
    NotKeyColour,
};

// The axis settings, in the order of each axis's rows.
enum class AxisSetting : unsigned char {
    None,
    MajorGrid,
    MinorGrid,
    NumberColor,
    MajorColor,
    MinorColor,
    MajorTicks,
    MinorTicks,
    ScaleFormat,
    DisplayMode,
    DecimalCount,
    Label,
};

using SettingMember = std::variant<std::monostate, BOOL CUI_SettingValues::*, COLORREF CUI_SettingValues::*,
                                   short CUI_SettingValues::*, long CUI_SettingValues::*,
                                   double CUI_SettingValues::*, CString CUI_SettingValues::*>;

// The colour of button faces: the info window's background until one is chosen.
DWORD ButtonFaceColour();

struct CUI_SettingRow {
    const char* property = nullptr;
    DISPID dispid = DISPID_UNKNOWN;
    SettingDispatch dispatch = SettingDispatch::None;
    VARTYPE type = VT_EMPTY;
    SettingMember member;

    SettingKey key = SettingKey::None;
    const char* value = nullptr;
    SettingStorage storage = SettingStorage::None;
    SettingLoad load = SettingLoad::Never;
    // The place in its key's read, for the values the control writes on its first start.
    int loadOrder = 0;
    DWORD fallback = 0;
    DWORD (*computedFallback)() = nullptr;
    double stepFallback = 0.0;
    const char* fallbackText = nullptr;

    RecordPart record = RecordPart::None;
    int recordOrder = 0;

    SettingCorrection correction = SettingCorrection::None;
    void (CUI_TrivistaSettings::*apply)(const CUI_SettingRow&) = nullptr;
    // What the apply action aims at: the axis (0 X, 1 Y, 2 Z), the info window's section type, the
    // navigator's step field.
    int axis = -1;
    AxisSetting axisSetting = AxisSetting::None;
    UINT infoSection = 0;
    int navigatorStep = -1;
};

namespace setting {

using V = CUI_SettingValues;
using S = CUI_TrivistaSettings;
using A = AxisSetting;
constexpr auto kMember = SettingDispatch::Member;
constexpr auto kFunctions = SettingDispatch::Functions;
constexpr auto kRoot = SettingKey::Root;
constexpr auto kDWord = SettingStorage::DWord;
constexpr auto kWord = SettingStorage::Word;
constexpr auto kWithControl = SettingLoad::WithControl;
constexpr auto kWithInfoWindow = SettingLoad::WithInfoWindow;
constexpr auto kHead = RecordPart::Head;

// ---- the axes: for each, its load order starts 11 further on, its record order 10 further on ----

inline constexpr CUI_SettingRow ShowXMajorGrid{"ShowXMajorGrid", 1, kMember, VT_BOOL, &V::m_ShowXMajorGrid,
    kRoot, "X-Axis Major Grid", kDWord, kWithControl, 8, 1, nullptr, 0.0, nullptr, kHead, 6,
    SettingCorrection::None, &S::ApplyAxis, 0, A::MajorGrid};
inline constexpr CUI_SettingRow ShowXMinorGrid{"ShowXMinorGrid", 2, kMember, VT_BOOL, &V::m_ShowXMinorGrid,
    kRoot, "X-Axis Minor Grid", kDWord, kWithControl, 7, 1, nullptr, 0.0, nullptr, kHead, 7,
    SettingCorrection::None, &S::ApplyAxis, 0, A::MinorGrid};
inline constexpr CUI_SettingRow XAxisColor{"XAxisColor", 8, kMember, VT_I4, &V::m_XAxisColor,
    kRoot, "X-Axis Number color", kDWord, kWithControl, 4, 0xFFFFFF, nullptr, 0.0, nullptr, kHead, 8,
    SettingCorrection::NotBlack, &S::ApplyAxis, 0, A::NumberColor};
inline constexpr CUI_SettingRow XMajorGridColor{"XMajorGridColor", 9, kMember, VT_I4, &V::m_XMajorGridColor,
    kRoot, "X-Axis Major Grid color", kDWord, kWithControl, 6, 0xD7D7D7, nullptr, 0.0, nullptr, kHead, 9,
    SettingCorrection::None, &S::ApplyAxis, 0, A::MajorColor};
inline constexpr CUI_SettingRow XMinorGridColor{"XMinorGridColor", 10, kMember, VT_I4, &V::m_XMinorGridColor,
    kRoot, "X-Axis Minor Grid color", kDWord, kWithControl, 5, 0xACACAC, nullptr, 0.0, nullptr, kHead, 10,
    SettingCorrection::None, &S::ApplyAxis, 0, A::MinorColor};
inline constexpr CUI_SettingRow XMajorTicks{"XMajorTicks", 11, kMember, VT_I2, &V::m_XMajorTicks,
    kRoot, "X-Axis Number Major Ticks", kWord, kWithControl, 10, 5, nullptr, 0.0, nullptr, kHead, 11,
    SettingCorrection::None, &S::ApplyAxis, 0, A::MajorTicks};
inline constexpr CUI_SettingRow XMinorTicks{"XMinorTicks", 12, kMember, VT_I2, &V::m_XMinorTicks,
    kRoot, "X-Axis Number Minor Ticks", kWord, kWithControl, 9, 5, nullptr, 0.0, nullptr, kHead, 12,
    SettingCorrection::None, &S::ApplyAxis, 0, A::MinorTicks};
inline constexpr CUI_SettingRow XScaleFormat{"XScaleFormat", 13, kMember, VT_I2, &V::m_XScaleFormat,
    kRoot, "X-Axis Scale Format", kWord, kWithControl, 11, 0, nullptr, 0.0, nullptr, kHead, 13,
    SettingCorrection::None, &S::ApplyAxis, 0, A::ScaleFormat};
inline constexpr CUI_SettingRow XDisplayMode{"XDisplayMode", 14, kMember, VT_I2, &V::m_XDisplayMode,
    kRoot, "X-Axis Display Mode", kWord, kWithControl, 12, 0, nullptr, 0.0, nullptr, kHead, 14,
    SettingCorrection::None, &S::ApplyAxis, 0, A::DisplayMode};
inline constexpr CUI_SettingRow XDecimalCount{"XDecimalCount", 604, kMember, VT_I2, &V::m_XDecimalCount,
    kRoot, "X-Axis Decimal Count", kWord, kWithControl, 14, 10, nullptr, 0.0, nullptr, RecordPart::None, 0,
    SettingCorrection::DecimalCount, &S::ApplyAxis, 0, A::DecimalCount};
inline constexpr CUI_SettingRow XLabel{"XLabel", 33, kFunctions, VT_BSTR, &V::m_strXLabel,
    kRoot, "X-Axis Label", SettingStorage::Text, kWithControl, 13, 0, nullptr, 0.0, "X", kHead, 5,
    SettingCorrection::None, &S::ApplyAxis, 0, A::Label};

inline constexpr CUI_SettingRow ShowYMajorGrid{"ShowYMajorGrid", 15, kMember, VT_BOOL, &V::m_ShowYMajorGrid,
    kRoot, "Y-Axis Major Grid", kDWord, kWithControl, 19, 1, nullptr, 0.0, nullptr, kHead, 16,
    SettingCorrection::None, &S::ApplyAxis, 1, A::MajorGrid};
inline constexpr CUI_SettingRow ShowYMinorGrid{"ShowYMinorGrid", 16, kMember, VT_BOOL, &V::m_ShowYMinorGrid,
    kRoot, "Y-Axis Minor Grid", kDWord, kWithControl, 18, 1, nullptr, 0.0, nullptr, kHead, 17,
    SettingCorrection::None, &S::ApplyAxis, 1, A::MinorGrid};
inline constexpr CUI_SettingRow YAxisColor{"YAxisColor", 17, kMember, VT_I4, &V::m_YAxisColor,
    kRoot, "Y-Axis Number color", kDWord, kWithControl, 15, 0xFFFFFF, nullptr, 0.0, nullptr, kHead, 18,
    SettingCorrection::NotBlack, &S::ApplyAxis, 1, A::NumberColor};
inline constexpr CUI_SettingRow YMajorGridColor{"YMajorGridColor", 18, kMember, VT_I4, &V::m_YMajorGridColor,
    kRoot, "Y-Axis Major Grid color", kDWord, kWithControl, 17, 0xD7D7D7, nullptr, 0.0, nullptr, kHead, 19,
    SettingCorrection::None, &S::ApplyAxis, 1, A::MajorColor};
inline constexpr CUI_SettingRow YMinorGridColor{"YMinorGridColor", 19, kMember, VT_I4, &V::m_YMinorGridColor,
    kRoot, "Y-Axis Minor Grid color", kDWord, kWithControl, 16, 0xACACAC, nullptr, 0.0, nullptr, kHead, 20,
    SettingCorrection::None, &S::ApplyAxis, 1, A::MinorColor};
inline constexpr CUI_SettingRow YMajorTicks{"YMajorTicks", 20, kMember, VT_I2, &V::m_YMajorTicks,
    kRoot, "Y-Axis Number Major Ticks", kWord, kWithControl, 21, 5, nullptr, 0.0, nullptr, kHead, 21,
    SettingCorrection::None, &S::ApplyAxis, 1, A::MajorTicks};
inline constexpr CUI_SettingRow YMinorTicks{"YMinorTicks", 21, kMember, VT_I2, &V::m_YMinorTicks,
    kRoot, "Y-Axis Number Minor Ticks", kWord, kWithControl, 20, 5, nullptr, 0.0, nullptr, kHead, 22,
    SettingCorrection::None, &S::ApplyAxis, 1, A::MinorTicks};
inline constexpr CUI_SettingRow YScaleFormat{"YScaleFormat", 22, kMember, VT_I2, &V::m_YScaleFormat,
    kRoot, "Y-Axis Scale Format", kWord, kWithControl, 22, 0, nullptr, 0.0, nullptr, kHead, 23,
    SettingCorrection::None, &S::ApplyAxis, 1, A::ScaleFormat};
inline constexpr CUI_SettingRow YDisplayMode{"YDisplayMode", 23, kMember, VT_I2, &V::m_YDisplayMode,
    kRoot, "Y-Axis Display Mode", kWord, kWithControl, 23, 0, nullptr, 0.0, nullptr, kHead, 24,
    SettingCorrection::None, &S::ApplyAxis, 1, A::DisplayMode};
inline constexpr CUI_SettingRow YDecimalCount{"YDecimalCount", 605, kMember, VT_I2, &V::m_YDecimalCount,
    kRoot, "Y-Axis Decimal Count", kWord, kWithControl, 25, 10, nullptr, 0.0, nullptr, RecordPart::None, 0,
    SettingCorrection::DecimalCount, &S::ApplyAxis, 1, A::DecimalCount};
inline constexpr CUI_SettingRow YLabel{"YLabel", 34, kFunctions, VT_BSTR, &V::m_strYLabel,
    kRoot, "Y-Axis Label", SettingStorage::Text, kWithControl, 24, 0, nullptr, 0.0, "Y", kHead, 15,
    SettingCorrection::None, &S::ApplyAxis, 1, A::Label};

inline constexpr CUI_SettingRow ShowZMajorGrid{"ShowZMajorGrid", 24, kMember, VT_BOOL, &V::m_ShowZMajorGrid,
    kRoot, "Z-Axis Major Grid", kDWord, kWithControl, 30, 1, nullptr, 0.0, nullptr, kHead, 26,
    SettingCorrection::None, &S::ApplyAxis, 2, A::MajorGrid};
inline constexpr CUI_SettingRow ShowZMinorGrid{"ShowZMinorGrid", 25, kMember, VT_BOOL, &V::m_ShowZMinorGrid,
    kRoot, "Z-Axis Minor Grid", kDWord, kWithControl, 29, 1, nullptr, 0.0, nullptr, kHead, 27,
    SettingCorrection::None, &S::ApplyAxis, 2, A::MinorGrid};
inline constexpr CUI_SettingRow ZAxisColor{"ZAxisColor", 26, kMember, VT_I4, &V::m_ZAxisColor,
    kRoot, "Z-Axis Number color", kDWord, kWithControl, 26, 0xFFFFFF, nullptr, 0.0, nullptr, kHead, 28,
    SettingCorrection::NotBlack, &S::ApplyAxis, 2, A::NumberColor};
inline constexpr CUI_SettingRow ZMajorGridColor{"ZMajorGridColor", 27, kMember, VT_I4, &V::m_ZMajorGridColor,
    kRoot, "Z-Axis Major Grid color", kDWord, kWithControl, 28, 0xD7D7D7, nullptr, 0.0, nullptr, kHead, 29,
    SettingCorrection::None, &S::ApplyAxis, 2, A::MajorColor};
inline constexpr CUI_SettingRow ZMinorGridColor{"ZMinorGridColor", 28, kMember, VT_I4, &V::m_ZMinorGridColor,
    kRoot, "Z-Axis Minor Grid color", kDWord, kWithControl, 27, 0xACACAC, nullptr, 0.0, nullptr, kHead, 30,
    SettingCorrection::None, &S::ApplyAxis, 2, A::MinorColor};
inline constexpr CUI_SettingRow ZMajorTicks{"ZMajorTicks", 29, kMember, VT_I2, &V::m_ZMajorTicks,
    kRoot, "Z-Axis Number Major Ticks", kWord, kWithControl, 32, 5, nullptr, 0.0, nullptr, kHead, 31,
    SettingCorrection::None, &S::ApplyAxis, 2, A::MajorTicks};
inline constexpr CUI_SettingRow ZMinorTicks{"ZMinorTicks", 30, kMember, VT_I2, &V::m_ZMinorTicks,
    kRoot, "Z-Axis Number Minor Ticks", kWord, kWithControl, 31, 5, nullptr, 0.0, nullptr, kHead, 32,
    SettingCorrection::None, &S::ApplyAxis, 2, A::MinorTicks};
inline constexpr CUI_SettingRow ZScaleFormat{"ZScaleFormat", 31, kMember, VT_I2, &V::m_ZScaleFormat,
    kRoot, "Z-Axis Scale Format", kWord, kWithControl, 33, 0, nullptr, 0.0, nullptr, kHead, 33,
    SettingCorrection::None, &S::ApplyAxis, 2, A::ScaleFormat};
// The engine draws the Z scale itself, logarithmic or not.
inline constexpr CUI_SettingRow ZDisplayMode{"ZDisplayMode", 32, kMember, VT_I2, &V::m_ZDisplayMode,
    kRoot, "Z-Axis Display Mode", kWord, kWithControl, 34, 0, nullptr, 0.0, nullptr, kHead, 34,
    SettingCorrection::None, &S::ApplyZDisplayMode, 2, A::DisplayMode};
inline constexpr CUI_SettingRow ZDecimalCount{"ZDecimalCount", 606, kMember, VT_I2, &V::m_ZDecimalCount,
    kRoot, "Z-Axis Decimal Count", kWord, kWithControl, 36, 10, nullptr, 0.0, nullptr, RecordPart::None, 0,
    SettingCorrection::DecimalCount, &S::ApplyAxis, 2, A::DecimalCount};
inline constexpr CUI_SettingRow ZLabel{"ZLabel", 35, kFunctions, VT_BSTR, &V::m_strZLabel,
    kRoot, "Z-Axis Label", SettingStorage::Text, kWithControl, 35, 0, nullptr, 0.0, "Z", kHead, 25,
    SettingCorrection::None, &S::ApplyAxis, 2, A::Label};

// ---- general ----

// A put goes through the engine switch of the control's put function, which writes "Engine" and
// "EngineName"; the value "GraphEngine" is only read.
inline constexpr CUI_SettingRow GraphEngine{"Engine", 4, kFunctions, VT_BSTR, &V::m_strGraphEngine,
    kRoot, "GraphEngine", SettingStorage::TextUnwritten, kWithControl, 0, 0, nullptr, 0.0, nullptr, kHead, 1};
inline constexpr CUI_SettingRow BackgroundColor{"BackgroundColor", 3, kMember, VT_I4, &V::m_BackgroundColor,
    kRoot, "Background color", kDWord, kWithControl, 1, 0, nullptr, 0.0, nullptr, kHead, 0,
    SettingCorrection::None, &S::ApplyBackgroundColor};
inline constexpr CUI_SettingRow AutoHideLegend{"AutoHideLegend", 5, kMember, VT_BOOL, &V::m_bAutoHideLegend,
    SettingKey::Legend, "AutoHide", kDWord, kWithControl, 0, 1, nullptr, 0.0, nullptr, kHead, 2,
    SettingCorrection::None, &S::ApplyAutoHideLegend};
inline constexpr CUI_SettingRow FastHideLegend{"FastHideLegend", 600, kMember, VT_BOOL, &V::m_bFastHideLegend,
    SettingKey::Legend, "FastHide", kDWord, kWithControl, 1, 0, nullptr, 0.0, nullptr, RecordPart::Legend, 0,
    SettingCorrection::None, &S::ApplyFastHideLegend};
inline constexpr CUI_SettingRow MoveDirection{"MoveDirection", 601, kMember, VT_I4, &V::MoveDirection,
    SettingKey::Legend, "MoveDirection", kDWord, kWithControl, 2, 2, nullptr, 0.0, nullptr, RecordPart::Legend, 1,
    SettingCorrection::None, &S::ApplyMoveDirection};
// Read when the control's window is made, where it chooses a child or an owned info window.
inline constexpr CUI_SettingRow ChildInfoWindow{"ChildInfoWindow", 6, kMember, VT_BOOL, &V::m_bChildInfoWindow,
    kRoot, "Child info window", kDWord, kWithControl, 2, 1, nullptr, 0.0, nullptr, kHead, 3,
    SettingCorrection::None, &S::ApplyModified};
inline constexpr CUI_SettingRow ShowToolTips{"ShowToolTips", 7, kMember, VT_BOOL, &V::m_bShowToolTips,
    kRoot, "Show ToolTips", kDWord, kWithControl, 3, 0, nullptr, 0.0, nullptr, kHead, 4,
    SettingCorrection::None, &S::ApplyShowToolTips};
// The General dialog's own choice for the next start: no property, and not the legend's "AutoHide".
inline constexpr CUI_SettingRow AutoHideLegendChoice{nullptr, DISPID_UNKNOWN, SettingDispatch::None, VT_EMPTY, {},
    kRoot, "Autohide legend", kDWord};

// ---- the info window ----

inline constexpr CUI_SettingRow InfoTextColor{"InfoTextColor", 36, kMember, VT_I4, &V::m_InfoTextColor,
    kRoot, "TextColor", kDWord, kWithInfoWindow, 1, 0xFFFFFF, nullptr, 0.0, nullptr, kHead, 35,
    SettingCorrection::NotKeyColour, &S::ApplyInfoTextColor};
inline constexpr CUI_SettingRow InfoBackColor{"InfoBackColor", 37, kMember, VT_I4, &V::m_InfoBackColor,
    kRoot, "InfoBackgroundColor", kDWord, kWithInfoWindow, 2, 0, &ButtonFaceColour, 0.0, nullptr, kHead, 36,
    SettingCorrection::None, &S::ApplyInfoBackColor};
inline constexpr CUI_SettingRow ShowPositionInfo{"ShowPositionInfo", 38, kMember, VT_BOOL, &V::m_ShowPositionInfo,
    kRoot, "CurrPosVisible", kDWord, kWithInfoWindow, 4, 1, nullptr, 0.0, nullptr, kHead, 44,
    SettingCorrection::None, &S::ApplyInfoSectionModified, -1, A::None, 0x01};
inline constexpr CUI_SettingRow ShowMarkerInfo{"ShowMarkerInfo", 39, kMember, VT_BOOL, &V::m_ShowMarkerInfo,
    kRoot, "MarkerVisible", kDWord, kWithInfoWindow, 5, 1, nullptr, 0.0, nullptr, kHead, 40,
    SettingCorrection::None, &S::ApplyInfoSection, -1, A::None, 0x02};
inline constexpr CUI_SettingRow ShowTracerInfo{"ShowTracerInfo", 40, kMember, VT_BOOL, &V::m_ShowTracerInfo,
    kRoot, "TracerVisible", kDWord, kWithInfoWindow, 7, 1, nullptr, 0.0, nullptr, kHead, 39,
    SettingCorrection::None, &S::ApplyInfoSection, -1, A::None, 0x04};
inline constexpr CUI_SettingRow ShowDiffTracerInfo{"ShowDiffTracerInfo", 41, kMember, VT_BOOL,
    &V::m_ShowDiffTracerInfo, kRoot, "DiffTracerVisible", kDWord, kWithInfoWindow, 8, 1, nullptr, 0.0, nullptr,
    kHead, 37, SettingCorrection::None, &S::ApplyInfoSectionModified, -1, A::None, 0x08};
inline constexpr CUI_SettingRow ShowRegionInfo{"ShowRegionInfo", 42, kMember, VT_BOOL, &V::m_ShowRegionInfo,
    kRoot, "RegionVisible", kDWord, kWithInfoWindow, 6, 1, nullptr, 0.0, nullptr, kHead, 38,
    SettingCorrection::None, &S::ApplyInfoSectionModified, -1, A::None, 0x10};
inline constexpr CUI_SettingRow ShowZoomInfo{"ShowZoomInfo", 43, kMember, VT_BOOL, &V::m_ShowZoomInfo,
    kRoot, "ZoomVisible", kDWord, kWithInfoWindow, 9, 1, nullptr, 0.0, nullptr, kHead, 41,
    SettingCorrection::None, &S::ApplyInfoSection, -1, A::None, 0x20};
inline constexpr CUI_SettingRow InfoTransparent{"InfoTransparent", 44, kMember, VT_BOOL, &V::m_bInfoTransparent,
    kRoot, "Transparent", kDWord, kWithInfoWindow, 3, 0, nullptr, 0.0, nullptr, kHead, 42,
    SettingCorrection::None, &S::ApplyInfoTransparent};
inline constexpr CUI_SettingRow InfoVisible{"InfoVisible", 45, kMember, VT_BOOL, &V::m_bInfoVisible,
    kRoot, "Visible", SettingStorage::DWordUnwritten, kWithInfoWindow, 0, 0, nullptr, 0.0, nullptr, kHead, 43,
    SettingCorrection::None, &S::ApplyInfoVisible};
// The text only describes the font; the property page stores the font itself as "Font" before.
inline constexpr CUI_SettingRow InfoFont{"InfoFont", 53, kFunctions, VT_BSTR, &V::m_strInfoFont,
    SettingKey::None, nullptr, SettingStorage::None, SettingLoad::Never, 0, 0, nullptr, 0.0, nullptr, kHead, 45};
// No property: the host docks and undocks the window.
inline constexpr CUI_SettingRow InfoDocked{nullptr, DISPID_UNKNOWN, SettingDispatch::None, VT_EMPTY,
    &V::m_bInfoDocked, kRoot, "InfoDocked", kDWord, SettingLoad::AfterInfoWindowPlace, 0, 1, nullptr, 0.0, nullptr,
    RecordPart::None, 0, SettingCorrection::None, &S::ApplyInfoDocked};

// ---- the 3D view: the camera steps go to the navigator's step fields ----

inline constexpr CUI_SettingRow XCamTranslation{"XCamTranslation", 46, kMember, VT_R8, &V::m_XCamTranslation,
    SettingKey::View3D, "X-Translation", SettingStorage::Step, kWithControl, 1, 0, nullptr, 0.2, "0.3",
    RecordPart::Camera, 0, SettingCorrection::None, &S::ApplyCamStep, -1, A::None, 0, 0};
inline constexpr CUI_SettingRow YCamTranslation{"YCamTranslation", 47, kMember, VT_R8, &V::m_YCamTranslation,
    SettingKey::View3D, "Y-Translation", SettingStorage::Step, kWithControl, 2, 0, nullptr, 0.2, "0.3",
    RecordPart::Camera, 1, SettingCorrection::None, &S::ApplyCamStep, -1, A::None, 0, 2};
inline constexpr CUI_SettingRow ZCamTranslation{"ZCamTranslation", 48, kMember, VT_R8, &V::m_ZCamTranslation,
    SettingKey::View3D, "Z-Translation", SettingStorage::Step, kWithControl, 3, 0, nullptr, 0.2, "0.3",
    RecordPart::Camera, 2, SettingCorrection::None, &S::ApplyCamStep, -1, A::None, 0, 4};
inline constexpr CUI_SettingRow XCamRotation{"XCamRotation", 49, kMember, VT_R8, &V::m_XCamRotation,
    SettingKey::View3D, "X-Rotation", SettingStorage::Step, kWithControl, 4, 0, nullptr, 0.01, "0.05",
    RecordPart::Camera, 3, SettingCorrection::None, &S::ApplyCamStep, -1, A::None, 0, 1};
inline constexpr CUI_SettingRow YCamRotation{"YCamRotation", 50, kMember, VT_R8, &V::m_YCamRotation,
    SettingKey::View3D, "Y-Rotation", SettingStorage::Step, kWithControl, 5, 0, nullptr, 0.01, "0.05",
    RecordPart::Camera, 4, SettingCorrection::None, &S::ApplyCamStep, -1, A::None, 0, 3};
inline constexpr CUI_SettingRow ZCamRotation{"ZCamRotation", 51, kMember, VT_R8, &V::m_ZCamRotation,
    SettingKey::View3D, "Z-Rotation", SettingStorage::Step, kWithControl, 6, 0, nullptr, 0.1, "0.5",
    RecordPart::Camera, 5, SettingCorrection::None, &S::ApplyCamStep, -1, A::None, 0, 5};
inline constexpr CUI_SettingRow Quality3D{"Quality3D", 52, kMember, VT_I2, &V::m_Quality3D,
    SettingKey::View3D, "Quality", SettingStorage::PositiveWord, kWithControl, 0, 0, nullptr, 0.0, nullptr,
    RecordPart::Camera, 6, SettingCorrection::None, &S::ApplyQuality3D};

} // namespace setting

// All rows; those bound to members in the order of the dispatch table's entries.
inline constexpr const CUI_SettingRow* kSettingRows[] = {
    &setting::ShowXMajorGrid, &setting::ShowXMinorGrid, &setting::XAxisColor, &setting::XMajorGridColor,
    &setting::XMinorGridColor, &setting::XMajorTicks, &setting::XMinorTicks, &setting::XScaleFormat,
    &setting::XDisplayMode, &setting::XDecimalCount,
    &setting::ShowYMajorGrid, &setting::ShowYMinorGrid, &setting::YAxisColor, &setting::YMajorGridColor,
    &setting::YMinorGridColor, &setting::YMajorTicks, &setting::YMinorTicks, &setting::YScaleFormat,
    &setting::YDisplayMode, &setting::YDecimalCount,
    &setting::ShowZMajorGrid, &setting::ShowZMinorGrid, &setting::ZAxisColor, &setting::ZMajorGridColor,
    &setting::ZMinorGridColor, &setting::ZMajorTicks, &setting::ZMinorTicks, &setting::ZScaleFormat,
    &setting::ZDisplayMode, &setting::ZDecimalCount,
    &setting::BackgroundColor, &setting::AutoHideLegend, &setting::FastHideLegend, &setting::MoveDirection,
    &setting::ChildInfoWindow, &setting::ShowToolTips, &setting::InfoTextColor, &setting::InfoBackColor,
    &setting::ShowPositionInfo, &setting::ShowMarkerInfo, &setting::ShowTracerInfo, &setting::ShowDiffTracerInfo,
    &setting::ShowRegionInfo, &setting::ShowZoomInfo, &setting::InfoTransparent, &setting::InfoVisible,
    &setting::XCamTranslation, &setting::YCamTranslation, &setting::ZCamTranslation, &setting::XCamRotation,
    &setting::YCamRotation, &setting::ZCamRotation, &setting::Quality3D,
    &setting::XLabel, &setting::YLabel, &setting::ZLabel, &setting::GraphEngine, &setting::InfoFont,
    &setting::InfoDocked, &setting::AutoHideLegendChoice,
};

// The row of an axis's setting; axis 0 is X, 1 Y, 2 Z.
constexpr const CUI_SettingRow& AxisRow(int axis, AxisSetting which)
{
    for (const CUI_SettingRow* row : kSettingRows) {
        if (row->axis == axis && row->axisSetting == which)
            return *row;
    }
    return setting::AutoHideLegendChoice; // not reached for the axes' settings
}

// The member a row names, in the values it is a member of.
template <class T>
T& ValueOf(CUI_SettingValues& values, const CUI_SettingRow& row)
{
    return values.*std::get<T CUI_SettingValues::*>(row.member);
}

template <class T>
const T& ValueOf(const CUI_SettingValues& values, const CUI_SettingRow& row)
{
    return values.*std::get<T CUI_SettingValues::*>(row.member);
}

} // namespace trivista
