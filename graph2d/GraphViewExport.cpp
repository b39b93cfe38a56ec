// The graph view's ways out of the control: printing, the clipboard, bitmap and metafile files, a
// bitmap for the client, and the curve import of its menu.
#include "graph2d/CCustomGraphView.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CUID_ActiveDisplay.h"
#include "graph2d/CUID_DataTableDialog.h"
#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"
#include "graph2d/GraphControlResource.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/PdfPrinting.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/WinApp.h"

#include <QPagedPaintDevice>

#include <filesystem>
#include <fstream>
#include <memory>

namespace graph2d {

namespace {

// Hides the read-only check box and asks before overwriting an existing file.
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
constexpr const char* kNoMetafileText = "Cannot create metafile !";

// The file named by the caller, else the one a save dialog names; empty after Cancel.
CString ChooseSavePath(CWnd* owner, const CString& given, const char* defaultExt, const char* fileName,
                       const char* filter)
{
    // A non-empty name skips the dialog entirely; RunGraphCommand passes an empty name so the user
    // is asked.
    if (!given.IsEmpty())
        return given;
    CFileDialog dialog(FALSE, defaultExt, fileName, kSaveFlags, filter, owner);
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.GetPathName();
}

// The main window stays disabled while a print job runs.
class DisabledMainWindow {
public:
    // The main window is captured once and re-enabled in the destructor, so every way out of the
    // enclosing scope, an exception included, restores it; without a main window both steps do
    // nothing.
    DisabledMainWindow() : m_window(AfxGetMainWnd())
    {
        if (m_window)
            m_window->EnableWindow(FALSE);
    }
    ~DisabledMainWindow()
    {
        if (m_window)
            m_window->EnableWindow(TRUE);
    }
    DisabledMainWindow(const DisabledMainWindow&) = delete;
    DisabledMainWindow& operator=(const DisabledMainWindow&) = delete;

private:
    CWnd* m_window;
};

// The control's help: one short page of its own, written where the desktop can open it.
constexpr const char* kHelpPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>2D Graph Control Help</title></head>
<body>
<h1>2D Graph Control</h1>
<p>Click the menu icon in the top left corner, or press the right mouse button, for the graph's menu.</p>
<ul>
<li><b>Select</b> moves labels, markers, regions and the floating windows; double click an object for its properties.</li>
<li><b>Zoom</b> drags a rectangle to zoom into; <b>Pan</b> drags the curves.</li>
<li><b>Tracer</b> and <b>Difference Tracer</b> follow a curve and show its values in the info window.</li>
<li><b>Marker</b>, <b>Region</b> and <b>Label</b> place annotations on the graph.</li>
<li><b>Print...</b>, <b>Print to BMP File...</b>, <b>Print to EMF File...</b> and <b>Copy Image To Clipboard</b> take the graph off the screen.</li>
<li><b>Properties...</b> sets axes, curves, grid, fonts, legend and titles; <b>Export Data...</b> writes curve values as text and <b>Import Curve...</b> reads them back.</li>
</ul>
</body></html>
)";

} // namespace

// Rewrites the page in the temporary directory on every call, replacing any earlier copy, then
// asks the shell to open it. FALSE when the directory can't be found, the write fails or the shell
// refuses.
BOOL CCustomGraphView::OpenHelp()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::temp_directory_path(error) / "VELL2dGraphControl-help.html";
    if (error)
        return FALSE;
    {
        // The inner scope closes the stream before the shell opens the file, so the page is
        // complete on disk.
        std::ofstream page(path, std::ios::binary | std::ios::trunc);
        page << kHelpPage;
        if (!page)
            return FALSE;
    }
    const auto answer = reinterpret_cast<std::intptr_t>(
        ShellExecute(GetSafeHwnd(), "open", path.string().c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // ShellExecute reports success with a value greater than 32.
    return answer > 32 ? TRUE : FALSE;
}

// FALSE only when printing fails; after Cancel it still returns TRUE and repaints the view.
BOOL CCustomGraphView::Print()
{
    SetRedrawFlag(TRUE);
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        this);
    if (dialog.DoModal() == IDOK && !PrintOn({dialog.GetDeviceName(), dialog.GetOutputPath()}))
        return FALSE;
    SetRedrawFlag(TRUE);
    Invalidate(TRUE);
    return TRUE;
}

BOOL CCustomGraphView::PrintOn(const vell::PrintDestination& destination)
{
    CString why;
    // Shows the print-start failure text together with whatever cause the calls below left in
    // `why`. It returns FALSE, so each failure path can simply `return failed()`.
    const auto failed = [&why] {
        AfxMessageBox(
            vell::WithFileCause(CVELL2dGraphControlApp::Instance().LoadString(AFX_IDP_FAILED_TO_START_PRINT), why),
            MB_OK | MB_ICONSTOP);
        return FALSE;
    };
    const std::unique_ptr<QPagedPaintDevice> pages = vell::OpenPrintPages(destination, vell::kPrintDotsPerInch, &why);
    if (!pages)
        return failed();
    vell::NamePrintDocument(*pages, m_strTitle);
    // This stays false when StartDoc or StartPage fails, which sends that case to the failure
    // message too.
    bool ended = false;
    {
        // The DC and the disabled main window are destroyed at the end of this block, before the
        // pages are finished, so the window is usable again when any message appears.
        vell::ToolkitPrintDC dc(*pages);
        const DisabledMainWindow disabled;
        if (dc.StartDoc() > 0 && dc.StartPage() > 0) {
            CWaitCursor wait;
            // A printer's isotropic start: its page in tenths of a millimetre onto its printable
            // pixels, so that the graph's 2000 x 1500 units fill the page.
            dc.SetMapMode(MM_ISOTROPIC);
            // Example: a page 210 mm wide gives a window width of 2100 units. The negative
            // vertical viewport extent makes y grow upward on the page.
            dc.SetWindowExt(dc.GetDeviceCaps(HORZSIZE) * 10, dc.GetDeviceCaps(VERTSIZE) * 10);
            dc.SetViewportExt(dc.GetDeviceCaps(HORZRES), -dc.GetDeviceCaps(VERTRES));
            DrawGraph(&dc, TRUE);
            dc.EndPage();
            ended = dc.EndDoc() > 0;
        }
    }
    // The file takes the target's place only when the whole page was written.
    if (!ended || !vell::FinishPrintPages(*pages, &why))
        return failed();
    return TRUE;
}

// The bitmap takes the client area's size and the window's format. Selecting the previous bitmap
// back afterwards frees this one from the memory DC, so callers can hand it to the clipboard or
// detach it.
BOOL CCustomGraphView::RenderInto(CBitmap& bitmap)
{
    CRect client;
    GetClientRect(&client);
    CClientDC window(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&window) || !bitmap.CreateCompatibleBitmap(&window, client.Width(), client.Height()))
        return FALSE;
    CBitmap* previous = memory.SelectObject(&bitmap);
    DrawGraph(&memory, FALSE);
    memory.SelectObject(previous);
    return TRUE;
}

void CCustomGraphView::CopyImageToClipboard()
{
    CBitmap bitmap;
    // Nothing happens if rendering fails or the clipboard can't be opened.
    if (!RenderInto(bitmap) || !OpenClipboard(GetSafeHwnd()))
        return;
    EmptyClipboard();
    // The clipboard owns the bitmap from here on.
    if (SetClipboardData(CF_BITMAP, static_cast<HANDLE>(bitmap.GetSafeHandle())))
        bitmap.Detach();
    CloseClipboard();
}

// The caller owns the returned handle; null when rendering fails.
HBITMAP CCustomGraphView::RenderBitmap()
{
    CBitmap bitmap;
    if (!RenderInto(bitmap))
        return nullptr;
    return static_cast<HBITMAP>(bitmap.Detach());
}

BOOL CCustomGraphView::PrintToFileBMP(const CString& fileName)
{
    const CString path =
        ChooseSavePath(this, fileName, "*.bmp", "Image.bmp", "Windows Bitmap (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    if (path.IsEmpty())
        return FALSE;
    CBitmap bitmap;
    if (!RenderInto(bitmap))
        return FALSE;
    // A failure to read the pixels returns FALSE with no message.
    const auto data = vell::BitmapOf(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
    if (!data)
        return FALSE;
    CString why;
    // Written at 24 bits per pixel; a message appears only when the writer gave a cause.
    if (!vell::WriteBmpFile(path, data->pixels, 24, &why)) {
        if (!why.IsEmpty())
            AfxMessageBox(why, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

BOOL CCustomGraphView::PrintToFileEMF(const CString& fileName)
{
    const CString path =
        ChooseSavePath(this, fileName, "*.emf", "Image.emf", "Enhanced Metafile (*.emf)|*.emf|All Files (*.*)|*.*||");
    if (path.IsEmpty())
        return FALSE;
    CClientDC reference(this);
    CMetaFileDC metafile;
    // The client DC serves as the reference device, and the metafile is recorded straight into the
    // file at the path.
    if (!metafile.CreateEnhanced(&reference, path, nullptr, nullptr)) {
        AfxMessageBox(vell::WithFileCause(kNoMetafileText, metafile.GetFileError()));
        return FALSE;
    }
    metafile.m_bPrinting = TRUE;
    DrawGraph(&metafile, FALSE);
    const HENHMETAFILE written = metafile.CloseEnhanced();
    if (!written) {
        AfxMessageBox(vell::WithFileCause(kNoMetafileText, metafile.GetFileError()));
        return FALSE;
    }
    // The file is already complete on disk; this frees only the in-memory handle.
    DeleteEnhMetaFile(written);
    return TRUE;
}

void CCustomGraphView::ImportCurve()
{
    CFileDialog dialog(TRUE, "*.dat", "data", OFN_HIDEREADONLY, " Data File (*.dat)|*.dat| Text File (*.txt)|*.txt||",
                       this);
    // Cancel, or a view with no control, does nothing. A failed import shows its cause, and the
    // view is repainted either way.
    if (dialog.DoModal() != IDOK || !m_pControl)
        return;
    CString why;
    if (!m_pControl->GetCurveMgr()->ImportCurve(dialog.GetPathName(), &why))
        AfxMessageBox(vell::WithFileCause("Invalid File", why));
    Invalidate(TRUE);
}

// TRUE for every id handled here, whatever the command's own outcome; FALSE for any other id. The
// resource scope covers every branch, so each dialog finds the control's templates.
BOOL CCustomGraphView::RunGraphCommand(UINT id)
{
    // The dialogs' templates are the control's.
    const ControlResourceScope scope;
    switch (id) {
    case ID_GRAPH_PRINT:
        Print();
        return TRUE;
    case ID_GRAPH_PRINT_BMP:
        PrintToFileBMP({});
        return TRUE;
    case ID_GRAPH_PRINT_EMF:
        PrintToFileEMF({});
        return TRUE;
    case ID_GRAPH_COPY_IMAGE:
        CopyImageToClipboard();
        return TRUE;
    case ID_SET_ACTIVE_DISPLAY:
        if (m_pControl) {
            // The view is repainted only when the dialog ends with OK.
            CUID_ActiveDisplay dialog(m_pControl->GetPlot(), this);
            if (dialog.DoModal() == IDOK)
                Invalidate(TRUE);
        }
        return TRUE;
    case ID_GRAPH_PROPERTIES:
        ShowPropertiesSheet();
        return TRUE;
    case ID_EXPORT_DATA:
        if (m_pControl) {
            CUID_DataTableDialog dialog(m_pControl, this);
            dialog.DoModal();
        }
        return TRUE;
    case ID_GRAPH_HELP:
        OpenHelp();
        return TRUE;
    case ID_IMPORT_CURVE:
        ImportCurve();
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace graph2d
