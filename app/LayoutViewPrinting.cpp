// Printing the layout sheet. The only printer of the platform writes PDF files, so the print run
// goes to the file the print dialog names.
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "platform/gdi/CPrintInfo.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/WinApp.h"

#include <QPdfWriter>

namespace {

constexpr const char* CannotWritePrintout = "The printout cannot be written.";

} // namespace

BOOL CVellich_DesignLayoutView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // The sheet prints on one page.
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(1);
    return vell::PreparePrinting(pInfo);
}

void CVellich_DesignLayoutView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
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

BOOL CVellich_DesignLayoutView::PrintToFile(const CString& path, CPrintInfo& info)
{
    QPdfWriter writer(QString::fromUtf8(static_cast<const char*>(path)));
    writer.setResolution(300);
    vell::ToolkitPrintDC dc(writer);
    if (dc.StartDoc() <= 0)
        return FALSE;
    OnBeginPrinting(&dc, &info);
    BOOL printed = FALSE;
    for (info.m_nCurPage = info.GetMinPage(); info.m_nCurPage <= info.GetMaxPage(); ++info.m_nCurPage) {
        if (dc.StartPage() <= 0)
            break;
        OnPrepareDC(&dc, &info);
        info.m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        OnPrint(&dc, &info);
        printed = dc.EndPage() > 0;
        if (!printed)
            break;
    }
    OnEndPrinting(&dc, &info);
    if (!printed) {
        dc.AbortDoc();
        return FALSE;
    }
    return dc.EndDoc() > 0 ? TRUE : FALSE;
}

void CVellich_DesignLayoutView::OnFilePrint(UINT nID)
{
    CPrintInfo info;
    info.m_bDirect = nID == ID_FILE_PRINT_DIRECT ? TRUE : FALSE;
    if (!OnPreparePrinting(&info))
        return;
    const CString path = info.m_pPD->GetOutputPath();
    if (path.IsEmpty() || !PrintToFile(path, info))
        AfxMessageBox(CannotWritePrintout, MB_OK | MB_ICONSTOP);
}
