// The platform's printers: printer DCs made by name (CreateDC, PrintDlg) print on the desktop's
// printer of that name, or write their document into a PDF file. Installed as the drawing layer's
// printer maker when this library loads.
#include "platform/gdi/Printer.h"
#include "platform/qt/PdfPrinting.h"
#include "platform/qt/ToolkitDC.h"

#include <QPagedPaintDevice>

#include <memory>

namespace {

// Made before the device that draws on it and gone after it, so the device's painter ends first.
struct PagesHolder {
    explicit PagesHolder(std::unique_ptr<QPagedPaintDevice> device) : pages(std::move(device)) {}
    std::unique_ptr<QPagedPaintDevice> pages;
};

class PrinterDevice final : private PagesHolder, public vell::ToolkitDevice {
public:
    explicit PrinterDevice(std::unique_ptr<QPagedPaintDevice> device)
        : PagesHolder(std::move(device)), ToolkitDevice(pages.get())
    {
    }

    int StartDoc(const char* documentName) override
    {
        if (documentName)
            vell::NamePrintDocument(*pages, documentName);
        return ToolkitDevice::StartDoc(documentName);
    }

    // A PDF takes its file's place only at the end of a whole document; one aborted or never ended
    // leaves the file as it was.
    int EndDoc() override
    {
        const int ended = ToolkitDevice::EndDoc();
        return ended > 0 && vell::FinishPrintPages(*pages, &m_why) ? ended : SP_ERROR;
    }

    const CString& Failure() const { return m_why; }

private:
    CString m_why;
};

// A file named by the caller or a print dialog is written; otherwise the desktop's printer of that
// name prints, and a name the desktop does not know writes into its spool folder's file.
vell::PrintDestination DestinationOf(const vell::PrinterRequest& request)
{
    if (!request.outputNamed && vell::IsDesktopPrinter(request.device))
        return {request.device, {}};
    return {request.device, request.outputPath};
}

std::shared_ptr<vell::DeviceContext> MakePrinter(const vell::PrinterRequest& request)
{
    std::unique_ptr<QPagedPaintDevice> pages = vell::OpenPrintPages(DestinationOf(request));
    if (!pages)
        return nullptr;
    return std::make_shared<PrinterDevice>(std::move(pages));
}

[[maybe_unused]] const bool kPrinterInstalled = (vell::SetPrinterDeviceFactory(&MakePrinter), true);

} // namespace

namespace vell {

CString PrintFailureOf(HDC printer)
{
    const auto device = std::dynamic_pointer_cast<PrinterDevice>(DeviceContext::FromHandle(printer));
    return device ? device->Failure() : CString();
}

} // namespace vell
