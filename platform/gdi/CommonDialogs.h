// The common dialogs (file open/save, colour, font, print) in the class library's shape. Each
// DoModal goes through a replaceable service, as message boxes do (platform/base/UiServices.h): the
// headless default cancels and logs, the GUI layer installs the toolkit's dialogs, and tests script
// the answers (ScriptedCommonDialogs.h). The classes keep their records (m_ofn, m_cc, m_cf, m_pd) for
// the members callers set before DoModal; only the fields callers use exist.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GlobalMemory.h"
#include "platform/base/Messages.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/GdiTypes.h"

#include <array>
#include <functional>
#include <iosfwd>
#include <optional>
#include <utility>
#include <vector>

class CDC;
class CWnd;

// File dialog flags
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Colour dialog flags
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;

// Font dialog flags
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;

// Print dialog flags
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;
constexpr DWORD PD_CURRENTPAGE = 0x00400000;
constexpr DWORD PD_NOCURRENTPAGE = 0x00800000;
constexpr DWORD PD_RANGE_MASK = PD_SELECTION | PD_PAGENUMS | PD_CURRENTPAGE;

namespace vell {

// One entry of a filter string "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||": the description and
// its patterns (several separated by ';').
struct FileFilter {
    CString description;
    std::vector<CString> patterns;

    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};
// A description without its pattern section, or an empty description, ends the list there.
std::vector<FileFilter> ParseFileFilter(const CString& filter);

// A check box of the dialog's extension template (OFN_ENABLETEMPLATE with m_ofn.lpTemplateName),
// shown below the dialog's own controls.
struct FileDialogCheckBox {
    UINT id = 0;
    CString text;
    BOOL checked = FALSE;
    friend bool operator==(const FileDialogCheckBox&, const FileDialogCheckBox&) = default;
};
// A row below the file name that picks an image size: a preset list and width and height edits.
// The fixed presets (those with a size) fill the edits and lock them; an entry past them (the
// last, "Custom") leaves the edits to the user.
struct FileDialogSizeRow {
    std::vector<CString> presets;
    std::vector<SIZE> presetSizes;
    int selection = 0;
    CString width;
    CString height;

    bool EditsFree() const { return selection >= static_cast<int>(presetSizes.size()); }
};
// Selects a preset as the user does: a fixed one writes its size into the edits; an index outside
// the list changes nothing.
void SelectSizePreset(FileDialogSizeRow& row, int index);

struct FileDialogRequest {
    BOOL open = TRUE;
    std::vector<FileDialogCheckBox> checkBoxes;
    // A size row to show, and the check of the row when the user confirms a file: FALSE keeps the
    // dialog open (the check tells the user why). A service showing the row asks it before IDOK.
    std::optional<FileDialogSizeRow> sizeRow;
    std::function<BOOL(const FileDialogSizeRow&)> acceptSizeRow;
    CWnd* parent = nullptr;
    CString title;
    CString defaultExt;
    CString fileName;
    CString filter;
    CString initialDir;
    DWORD flags = 0;
    DWORD filterIndex = 1; // 1-based, as the record counts
};
struct FileDialogAnswer {
    int result = IDCANCEL;
    // The check boxes as the user left them, confirmed or cancelled (same order as the request's).
    std::vector<FileDialogCheckBox> checkBoxes;
    // The size row as the user left it, when the request showed one.
    std::optional<FileDialogSizeRow> sizeRow;
    std::vector<CString> paths; // several only with OFN_ALLOWMULTISELECT
    DWORD filterIndex = 1;
};
using FileDialogService = std::function<FileDialogAnswer(const FileDialogRequest&)>;
FileDialogService SetFileDialogService(FileDialogService service);
// Cancels; the check boxes stay as the request gave them.
FileDialogAnswer HeadlessFileDialog(const FileDialogRequest& request);

// The automatic check boxes of the registered dialog template `templateId`, unchecked, in the
// template's order; empty when no template of that id is registered. Dialog templates live in the
// window layer, which installs the reader when it loads.
using FileDialogTemplateReader = std::function<std::vector<FileDialogCheckBox>(UINT templateId)>;
FileDialogTemplateReader SetFileDialogTemplateReader(FileDialogTemplateReader reader);

using CustomColors = std::array<COLORREF, 16>;
struct ColorDialogRequest {
    CWnd* parent = nullptr;
    COLORREF color = 0;
    DWORD flags = 0;
    CustomColors customColors{};
};
struct ColorDialogAnswer {
    int result = IDCANCEL;
    COLORREF color = 0;
    CustomColors customColors{};
};
using ColorDialogService = std::function<ColorDialogAnswer(const ColorDialogRequest&)>;
ColorDialogService SetColorDialogService(ColorDialogService service);
ColorDialogAnswer HeadlessColorDialog(const ColorDialogRequest& request);

struct FontDialogRequest {
    CWnd* parent = nullptr;
    LOGFONT font{}; // meaningful with CF_INITTOLOGFONTSTRUCT
    COLORREF color = 0; // the effects' colour
    DWORD flags = 0;
};
struct FontDialogAnswer {
    int result = IDCANCEL;
    LOGFONT font{};
    COLORREF color = 0;
    int pointSize = 0; // tenths of a point
};
using FontDialogService = std::function<FontDialogAnswer(const FontDialogRequest&)>;
FontDialogService SetFontDialogService(FontDialogService service);
FontDialogAnswer HeadlessFontDialog(const FontDialogRequest& request);

// Converts between a LOGFONT height and tenths of a point at the screen's 96 pixels per inch.
int PointSizeOfHeight(LONG height);
LONG HeightOfPointSize(int pointSize);

struct PrintDialogRequest {
    CWnd* parent = nullptr;
    DWORD flags = 0;
    WORD fromPage = 0;
    WORD toPage = 0;
    WORD minPage = 0;
    WORD maxPage = 0;
    WORD copies = 1;
    CString printerName; // the printer chosen last time; empty for the default
};
struct PrintDialogAnswer {
    int result = IDCANCEL;
    DWORD flags = 0; // the request's flags with the range choice (PD_RANGE_MASK bits) replaced
    WORD fromPage = 0;
    WORD toPage = 0;
    WORD copies = 1;
    CString printerName;
    // Where the printout goes when the printer writes files (the PDF printer); empty otherwise.
    CString outputPath;
};
using PrintDialogService = std::function<PrintDialogAnswer(const PrintDialogRequest&)>;
PrintDialogService SetPrintDialogService(PrintDialogService service);
PrintDialogAnswer HeadlessPrintDialog(const PrintDialogRequest& request);

std::ostream& operator<<(std::ostream& out, const FileDialogRequest& request);

} // namespace vell

struct OPENFILENAME {
    DWORD Flags = 0;
    DWORD nFilterIndex = 1;
    DWORD nMaxFile = 260;
    CString lpstrInitialDir;
    CString lpstrTitle;
    // The extension template's id (with OFN_ENABLETEMPLATE): its check boxes show below the dialog.
    UINT lpTemplateName = 0;
};

class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when the user chose a file, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    // The full path of the (first) chosen file; with no choice yet, the initial file name.
    CString GetPathName() const;
    // The name with its extension, without the folder.
    CString GetFileName() const;
    // The extension without its dot; empty when the name has none.
    CString GetFileExt() const;
    // The name without folder and extension.
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }

    // The check boxes of the extension template: DoModal reads them from the registered dialog
    // template that m_ofn.lpTemplateName names (with OFN_ENABLETEMPLATE), sets them to the states
    // given here beforehand, and afterwards holds the states the user left, whether the dialog was
    // confirmed or cancelled. FALSE for a box the template does not have.
    void SetCheckBox(UINT id, BOOL checked);
    BOOL GetCheckBox(UINT id) const;

    OPENFILENAME m_ofn;

protected:
    // A size row below the file name: set before DoModal, afterwards as the user left it (also on
    // Cancel); m_acceptSizeRow checks it when the user confirms.
    std::optional<vell::FileDialogSizeRow> m_sizeRow;
    std::function<BOOL(const vell::FileDialogSizeRow&)> m_acceptSizeRow;
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    std::vector<CString> m_paths;

private:
    // The extension template's check boxes with the states set or answered so far.
    std::vector<vell::FileDialogCheckBox> TemplateCheckBoxes() const;
    std::vector<std::pair<UINT, BOOL>> m_checkStates;
};

struct CHOOSECOLOR {
    DWORD Flags = 0;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr;
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
    virtual ~CColorDialog() = default;
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    virtual INT_PTR DoModal();
    // The chosen colour after OK; after Cancel still the initial colour.
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF color) { m_cc.rgbResult = color; }
    // The sixteen custom colours every colour dialog of the process shares and keeps between runs.
    static COLORREF* GetSavedCustomColors();

    CHOOSECOLOR m_cc;

protected:
    CWnd* m_pParentWnd;
};

struct CHOOSEFONT {
    DWORD Flags = 0;
    LOGFONT* lpLogFont = nullptr;
    COLORREF rgbColors = 0;
    INT iPointSize = 0; // tenths of a point
};

class CFontDialog {
public:
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
    virtual ~CFontDialog() = default;
    CFontDialog(const CFontDialog&) = delete;
    CFontDialog& operator=(const CFontDialog&) = delete;

    virtual INT_PTR DoModal();

    // The chosen font; the caller's initial record is never written.
    void GetCurrentFont(LPLOGFONT logFont) const;
    CString GetFaceName() const;
    // "Regular", "Bold", "Italic" or "Bold Italic".
    CString GetStyleName() const;
    int GetSize() const { return m_cf.iPointSize; }
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf{};

protected:
    CWnd* m_pParentWnd;
};

struct PRINTDLG {
    DWORD Flags = 0;
    WORD nFromPage = 0;
    WORD nToPage = 0;
    WORD nMinPage = 0;
    WORD nMaxPage = 0;
    WORD nCopies = 1;
    HDC hDC = nullptr;
    // The record as PrintDlg takes it: its size, its owner, and the printer choice it keeps between
    // runs (a DEVNAMES block PrintDlg makes and replaces; the caller frees the last one). No device
    // mode is kept on this platform: hDevMode stays as the caller set it.
    DWORD lStructSize = 0;
    HWND hwndOwner = nullptr;
    HGLOBAL hDevMode = nullptr;
    HGLOBAL hDevNames = nullptr;
};

// The printer a print dialog chose: offsets (in characters from the block's start) of the driver,
// device and output names, NUL-terminated strings following the record.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};

// The print dialog over the record: the printer named by hDevNames is preselected; on confirmation
// the record takes the range, copies and the chosen printer (a new hDevNames; the old block is
// freed), and with PD_RETURNDC a DC of that printer writing into the chosen output (hDC, the
// caller's to delete). FALSE when the user cancels or the record is null.
BOOL PrintDlg(PRINTDLG* record);

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL bPrintSetupOnly,
                          DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE
                                        | PD_NOSELECTION,
                          CWnd* pParentWnd = nullptr);
    virtual ~CPrintDialog() = default;
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    virtual INT_PTR DoModal();

    int GetFromPage() const;
    int GetToPage() const;
    int GetCopies() const { return m_pd.nCopies; }
    BOOL PrintAll() const { return (m_pd.Flags & PD_RANGE_MASK) == 0 ? TRUE : FALSE; }
    BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) ? TRUE : FALSE; }
    BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) ? TRUE : FALSE; }
    BOOL PrintCollate() const { return (m_pd.Flags & PD_COLLATE) ? TRUE : FALSE; }
    // The printer of the last confirmed run; it is offered again by the next one.
    CString GetDeviceName() const { return m_printerName; }
    void SetDeviceName(const CString& name) { m_printerName = name; }
    // The file the printout goes to when the chosen printer writes files; empty otherwise.
    CString GetOutputPath() const { return m_outputPath; }
    BOOL IsPrintSetupOnly() const { return m_bPrintSetupOnly; }

    PRINTDLG m_pd;

protected:
    BOOL m_bPrintSetupOnly;
    CWnd* m_pParentWnd;
    CString m_printerName;
    CString m_outputPath;
};
