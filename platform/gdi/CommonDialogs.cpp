/*
 * Implements the file, colour, font and print dialogs by building a request from each class's
 * record and answering it through Run. Run uses the service installed in the process-wide
 * DialogServices, or the headless function when none is installed. An answer is copied back into
 * the record only on IDOK, except that file-dialog check boxes and the size row come back on
 * Cancel too. The shared DialogServices also keeps the sixteen custom colours every colour dialog
 * points at. PrintDlg additionally reads and rewrites the printer choice as a DEVNAMES block in
 * global memory.
 */
#include "platform/gdi/CommonDialogs.h"

#include "platform/base/Log.h"
#include "platform/base/ServiceSlot.h"
#include "platform/gdi/CoordinateMapping.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/Printer.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <ostream>
#include <string_view>
#include <utility>

namespace vell {
namespace {

// One slot per dialog kind plus the template reader; each Set function below swaps a slot's
// content and returns what it replaces.
struct DialogServices {
    ServiceSlot<FileDialogService> file;
    ServiceSlot<FileDialogTemplateReader> templateReader;
    ServiceSlot<ColorDialogService> color;
    ServiceSlot<FontDialogService> font;
    ServiceSlot<PrintDialogService> print;
    std::mutex mutex;
    CustomColors customColors{};
};

// Never destroyed, like the other service slots.
DialogServices& TheDialogServices()
{
    // A function-local static is initialised once even when first reached from several threads.
    static DialogServices* services = new DialogServices;
    return *services;
}

// Answer is deduced from the headless function pointer, so each dialog kind passes its own
// fallback.
template <typename Answer, typename Request, typename Service>
Answer Run(const ServiceSlot<Service>& slot, const Request& request, Answer (*headless)(const Request&))
{
    const auto service = slot.Get();
    // An empty slot falls back to the headless answer, which always cancels.
    return service ? (*service)(request) : headless(request);
}

void LogHeadless(const char* what)
{
    CString line;
    line.Format("%s: no user to ask, cancelled", what);
    Log(LogLevel::Info, line);
}

// The part of a path after its last folder separator.
int NameStart(const CString& path)
{
    const int slash = path.ReverseFind('/');
    const int backslash = path.ReverseFind('\\');
    // ReverseFind gives -1 when a separator is absent, so a bare name starts at 0. For
    // "docs/a.txt" the slash is at 4, giving 5.
    return std::max(slash, backslash) + 1;
}

} // namespace

// Traced on "A|*.a;*.b|B|*.*||": the first entry is "A" with "*.a" and "*.b", the second is "B"
// with "*.*". The scan then stops at the doubled bar, where the next bar equals start.
std::vector<FileFilter> ParseFileFilter(const CString& filter)
{
    std::vector<FileFilter> filters;
    const std::string text = filter.GetString();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos || bar == start)
            break;
        // When the last pattern section has no closing bar, find returns npos and the section runs
        // to the end of the text.
        const std::size_t end = std::min(text.find('|', bar + 1), text.size());
        FileFilter entry;
        entry.description = text.substr(start, bar - start).c_str();
        const std::string patterns = text.substr(bar + 1, end - bar - 1);
        std::size_t from = 0;
        // The test uses <= so the pattern after the last ';' is also taken. Empty pieces from ";;"
        // or a trailing ';' are dropped by the empty check.
        while (from <= patterns.size()) {
            const std::size_t semicolon = std::min(patterns.find(';', from), patterns.size());
            std::string pattern = patterns.substr(from, semicolon - from);
            // Only leading spaces are stripped. An all-space piece makes find_first_not_of return
            // npos, and erase(0, npos) empties it.
            pattern.erase(0, pattern.find_first_not_of(' '));
            if (!pattern.empty())
                entry.patterns.emplace_back(pattern.c_str());
            from = semicolon + 1;
        }
        filters.push_back(std::move(entry));
        // Stepping past end can go beyond size when the text ends without a bar, and that ends the
        // loop.
        start = end + 1;
    }
    return filters;
}

FileDialogService SetFileDialogService(FileDialogService service)
{
    return TheDialogServices().file.Set(std::move(service));
}

FileDialogAnswer HeadlessFileDialog(const FileDialogRequest& request)
{
    LogHeadless(request.open ? "open-file dialog" : "save-file dialog");
    // The result keeps its IDCANCEL default and paths stay empty, so DoModal returns IDCANCEL.
    FileDialogAnswer answer;
    answer.checkBoxes = request.checkBoxes;
    answer.filterIndex = request.filterIndex;
    return answer;
}

FileDialogTemplateReader SetFileDialogTemplateReader(FileDialogTemplateReader reader)
{
    return TheDialogServices().templateReader.Set(std::move(reader));
}

ColorDialogService SetColorDialogService(ColorDialogService service)
{
    return TheDialogServices().color.Set(std::move(service));
}

ColorDialogAnswer HeadlessColorDialog(const ColorDialogRequest& request)
{
    LogHeadless("colour dialog");
    // Colour and custom colours go back exactly as requested.
    return {IDCANCEL, request.color, request.customColors};
}

FontDialogService SetFontDialogService(FontDialogService service)
{
    return TheDialogServices().font.Set(std::move(service));
}

FontDialogAnswer HeadlessFontDialog(const FontDialogRequest& request)
{
    LogHeadless("font dialog");
    // The point size is derived from the request's font, so a cancelled answer still carries a
    // consistent size.
    return {IDCANCEL, request.font, request.color, PointSizeOfHeight(request.font.lfHeight)};
}

int PointSizeOfHeight(LONG height)
{
    // The result is tenths of a point: |height| × 720 / pixels per inch. A height of -16 at 96
    // pixels per inch gives 16 × 720 / 96 = 120, that is 12 points. Taking the absolute value
    // treats positive and negative heights alike.
    return static_cast<int>(std::lround(std::abs(height) * 720.0 / kLogicalPixelsPerInch));
}

LONG HeightOfPointSize(int pointSize)
{
    // This is the inverse, always negative or zero: 120 tenths gives -lround(120 × 96 / 720) =
    // -16.
    return -static_cast<LONG>(std::lround(pointSize * kLogicalPixelsPerInch / 720.0));
}

PrintDialogService SetPrintDialogService(PrintDialogService service)
{
    return TheDialogServices().print.Set(std::move(service));
}

PrintDialogAnswer HeadlessPrintDialog(const PrintDialogRequest& request)
{
    LogHeadless(request.flags & PD_PRINTSETUP ? "print set-up dialog" : "print dialog");
    // The output path is left empty, and the range bits stay as requested.
    return {IDCANCEL, request.flags, request.fromPage, request.toPage, request.copies, request.printerName, {}};
}

void SelectSizePreset(FileDialogSizeRow& row, int index)
{
    // The bound is the preset names, not presetSizes. An index past the sizes but inside the
    // names, such as the trailing "Custom", is still selected.
    if (index < 0 || index >= static_cast<int>(row.presets.size()))
        return;
    row.selection = index;
    // For presets of three names and two sizes, index 2 frees the edits and leaves their text as
    // it was.
    if (row.EditsFree())
        return;
    // EditsFree being false guarantees index < presetSizes.size() here.
    const SIZE size = row.presetSizes[static_cast<size_t>(index)];
    row.width.Format("%d", static_cast<int>(size.cx));
    row.height.Format("%d", static_cast<int>(size.cy));
}

std::ostream& operator<<(std::ostream& out, const FileDialogRequest& request)
{
    // Flags are written in hex, and std::dec restores decimal for whatever the stream prints next.
    return out << "{" << (request.open ? "open" : "save") << ", ext \"" << request.defaultExt << "\", name \""
               << request.fileName << "\", filter \"" << request.filter << "\", dir \"" << request.initialDir
               << "\", flags 0x" << std::hex << request.flags << std::dec << "}";
}

} // namespace vell

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName, DWORD dwFlags,
                         LPCSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt ? lpszDefExt : ""),
      m_strFilter(lpszFilter ? lpszFilter : ""),
      m_pParentWnd(pParentWnd)
{
    m_ofn.Flags = dwFlags;
    // An empty or null name adds no path, so GetPathName starts empty.
    if (lpszFileName && *lpszFileName)
        m_paths.emplace_back(lpszFileName);
}

INT_PTR CFileDialog::DoModal()
{
    vell::FileDialogRequest request;
    request.open = m_bOpenFileDialog;
    request.parent = m_pParentWnd;
    request.title = m_ofn.lpstrTitle;
    request.defaultExt = m_strDefExt;
    // The first path is either the constructor's name or the previous confirmed choice, so a rerun
    // offers the last file.
    request.fileName = m_paths.empty() ? CString() : m_paths.front();
    request.filter = m_strFilter;
    request.initialDir = m_ofn.lpstrInitialDir;
    request.flags = m_ofn.Flags;
    request.filterIndex = m_ofn.nFilterIndex;
    request.checkBoxes = TemplateCheckBoxes();
    request.sizeRow = m_sizeRow;
    request.acceptSizeRow = m_acceptSizeRow;
    vell::FileDialogAnswer answer =
        vell::Run(vell::TheDialogServices().file, request, &vell::HeadlessFileDialog);
    // The row is taken back only when this dialog had one and the answer returns one.
    if (m_sizeRow && answer.sizeRow)
        m_sizeRow = std::move(answer.sizeRow);
    // The boxes keep what the user left, also on Cancel: the caller decides whether to take it.
    for (const vell::FileDialogCheckBox& box : answer.checkBoxes)
        SetCheckBox(box.id, box.checked);
    // A confirmation with no path counts as Cancel. On any cancel, m_paths and nFilterIndex keep
    // their old values.
    if (answer.result != IDOK || answer.paths.empty())
        return IDCANCEL;
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT))
        answer.paths.resize(1);
    m_paths = std::move(answer.paths);
    m_ofn.nFilterIndex = answer.filterIndex;
    return IDOK;
}

std::vector<vell::FileDialogCheckBox> CFileDialog::TemplateCheckBoxes() const
{
    // Both the flag and a nonzero template id are needed. Otherwise no boxes are sent, and
    // GetCheckBox reports FALSE for every id.
    if (!(m_ofn.Flags & OFN_ENABLETEMPLATE) || m_ofn.lpTemplateName == 0)
        return {};
    const auto reader = vell::TheDialogServices().templateReader.Get();
    // The reader is checked both for being installed and for holding a callable function.
    if (!reader || !*reader)
        return {};
    std::vector<vell::FileDialogCheckBox> boxes = (*reader)(m_ofn.lpTemplateName);
    for (vell::FileDialogCheckBox& box : boxes) {
        // Stored states are overlaid by id. A state for an id the template lacks is kept but never
        // shown.
        for (const auto& [id, checked] : m_checkStates) {
            if (id == box.id)
                box.checked = checked;
        }
    }
    return boxes;
}

void CFileDialog::SetCheckBox(UINT id, BOOL checked)
{
    // Each id has at most one stored state. A repeated call overwrites it, and the value is
    // normalised to TRUE or FALSE.
    for (auto& [known, state] : m_checkStates) {
        if (known == id) {
            state = checked ? TRUE : FALSE;
            return;
        }
    }
    m_checkStates.emplace_back(id, checked ? TRUE : FALSE);
}

BOOL CFileDialog::GetCheckBox(UINT id) const
{
    // The template is read anew on each call. With no reader or no template, even a state set
    // through SetCheckBox reads back FALSE.
    for (const vell::FileDialogCheckBox& box : TemplateCheckBoxes()) {
        if (box.id == id)
            return box.checked;
    }
    return FALSE;
}

CString CFileDialog::GetPathName() const
{
    return m_paths.empty() ? CString() : m_paths.front();
}

CString CFileDialog::GetFileName() const
{
    const CString path = GetPathName();
    return path.Mid(vell::NameStart(path));
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    // The dot is searched only in the file name, so for "dir.v2/readme" the extension is empty and
    // the title is "readme".
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const CString path = GetPathName();
    const int start = vell::NameStart(path);
    // The trailing separator is dropped: "docs/a.txt" gives start 5 and returns "docs". "/a.txt"
    // gives start 1 and returns an empty string, as does a bare name.
    return start == 0 ? CString() : path.Left(start - 1);
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    // CC_RGBINIT is added only for a nonzero colour, so an initial black sets no flag.
    m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
    m_cc.rgbResult = clrInit;
    // Every dialog points at the one shared array, so custom colours changed in one run appear in
    // the next.
    m_cc.lpCustColors = GetSavedCustomColors();
}

COLORREF* CColorDialog::GetSavedCustomColors()
{
    return vell::TheDialogServices().customColors.data();
}

INT_PTR CColorDialog::DoModal()
{
    vell::ColorDialogRequest request;
    request.parent = m_pParentWnd;
    request.color = m_cc.rgbResult;
    request.flags = m_cc.Flags;
    // Sixteen entries are read, so a caller that repoints lpCustColors must supply at least that
    // many.
    if (m_cc.lpCustColors)
        std::copy_n(m_cc.lpCustColors, request.customColors.size(), request.customColors.begin());
    const vell::ColorDialogAnswer answer =
        vell::Run(vell::TheDialogServices().color, request, &vell::HeadlessColorDialog);
    if (answer.result != IDOK)
        return IDCANCEL;
    m_cc.rgbResult = answer.color;
    // Custom colours are written back only on OK; a cancelled run leaves the array untouched.
    if (m_cc.lpCustColors)
        std::copy(answer.customColors.begin(), answer.customColors.end(), m_cc.lpCustColors);
    return IDOK;
}

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : m_pParentWnd(pParentWnd)
{
    m_cf.Flags = dwFlags;
    // lpLogFont points into this object, which is why copying is deleted.
    m_cf.lpLogFont = &m_lf;
    if (lplfInitial) {
        m_lf = *lplfInitial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
        // Without an initial font, m_lf stays zeroed and the point size stays 0.
        m_cf.iPointSize = vell::PointSizeOfHeight(m_lf.lfHeight);
    }
}

INT_PTR CFontDialog::DoModal()
{
    vell::FontDialogRequest request;
    request.parent = m_pParentWnd;
    request.font = m_lf;
    request.color = m_cf.rgbColors;
    request.flags = m_cf.Flags;
    const vell::FontDialogAnswer answer = vell::Run(vell::TheDialogServices().font, request, &vell::HeadlessFontDialog);
    if (answer.result != IDOK)
        return IDCANCEL;
    m_lf = answer.font;
    // Without CF_EFFECTS the previous colour stays, and underline and strike-out are cleared
    // whatever the service answered.
    if (m_cf.Flags & CF_EFFECTS)
        m_cf.rgbColors = answer.color;
    else
        m_lf.lfUnderline = m_lf.lfStrikeOut = 0;
    m_cf.iPointSize = answer.pointSize;
    return IDOK;
}

void CFontDialog::GetCurrentFont(LPLOGFONT logFont) const
{
    if (logFont)
        *logFont = m_lf;
}

CString CFontDialog::GetFaceName() const
{
    // strnlen bounds the read, so a face name filling all LF_FACESIZE bytes without a NUL is still
    // read safely.
    return CString(std::string_view(m_lf.lfFaceName, strnlen(m_lf.lfFaceName, LF_FACESIZE)));
}

CString CFontDialog::GetStyleName() const
{
    if (IsBold())
        return IsItalic() ? "Bold Italic" : "Bold";
    return IsItalic() ? "Italic" : "Regular";
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd)
    : m_bPrintSetupOnly(bPrintSetupOnly), m_pParentWnd(pParentWnd)
{
    m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
}

INT_PTR CPrintDialog::DoModal()
{
    vell::PrintDialogRequest request;
    request.parent = m_pParentWnd;
    request.flags = m_pd.Flags;
    request.fromPage = m_pd.nFromPage;
    request.toPage = m_pd.nToPage;
    request.minPage = m_pd.nMinPage;
    request.maxPage = m_pd.nMaxPage;
    request.copies = m_pd.nCopies;
    request.printerName = m_printerName;
    const vell::PrintDialogAnswer answer =
        vell::Run(vell::TheDialogServices().print, request, &vell::HeadlessPrintDialog);
    if (answer.result != IDOK)
        return IDCANCEL;
    // Only the range bits come from the answer; every other flag the caller set is kept.
    m_pd.Flags = (m_pd.Flags & ~PD_RANGE_MASK) | (answer.flags & PD_RANGE_MASK);
    m_pd.nFromPage = answer.fromPage;
    m_pd.nToPage = answer.toPage;
    m_pd.nCopies = answer.copies;
    m_printerName = answer.printerName;
    // The output path is replaced even when empty, so a printer that writes no file clears the
    // previous path.
    m_outputPath = answer.outputPath;
    // The next dialog offers the same file for this printer.
    if (!m_outputPath.IsEmpty())
        vell::RememberPrinterOutput(m_printerName, m_outputPath);
    return IDOK;
}

namespace {

// The three names of a DEVNAMES block; empty names for a null, stale or malformed block.
struct DeviceNames {
    CString driver;
    CString device;
    CString output;
};

CString NameAt(const BYTE* block, std::size_t size, WORD offset)
{
    // An offset inside the fixed header or past the block is rejected.
    if (offset < sizeof(DEVNAMES) || offset >= size)
        return {};
    const char* start = reinterpret_cast<const char*>(block + offset);
    const std::size_t length = strnlen(start, size - offset);
    // A name not ended inside the block is not taken.
    if (length == size - offset)
        return {};
    return CString(std::string_view(start, length));
}

DeviceNames ReadDeviceNames(HGLOBAL block)
{
    DeviceNames names;
    const std::size_t size = GlobalSize(block);
    // The size is taken before locking. A lock that yields no pointer returns empty names.
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    if (!bytes)
        return names;
    if (size >= sizeof(DEVNAMES)) {
        DEVNAMES record;
        // The header is copied out rather than read in place, so the block's start needs no
        // particular alignment.
        std::memcpy(&record, bytes, sizeof record);
        names.driver = NameAt(bytes, size, record.wDriverOffset);
        names.device = NameAt(bytes, size, record.wDeviceOffset);
        names.output = NameAt(bytes, size, record.wOutputOffset);
    }
    GlobalUnlock(block);
    return names;
}

HGLOBAL MakeDeviceNames(const DeviceNames& names)
{
    // Space for the header is reserved first. Each name is appended with its NUL, and its offset
    // is the byte count before the append. For a driver "pdf", the offset is sizeof(DEVNAMES) and
    // the next name starts four bytes later.
    std::vector<BYTE> bytes(sizeof(DEVNAMES));
    DEVNAMES record{};
    const auto append = [&bytes](const CString& text) {
        const auto offset = static_cast<WORD>(bytes.size());
        bytes.insert(bytes.end(), text.GetString(), text.GetString() + text.GetLength());
        bytes.push_back(0);
        return offset;
    };
    record.wDriverOffset = append(names.driver);
    record.wDeviceOffset = append(names.device);
    record.wOutputOffset = append(names.output);
    // Offsets are WORDs, so a block larger than 0xFFFF bytes cannot be addressed and no block is
    // made.
    if (bytes.size() > 0xFFFF)
        return nullptr;
    // The header is written only now, after all three offsets are known; wDefault stays zero.
    std::memcpy(bytes.data(), &record, sizeof record);
    const HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    if (void* target = GlobalLock(block)) {
        std::memcpy(target, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

} // namespace

BOOL PrintDlg(PRINTDLG* record)
{
    if (!record)
        return FALSE;
    // The device name in the caller's block preselects the printer; a missing or malformed block
    // preselects none.
    const DeviceNames chosen = ReadDeviceNames(record->hDevNames);
    vell::PrintDialogRequest request;
    request.flags = record->Flags;
    request.fromPage = record->nFromPage;
    request.toPage = record->nToPage;
    request.minPage = record->nMinPage;
    request.maxPage = record->nMaxPage;
    request.copies = record->nCopies;
    request.printerName = chosen.device;
    const vell::PrintDialogAnswer answer =
        vell::Run(vell::TheDialogServices().print, request, &vell::HeadlessPrintDialog);
    // On cancel the record, including hDevNames and hDC, is left exactly as passed.
    if (answer.result != IDOK)
        return FALSE;
    record->Flags = (record->Flags & ~PD_RANGE_MASK) | (answer.flags & PD_RANGE_MASK);
    record->nFromPage = answer.fromPage;
    record->nToPage = answer.toPage;
    record->nCopies = answer.copies;
    // A dialog that names no printer chose the platform's own.
    const DeviceNames names{vell::kPdfPrinterDriver,
                            answer.printerName.IsEmpty() ? CString(vell::kPdfPrinterDriver) : answer.printerName,
                            answer.outputPath};
    if (!names.output.IsEmpty())
        vell::RememberPrinterOutput(names.device, names.output);
    // The old block is freed only after its names were read above, and the new one becomes the
    // caller's to free.
    if (record->hDevNames)
        GlobalFree(record->hDevNames);
    record->hDevNames = MakeDeviceNames(names);
    // hDC is reset on every confirmation, so without PD_RETURNDC an earlier DC handle is not left
    // in the record.
    record->hDC = nullptr;
    if (record->Flags & PD_RETURNDC)
        record->hDC = CreateDC(names.driver, names.device, names.output.IsEmpty() ? nullptr : names.output.GetString(),
                               nullptr);
    return TRUE;
}

// Without a page range the whole document is printed: from the first page to the last.
int CPrintDialog::GetFromPage() const
{
    return PrintRange() ? m_pd.nFromPage : m_pd.nMinPage;
}

int CPrintDialog::GetToPage() const
{
    // Mirrors GetFromPage: without a page range the last page is nMaxPage.
    return PrintRange() ? m_pd.nToPage : m_pd.nMaxPage;
}
