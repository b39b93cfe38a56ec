// What the parameter grids share about showing one parameter in a row: the Value cell's control by
// type and mode, the Mode cell's choices from the allowed modes, the mode names and colours, and the
// plain text conversions the grids read typed values with.
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/GXGrid.h"

class CDS_StringList;
struct IParameter;

namespace vell::parametercells {

inline constexpr int kRowHeight = 16;
inline constexpr COLORREF kDottedLineColor = RGB(100, 100, 100);
inline constexpr COLORREF kEditBackground = RGB(245, 245, 255);

// Bits of the allowed-modes mask (IParameter::GetControlType).
inline constexpr LONG kModeBitNormal = 1;
inline constexpr LONG kModeBitOptimize = 2;
inline constexpr LONG kModeBitSweep = 4;
inline constexpr LONG kModeBitScript = 8;

// Plain decimal conversions, the C library's readings: text that is no number reads as 0, as the
// model's own does, a number followed by other characters as that number. Integers saturate at the
// 32-bit range, as the desktop's long does.
LONG TextToLong(const CString& text);
double TextToDouble(const CString& text);

// -1 for a text that names no mode; an empty text for a mode out of range.
LONG ModeOfName(const CString& text);
CString ModeName(LONG mode);
// The text colour of a parameter's name in the mode.
COLORREF ModeTextColor(LONG mode);
// The Mode cell of such a parameter only shows "Optimize": its text is no choice of the user's.
bool ShowsFixedOptimize(IParameter& parameter);

// The choices of a choice parameter; null for other types or without choice storage.
const CDS_StringList* ChoicesOf(IParameter& parameter);
// The position of the first choice equal to the text (case-sensitive); -1 when there is none.
LONG ChoiceIndex(const CDS_StringList& list, const CString& text);

CGXFont ItalicFont();
CGXPen DottedLine();

// The Value cell: an edit with the script in Script mode, otherwise the control of the type with the
// present value. `lines` gets the number of lines a multi-line string shows (1 otherwise).
CGXStyle ValueCellStyle(IParameter& parameter, int& lines);
// The Mode cell; false when the parameter allows no mode and the cell stays empty.
bool ModeCellStyle(IParameter& parameter, CGXStyle& style);

} // namespace vell::parametercells
