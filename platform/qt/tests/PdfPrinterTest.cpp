// The platform's printers: DCs made by name, or by the print dialog, print on the desktop's printer
// of that name or write their document into PDF files.
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/ToolkitDC.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the whole file as bytes. A missing file gives an empty string, because the stream fails
// and no bytes are read.
std::string Contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Prints one page: a 2 x 2 picture stretched over the page's width, red on top, blue below.
void PrintSquares(HDC dc)
{
    DOCINFO document;
    document.lpszDocName = "Squares";
    ASSERT_GT(StartDoc(dc, &document), 0);
    ASSERT_GT(StartPage(dc), 0);
    BITMAPINFO info{};
    // Width 2 and positive height 2 make a bottom-up picture of 24 bits per pixel, uncompressed.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Bottom-up rows of 6 bytes padded to 8: blue, then red.
    const std::vector<BYTE> bits = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0};
    // The page's width is used as both the destination width and height, so each source pixel
    // becomes a square of width/2 on the page.
    const int width = GetDeviceCaps(dc, HORZRES);
    EXPECT_GT(StretchDIBits(dc, 0, 0, width, width, 0, 0, 2, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
}

TEST(PdfPrinterTest, PrinterDCByNameWritesAPdfIntoTheSpoolFolder)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    // Setting the folder returns the one set before, which is put back once the DC is deleted so
    // other tests keep their folder.
    const CString previous = vell::SetPrinterSpoolFolder(folder.Path().string().c_str());
    // No output file is given, so the document lands in the spool folder under the device's name
    // with a .pdf ending, as read back below.
    const HDC dc = CreateDC(vell::kPdfPrinterDriver, "Squares printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    PrintSquares(dc);
    EXPECT_TRUE(DeleteDC(dc));
    vell::SetPrinterSpoolFolder(previous);

    const std::string pdf = Contents(folder / "Squares printer.pdf");
    // A PDF file starts with "%PDF-", and one page object proves the page was written.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
    // Kept for a look at the page beside the other pictures of the run.
    std::ofstream("pdf-printer-squares.pdf", std::ios::binary) << pdf;
}

TEST(PdfPrinterTest, PrintDialogsDCWritesTheChosenFile)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    vell::ScriptedCommonDialogs dialogs;
    const std::string path = (folder / "chosen.pdf").string();
    // Scripts the dialog's answer, printer "Office" and the output path. PD_RETURNDC asks PrintDlg
    // to hand back a DC for that choice in hDC.
    dialogs.AnswerPrint("Office", path.c_str());
    PRINTDLG record;
    record.Flags = PD_RETURNDC;
    ASSERT_TRUE(PrintDlg(&record));
    ASSERT_NE(record.hDC, nullptr);
    PrintSquares(record.hDC);
    EXPECT_TRUE(DeleteDC(record.hDC));
    GlobalFree(record.hDevNames);
    EXPECT_EQ(Contents(path).substr(0, 5), "%PDF-");
}

TEST(PdfPrinterTest, DesktopPrinterByNamePrintsThereNotIntoAFile)
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // Without a desktop printer there is nothing to print to, so the test is skipped rather than
    // failed.
    if (printers.isEmpty())
        GTEST_SKIP() << "the desktop lists no printer (QPrinterInfo::availablePrinterNames() is empty)";
    const vell::test::TemporaryDirectory folder("vell-platform");
    const CString previous = vell::SetPrinterSpoolFolder(folder.Path().string().c_str());
    const QByteArray name = printers.first().toUtf8();
    // The name of a real desktop printer, given to the same driver, sends the job to that printer
    // instead of a file. That is why the spool folder must stay empty at the end.
    const HDC dc = CreateDC(vell::kPdfPrinterDriver, name.constData(), nullptr, nullptr);
    ASSERT_NE(dc, nullptr) << name.constData();
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DOCINFO document;
    document.lpszDocName = "Printer check";
    ASSERT_GT(StartDoc(dc, &document), 0) << name.constData();
    EXPECT_GT(StartPage(dc), 0);
    EXPECT_TRUE(CDC::FromHandle(dc)->Rectangle(100, 100, 400, 300));
    EXPECT_GT(EndPage(dc), 0);
    // Taken back from the printer's queue, so that the check costs no paper.
    const auto device = std::dynamic_pointer_cast<vell::ToolkitDevice>(vell::DeviceContext::FromHandle(dc));
    ASSERT_NE(device, nullptr);
    EXPECT_GT(device->AbortDoc(), 0);
    EXPECT_TRUE(DeleteDC(dc));
    vell::SetPrinterSpoolFolder(previous);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(PdfPrinterTest, DocumentAbortedOrNeverEndedLeavesTheChosenFileAsItWas)
{
    const vell::test::TemporaryDirectory folder("vell-platform");
    const std::filesystem::path path = folder / "chosen.pdf";
    // Runs twice: once aborting the document, once deleting the DC without EndDoc. In both runs
    // the file given as output already holds "previous".
    for (const bool aborted : {true, false}) {
        SCOPED_TRACE(aborted ? "aborted" : "deleted without EndDoc");
        std::ofstream(path) << "previous";
        const HDC dc = CreateDC(vell::kPdfPrinterDriver, "Squares printer", path.string().c_str(), nullptr);
        ASSERT_NE(dc, nullptr);
        DOCINFO document;
        document.lpszDocName = "Squares";
        ASSERT_GT(StartDoc(dc, &document), 0);
        ASSERT_GT(StartPage(dc), 0);
        EXPECT_TRUE(CDC::FromHandle(dc)->Rectangle(100, 100, 400, 300));
        EXPECT_GT(EndPage(dc), 0);
        if (aborted) {
            const auto device = std::dynamic_pointer_cast<vell::ToolkitDevice>(vell::DeviceContext::FromHandle(dc));
            ASSERT_NE(device, nullptr);
            EXPECT_GT(device->AbortDoc(), 0);
        }
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(Contents(path), "previous");
        // Exactly one entry, the old file itself, so no partly written document is left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), std::filesystem::directory_iterator()),
                  1);
    }
}

} // namespace
