#include "platform/qt/PdfPrinting.h"

#include "platform/gdi/CPrintInfo.h"
#include "platform/qt/QtText.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vell {

BOOL PrintToPdf(const CString& path, CPrintInfo& info, const PreparePageFunction& preparePage,
                const PrintPageFunction& printPage, const PdfPageSetup& setup)
{
    QPdfWriter writer(ToQString(path));
    writer.setResolution(setup.dotsPerInch);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return FALSE;
    const UINT first = info.GetFromPage();
    const UINT last = info.GetToPage();
    int printed = 0;
    info.m_bContinuePrinting = TRUE;
    for (UINT page = first; page <= last; ++page) {
        info.m_nCurPage = page;
        info.m_rectDraw = CRect(0, 0, writer.width(), writer.height());
        if (preparePage)
            preparePage(info);
        if (!info.m_bContinuePrinting || (printed > 0 && !writer.newPage()))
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
    preview.exec();
}

} // namespace vell
