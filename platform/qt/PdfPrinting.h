// Printing: a print run goes to the PDF file the print dialog names, the printer every machine has,
// or to a printer of the desktop. The page loop of a view's print run draws each page through a DC
// on the painter it is given.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <memory>

class CPrintInfo;
class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace vell {

// Where a print run goes, as a print dialog answered: the PDF file it names, else the desktop's
// printer of that name.
struct PrintDestination {
    CString printerName;
    CString outputPath;
};

// Whether the desktop lists a printer of that name (through the toolkit's print support, which
// reaches the print server).
bool IsDesktopPrinter(const CString& name);

// The pages of a print run at dotsPerInch: a PDF writer over the named file, else the desktop
// printer. Null when the destination names neither a file nor a printer the desktop has.
std::unique_ptr<QPagedPaintDevice> OpenPrintPages(const PrintDestination& destination, int dotsPerInch = 300);
// Gives the document its title: the PDF's title, or the job's name in the printer's queue.
void NamePrintDocument(QPagedPaintDevice& pages, const CString& title);

struct PdfPageSetup {
    bool landscape = false;
    int dotsPerInch = 300;
};

using PreparePageFunction = std::function<void(CPrintInfo&)>;
using PrintPageFunction = std::function<void(QPainter&, CPrintInfo&)>;

// Prints the pages info names to destination: from its first page to its last, or, when the count
// is not known, until preparePage (the view's OnPrepareDC, may be empty) clears m_bContinuePrinting;
// that page is then not begun. Before each page m_nCurPage is that page and m_rectDraw the page in
// device pixels. A PDF file gets A4 pages without margins; a printer keeps its own paper. FALSE
// when the destination cannot be opened or no page was printed.
BOOL PrintPages(const PrintDestination& destination, CPrintInfo& info, const PreparePageFunction& preparePage,
                const PrintPageFunction& printPage, const PdfPageSetup& setup = {});

// Shows a modal print preview over parent; render draws every page on the device it is given, and
// runs again whenever the preview needs the pages anew (its page setup changed).
using RenderPagesFunction = std::function<void(QPagedPaintDevice&)>;
void RunPrintPreview(QWidget* parent, const CString& title, const RenderPagesFunction& render);

} // namespace vell
