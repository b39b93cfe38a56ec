#include "platform/qt/PdfPrinting.h"

#include "platform/gdi/CPrintInfo.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/QtText.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace vell {

bool IsDesktopPrinter(const CString& name)
{
    return !name.IsEmpty() && !QPrinterInfo::printerInfo(ToQString(name)).isNull();
}

std::unique_ptr<QPagedPaintDevice> OpenPrintPages(const PrintDestination& destination, int dotsPerInch)
{
    if (!destination.outputPath.IsEmpty()) {
        auto writer = std::make_unique<QPdfWriter>(ToQString(destination.outputPath));
        writer->setResolution(dotsPerInch);
        return writer;
    }
    if (!IsDesktopPrinter(destination.printerName))
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(ToQString(destination.printerName));
    printer->setResolution(dotsPerInch);
    return printer;
}

void NamePrintDocument(QPagedPaintDevice& pages, const CString& title)
{
    if (auto* writer = dynamic_cast<QPdfWriter*>(&pages))
        writer->setTitle(ToQString(title));
    else if (auto* printer = dynamic_cast<QPrinter*>(&pages))
        printer->setDocName(ToQString(title));
}

BOOL PrintPages(const PrintDestination& destination, CPrintInfo& info, const PreparePageFunction& preparePage,
                const PrintPageFunction& printPage, const PdfPageSetup& setup)
{
    const std::unique_ptr<QPagedPaintDevice> pages = OpenPrintPages(destination, setup.dotsPerInch);
    if (!pages)
        return FALSE;
    if (!destination.outputPath.IsEmpty()) {
        pages->setPageSize(QPageSize(QPageSize::A4));
        pages->setPageMargins(QMarginsF(0, 0, 0, 0));
    }
    pages->setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(pages.get()))
        return FALSE;
    const UINT first = info.GetFromPage();
    const UINT last = info.GetToPage();
    int printed = 0;
    info.m_bContinuePrinting = TRUE;
    for (UINT page = first; page <= last; ++page) {
        info.m_nCurPage = page;
        info.m_rectDraw = CRect(0, 0, pages->width(), pages->height());
        if (preparePage)
            preparePage(info);
        if (!info.m_bContinuePrinting || (printed > 0 && !pages->newPage()))
            break;
        painter.save();
        printPage(painter, info);
        painter.restore();
        ++printed;
    }
    painter.end();
    return printed > 0 ? TRUE : FALSE;
}

void RunPrintPreview(QWidget* parent, const CString& title, const RenderPagesFunction& render)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(ToQString(title));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&render](QPrinter* pages) { render(*pages); });
    EndMouseCaptureForModalLoop();
    preview.exec();
}

} // namespace vell
