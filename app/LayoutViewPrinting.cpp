/*
 * Prints the layout sheet through a paged device opened from the chosen destination, and shows the
 * same output as a print preview. PrintPages wraps the view's print steps in a page loop:
 * OnBeginPrinting once, OnPrepareDC and OnPrint for each page, then OnEndPrinting. The document is
 * then ended on success or aborted. Print runs the view's preparation before PrintTo, and Preview
 * hands PrintPages to the preview as its page painter, then leaves preview mode through
 * EndPreview.
 */
#include "app/LayoutViewPrinting.h"

#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "platform/base/ArchiveSave.h"
#include "platform/gdi/CPrintInfo.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/PdfPrinting.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/WinApp.h"

#include <QPagedPaintDevice>

#include <memory>

namespace {

constexpr const char* CannotWritePrintout = "The printout cannot be written.";

} // namespace

// The view's own print steps, which the page loop below and the framework call.
BOOL CVellich_DesignLayoutView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The sheet prints on one page.
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(1);
    // FALSE from the shared preparation stops Print before any page opens.
    return vell::PreparePrinting(pInfo);
}

void CVellich_DesignLayoutView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    // Prepared once before the first page; PrintPages prepares the context again for each page.
    OnPrepareDC(pDC, pInfo);
}

void CVellich_DesignLayoutView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CVellich_DesignLayoutView::OnEndPrinting(CDC*, CPrintInfo* pInfo)
{
    // No run attaches data of its own.
    pInfo->m_lpUserData = nullptr;
}

BOOL LayoutViewPrinting::PrintTo(const vell::PrintDestination& destination, CPrintInfo& info, CString* why)
{
    const std::unique_ptr<QPagedPaintDevice> pages = vell::OpenPrintPages(destination, vell::kPrintDotsPerInch, why);
    // Stops at the first failing step: opening the device, the page loop, or finishing the pages.
    return pages && PrintPages(*pages, info) && vell::FinishPrintPages(*pages, why) ? TRUE : FALSE;
}

BOOL LayoutViewPrinting::PrintPages(QPagedPaintDevice& pages, CPrintInfo& info)
{
    vell::ToolkitPrintDC dc(pages);
    // A document that will not start prints nothing and skips the view's begin and end steps.
    if (dc.StartDoc() <= 0)
        return FALSE;
    m_view.OnBeginPrinting(&dc, &info);
    BOOL printed = FALSE;
    for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
        if (dc.StartPage() <= 0)
            break;
        m_view.OnPrepareDC(&dc, &info);
        // Each page's drawing area spans the device's full width and height in pixels.
        info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        m_view.OnPrint(&dc, &info);
        // For the sheet's single page, printed holds that page's result; a page range that never
        // enters the loop leaves it FALSE and aborts the document.
        printed = dc.EndPage() > 0;
        if (!printed)
            break;
    }
    m_view.OnEndPrinting(&dc, &info);
    if (!printed) {
        dc.AbortDoc();
        return FALSE;
    }
    return dc.EndDoc() > 0 ? TRUE : FALSE;
}

void LayoutViewPrinting::Print(UINT nID)
{
    CPrintInfo info;
    // Print Direct is told apart only by the command ID.
    info.m_bDirect = nID == ID_FILE_PRINT_DIRECT ? TRUE : FALSE;
    if (!m_view.OnPreparePrinting(&info))
        return;
    CString why;
    // The destination is the device name and output path the print dialog holds.
    if (!PrintTo({info.m_pPD->GetDeviceName(), info.m_pPD->GetOutputPath()}, info, &why))
        AfxMessageBox(vell::WithFileCause(CannotWritePrintout, why), MB_OK | MB_ICONSTOP);
}

void LayoutViewPrinting::Preview()
{
    CFrameWnd* mainWindow = m_view.GetTopLevelFrame();
    if (mainWindow != nullptr)
        mainWindow->m_bPrintPreviewMode = 1;
    // The preview draws the pages as the print run does, without a print dialog of its own.
    vell::RunPrintPreview(mainWindow != nullptr ? mainWindow->GetWidget() : nullptr, "Print Preview",
                          [this](QPagedPaintDevice& pages) {
                              CPrintInfo info;
                              info.m_bPreview = TRUE;
                              info.SetMinPage(1);
                              info.SetMaxPage(1);
                              // The preview does not use the page loop's result.
                              PrintPages(pages, info);
                          });
    // Runs once RunPrintPreview returns.
    EndPreview();
}

void LayoutViewPrinting::EndPreview()
{
    CFrameWnd* mainWindow = m_view.GetTopLevelFrame();
    if (mainWindow == nullptr)
        return;
    mainWindow->m_bPrintPreviewMode = 0;
    mainWindow->RecalcLayout(TRUE);
}
