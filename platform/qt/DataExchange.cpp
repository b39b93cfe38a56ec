/*
 * Moves values between a window's members and its controls in both directions. UpdateData builds a
 * CDataExchange and runs the window's DoDataExchange. Each DDX_ call first prepares its control,
 * which records it as the last control, then writes the member into the control or reads and
 * parses the control into the member. A DDV_ call after it relies on that record, so it must
 * follow the DDX_ call for its own control. On saving, a failed parse or range check shows a
 * prompt, focuses the last control through Fail and throws CUserException, which UpdateData turns
 * into FALSE.
 */
#include "platform/qt/DataExchange.h"

#include "platform/base/ResourceModule.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Edit.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/SliderCtrl.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <type_traits>

// Gives CUserException the run-time class information its DECLARE_DYNAMIC announces, with
// CException as the base class.
IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException()
{
    // Thrown by pointer; UpdateData catches CUserException* and frees it with Delete.
    throw new CUserException;
}

namespace {

// The answer of the combo and list box messages for no selection or no match; every comparison
// below tests against it.
constexpr LRESULT kError = -1;

// The class library's prompts.
constexpr char kParseInt[] = "Please enter an integer.";
constexpr char kParseReal[] = "Please enter a number.";
constexpr char kParseUInt[] = "Please enter a positive integer.";
constexpr char kParseByte[] = "Please enter an integer between 0 and 255.";
// AfxFormatStrings fills %1 and %2 with the bounds as NumberText writes them, e.g. "between 1 and
// 99".
constexpr char kParseIntRange[] = "Please enter an integer between %1 and %2.";
constexpr char kParseRealRange[] = "Please enter a number between %1 and %2.";
constexpr char kParseStringSize[] = "Please enter no more than %1 characters.";

// With no window object for the handle the text stays empty, so reading a missing control as a
// number fails as no number.
CString WindowText(HWND control)
{
    CWnd* window = CWnd::FromHandle(control);
    CString text;
    if (window)
        window->GetWindowText(text);
    return text;
}

// Sets the text only when it differs, so that an unchanged control does not flicker or notify.
void SetWindowTextIfChanged(HWND control, const CString& text)
{
    CWnd* window = CWnd::FromHandle(control);
    if (window && WindowText(control) != text)
        window->SetWindowText(text);
}

// The prompt is shown before Fail moves the focus; Fail throws, so nothing after a call to
// FailWith runs.
[[noreturn]] void FailWith(CDataExchange* pDX, const CString& prompt)
{
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

[[noreturn]] void FailRange(CDataExchange* pDX, const char* prompt, const CString& minText, const CString& maxText)
{
    CString message;
    const char* texts[] = {minText.GetString(), maxText.GetString()};
    AfxFormatStrings(message, prompt, texts, 2);
    FailWith(pDX, message);
}

// The text between blanks, as the run-time scanners read it: leading blanks, an optional sign, the
// number and trailing blanks only.
std::string_view Trimmed(const CString& text)
{
    // The view points into the CString's own buffer and lives only as long as that string;
    // ParseNumber uses it while its argument is still alive.
    std::string_view view(text.GetString(), static_cast<size_t>(text.GetLength()));
    const auto first = view.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = view.find_last_not_of(" \t\r\n");
    // For " -7 " the first non-blank is at 1 and the last at 2, giving "-7"; an all-blank text
    // returned empty above.
    return view.substr(first, last - first + 1);
}

template <typename Number>
bool ParseNumber(const CString& text, Number& value)
{
    std::string_view digits = Trimmed(text);
    // from_chars takes no leading plus, so one is dropped here; "+ 5" then starts with a blank and
    // still fails.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // An unsigned member refuses a minus outright, so "-3" fails with the positive-integer prompt.
    if (digits.empty() || (std::is_unsigned_v<Number> && digits.front() == '-'))
        return false;
    Number parsed{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The whole text must be consumed and fit the type: "12abc" stops at 'a', and "40000" into a
    // short is out of range; both fail.
    if (error != std::errc() || end != digits.data() + digits.size())
        return false;
    // "nan" and "inf" read as numbers, but no field means them: every plot, scale and position
    // computed from one would be empty or nowhere.
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(parsed))
            return false;
    }
    // The member is written only after every check passes, so a failed read leaves its old value.
    value = parsed;
    return true;
}

template <typename Number>
CString IntegerText(Number value)
{
    // 32 characters hold any 64-bit integer with its sign; a conversion error gives an empty text.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? CString(buffer, static_cast<int>(end - buffer)) : CString();
}

// "%.*g" in the C locale: FLT_DIG digits for float, DBL_DIG for double.
template <typename Number>
CString RealText(Number value, int precision)
{
    char buffer[64];
    // General format with a precision writes like printf's %g: 0.1f at 6 digits gives "0.1", 1e-7
    // gives "1e-07".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    return error == std::errc() ? CString(buffer, static_cast<int>(end - buffer)) : CString();
}

// A number as the exchange shows it: an integer in full, a real to `precision` digits.
template <typename Number>
CString NumberText(Number value, int precision)
{
    // Chosen at compile time; integers ignore the precision.
    if constexpr (std::is_floating_point_v<Number>)
        return RealText(value, precision);
    else
        return IntegerText(value);
}

template <typename Number>
void ExchangeNumber(CDataExchange* pDX, int nIDC, Number& value, const char* prompt, int precision = 0)
{
    // Prepared even when loading, so the edit is the last control for a DDV_MaxChars that follows
    // and limits its length.
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        SetWindowTextIfChanged(control, NumberText(value, precision));
        return;
    }
    if (!ParseNumber(WindowText(control), value))
        FailWith(pDX, prompt);
}

template <typename Number>
void CheckRange(CDataExchange* pDX, Number value, Number minVal, Number maxVal, const char* prompt, int precision = 0)
{
    // Loading never checks, so an out-of-range member still shows; saving fails only outside the
    // closed range, e.g. 0 with bounds 1 and 99.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    FailRange(pDX, prompt, NumberText(minVal, precision), NumberText(maxVal, precision));
}

LRESULT Send(HWND control, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return ::SendMessage(control, message, wParam, lParam);
}

CString ItemText(HWND control, UINT lengthMessage, UINT textMessage, LRESULT index)
{
    const LRESULT length = Send(control, lengthMessage, static_cast<WPARAM>(index));
    // Any negative length means no such item, and an empty text is returned.
    if (length == kError || length < 0)
        return CString();
    // One character more for the terminating zero the text message writes.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    Send(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.c_str());
}

} // namespace

// The last control starts null, so a Fail before any control was prepared only throws.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // A window with no such child throws CNotSupportedException, which UpdateData shows with the
    // stop icon.
    CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!control)
        AfxThrowNotSupportedException();
    m_hWndLastControl = control->GetSafeHwnd();
    // Cleared on every prepare; PrepareEditCtrl sets it again afterwards, so the flag always
    // describes the control just prepared.
    m_bEditLastControl = FALSE;
    return m_hWndLastControl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    const HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // Focus moves only when saving and a control was prepared; loading failures just throw.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        // A dialog's non-edit control gets the focus through GotoDlgCtrl; edits, and controls of
        // other windows, get SetFocus, and an edit then has all its text selected by EM_SETSEL
        // from 0 to -1.
        if (auto* dialog = dynamic_cast<CDialog*>(m_pDlgWnd); dialog && !m_bEditLastControl)
            dialog->GotoDlgCtrl(CWnd::FromHandle(m_hWndLastControl));
        else if (CWnd* control = CWnd::FromHandle(m_hWndLastControl)) {
            control->SetFocus();
            if (m_bEditLastControl)
                control->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        }
    }
    // Thrown in every case, so callers never return from Fail.
    AfxThrowUserException();
}

// Does nothing, so UpdateData on a window that lists no controls succeeds.
void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange exchange(this, bSaveAndValidate);
    try {
        DoDataExchange(&exchange);
        return TRUE;
    } catch (CUserException* e) {
        // The user was told already.
        e->Delete();
    } catch (CException* e) {
        // Other class-library exceptions, such as a missing control, show their own message;
        // exceptions of other types pass on to the caller.
        AfxMessageBox(e->GetErrorMessage(), MB_ICONSTOP);
        e->Delete();
    }
    return FALSE;
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    // The text is taken as it stands, blanks included, and never fails.
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = WindowText(control);
    else
        SetWindowTextIfChanged(control, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeNumber(pDX, nIDC, value, kParseInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeNumber(pDX, nIDC, value, kParseUInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeNumber(pDX, nIDC, value, kParseInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value)
{
    ExchangeNumber(pDX, nIDC, value, kParseUInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    ExchangeNumber(pDX, nIDC, value, kParseInt);
}

void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    const HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        // Shown through UINT so the byte prints as a number.
        SetWindowTextIfChanged(control, IntegerText(static_cast<UINT>(value)));
        return;
    }
    // Read wide so a value above 255 is caught instead of wrapping: "300" parses to 300 and fails
    // with the byte prompt.
    UINT wide = 0;
    if (!ParseNumber(WindowText(control), wide) || wide > 255)
        FailWith(pDX, kParseByte);
    value = static_cast<BYTE>(wide);
}

void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    // FLT_DIG digits, so 3.14159274f shows as "3.14159".
    ExchangeNumber(pDX, nIDC, value, kParseReal, FLT_DIG);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeNumber(pDX, nIDC, value, kParseReal, DBL_DIG);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // The check state is stored as the button answers it: 0, 1 or 2 for the indeterminate
        // state.
        value = static_cast<int>(Send(control, BM_GETCHECK));
        return;
    }
    // A value that is no check state shows as unchecked.
    if (value < 0 || value > 2)
        value = 0;
    Send(control, BM_SETCHECK, static_cast<WPARAM>(value));
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // The walk runs over the following siblings until the next one with WS_GROUP; only controls
    // answering DLGC_RADIOBUTTON take an index, so a label inside the group is skipped.
    const HWND first = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* control = CWnd::FromHandle(first); control; control = control->GetWindow(GW_HWNDNEXT)) {
        if (control->GetSafeHwnd() != first && (control->GetStyle() & WS_GROUP))
            break;
        if (!(control->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            continue;
        if (!pDX->m_bSaveAndValidate)
            control->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        else if (control->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED)
            value = index;
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(Send(control, CB_GETCURSEL));
    else
        Send(control, CB_SETCURSEL, static_cast<WPARAM>(index));
}

namespace {

// The edit's text, or for a drop-down list that shows no text of its own the selected item's.
CString ComboText(HWND control)
{
    CString text = WindowText(control);
    if (!text.IsEmpty())
        return text;
    const LRESULT selected = Send(control, CB_GETCURSEL);
    // A non-empty edit text wins; an empty one falls back on the selected item, and no selection
    // gives the empty text.
    return selected == kError ? text : ItemText(control, CB_GETLBTEXTLEN, CB_GETLBTEXT, selected);
}

} // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(control);
        return;
    }
    // The first item starting with the text, else the text itself in the edit.
    if (Send(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())) == kError)
        SetWindowTextIfChanged(control, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ComboText(control);
        return;
    }
    // An item matching the whole text is selected; with none the text goes into the edit instead.
    const LRESULT index =
        Send(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    if (index == kError)
        SetWindowTextIfChanged(control, value);
    else
        Send(control, CB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(Send(control, LB_GETCURSEL));
    else
        Send(control, LB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        const LRESULT selected = Send(control, LB_GETCURSEL);
        // No selection gives an empty string.
        value = selected == kError ? CString() : ItemText(control, LB_GETTEXTLEN, LB_GETTEXT, selected);
        return;
    }
    Send(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Reading is the same as DDX_LBString, which prepares the same control again.
        DDX_LBString(pDX, nIDC, value);
        return;
    }
    const LRESULT index =
        Send(control, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString()));
    // Without an exactly matching item the selection is left as it is.
    if (index != kError)
        Send(control, LB_SETCURSEL, static_cast<WPARAM>(index));
}

void DDX_Slider(CDataExchange* pDX, int nIDC, int& value)
{
    const HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(Send(control, TBM_GETPOS));
    else
        Send(control, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An already attached control returns before preparing, so the last control stays the one
    // prepared before.
    if (rControl.GetSafeHwnd())
        return;
    pDX->PrepareCtrl(nIDC);
    // A failed subclass throws CNotSupportedException, which UpdateData reports with the stop
    // icon.
    if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd))
        AfxThrowNotSupportedException();
    pDX->m_hWndLastControl = rControl.GetSafeHwnd();
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseIntRange);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseIntRange);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseIntRange);
}

void DDV_MinMaxULong(CDataExchange* pDX, unsigned long value, unsigned long minVal, unsigned long maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseIntRange);
}

void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseIntRange);
}

void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    // Short and byte values are widened, so CheckRange sees one type and prints the bounds as
    // numbers.
    CheckRange(pDX, static_cast<int>(value), static_cast<int>(minVal), static_cast<int>(maxVal), kParseIntRange);
}

void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    CheckRange(pDX, static_cast<UINT>(value), static_cast<UINT>(minVal), static_cast<UINT>(maxVal), kParseIntRange);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseRealRange, FLT_DIG);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, kParseRealRange, DBL_DIG);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // The limit applies only when the DDX_ call just before was for an edit.
        if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
            Send(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars));
        return;
    }
    // With nChars 8 a 9-character text fails with "Please enter no more than 8 characters."
    if (value.GetLength() <= nChars)
        return;
    CString message;
    const CString count = IntegerText(nChars);
    const char* texts[] = {count.GetString()};
    AfxFormatStrings(message, kParseStringSize, texts, 1);
    FailWith(pDX, message);
}
