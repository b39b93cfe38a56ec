/*
 * Builds the grid cell styles of a parameter's value and mode, and converts between a cell's text
 * and numbers, mode names and choice indices. ValueCellStyle picks the cell control from the
 * parameter's type, or shows the script when the mode is Script. ModeCellStyle offers only the
 * modes that the control type's bits allow. A mode number is the index of its name in kModeNames.
 */
#include "dialogs/ParameterCells.h"

#include "framework/CDS_StringList.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "platform/base/CLocaleText.h"

#include <climits>
#include <cstdlib>

namespace vell::parametercells {

namespace {

const char* const kModeNames[] = {"Normal", "Optimize", "Sweep", "Script"};

// Each choice is followed by a line feed: {"A", "B"} becomes "A\nB\n", the form the grid's choice
// list takes.
CString ChoiceListText(const CDS_StringList& list)
{
    CString text;
    const CStringArray& choices = list.GetArray();
    for (INT_PTR i = 0; i < choices.GetSize(); ++i)
        text += choices[i] + "\n";
    return text;
}

int LineFeeds(const CString& text)
{
    int count = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == '\n')
            ++count;
    }
    return count;
}

} // namespace

LONG TextToLong(const CString& text)
{
    // Base 10; text without leading digits gives 0.
    const long value = std::strtol(text.GetString(), nullptr, 10);
    // Clamped to the int range, so a value too large for int cannot wrap.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<LONG>(value);
}

double TextToDouble(const CString& text)
{
    // Read in the C locale, so '.' is the decimal point whatever the user's locale.
    return vell::StrtodInCLocale(text.GetString());
}

LONG ModeOfName(const CString& text)
{
    for (LONG mode = 0; mode < 4; ++mode) {
        if (text == kModeNames[mode])
            return mode;
    }
    // -1 for a name that is none of the four; the comparison is exact.
    return -1;
}

CString ModeName(LONG mode)
{
    // Out-of-range modes, -1 included, give an empty name.
    return mode >= 0 && mode < 4 ? CString(kModeNames[mode]) : CString();
}

COLORREF ModeTextColor(LONG mode)
{
    switch (mode) {
    case PARAMETER_MODE_OPTIMIZE:
        return RGB(0, 100, 0);
    case PARAMETER_MODE_SWEEP:
        return RGB(255, 0, 0);
    case PARAMETER_MODE_SCRIPT:
        return RGB(215, 107, 0);
    default:
        return RGB(0, 0, 0);
    }
}

bool ShowsFixedOptimize(IParameter& parameter)
{
    return (parameter.GetControlType() & kModeBitOptimize) != 0;
}

const CDS_StringList* ChoicesOf(IParameter& parameter)
{
    if (parameter.GetType() != PARAMETER_TYPE_CHOICE)
        return nullptr;
    // A choice parameter's bound value is its string list.
    return static_cast<const CDS_StringList*>(parameter.GetValuePtr());
}

LONG ChoiceIndex(const CDS_StringList& list, const CString& text)
{
    const CStringArray& choices = list.GetArray();
    for (INT_PTR i = 0; i < choices.GetSize(); ++i) {
        if (choices[i] == text)
            return static_cast<LONG>(i);
    }
    return -1;
}

CGXFont ItalicFont()
{
    return CGXFont().SetItalic(TRUE);
}

CGXPen DottedLine()
{
    return CGXPen(PS_DOT, 1, kDottedLineColor);
}

CGXStyle ValueCellStyle(IParameter& parameter, int& lines)
{
    lines = 1;
    CGXStyle value;
    value.SetReadOnly(FALSE)
        .SetEnabled(TRUE)
        .SetInterior(kEditBackground)
        .SetFont(ItalicFont())
        .SetBorders(GX_BORDER_RIGHT, DottedLine())
        .SetControl(GX_IDS_CTRL_EDIT)
        .SetHorizontalAlignment(DT_RIGHT);
    // A script-mode parameter shows its script text in place of its value, whatever its type.
    if (parameter.GetMode() == PARAMETER_MODE_SCRIPT)
        return value.SetValue(parameter.GetScript());

    void* bound = parameter.GetValuePtr();
    switch (parameter.GetType()) {
    case PARAMETER_TYPE_BOOLEAN:
        value.SetControl(GX_IDS_CTRL_CHECKBOX3D).SetHorizontalAlignment(DT_CENTER).SetVerticalAlignment(DT_VCENTER);
        if (bound)
            value.SetValue(static_cast<long>(*static_cast<BOOL*>(bound)));
        break;
    case PARAMETER_TYPE_CHOICE:
        value.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetHorizontalAlignment(DT_LEFT);
        if (const CDS_StringList* list = ChoicesOf(parameter)) {
            value.SetChoiceList(ChoiceListText(*list));
            // The chosen index comes from the parameter's PARAMETER record; an index outside the
            // list leaves the cell without a value.
            const LONG index = PARAMETER().ReadFrom(&parameter).m_nChoice;
            if (index >= 0 && index < list->GetArray().GetSize())
                value.SetValue(list->GetArray()[index]);
        }
        break;
    case PARAMETER_TYPE_FLOAT:
        if (bound)
            value.SetValue(*static_cast<double*>(bound));
        break;
    case PARAMETER_TYPE_INTEGER:
        if (bound)
            value.SetValue(static_cast<long>(*static_cast<int*>(bound)));
        break;
    case PARAMETER_TYPE_STRING: {
        const CString text = bound ? *static_cast<CString*>(bound) : CString();
        value.SetValue(text);
        if (parameter.IsFileName())
            value.SetControl(GX_IDS_CTRL_HOTSPOT);
        if (parameter.IsMultiLine()) {
            value.SetWrapText(TRUE).SetAllowEnter(TRUE);
            // One row per line: "a\nb" gives 2.
            lines = LineFeeds(text) + 1;
        }
        break;
    }
    default:
        break;
    }
    return value;
}

bool ModeCellStyle(IParameter& parameter, CGXStyle& style)
{
    const LONG allowedModes = parameter.GetControlType();
    // No allowed modes means no mode cell, and the caller gets false.
    if (allowedModes == 0)
        return false;
    style.SetFont(ItalicFont()).SetBorders(GX_BORDER_LEFT, DottedLine()).SetInterior(kEditBackground);
    // The optimize bit wins over the others: the cell shows "Optimize" as a read-only label.
    if (allowedModes & kModeBitOptimize) {
        style.SetControl(GX_IDS_CTRL_STATIC).SetValue("Optimize").SetReadOnly(TRUE).SetEnabled(TRUE);
        return true;
    }
    CString choices;
    // The list keeps the order Normal, Sweep, Script, with only the allowed ones.
    if (allowedModes & kModeBitNormal)
        choices += "Normal\n";
    if (allowedModes & kModeBitSweep)
        choices += "Sweep\n";
    if (allowedModes & kModeBitScript)
        choices += "Script\n";
    style.SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
        .SetChoiceList(choices)
        .SetValue(ModeName(parameter.GetMode()))
        .SetReadOnly(FALSE)
        .SetEnabled(TRUE);
    return true;
}

} // namespace vell::parametercells
