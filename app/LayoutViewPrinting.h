// Printing the layout sheet, to the PDF file or the desktop printer the print dialog chose, and its
// print preview: the page loop around the view's own print steps.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CPrintInfo;
class CVellich_DesignLayoutView;
class QPagedPaintDevice;
namespace vell {
struct PrintDestination;
}

class LayoutViewPrinting {
public:
    explicit LayoutViewPrinting(CVellich_DesignLayoutView& view) : m_view(view) {}
    LayoutViewPrinting(const LayoutViewPrinting&) = delete;
    LayoutViewPrinting& operator=(const LayoutViewPrinting&) = delete;

    // FALSE (reported by Print) when the printout cannot be written; `why` then names the file and
    // the cause when a file was at fault.
    BOOL PrintTo(const vell::PrintDestination& destination, CPrintInfo& info, CString* why = nullptr);
    // The print run's page loop on any paged device: FALSE when no page was printed.
    BOOL PrintPages(QPagedPaintDevice& pages, CPrintInfo& info);
    // Print and Print Direct (nID ID_FILE_PRINT_DIRECT: no print dialog).
    void Print(UINT nID);
    void Preview();
    // The preview is over: the main window leaves preview mode and lays itself out again.
    void EndPreview();

private:
    CVellich_DesignLayoutView& m_view;
};
