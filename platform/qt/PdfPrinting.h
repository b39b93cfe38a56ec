// Printing: a print run goes to the PDF file the print dialog names, the printer every machine has,
// or to a printer of the desktop. The page loop of a view's print run draws each page through a DC
// on the painter it is given.
#pragma once

#include "platform/base/CString.h"

#include <functional>
#include <memory>

class CPrintInfo;
struct HDC__;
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

inline constexpr int kPrintDotsPerInch = 300;

// The pages of a print run at dotsPerInch: a PDF writer for the named file, else the desktop
// printer. The PDF is written beside that file and takes its place only in FinishPrintPages, so a
// run that fails or stops half way leaves the file as it was. Null when the destination names
// neither a file nor a printer the desktop has, or when nothing can be written beside the file;
// `why` then names the file and the cause.
std::unique_ptr<QPagedPaintDevice> OpenPrintPages(const PrintDestination& destination,
                                                  int dotsPerInch = kPrintDotsPerInch, CString* why = nullptr);
// Completes a print run once the painter on pages has ended: a PDF replaces the file it was named
// for when every byte of it was written. Otherwise false, with the file as it was, nothing left
// beside it and `why` naming the file and the cause. Always true for a printer.
bool FinishPrintPages(QPagedPaintDevice& pages, CString* why = nullptr);
// Why the document of a printer DC (CreateDC, PrintDlg) did not reach its file once EndDoc failed:
// the file and the system's cause; empty when that is not known.
CString PrintFailureOf(HDC__* printer);
// Gives the document its title: the PDF's title, or the job's name in the printer's queue.
void NamePrintDocument(QPagedPaintDevice& pages, const CString& title);

struct PdfPageSetup {
    bool landscape = false;
    int dotsPerInch = kPrintDotsPerInch;
};

using PreparePageFunction = std::function<void(CPrintInfo&)>;
using PrintPageFunction = std::function<void(QPainter&, CPrintInfo&)>;

// Prints the pages info names to destination: from its first page to its last, or, when the count
// is not known, until preparePage (the view's OnPrepareDC, may be empty) clears m_bContinuePrinting;
// that page is then not begun. Before each page m_nCurPage is that page and m_rectDraw the page in
// device pixels. A PDF file gets A4 pages without margins; a printer keeps its own paper. FALSE
// when the destination cannot be opened, no page was printed or the file could not be written
// (`why` then names the file and the cause).
BOOL PrintPages(const PrintDestination& destination, CPrintInfo& info, const PreparePageFunction& preparePage,
                const PrintPageFunction& printPage, const PdfPageSetup& setup = {}, CString* why = nullptr);

// Shows a modal print preview over parent; render draws every page on the device it is given, and
// runs again whenever the preview needs the pages anew (its page setup changed).
using RenderPagesFunction = std::function<void(QPagedPaintDevice&)>;
void RunPrintPreview(QWidget* parent, const CString& title, const RenderPagesFunction& render);

} // namespace vell
