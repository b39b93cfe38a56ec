// Printers by name. A printer is the desktop's printer of that name, or one that writes each
// document into a PDF file; the drawing layer keeps the names and where their files go, and the
// toolkit layer, which knows the desktop's printers and can write PDF, makes the devices
// (SetPrinterDeviceFactory) when it loads. CreateDC (DisplayDC.h) makes a
// printer DC for any driver but "DISPLAY"; DeleteDC ends it and closes its file.
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <memory>

namespace vell {
class DeviceContext;
}

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCSTR lpszDocName = nullptr;
};

// The printing bracket by handle: a positive value on success, SP_ERROR for a stale handle, a
// device that does not print, or a call out of order.
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);

namespace vell {

// What the driver name of the platform's printer is; the print dialog hands it out.
inline constexpr const char* kPdfPrinterDriver = "PDF";

struct PrinterRequest {
    CString device;
    // The file the document goes into.
    CString outputPath;
    // Whether the caller or a print dialog named that file; otherwise the file is the spool
    // folder's, for a printer the desktop does not have.
    bool outputNamed = false;
};
using PrinterDeviceFactory = std::function<std::shared_ptr<DeviceContext>(const PrinterRequest&)>;
// Installs the maker of printer devices and answers the one it replaces; an empty one leaves
// printers without devices.
PrinterDeviceFactory SetPrinterDeviceFactory(PrinterDeviceFactory factory);

// The device of printer `device` writing into `output`, or, when that is null or empty, printing on
// the desktop's printer of that name, or else writing into PrinterOutputPath(device). Null for an
// empty device name or without a factory.
std::shared_ptr<DeviceContext> CreatePrinterDevice(LPCSTR device, LPCSTR output);

// Where a printer's documents go when no output is named: the file last chosen for that printer in
// a print dialog, else "<device>.pdf" in the spool folder, the name kept to the characters a file
// name can take safely (so that no device name reaches outside the folder).
CString PrinterOutputPath(const CString& device);
void RememberPrinterOutput(const CString& device, const CString& path);
// The folder of printouts without a chosen file; empty (the default) is the current directory.
// Answers the folder it replaces.
CString SetPrinterSpoolFolder(const CString& folder);

} // namespace vell
