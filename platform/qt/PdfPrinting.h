// Printing to a PDF file, the printer every machine has: the page loop of a view's print run over a
// QPdfWriter. The view draws each page through a DC on the painter it is given.
#pragma once

#include "platform/base/CString.h"

#include <functional>

class CPrintInfo;
class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace vell {

struct PdfPageSetup {
    bool landscape = false;
    int dotsPerInch = 300;
};

using PreparePageFunction = std::function<void(CPrintInfo&)>;
using PrintPageFunction = std::function<void(QPainter&, CPrintInfo&)>;

// Prints the pages info names into a new PDF at path: from its first page to its last, or, when the
// count is not known, until preparePage (the view's OnPrepareDC, may be empty) clears
// m_bContinuePrinting; that page is then not begun. Before each page m_nCurPage is that page and
// m_rectDraw the page in device pixels. FALSE when the file cannot be written or no page was printed.
BOOL PrintToPdf(const CString& path, CPrintInfo& info, const PreparePageFunction& preparePage,
                const PrintPageFunction& printPage, const PdfPageSetup& setup = {});

// Shows a modal print preview over parent; render draws every page on the device it is given, and
// runs again whenever the preview needs the pages anew (its page setup changed).
using RenderPagesFunction = std::function<void(QPagedPaintDevice&)>;
void RunPrintPreview(QWidget* parent, const CString& title, const RenderPagesFunction& render);

} // namespace vell
