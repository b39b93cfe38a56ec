/*
 * Opens the pages a print run draws on: either a PDF written into a file beside the target and
 * moved over it only when whole, or a named desktop printer. PrintPages opens the device through
 * OpenPrintPages, draws each page with the caller's functions and finishes through
 * FinishPrintPages, which commits the PDF or gives the reason it could not. AsideTarget comes
 * before QPdfWriter among PdfFilePages' bases, so the file and its device exist before the writer
 * and outlive it.
 */
#include "platform/qt/PdfPrinting.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/AsideFile.h"
#include "platform/gdi/CPrintInfo.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/QtText.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <unistd.h>

#include <cerrno>
#include <string>

namespace vell {

namespace {

// Hands the PDF writer's bytes to the file beside the target. The writer does not look at what its
// writes answer, so the first failure is kept here for the end of the run.
class AsideFileDevice final : public QIODevice {
public:
    explicit AsideFileDevice(AsideFile& file) : m_file(file) {}

    int Error() const { return m_error; }

    bool seek(qint64 position) override
    {
        // A failure sticks: once m_error is set, every later seek fails without touching the file.
        if (m_error == 0 && ::lseek(m_file.Descriptor(), static_cast<off_t>(position), SEEK_SET) < 0)
            m_error = errno;
        return m_error == 0 && QIODevice::seek(position);
    }

protected:
    // The device only writes, so every read fails.
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* bytes, qint64 size) override
    {
        if (m_error != 0)
            return -1;
        if (!m_file.Write(bytes, static_cast<std::size_t>(size))) {
            // A failed write that left errno at 0 still records EIO, so Error() is nonzero and
            // Finish abandons the file.
            m_error = errno != 0 ? errno : EIO;
            return -1;
        }
        return size;
    }

private:
    AsideFile& m_file;
    int m_error = 0;
};

// Made before the writer that writes into it and gone after it.
struct AsideTarget {
    explicit AsideTarget(std::string path) : target(std::move(path))
    {
        // Each step runs only if the one before succeeded; a nonzero openError leaves the device
        // closed and is reported by OpenError.
        openError = TargetRefusal(target);
        if (openError == 0 && !file.Reserve(target))
            openError = errno;
        // Unbuffered, so each write goes straight to writeData and a failure is kept as it
        // happens.
        if (openError == 0)
            device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    std::string target;
    AsideFile file;
    AsideFileDevice device{file};
    int openError = 0;
};

// A PDF writer whose file replaces the target only when finished whole; until then, and for good
// when it is destroyed unfinished, the target is as it was.
class PdfFilePages final : private AsideTarget, public QPdfWriter {
public:
    // AsideTarget is built first, so the device already exists when the writer takes its address.
    explicit PdfFilePages(std::string target) : AsideTarget(std::move(target)), QPdfWriter(&device) {}

    int OpenError() const { return openError; }

    bool Finish(CString* why)
    {
        // The document is whole only once its painter has ended.
        if (paintingActive() || !file.IsReserved())
            return false;
        // A write error recorded during the run wins over the commit's own, and the file is
        // committed only when no write failed.
        int error = device.Error();
        device.close();
        if (error == 0 && !file.Commit(AsideFile::Permissions::KeepTarget))
            error = errno;
        if (error == 0)
            return true;
        // On any failure the aside file is dropped, leaving the target as it was.
        file.Abandon();
        if (why)
            *why = FileWriteError(target, error)->GetErrorMessage();
        return false;
    }
};

} // namespace

bool IsDesktopPrinter(const CString& name)
{
    // An empty name is never a desktop printer, and a name Qt does not know gives null printer
    // info.
    return !name.IsEmpty() && !QPrinterInfo::printerInfo(ToQString(name)).isNull();
}

std::unique_ptr<QPagedPaintDevice> OpenPrintPages(const PrintDestination& destination, int dotsPerInch, CString* why)
{
    // An output path takes precedence over a printer name.
    if (!destination.outputPath.IsEmpty()) {
        auto writer = std::make_unique<PdfFilePages>(destination.outputPath.str());
        if (const int error = writer->OpenError()) {
            if (why)
                *why = FileWriteError(destination.outputPath.str(), error)->GetErrorMessage();
            return nullptr;
        }
        writer->setResolution(dotsPerInch);
        return writer;
    }
    // An unknown printer gives null and leaves `why` untouched.
    if (!IsDesktopPrinter(destination.printerName))
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(ToQString(destination.printerName));
    printer->setResolution(dotsPerInch);
    return printer;
}

bool FinishPrintPages(QPagedPaintDevice& pages, CString* why)
{
    // A printer has nothing to commit, so it counts as finished.
    auto* file = dynamic_cast<PdfFilePages*>(&pages);
    return file == nullptr || file->Finish(why);
}

void NamePrintDocument(QPagedPaintDevice& pages, const CString& title)
{
    if (auto* writer = dynamic_cast<QPdfWriter*>(&pages))
        writer->setTitle(ToQString(title));
    else if (auto* printer = dynamic_cast<QPrinter*>(&pages))
        printer->setDocName(ToQString(title));
}

BOOL PrintPages(const PrintDestination& destination, CPrintInfo& info, const PreparePageFunction& preparePage,
                const PrintPageFunction& printPage, const PdfPageSetup& setup, CString* why)
{
    const std::unique_ptr<QPagedPaintDevice> pages = OpenPrintPages(destination, setup.dotsPerInch, why);
    if (!pages)
        return FALSE;
    // Only the PDF gets A4 and zero margins; a printer keeps its own page setup, while orientation
    // applies to both.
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
    // From page 2 to 4, pages 2, 3 and 4 are drawn, with newPage before 3 and 4 only. When first
    // is greater than last, nothing is printed and the result is FALSE.
    for (UINT page = first; page <= last; ++page) {
        info.m_nCurPage = page;
        // The draw rectangle is reset to the whole device for each page, so changes made by
        // preparePage do not carry over to the next.
        info.m_rectDraw = CRect(0, 0, pages->width(), pages->height());
        if (preparePage)
            preparePage(info);
        // preparePage can end the run by clearing m_bContinuePrinting. A failed newPage also ends
        // it.
        if (!info.m_bContinuePrinting || (printed > 0 && !pages->newPage()))
            break;
        // Saving and restoring keeps one page's painter state out of the next.
        painter.save();
        printPage(painter, info);
        painter.restore();
        ++printed;
    }
    // The painter must end first, because Finish refuses while painting is active.
    painter.end();
    return printed > 0 && FinishPrintPages(*pages, why) ? TRUE : FALSE;
}

void RunPrintPreview(QWidget* parent, const CString& title, const RenderPagesFunction& render)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(ToQString(title));
    // render draws into the preview's printer whenever the dialog asks for its pages.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&render](QPrinter* pages) { render(*pages); });
    ModalLoopScope loopScope;
    preview.exec();
}

} // namespace vell
