/*
 * A message box that can remember its answer: a serializable dialog holding text, caption, MB_
 * style bits and a profile section and entry. DoModal first reads the profile and, when it finds a
 * stored answer, returns it without showing anything. Otherwise OnInitDialog sizes the controls to
 * the measured text and the style. A button pressed with the check box ticked writes that button's
 * id to the profile. Messages are archived objects read from a resource or written to a file, and
 * the control module registers the dialog template and one built-in message.
 */
#include "trivista/control/CMessageBoxExt.h"

#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/ControlResources.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CWinAppProfile.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Button.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/Static.h"
#include "platform/qt/SystemIcons.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace trivista {

namespace {

// The template's buttons, in dialog units.
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

// The buttons of a set, left to right; empty for the sets the template has no buttons of its own for.
std::vector<UINT> ButtonsOf(UINT style)
{
    // Abort/Retry/Ignore and any other set give an empty list. OnInitDialog then focuses OK, and
    // LayoutControls leaves the template's four buttons where they are.
    switch (style & MB_TYPEMASK) {
    case MB_OK:
        return {IDOK};
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {};
    }
}

// The desktop icon of the style's icon bits; none for other values.
LPCTSTR IconOf(UINT style)
{
    // MB_ICONINFORMATION has the same value as MB_ICONASTERISK, so the built-in hint message gets
    // the asterisk icon.
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// 0 for the first button, 1 for the second, 2 for the third.
std::size_t DefaultIndex(UINT style)
{
    // MB_DEFBUTTON4 and unknown values fall back to the first button.
    switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON2:
        return 1;
    case MB_DEFBUTTON3:
        return 2;
    default:
        return 0;
    }
}

// The control module's application profile.
void OpenControlProfile(CWinAppProfile& profile)
{
    const CTrivistaCtrlApp& app = CTrivistaCtrlApp::Instance();
    // Every message box reads and writes its answers under the control application's registry key
    // and profile name.
    profile.SetRegistryKey(app.RegistryKey());
    profile.SetProfileName(app.ProfileName());
}

// The margins: 7 dialog units across and down, of the desktop's dialog base units.
CSize Margins()
{
    const LONG baseUnits = GetDialogBaseUnits();
    // Converts dialog units to pixels: a horizontal unit is a quarter and a vertical unit an
    // eighth of the base units. With base units of 8 by 16, the margins come to 14 by 14 pixels.
    return CSize(7 * LOWORD(baseUnits) / 4, 7 * HIWORD(baseUnits) / 8);
}

CRect ChildRect(const CWnd& dialog, const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

void ReportException(const CException& e)
{
    AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
}

// Writes a message object with these values through the archive.
void StoreMessageBox(CArchive& ar, LPCTSTR section, LPCTSTR entry, LPCTSTR text, LPCTSTR caption, UINT style)
{
    CMessageBoxExt box;
    box.m_strSection = section;
    box.m_strEntry = entry;
    box.m_strText = text;
    box.m_strCaption = caption;
    box.m_nStyle = style;
    // Writing through a pointer stores the class information with the object, so ReadObject can
    // rebuild it as a CMessageBoxExt.
    ar << &box;
}

} // namespace

// With VERSIONABLE_SCHEMA, the load side learns the stored schema through GetObjectSchema instead
// of the archive rejecting a mismatch.
IMPLEMENT_SERIAL(CMessageBoxExt, CDialog, VERSIONABLE_SCHEMA | CMessageBoxExt::kSchema)

BEGIN_MESSAGE_MAP(CMessageBoxExt, CDialog)
    ON_COMMAND_RANGE(IDOK, IDNO, OnButton)
END_MESSAGE_MAP()

CMessageBoxExt::CMessageBoxExt(CWnd* parent) : CDialog(IDD_MESSAGE_BOX_EXT, parent) {}

vell::DialogTemplate CMessageBoxExt::Template()
{
    // All buttons share the bottom row. OK and Yes share the left spot because no set in ButtonsOf
    // holds both; LayoutControls hides and moves them.
    return {"", 186, 74, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8, {
        {"STATIC", "", IDC_MESSAGE_ICON, SS_ICON, 7, 7, 21, 20},
        {"STATIC", "", IDC_MESSAGE_TEXT, SS_LEFT | SS_NOPREFIX, 35, 7, 144, 8},
        {"BUTTON", "&Don't show me this again.", IDC_DONT_SHOW, BS_AUTOCHECKBOX | WS_TABSTOP, 35, 22, 110, 10},
        {"BUTTON", "&Ok", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 53, kButtonWidth, kButtonHeight},
        {"BUTTON", "&Yes", IDYES, BS_PUSHBUTTON | WS_TABSTOP, 7, 53, kButtonWidth, kButtonHeight},
        {"BUTTON", "&No", IDNO, BS_PUSHBUTTON | WS_TABSTOP, 68, 53, kButtonWidth, kButtonHeight},
        {"BUTTON", "&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 129, 53, kButtonWidth, kButtonHeight},
    }};
}

void CMessageBoxExt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The field order is the stored format: text, caption, style as a DWORD, section, entry.
        // The load below reads them in the same order.
        ar << m_strText << m_strCaption << DWORD{m_nStyle} << m_strSection << m_strEntry;
        return;
    }
    // An object stored under another schema keeps its default fields.
    if (ar.GetObjectSchema() != kSchema)
        return;
    DWORD style = 0;
    ar >> m_strText >> m_strCaption >> style >> m_strSection >> m_strEntry;
    m_nStyle = style;
}

int CMessageBoxExt::StoredAnswer() const
{
    // A message without a profile place has nothing to remember.
    if (m_strSection.IsEmpty() || m_strEntry.IsEmpty())
        return -1;
    CWinAppProfile profile("Trivista");
    OpenControlProfile(profile);
    // With nothing stored the default -1 comes back, which means asking the user.
    return static_cast<int>(profile.GetProfileInt(m_strSection, m_strEntry, -1));
}

BOOL CMessageBoxExt::StoreAnswer(int answer) const
{
    // Same guard as StoredAnswer: without both section and entry, nothing is written and FALSE
    // comes back.
    if (m_strSection.IsEmpty() || m_strEntry.IsEmpty())
        return FALSE;
    CWinAppProfile profile("Trivista");
    OpenControlProfile(profile);
    return profile.WriteProfileInt(m_strSection, m_strEntry, answer);
}

INT_PTR CMessageBoxExt::DoModal()
{
    const int stored = StoredAnswer();
    // Any non-negative stored value, such as IDYES 6, is returned as if that button had been
    // pressed, and the dialog never opens. Storing -1 brings the dialog back.
    if (stored >= 0)
        return stored;
    return CDialog::DoModal();
}

BOOL CMessageBoxExt::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Layout runs first, so the buttons are already shown or hidden when the default one gets the
    // focus below.
    LayoutControls();

    std::vector<UINT> buttons = ButtonsOf(m_nStyle);
    if (buttons.empty())
        buttons = {IDOK};
    const std::size_t index = DefaultIndex(m_nStyle);
    // A default past the end of the set falls back to the first button: MB_DEFBUTTON3 with
    // MB_OKCANCEL picks OK.
    const UINT defaultId = buttons[index < buttons.size() ? index : 0];
    GotoDlgCtrl(GetDlgItem(static_cast<int>(defaultId)));
    SetDefID(defaultId);

    auto* icon = static_cast<CStatic*>(GetDlgItem(IDC_MESSAGE_ICON));
    if (LPCTSTR name = IconOf(m_nStyle)) {
        icon->SetIcon(LoadIcon(nullptr, name));
        icon->ShowWindow(SW_SHOW);
    } else {
        icon->ShowWindow(SW_HIDE);
    }
    SetWindowText(m_strCaption);
    SetDlgItemText(IDC_MESSAGE_TEXT, m_strText);
    // The focus stays on the default button.
    return FALSE;
}

void CMessageBoxExt::LayoutControls()
{
    const int mx = Margins().cx;
    const int my = Margins().cy;
    const bool hasIcon = IconOf(m_nStyle) != nullptr;
    // Without an icon the size is zero, so the text starts at the left margin and the icon static
    // is made 0 by 0.
    const CSize iconSize = hasIcon ? CSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)) : CSize(0, 0);

    CWnd* textStatic = GetDlgItem(IDC_MESSAGE_TEXT);
    CWnd* check = GetDlgItem(IDC_DONT_SHOW);
    CWnd* ok = GetDlgItem(IDOK);
    CWnd* iconStatic = GetDlgItem(IDC_MESSAGE_ICON);

    // The text as the desktop's interface font sets it: lines broken only at the line feeds. The
    // static shows it in that font, so the measure holds.
    textStatic->SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), FALSE);
    CRect measured(0, 0, 0, 0);
    {
        CClientDC dc(this);
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        // DT_CALCRECT on an empty rectangle only measures, and without DT_WORDBREAK the width
        // grows to the longest line.
        dc.DrawText(m_strText, &measured, DT_CALCRECT | DT_NOPREFIX | DT_EXTERNALLEADING);
    }
    const int tw = measured.Width();
    const int th = measured.Height();
    CRect text(mx, my, mx + tw, my + th);

    const CRect checkRect = ChildRect(*this, *check);
    const int cw = checkRect.Width();
    const int ch = checkRect.Height();
    CRect okRect = ChildRect(*this, *ok);
    // Puts the buttons' top at margin, text, margin, check box, margin. With my 14, text 39 and
    // check box 16 pixels high, that top is 97.
    okRect.OffsetRect(0, 3 * my + ch + th - okRect.top);
    ok->MoveWindow(&okRect, FALSE);

    if (hasIcon) {
        text.OffsetRect(iconSize.cx + mx, 0);
        // A taller icon moves the text down to centre it beside the icon: an icon 32 high and text
        // 13 high push the text down 9.
        if (iconSize.cy > th)
            text.OffsetRect(0, (iconSize.cy - th) / 2);
    }
    // The check box takes the text's width, so narrow text is widened to keep the check box's
    // label whole.
    if (tw < cw)
        text.right = text.left + cw;
    textStatic->MoveWindow(&text, FALSE);
    check->MoveWindow(text.left, text.bottom + my, text.Width(), ch, FALSE);

    // A shorter icon is centred on the text; a taller one sits at the top margin.
    const int iconTop = iconSize.cy < th ? my + (th - iconSize.cy) / 2 : my;
    iconStatic->MoveWindow(mx, iconTop, iconSize.cx, iconSize.cy, FALSE);

    const std::vector<UINT> buttons = ButtonsOf(m_nStyle);
    const int bw = okRect.Width();
    // One margin before each button plus one after the last: three 75-pixel buttons with 14-pixel
    // margins need 4*14 + 3*75 = 281.
    int minimum = 2 * mx + bw;
    if (buttons.size() == 2)
        minimum = 3 * mx + 2 * bw;
    if (buttons.size() == 3)
        minimum = 4 * mx + 3 * bw;
    if (buttons.empty()) {
        // The template's four buttons stay where it puts them: wide enough to show them all.
        for (const UINT id : {IDOK, IDYES, IDNO, IDCANCEL})
            minimum = std::max(minimum, static_cast<int>(ChildRect(*this, *GetDlgItem(static_cast<int>(id))).right) + mx);
    }
    const int clientWidth = std::max(static_cast<int>(text.right) + mx, minimum);
    const int clientHeight = okRect.bottom + my;
    CRect window;
    CRect client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The needed client size becomes a window size by adding the frame's difference between the
    // window and client rectangles; the top-left corner stays where it is.
    SetWindowPos(nullptr, 0, 0, clientWidth + window.Width() - client.Width(),
                 clientHeight + window.Height() - client.Height(), SWP_NOMOVE | SWP_NOZORDER);

    if (buttons.empty())
        return;
    for (const UINT id : {IDOK, IDYES, IDNO, IDCANCEL}) {
        const bool shown = std::find(buttons.begin(), buttons.end(), id) != buttons.end();
        GetDlgItem(static_cast<int>(id))->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    }
    ArrangeButtons(buttons, okRect.bottom);
}

void CMessageBoxExt::ArrangeButtons(const std::vector<UINT>& ids, int bottom)
{
    const int mx = Margins().cx;
    std::vector<CRect> rects;
    int total = 0;
    for (const UINT id : ids) {
        rects.push_back(ChildRect(*this, *GetDlgItem(static_cast<int>(id))));
        // Each width is counted with a trailing margin, so the total includes one margin too many;
        // adding mx back below centres the row.
        total += rects.back().Width() + mx;
    }
    CRect client;
    GetClientRect(&client);
    // Client 300 with two 75-pixel buttons and margin 14 gives total 178 and left (300 - 178 + 14)
    // / 2 = 68, so 68 pixels remain on each side.
    int left = (client.Width() - total + mx) / 2;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const CRect& rect = rects[i];
        // Each button keeps its own size, and all share the bottom edge of the OK button's moved
        // rectangle.
        GetDlgItem(static_cast<int>(ids[i]))->MoveWindow(left, bottom - rect.Height(), rect.Width(), rect.Height(), FALSE);
        left += rect.Width() + mx;
    }
    Invalidate();
}

void CMessageBoxExt::OnButton(UINT nID)
{
    // The check box is read for every button, so ticking it and pressing Cancel stores IDCANCEL as
    // well.
    m_bDontShow = IsDlgButtonChecked(IDC_DONT_SHOW) == BST_CHECKED;
    if (m_bDontShow)
        StoreAnswer(static_cast<int>(nID));
    // OK and Cancel go through OnOK and OnCancel so their overrides run. Yes and No end the dialog
    // with their own ids as the result.
    if (nID == IDOK) {
        OnOK();
        return;
    }
    if (nID == IDCANCEL) {
        OnCancel();
        return;
    }
    EndDialog(static_cast<int>(nID));
}

// ---- messages as resources ----------------------------------------------------------------

CMessageBoxExt* LoadMessageBoxResource(LPCTSTR name, LPCTSTR type)
{
    // The lookup uses the current resources, which ShowMessageBoxResource and
    // ResetMessageBoxResource set to the control module.
    const HRSRC resource = FindResource(nullptr, name, type);
    const HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    auto* bytes = loaded ? static_cast<BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return nullptr;
    // The memory file reads the locked resource bytes in place.
    CMemFile file(bytes, SizeofResource(nullptr, resource));
    try {
        CArchive ar(&file, CArchive::load, 4096);
        // ReadObject rejects a stored class that is not CMessageBoxExt by throwing. On success the
        // caller owns the returned object.
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CMessageBoxExt));
        ar.Close();
        return static_cast<CMessageBoxExt*>(object);
    } catch (CException* e) {
        ReportException(*e);
        e->Delete();
        return nullptr;
    }
}

int ShowMessageBoxResource(LPCTSTR name, LPCTSTR type)
{
    // The message and its template are the control module's.
    const ControlResourceScope resources;
    // The unique_ptr deletes the loaded box on every return.
    const std::unique_ptr<CMessageBoxExt> box(LoadMessageBoxResource(name, type));
    if (!box)
        return -1;
    // -1 when the resource could not be read; otherwise the stored or clicked button id.
    return static_cast<int>(box->DoModal());
}

BOOL ResetMessageBoxResource(LPCTSTR name, LPCTSTR type)
{
    const ControlResourceScope resources;
    const std::unique_ptr<CMessageBoxExt> box(LoadMessageBoxResource(name, type));
    if (!box)
        return 0;
    // Writing -1 fails StoredAnswer's non-negative test, so the next ShowMessageBoxResource asks
    // again. Returns FALSE when the message has no section or entry.
    return box->StoreAnswer(-1);
}

int WriteMessageBoxFile(LPCTSTR file, LPCTSTR section, LPCTSTR entry, LPCTSTR text, LPCTSTR caption, UINT style)
{
    // Beside the file first, so that a write that fails leaves the previous message file whole.
    const vell::OwnedException<> failure = vell::SaveThroughAsideFile(
        file ? file : "", vell::AsideFile::Permissions::KeepTarget,
        [&](CArchive& ar) { StoreMessageBox(ar, section, entry, text, caption, style); });
    // 1 on success; 0 after the failure has been reported to the user.
    if (failure) {
        ReportException(*failure);
        return 0;
    }
    return 1;
}

// ---- the module's resources ---------------------------------------------------------------

namespace {

std::vector<BYTE> MessageBytes(LPCTSTR section, LPCTSTR entry, LPCTSTR text, LPCTSTR caption, UINT style)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        StoreMessageBox(ar, section, entry, text, caption, style);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    // Detach hands the file's buffer to the caller; it is freed here once the bytes are copied.
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

struct MessageBoxResources {
    // Registers the dialog template and the full-view hint message in the given module. The hint
    // is archived once, at construction, into raw data under IDR_FULL_VIEW_HINT.
    explicit MessageBoxResources(const vell::ResourceModule& module)
        : dialog(module, IDD_MESSAGE_BOX_EXT, CMessageBoxExt::Template()),
          fullViewHint(module, RT_RCDATA, MAKEINTRESOURCE(IDR_FULL_VIEW_HINT),
                       MessageBytes("DontShow", "FullModeInfo",
                                    "You are now switching to Full-Coltrol View\n"
                                    "You can still access menu by presing\n"
                                    "Ctrl+F10 or \"Pop-up Menu\" Key on Keyboard",
                                    "Corvanta Trivista Control", MB_OK | MB_ICONINFORMATION))
    {
    }
    vell::DialogResource dialog;
    vell::DataResource fullViewHint;
};

} // namespace

void AddMessageBoxResources(vell::ResourceModule& module)
{
    // Registration happens on the first call only; later calls, even with another module, add
    // nothing.
    static const MessageBoxResources resources(module);
}

} // namespace trivista
