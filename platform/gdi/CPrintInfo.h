// What a view's printing steps share for one print or preview run: the print dialog with the page
// range, the page being printed, the rectangle to draw in and the caller's own data.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CommonDialogs.h"

#include <memory>

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo() = default;
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    // 0xFFFF while the page count is not known: printing goes on until m_bContinuePrinting is FALSE.
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return static_cast<UINT>(m_pPD->GetFromPage()); }
    UINT GetToPage() const { return static_cast<UINT>(m_pPD->GetToPage()); }

    // The dialog the print run asks with; owned here.
    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE; // print without asking
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc = "Page %u\nPages %u-%u\n";
    void* m_lpUserData = nullptr; // the view's own; the view deletes it in OnEndPrinting
    CRect m_rectDraw; // the printable area of the page, in logical units while a page prints
};

namespace vell {

// The preparation a view's OnPreparePrinting asks for: a preview or direct run takes the range as it
// is; otherwise the print dialog asks, with the current page preselected as the first. FALSE when
// the user cancels.
BOOL PreparePrinting(CPrintInfo* info);

} // namespace vell
