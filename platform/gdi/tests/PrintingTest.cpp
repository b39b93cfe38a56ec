// Printers by name, the print dialog that keeps the printer choice, DIB sections and metafiles
// written to files, with a recording device standing in for the toolkit's PDF printer.
#include "platform/gdi/Printer.h"

#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/ScriptedCommonDialogs.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A printer whose devices record what is drawn, with a page as wide as a 600-dpi letter page.
class RecordingPrinter {
public:
    // Installs a device factory for the life of this object and keeps the factory it replaced.
    // Each printer DC created meanwhile appends its request and a fresh recording device, and the
    // factory hands that device back.
    RecordingPrinter()
    {
        m_previous = vell::SetPrinterDeviceFactory([this](const vell::PrinterRequest& request) {
            requests.push_back(request);
            devices.push_back(std::make_shared<PrintingDevice>());
            return devices.back();
        });
    }
    // The installed factory captures this object, so the previous factory is put back before the
    // object goes.
    ~RecordingPrinter() { vell::SetPrinterDeviceFactory(std::move(m_previous)); }

    // Records the printing bracket as it records drawing.
    class PrintingDevice final : public vell::RecordingDevice {
    public:
        // The page is 4800 by 6000 device units, 8 by 10 inches at 600 dpi, and GetDeviceCaps
        // reports the 4800 as HORZRES.
        PrintingDevice() : RecordingDevice(CSize(4800, 6000)) {}
        int StartDoc(const char* name) override { return Bracket("StartDoc " + std::string(name ? name : "")); }
        int StartPage() override { return Bracket("StartPage"); }
        int EndPage() override { return Bracket("EndPage"); }
        int EndDoc() override { return Bracket("EndDoc"); }
        std::vector<std::string> bracket;

    private:
        // Each bracket call is logged by name and returns 1, a positive result that the printing
        // calls report as success.
        int Bracket(const std::string& call)
        {
            bracket.push_back(call);
            return 1;
        }
    };

    // Both vectors are filled in creation order, so back() gives the request and device of the
    // most recent printer DC.
    std::vector<vell::PrinterRequest> requests;
    std::vector<std::shared_ptr<PrintingDevice>> devices;

private:
    vell::PrinterDeviceFactory m_previous;
};

// Reads the device name out of a DEVNAMES block. The record is copied out of the locked memory,
// and the name lies at wDeviceOffset from the start of the block. A handle that cannot be locked
// gives an empty string.
CString DeviceOf(HGLOBAL names)
{
    const auto* block = static_cast<const BYTE*>(GlobalLock(names));
    if (!block)
        return {};
    DEVNAMES record;
    std::memcpy(&record, block, sizeof record);
    CString device(reinterpret_cast<const char*>(block + record.wDeviceOffset));
    GlobalUnlock(names);
    return device;
}

TEST(PrintingTest, PrinterDCsByNameWriteWhereTheyAreToldAndKeepNamesInsideTheSpoolFolder)
{
    RecordingPrinter printer;
    // Printer output without a named file goes below this folder. The old folder is put back at
    // the end of the test.
    const CString previousFolder = vell::SetPrinterSpoolFolder("/spool");
    struct Row {
        const char* device;
        const char* output;
        const char* expectedPath;
        // Only a named file keeps a printer of the desktop from printing.
        bool expectedNamed;
    };
    // As the rows show, an output that is null or empty becomes the device name plus .pdf in the
    // spool folder. Slashes, backslashes and a leading dot become underscores, so
    // "../../etc/passwd" turns into one file name inside the folder.
    const Row rows[] = {
        {"Office", "/tmp/out.pdf", "/tmp/out.pdf", true},
        {"Office", nullptr, "/spool/Office.pdf", false},
        {"../../etc/passwd", nullptr, "/spool/_._.._etc_passwd.pdf", false},
        {"Laser\\Room 2", "", "/spool/Laser_Room 2.pdf", false},
    };
    for (const Row& row : rows) {
        const HDC dc = CreateDC("PDF", row.device, row.output, nullptr);
        ASSERT_NE(dc, nullptr) << row.device;
        EXPECT_EQ(printer.requests.back().outputPath, CString(row.expectedPath)) << row.device;
        EXPECT_EQ(printer.requests.back().outputNamed, row.expectedNamed) << row.device;
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4800);
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_FALSE(DeleteDC(dc)) << "a deleted printer DC is refused";
    }
    // A printer DC needs a device name, so an empty or null one gives no DC.
    EXPECT_EQ(CreateDC("PDF", "", nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC("PDF", nullptr, nullptr, nullptr), nullptr);
    vell::SetPrinterSpoolFolder(previousFolder);
}

TEST(PrintingTest, PrintingBracketReachesThePrinterAndFailsElsewhere)
{
    RecordingPrinter printer;
    const HDC dc = CreateDC("PDF", "Office", "/tmp/unused.pdf", nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFO document;
    document.lpszDocName = "Report";
    EXPECT_GT(StartDoc(dc, &document), 0);
    EXPECT_GT(StartPage(dc), 0);
    BITMAPINFO info{};
    // This is a 2 x 2 24-bit image: rows of 6 bytes padded to 8, 16 bytes in all. StretchDIBits
    // reports the 2 scan lines it drew.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const std::vector<BYTE> bits(16, 0x80);
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 4800, 4800, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    // Drawing leaves no entry in the bracket log, only the four bracket calls in order, with the
    // document name taken from DOCINFO.
    EXPECT_EQ(printer.devices.back()->bracket,
              (std::vector<std::string>{"StartDoc Report", "StartPage", "EndPage", "EndDoc"}));
    EXPECT_TRUE(DeleteDC(dc));

    // A display DC does not print; a stale handle fails alike.
    const HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(StartDoc(display, &document), SP_ERROR);
    EXPECT_TRUE(DeleteDC(display));
    EXPECT_EQ(StartPage(display), SP_ERROR);
}

TEST(PrintingTest, PrintDialogKeepsThePrinterChoiceAndReturnsItsDC)
{
    RecordingPrinter printer;
    // The scripted dialogs answer each print dialog with the queued printer and output file, and
    // record the request each run was shown.
    vell::ScriptedCommonDialogs dialogs;
    PRINTDLG record;
    record.Flags = PD_PRINTSETUP;
    dialogs.AnswerPrint("Office", "/tmp/office.pdf");
    ASSERT_TRUE(PrintDlg(&record));
    EXPECT_EQ(record.hDC, nullptr) << "set-up asks for no DC";
    EXPECT_EQ(DeviceOf(record.hDevNames), CString("Office"));

    // The next run offers the printer chosen before and hands out a DC writing where it was told.
    record.Flags = PD_RETURNDC;
    dialogs.AnswerPrint("Office", "/tmp/office-2.pdf");
    ASSERT_TRUE(PrintDlg(&record));
    ASSERT_EQ(dialogs.PrintRequests().size(), 2u);
    // The first run was offered no printer. The second was offered the one the first run stored in
    // hDevNames.
    EXPECT_EQ(dialogs.PrintRequests()[0].printerName, CString());
    EXPECT_EQ(dialogs.PrintRequests()[1].printerName, CString("Office"));
    ASSERT_NE(record.hDC, nullptr);
    EXPECT_EQ(printer.requests.back().device, CString("Office"));
    EXPECT_EQ(printer.requests.back().outputPath, CString("/tmp/office-2.pdf"));
    EXPECT_TRUE(DeleteDC(record.hDC));
    // A printer opened by name alone goes to the file last chosen for it.
    EXPECT_EQ(vell::PrinterOutputPath("Office"), CString("/tmp/office-2.pdf"));
    const HDC byName = CreateDC("PDF", "Office", nullptr, nullptr);
    // The dialog stored a file for Office, so a null output path now counts as a named output,
    // unlike the spool path in the earlier test.
    EXPECT_TRUE(printer.requests.back().outputNamed);
    EXPECT_TRUE(DeleteDC(byName));

    // Cancelling leaves the record as it was.
    const HGLOBAL kept = record.hDevNames;
    // hDC is cleared so the check after cancelling shows that the cancelled dialog set none.
    record.hDC = nullptr;
    dialogs.CancelPrint();
    EXPECT_FALSE(PrintDlg(&record));
    EXPECT_EQ(record.hDevNames, kept);
    EXPECT_EQ(record.hDC, nullptr);
    // The caller frees the names block the dialogs left in the record.
    GlobalFree(record.hDevNames);
    // A null record is refused.
    EXPECT_FALSE(PrintDlg(nullptr));
}

TEST(PrintingTest, DibSectionRowsShowWhatWasDrawnAfterTheFlush)
{
    BITMAPINFO info{};
    // A positive height means bottom-up rows. Three pixels of 3 bytes make 9 bytes, padded to a
    // multiple of 4, so each row takes 12 bytes and both rows take 24.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    BITMAP description{};
    ASSERT_EQ(GetObject(section, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmWidth, 3);
    EXPECT_EQ(description.bmHeight, 2);
    EXPECT_EQ(description.bmBitsPixel, 24);
    EXPECT_EQ(description.bmBits, bits);

    // The top row red, the bottom row blue: bottom-up rows of 9 bytes padded to 12.
    std::vector<vell::Pixel>& pixels = vell::BitmapOf(section)->pixels.Pixels();
    std::fill(pixels.begin(), pixels.begin() + 3, vell::ColorToPixel(RGB(255, 0, 0)));
    std::fill(pixels.begin() + 3, pixels.end(), vell::ColorToPixel(RGB(0, 0, 255)));
    EXPECT_TRUE(GdiFlush());
    // The first memory row is the bottom, blue row, stored blue, green, red, so blue reads 255, 0,
    // 0. The second memory row is the red top row.
    const std::vector<BYTE> row0 = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0};
    const std::vector<BYTE> row1 = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    const auto* bytes = static_cast<const BYTE*>(bits);
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 12), row0);
    EXPECT_EQ(std::vector<BYTE>(bytes + 12, bytes + 24), row1);

    // GetDIBits gives the same rows, from a chosen row on, and the image size with a null buffer.
    BITMAPINFO query = info;
    EXPECT_EQ(GetDIBits(nullptr, section, 0, 2, nullptr, &query, DIB_RGB_COLORS), 2);
    EXPECT_EQ(query.bmiHeader.biSizeImage, 24u);
    std::vector<BYTE> read(24, 0xEE);
    EXPECT_EQ(GetDIBits(nullptr, section, 1, 5, read.data(), &query, DIB_RGB_COLORS), 1);
    EXPECT_EQ(std::vector<BYTE>(read.begin(), read.begin() + 12), row1);
    // A header with no bit count is filled in from the bitmap.
    BITMAPINFO described{};
    described.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    EXPECT_EQ(GetDIBits(nullptr, section, 0, 2, nullptr, &described, DIB_RGB_COLORS), 2);
    EXPECT_EQ(described.bmiHeader.biWidth, 3);
    EXPECT_EQ(described.bmiHeader.biHeight, 2);
    EXPECT_EQ(described.bmiHeader.biBitCount, 24);
    EXPECT_EQ(described.bmiHeader.biSizeImage, 24u);
    EXPECT_TRUE(DeleteObject(section));
    EXPECT_TRUE(GdiFlush());
    // Once the section is deleted and flushed, reading it returns 0 lines.
    EXPECT_EQ(GetDIBits(nullptr, section, 0, 2, read.data(), &query, DIB_RGB_COLORS), 0);
    // An ordinary bitmap has no rows of the caller's.
    const HBITMAP plain = CreateBitmap(3, 2, 1, 24, nullptr);
    ASSERT_EQ(GetObject(plain, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmBits, nullptr);
    DeleteObject(plain);
}

TEST(PrintingTest, DibSectionsAndReadsRefuseWhatTheyCannotHold)
{
    struct Row {
        const char* name;
        LONG width;
        LONG height;
        WORD bitCount;
        DWORD compression;
    };
    // Each row describes a header that CreateDIBSection refuses. 100000 x 100000 pixels at 3 bytes
    // each is 30 billion bytes, and the least LONG height has a size, 2^31, that LONG cannot hold.
    const Row rows[] = {
        {"8-bit", 4, 4, 8, BI_RGB},
        {"bit fields", 4, 4, 32, BI_BITFIELDS},
        {"no width", 0, 4, 24, BI_RGB},
        {"no height", 4, 0, 24, BI_RGB},
        {"too large", 100000, 100000, 24, BI_RGB},
        {"largest height", 1, std::numeric_limits<LONG>::min(), 24, BI_RGB},
    };
    for (const Row& row : rows) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), row.width, row.height, 1, row.bitCount, row.compression, 0, 0, 0,
                          0, 0};
        // bits starts non-null, so the check below shows that a refusal clears it.
        void* bits = &info;
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << row.name;
        EXPECT_EQ(bits, nullptr) << row.name;
    }
    // A header that does not describe the bitmap reads nothing.
    const HBITMAP bitmap = vell::CreateBitmapFromPixels(vell::PixelBuffer(4, 4));
    BITMAPINFO other{};
    other.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<BYTE> read(64);
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 4, read.data(), &other, DIB_RGB_COLORS), 0);
    DeleteObject(bitmap);
}

TEST(PrintingTest, MetafileCopiedToAFileWritesItsBytes)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    CMetaFileDC dc;
    // The metafile is recorded in memory, with no reference DC, no file name and no bounds, and
    // closing it returns the handle.
    ASSERT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, "Picture"));
    dc.Rectangle(0, 0, 40, 30);
    const HENHMETAFILE metafile = dc.CloseEnhanced();
    const std::string path = (folder / "picture.emf").string();
    const HENHMETAFILE copy = CopyEnhMetaFile(metafile, path.c_str());
    ASSERT_NE(copy, nullptr);
    // The first call, with size 0 and a null buffer, returns the byte count. The second call fills
    // a buffer of that size.
    std::vector<BYTE> expected(GetEnhMetaFileBits(metafile, 0, nullptr));
    GetEnhMetaFileBits(metafile, static_cast<UINT>(expected.size()), expected.data());
    std::ifstream file(path, std::ios::binary);
    const std::vector<BYTE> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected);

    // A path into a folder that does not exist gives no copy.
    EXPECT_EQ(CopyEnhMetaFile(metafile, (folder / "missing" / "picture.emf").string().c_str()), nullptr);
    // The copy and the original are separate handles, and each is deleted on its own.
    EXPECT_TRUE(DeleteEnhMetaFile(copy));
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
}

} // namespace
