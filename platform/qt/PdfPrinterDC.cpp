// The platform's printer: printer DCs made by name (CreateDC, PrintDlg) write their document into a
// PDF file. Installed as the drawing layer's printer maker when this library loads.
#include "platform/gdi/Printer.h"
#include "platform/qt/ToolkitDC.h"

#include <QPdfWriter>
#include <QString>

#include <memory>

namespace {

// Made before the device that draws on it and gone after it, so the device's painter ends first.
struct PdfWriterHolder {
    explicit PdfWriterHolder(const QString& path) : writer(std::make_unique<QPdfWriter>(path))
    {
        writer->setResolution(300);
    }
    std::unique_ptr<QPdfWriter> writer;
};

class PdfPrinterDevice final : private PdfWriterHolder, public vell::ToolkitDevice {
public:
    explicit PdfPrinterDevice(const QString& path) : PdfWriterHolder(path), ToolkitDevice(writer.get()) {}

    int StartDoc(const char* documentName) override
    {
        if (documentName)
            writer->setTitle(QString::fromUtf8(documentName));
        return ToolkitDevice::StartDoc(documentName);
    }
};

std::shared_ptr<vell::DeviceContext> MakePdfPrinter(const vell::PrinterRequest& request)
{
    return std::make_shared<PdfPrinterDevice>(QString::fromUtf8(request.outputPath.GetString()));
}

[[maybe_unused]] const bool kPdfPrinterInstalled = (vell::SetPrinterDeviceFactory(&MakePdfPrinter), true);

} // namespace
