// The control's view handed on as a picture: to a printer, the clipboard, a bitmap file, an enhanced
// metafile or the container; the design-mode picture; and the control's IPrint. Every export has the
// engine render at a fixed size between two layouts, then lays the control out for its client again.
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/CExportFileDialog.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/CException.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/Printer.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/PdfPrinting.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace trivista {

namespace {

// The 14-byte file header plus the 40-byte information header. BmpHeaders reserves exactly this
// much, and the file header records it as the offset of the pixels, so the pixel rows start at
// byte 54.
constexpr std::size_t kBmpHeadersSize = 14 + 40;
// Print shows this text alone when the dialog gave no DC. When PrintOnDC fails, it shows the text
// with the cause added.
constexpr const char* kPrintoutNotWritten = "The printout cannot be written.";
// Written to both the horizontal and the vertical resolution fields of the information header.
constexpr LONG kBmpPixelsPerMetre = 2834;

// Little-endian whatever the host: 0x1234 pushes 0x34 and then 0x12.
void PutWord(std::vector<BYTE>& out, WORD value)
{
    out.push_back(static_cast<BYTE>(value & 0xFF));
    out.push_back(static_cast<BYTE>(value >> 8));
}

// The low half goes first through PutWord, so the four bytes come out least significant first.
void PutDWord(std::vector<BYTE>& out, DWORD value)
{
    PutWord(out, static_cast<WORD>(value & 0xFFFF));
    PutWord(out, static_cast<WORD>(value >> 16));
}

// The file header and the 40-byte information header of a 24-bit bottom-up bitmap file.
std::vector<BYTE> BmpHeaders(LONG width, LONG height, DWORD imageSize)
{
    std::vector<BYTE> out;
    out.reserve(kBmpHeadersSize);
    PutWord(out, 0x4D42);
    // The whole file size, headers included. For example, an image size of 15000 bytes gives
    // 15054.
    PutDWord(out, static_cast<DWORD>(kBmpHeadersSize) + imageSize);
    // The two reserved words of the file header stay zero.
    PutWord(out, 0);
    PutWord(out, 0);
    // The pixels follow both headers directly, with no colour table between them.
    PutDWord(out, static_cast<DWORD>(kBmpHeadersSize));
    // This is the size of the information header, the second term of kBmpHeadersSize.
    PutDWord(out, 40);
    PutDWord(out, static_cast<DWORD>(width));
    // A positive height means the rows are stored bottom-up. Dib24 gives GetDIBits the same order,
    // because it also uses a positive biHeight.
    PutDWord(out, static_cast<DWORD>(height));
    PutWord(out, 1);
    PutWord(out, 24);
    // Uncompressed pixels. With BI_RGB, the image-size field that follows may be zero.
    PutDWord(out, BI_RGB);
    PutDWord(out, 0);
    PutDWord(out, static_cast<DWORD>(kBmpPixelsPerMetre));
    PutDWord(out, static_cast<DWORD>(kBmpPixelsPerMetre));
    // Zero colours used and zero important colours: a 24-bit image has no colour table, which
    // matches the 54-byte pixel offset.
    PutDWord(out, 0);
    PutDWord(out, 0);
    return out;
}

// The same description serves CreateDIBSection, GetDIBits and StretchDIBits, so the layout of the
// buffer and the layout read from it always agree. Zero-initialising leaves biSizeImage and the
// colour counts at 0.
BITMAPINFO Dib24(LONG width, LONG height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

BITMAP DescriptionOf(HBITMAP bitmap)
{
    BITMAP description{};
    // A failed GetObject leaves a zeroed description. Every caller then sees a width and height of
    // 0 and treats the bitmap as missing.
    if (GetObject(bitmap, sizeof description, &description) == 0)
        description = BITMAP{};
    return description;
}

// A name inside the record: `offset` from its start, ended by a NUL inside its `size` bytes. Null
// for offset 0 (not given); `valid` goes false for a name outside the record.
const char* NameInRecord(const DVTARGETDEVICE& record, WORD offset, bool& valid)
{
    // Offset 0 leaves `valid` untouched. The caller shares one flag between two calls, so it must
    // start true, and only a rejection can clear it.
    if (offset == 0)
        return nullptr;
    const std::size_t size = record.tdSize;
    // A name may not begin among the fixed fields of the record. It must start at tdData or later.
    const std::size_t first = offsetof(DVTARGETDEVICE, tdData);
    // A name starting at or past tdSize is rejected. For example, with tdSize 40, offset 40 fails.
    if (offset < first || offset >= size) {
        valid = false;
        return nullptr;
    }
    const char* name = reinterpret_cast<const char*>(&record) + offset;
    // The scan is bounded to the size - offset bytes left in the record, so it never reads beyond
    // tdSize.
    if (std::memchr(name, '\0', size - offset) == nullptr) {
        valid = false;
        return nullptr;
    }
    return name;
}

// A width x height picture at the largest size of its proportions on the page: across the page's
// width, or down its height where the width would carry it past the bottom. `rounding` 0 truncates
// the other side, 0.5 rounds it.
CSize FitOnPage(int width, int height, int pageWidth, int pageHeight, double rounding)
{
    // Compares the aspect ratios by cross-multiplying in 64 bits, which avoids both overflow and a
    // division. A page height of 0 or less always fits across the width. For example, 400x300 on a
    // 1000x1000 page: 300000 > 400000 fails, so the result is 1000x750. 300x400 on the same page
    // is tall, giving 750x1000.
    const bool tall = pageHeight > 0 && LONGLONG{height} * pageWidth > LONGLONG{pageHeight} * width;
    if (tall)
        return CSize(static_cast<int>(static_cast<double>(width) / height * pageHeight + rounding), pageHeight);
    // Callers reach this branch only with a width above 0: PrintOnDC checks both the client width
    // and the bitmap width first.
    return CSize(pageWidth, static_cast<int>(static_cast<double>(height) / width * pageWidth + rounding));
}

} // namespace

// ---- rendering the view -------------------------------------------------------------------------

HBITMAP CUI_TrivistaCtrl::ExportViewBitmap(int cx, int cy, LONG flag3D, int layoutCx3D)
{
    CRect client;
    GetClientRect(&client);
    LONG handle = 0;
    // Negative sizes reach the engine as 0.
    const auto width = static_cast<ULONG>(std::max(cx, 0));
    const auto height = static_cast<ULONG>(std::max(cy, 0));
    if (m_nViewMode == 0) {
        if (!m_Engine.Draw2D())
            return nullptr;
        // The first call passes the requested size as height, then width. The handle is read only
        // after the call with -1 and zeros, which follows the layout at the export size.
        m_Engine.Draw2D()->ExportBitmap(&handle, 1, height, width);
        // The 2D layout adds the text height and the info allowance to the width, and 50 to the
        // height.
        SetViewMode(m_nTextHeight + InfoAllowance() + cx, cy + 50, 1);
        m_Engine.Draw2D()->ExportBitmap(&handle, -1, 0, 0);
    } else {
        if (!m_Engine.Draw3D())
            return nullptr;
        m_Engine.Draw3D()->ExportBitmap(&handle, flag3D, height, width);
        // In 3D the caller chooses the layout width. The height gets the same 50 as in 2D.
        SetViewMode(layoutCx3D, cy + 50, 1);
        m_Engine.Draw3D()->ExportBitmap(&handle, -1, 0, 0);
    }
    // GetClientRect's origin is 0,0, so right and bottom are the client width and height.
    SetViewMode(client.right, client.bottom, 1);
    return vell::handles::BitmapFromLong(handle);
}

CWnd* CUI_TrivistaCtrl::ViewInUse()
{
    // The window whose client DC supplies the screen context when bitmaps are converted. It is the
    // current view if one is set, otherwise the control itself.
    return m_pCurrentView ? static_cast<CWnd*>(m_pCurrentView) : this;
}

HBITMAP CUI_TrivistaCtrl::CreateViewBitmap(int cx, int cy, BOOL mode)
{
    // TRUE asks the 3D engine for flag 1 and FALSE for flag 2. The 2D path always uses 1, so the
    // mode matters only in a 3D view.
    return ExportViewBitmap(cx, cy, mode ? 1 : 2, cx + InfoAllowance() + 10);
}

long CUI_TrivistaCtrl::RetrieveBitmap()
{
    // The container owns the bitmap from here.
    return vell::handles::HandleToLong(CreateViewBitmap(0, 0, TRUE));
}

// ---- printing -----------------------------------------------------------------------------------

CUI_TrivistaCtrl::PrintRecordRelease::~PrintRecordRelease()
{
    // Only the device-names block is freed here.
    if (record.hDevNames)
        GlobalFree(record.hDevNames);
}

void CUI_TrivistaCtrl::ResetPrintRecord(DWORD flags)
{
    // The old block is freed before the record is zeroed; otherwise the zeroing would lose its
    // handle.
    if (m_PrintDlg.hDevNames)
        GlobalFree(m_PrintDlg.hDevNames);
    m_PrintDlg = PRINTDLG{};
    // ResetPrintRecord runs only while no set-up has been confirmed. After that, the printer
    // chosen in set-up stays in the record for every later print.
    m_PrintDlg.lStructSize = kPrintRecordSize;
    m_PrintDlg.hwndOwner = GetSafeHwnd();
    m_PrintDlg.Flags = flags;
}

void CUI_TrivistaCtrl::Print()
{
    if (!m_bPrintSetupDone)
        ResetPrintRecord(0);
    // Overwritten on every print, which drops the PD_PRINTSETUP that a set-up left. The dialog is
    // then the print dialog and returns a DC.
    m_PrintDlg.Flags = PD_RETURNDC;
    if (!PrintDlg(&m_PrintDlg))
        return;
    // Chosen, but no device came of it: its file could not be opened.
    if (!m_PrintDlg.hDC) {
        ::MessageBox(GetSafeHwnd(), kPrintoutNotWritten, nullptr, MB_OK | MB_ICONSTOP);
        return;
    }
    // Takes the DC out of the record and leaves it null, so neither OnPrintSetup nor the next
    // Print deletes it again. From here PrintOnDC owns it.
    const HDC printer = std::exchange(m_PrintDlg.hDC, nullptr);
    CString why;
    if (!PrintOnDC(printer, &why))
        ::MessageBox(GetSafeHwnd(), vell::WithFileCause(kPrintoutNotWritten, why), nullptr, MB_OK | MB_ICONSTOP);
}

void CUI_TrivistaCtrl::OnPrintSetup()
{
    if (!m_bPrintSetupDone)
        ResetPrintRecord(PD_PRINTSETUP);
    if (!PrintDlg(&m_PrintDlg))
        return;
    // Set only when the dialog is confirmed. Cancelling the first set-up makes the next Print
    // reset the record again.
    m_bPrintSetupDone = TRUE;
    // The flags of the last print ask for a DC; set-up prints nothing, so it goes at once.
    if (m_PrintDlg.hDC)
        DeleteDC(std::exchange(m_PrintDlg.hDC, nullptr));
}

// Owns `printer` and deletes it on every path. It returns TRUE when there is nothing to print (no
// width, no bitmap, no section). Only a failed StartDoc, StartPage, EndPage or EndDoc returns
// FALSE. The view is rendered at the page's proportions and copied into a 24-bit section, whose
// bits are then stretched onto the page.
BOOL CUI_TrivistaCtrl::PrintOnDC(HDC printer, CString* why)
{
    CRect client;
    GetClientRect(&client);
    const int pageWidth = GetDeviceCaps(printer, HORZRES);
    const int pageHeight = GetDeviceCaps(printer, VERTRES);
    // A control without width has no picture to scale to the page.
    if (client.right <= 0 || pageWidth <= 0) {
        DeleteDC(printer);
        return TRUE;
    }
    // Renders at printer resolution, truncated. For example, a client of 800x600 on a 4800x6000
    // page is not tall (2880000 > 4800000 fails), so it renders at 4800x3600.
    const CSize rendered = FitOnPage(client.right, client.bottom, pageWidth, pageHeight, 0.0);
    const HBITMAP bitmap =
        ExportViewBitmap(rendered.cx, rendered.cy, 1, m_nTextHeight + InfoAllowance() + rendered.cx);
    // From here on, the bitmap's own size is used rather than the requested one.
    const BITMAP description = DescriptionOf(bitmap);
    if (!bitmap || description.bmWidth <= 0 || description.bmHeight <= 0) {
        if (bitmap)
            DeleteObject(bitmap);
        DeleteDC(printer);
        return TRUE;
    }
    const BITMAPINFO info = Dib24(description.bmWidth, description.bmHeight);
    void* bits = nullptr;
    HBITMAP section = nullptr;
    {
        // The screen DC lives only in this scope and is released as soon as the section exists.
        CClientDC view(ViewInUse());
        section = CreateDIBSection(view.GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (!section) {
        DeleteDC(printer);
        DeleteObject(bitmap);
        return TRUE;
    }
    {
        CDC source;
        CDC target;
        source.CreateCompatibleDC(nullptr);
        target.CreateCompatibleDC(nullptr);
        // Both old objects are selected back before the DCs go. Neither bitmap is left selected
        // when it is deleted later.
        const HGDIOBJ oldSource = source.SelectObject(bitmap);
        const HGDIOBJ oldTarget = target.SelectObject(section);
        target.BitBlt(0, 0, description.bmWidth, description.bmHeight, &source, 0, 0, SRCCOPY);
        source.SelectObject(oldSource);
        target.SelectObject(oldTarget);
        // The copy must have reached `bits` before StretchDIBits reads them.
        GdiFlush();
    }
    DOCINFO document;
    document.lpszDocName = kPrintDocumentName;
    bool printed = false;
    if (StartDoc(printer, &document) > 0) {
        if (StartPage(printer) > 0) {
            // The page keeps the picture's proportions.
            const CSize placed = FitOnPage(description.bmWidth, description.bmHeight, pageWidth, pageHeight, 0.5);
            StretchDIBits(printer, 0, 0, placed.cx, placed.cy, 0, 0, description.bmWidth, description.bmHeight,
                          bits, &info, DIB_RGB_COLORS, SRCCOPY);
            // Only a page that was ended counts. EndDoc below runs even when StartPage failed.
            printed = EndPage(printer) > 0;
        }
        // A PDF reaches its file only here: a full disk is known only now.
        printed = EndDoc(printer) > 0 && printed;
    }
    // The cause is filled only on failure, and only for callers that passed a string;
    // XPrint::Print passes none.
    if (!printed && why)
        *why = vell::PrintFailureOf(printer);
    // Nothing is selected into any of these three any more, so they can go in this order.
    DeleteDC(printer);
    DeleteObject(section);
    DeleteObject(bitmap);
    // The section's rows are a page's worth of pixels: let them go now, not at the next section.
    GdiFlush();
    return printed ? TRUE : FALSE;
}

HPALETTE CUI_TrivistaCtrl::CreateSystemPalette()
{
    // Only a palette display (RC_PALETTE) has a system palette to copy; the platform's displays
    // are all true-colour, so bitmaps are copied without one.
    return nullptr;
}

// ---- clipboard and files ------------------------------------------------------------------------

void CUI_TrivistaCtrl::OnCopyToClipboard()
{
    CRect client;
    GetClientRect(&client);
    const HBITMAP bitmap = CreateViewBitmap(client.right, client.bottom, TRUE);
    // If the clipboard cannot be opened, no one has taken the bitmap, so it is deleted here.
    if (!OpenClipboard(GetSafeHwnd())) {
        if (bitmap)
            DeleteObject(bitmap);
        return;
    }
    // Emptied even without a bitmap, so a failed export still clears what the clipboard held.
    EmptyClipboard();
    // The clipboard owns the bitmap from here.
    if (bitmap && !SetClipboardData(CF_BITMAP, bitmap))
        DeleteObject(bitmap);
    CloseClipboard();
}

void CUI_TrivistaCtrl::OnExportBMP()
{
    CExportFileDialog dialog(FALSE, "BMP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER, kBmpFilter,
                             this);
    if (dialog.DoModal() != IDOK)
        return;
    // The pixel size comes from the fields the dialog filled in during DoModal.
    const HBITMAP bitmap = CreateViewBitmap(dialog.m_nWidth, dialog.m_nHeight, TRUE);
    const BITMAP description = DescriptionOf(bitmap);
    if (!bitmap || description.bmWidth <= 0 || description.bmHeight <= 0) {
        if (bitmap)
            DeleteObject(bitmap);
        AfxMessageBox(kNoImageText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    BITMAPINFO info = Dib24(description.bmWidth, description.bmHeight);
    // DibRowSize gives the bytes per row of a 24-bit DIB. The buffer holds bmHeight such rows.
    const std::size_t rowSize = vell::DibRowSize(description.bmWidth, 24);
    std::vector<BYTE> pixels(rowSize * static_cast<std::size_t>(description.bmHeight));
    {
        CClientDC view(ViewInUse());
        // The engine's bitmap is converted into 24-bit bottom-up rows as `info` describes them.
        // `info` is not const because GetDIBits takes it writable.
        GetDIBits(view.GetSafeHdc(), bitmap, 0, static_cast<UINT>(description.bmHeight), pixels.data(), &info,
                  DIB_RGB_COLORS);
    }
    // The image size is the buffer size, so the recorded file size equals bytes.size() once the
    // pixels are appended.
    std::vector<BYTE> bytes = BmpHeaders(description.bmWidth, description.bmHeight, static_cast<DWORD>(pixels.size()));
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    // Beside the target first, so that a failed write leaves the previous picture or none.
    const auto failure = vell::WriteThroughAsideFile(static_cast<const char*>(dialog.GetPathName()),
                                                     vell::AsideFile::Permissions::KeepTarget, bytes.data(), bytes.size());
    if (failure)
        AfxMessageBox(failure->GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    // The bitmap is freed whether the write succeeded or not.
    DeleteObject(bitmap);
}

void CUI_TrivistaCtrl::ExportMetafile(int cx, int cy)
{
    CExportFileDialog dialog(FALSE, "EMF", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kEmfFilter, this);
    CString path;
    int width = cx;
    int height = cy;
    // The dialog runs when no file name is preset or when either size is 0. SetMetaFileName passes
    // 0,0, so it always shows the dialog, and only the dialog's size is used then.
    if (m_strMetaFileName.IsEmpty() || cx == 0 || cy == 0) {
        if (dialog.DoModal() != IDOK)
            return;
        path = dialog.GetPathName();
        width = dialog.m_nWidth;
        height = dialog.m_nHeight;
    }
    // A preset name wins over the path chosen in the dialog.
    if (!m_strMetaFileName.IsEmpty())
        path = m_strMetaFileName;

    CRect client;
    GetClientRect(&client);
    LONG handle = 0;
    const auto w = static_cast<ULONG>(std::max(width, 0));
    const auto h = static_cast<ULONG>(std::max(height, 0));
    // A view mode whose engine side is missing leaves the handle 0, which ends in the no-image
    // message. The 3D request adds 50 to the height and 10 to the width, then lays out at the
    // plain size.
    if (m_nViewMode == 0 && m_Engine.Draw2D()) {
        m_Engine.Draw2D()->ExportEMF(&handle, 1, h, w);
        SetViewMode(m_nTextHeight + InfoAllowance() + width, height + 50, 1);
        m_Engine.Draw2D()->ExportEMF(&handle, -1, 0, 0);
    } else if (m_nViewMode != 0 && m_Engine.Draw3D()) {
        m_Engine.Draw3D()->ExportEMF(&handle, 1, h + 50, w + 10);
        SetViewMode(width, height, 1);
        m_Engine.Draw3D()->ExportEMF(&handle, -1, 0, 0);
    }
    // The client layout comes back even when no engine side drew anything.
    SetViewMode(client.right, client.bottom, 1);

    const HENHMETAFILE metafile = vell::handles::MetafileFromLong(handle);
    if (!metafile) {
        AfxMessageBox(kNoImageText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto bytes = vell::EnhMetaFileBytes(metafile);
    // The metafile is deleted as soon as its bytes are copied, so no later path has to free it.
    DeleteEnhMetaFile(metafile);
    if (!bytes) {
        AfxMessageBox(kNoImageText, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const auto failure = vell::WriteThroughAsideFile(static_cast<const char*>(path),
                                                     vell::AsideFile::Permissions::KeepTarget, bytes->data(), bytes->size());
    if (failure)
        AfxMessageBox(failure->GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
}

void CUI_TrivistaCtrl::SetMetaFileName(LPCTSTR file)
{
    // The name persists. Later calls with nonzero sizes write to it without asking.
    m_strMetaFileName = file;
    ExportMetafile(0, 0);
}

// ---- design mode and IPrint ---------------------------------------------------------------------

void CUI_TrivistaCtrl::OnDrawMetafile(CDC* pdc, const CRect& rcBounds)
{
    CBrush background(kDesignBackground);
    pdc->FillRect(rcBounds, &background);
    CRect frame(rcBounds);
    // The frame sits 4 pixels inside the filled bounds, and the text starts 10 pixels right of the
    // frame's left edge.
    frame.DeflateRect(4, 4);
    pdc->Rectangle(frame);
    pdc->TextOut(frame.left + 10, frame.top, kDesignText);
}

void* CUI_TrivistaCtrl::GetInterfaceHook(REFIID riid)
{
    // Only IPrint is answered; any other interface gets null.
    return riid == IID_IPrint ? static_cast<IPrint*>(&m_xPrint) : nullptr;
}

HRESULT CUI_TrivistaCtrl::XPrint::SetInitialPageNum(LONG)
{
    // The start number is ignored: GetPageInfo always reports one page numbered 1.
    return S_OK;
}

HRESULT CUI_TrivistaCtrl::XPrint::GetPageInfo(LONG* firstPage, LONG* pages)
{
    // Each output pointer is optional.
    if (firstPage)
        *firstPage = 1;
    if (pages)
        *pages = 1;
    return S_OK;
}

HRESULT CUI_TrivistaCtrl::XPrint::Print(DWORD, DVTARGETDEVICE** target, PAGESET**, STGMEDIUM*, IContinueCallback*,
                                        LONG, LONG*, LONG*)
{
    // Rejected before any dereference.
    if (!target || !*target)
        return E_POINTER;
    const DVTARGETDEVICE& record = **target;
    // A record shorter than its fixed fields has no offsets to read.
    if (record.tdSize < offsetof(DVTARGETDEVICE, tdData))
        return E_INVALIDARG;
    bool valid = true;
    const char* driver = NameInRecord(record, record.tdDriverNameOffset, valid);
    const char* device = NameInRecord(record, record.tdDeviceNameOffset, valid);
    // 0 means no devmode. Otherwise the devmode must start at tdData or later and before tdSize.
    const bool devmodeInside = record.tdExtDevmodeOffset == 0
                            || (record.tdExtDevmodeOffset >= offsetof(DVTARGETDEVICE, tdData)
                                && record.tdExtDevmodeOffset < record.tdSize);
    if (!valid || !devmodeInside)
        return E_INVALIDARG;
    const void* devmode =
        record.tdExtDevmodeOffset ? reinterpret_cast<const BYTE*>(&record) + record.tdExtDevmodeOffset : nullptr;
    // Without a driver name, the PDF printer driver is used. The device name and devmode pass
    // through as given.
    const HDC printer = CreateDC(driver ? driver : vell::kPdfPrinterDriver, device, nullptr, devmode);
    if (!printer)
        return E_FAIL;
    // PrintOnDC owns the DC from here. Its TRUE, which includes the case of nothing to print,
    // becomes S_OK.
    return m_control.PrintOnDC(printer) ? S_OK : E_FAIL;
}

} // namespace trivista
