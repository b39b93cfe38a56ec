// The control's view as a picture: bitmap and metafile files, the clipboard, printing (on a printer
// that records, and on the platform's PDF printer), IPrint and the design-mode picture.
#include "trivista/control/tests/EmbeddedControl.h"

#include "trivista/CExportFileDialog.h"
#include "trivista/control/ControlResources.h"

#include "platform/com/DispatchDriver.h"
#include "platform/com/Print.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/DisplayDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/base/testing/UnwritableTargets.h"
#include "trivista/control/ControlResources.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty vector, which the
// size checks after each read then catch.
std::vector<BYTE> FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Copies four bytes at the offset in the host's byte order. memcpy avoids an unaligned access.
// Nothing checks the bound, so callers assert the vector's size first.
DWORD DWordAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Does the same for a two-byte field.
WORD WordAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    WORD value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A printer whose devices record what is printed on them.
class RecordingPrinter {
public:
    // Besides the drawing calls the base class records, keeps the document calls in order. Each
    // device stands for one page of the printer.
    class Device final : public vell::RecordingDevice {
    public:
        // The page is four thirds as tall as it is wide: 4800 gives 6400, and 480 gives 640.
        explicit Device(int pageWidth) : RecordingDevice(CSize(pageWidth, pageWidth * 4 / 3)) {}
        // A null document name is noted as "StartDoc " with nothing after it.
        int StartDoc(const char* name) override { return Note(std::string("StartDoc ") + (name ? name : "")); }
        int StartPage() override { return Note("StartPage"); }
        int EndPage() override { return Note("EndPage"); }
        int EndDoc() override { return Note("EndDoc"); }
        // Holds the document calls as made. It stays empty when the control never started a
        // document.
        std::vector<std::string> bracket;

    private:
        // Returns 1, a positive value as GDI's document calls give on success, so the control goes
        // on through its print sequence.
        int Note(const std::string& call)
        {
            bracket.push_back(call);
            return 1;
        }
    };

    // Pages 4800 pixels wide, as a 600-dpi printer's; tests that do not measure the page print smaller.
    explicit RecordingPrinter(int pageWidth = 4800)
    {
        // Every printer DC request makes a new device and stores it, together with the requested
        // device name, at the same index. The factory this replaces is kept for the destructor.
        m_previous = vell::SetPrinterDeviceFactory([this, pageWidth](const vell::PrinterRequest& request) {
            devices.push_back(std::make_shared<Device>(pageWidth));
            names.push_back(request.device);
            return devices.back();
        });
    }
    // Restores the previous factory so that later tests do not print onto recording devices.
    ~RecordingPrinter() { vell::SetPrinterDeviceFactory(std::move(m_previous)); }

    // The printed rectangles: x, y, width and height of every StretchDIBits.
    std::vector<std::vector<long long>> Printed(std::size_t device) const
    {
        // Keeps the first four integers of each StretchDIBits call in call order. devices.at
        // throws when the index is past the last device made.
        std::vector<std::vector<long long>> rectangles;
        for (const vell::DrawCall& call : devices.at(device)->Calls()) {
            if (call.op == "StretchDIBits")
                rectangles.emplace_back(call.ints.begin(), call.ints.begin() + 4);
        }
        return rectangles;
    }
    // True when the control let go of the device: only this printer holds it.
    bool Released(std::size_t device) const { return devices.at(device).use_count() == 1; }

    // The devices are shared pointers, so Released can see through use_count whether the control
    // still holds one.
    std::vector<std::shared_ptr<Device>> devices;
    // Device names as requested, one per entry in devices and in the same order.
    std::vector<CString> names;

private:
    // The factory in force before this printer, put back on destruction.
    vell::PrinterDeviceFactory m_previous;
};

class PrintExportTest : public EmbeddedControlTest {
protected:
    // The fake engine mode is cleared before and after each test, so the "noexport" mode one test
    // sets cannot reach the others.
    void SetUp() override
    {
        EmbeddedControlTest::SetUp();
        ::unsetenv(kFakeEngineMode);
    }
    void TearDown() override
    {
        ::unsetenv(kFakeEngineMode);
        EmbeddedControlTest::TearDown();
    }

    // The recording engine's calls of one kind ("ExportBitmap", "ExportEMF") since the log was cleared.
    static std::vector<std::string> Exports(CUI_TrivistaCtrl* control, const std::string& kind)
    {
        // Matches by substring and keeps the log's order. For example, "ExportBitmap" picks up
        // both "2D ExportBitmap …" and "3D ExportBitmap …".
        std::vector<std::string> calls;
        for (const std::string& call : Log(control)->Calls()) {
            if (call.find(kind) != std::string::npos)
                calls.push_back(call);
        }
        return calls;
    }

    // One temporary directory for the files these tests write and read back.
    const vell::test::TemporaryDirectory m_folder{"vell-print-export"};
    // Answers the file and print dialogs the control opens, and records what each dialog was
    // asked.
    vell::ScriptedCommonDialogs m_dialogs;
};

TEST_F(PrintExportTest, BitmapFileHoldsTheRenderedViewWithItsHeaders)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    // View 0 is the one whose exports the recording engine logs with the "2D" prefix, unlike the
    // "3D" calls the other tests see.
    control->SwitchView(0);
    struct Row {
        const char* name;
        int preset;
        const char* width;
        const char* height;
        DWORD expectedWidth;
        DWORD expectedHeight;
        DWORD rowSize;
    };
    // Rows of 24-bit pixels are padded to a multiple of four bytes: 800 x 3 = 2400 needs no
    // padding, while 201 x 3 = 603 is padded to 604.
    const Row rows[] = {
        {"preset 800x600", 1, "", "", 800, 600, 2400},
        {"width 201 pads its rows", CExportFileDialog::kCustomPreset, "201", "100", 201, 100, 604},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Log(control)->Clear();
        const std::filesystem::path path = m_folder / "view.bmp";
        // The first row picks preset 1 and leaves the size fields empty; the second picks the
        // custom preset and types 201 by 100 into them.
        m_dialogs.AnswerFileWithSize(path.string().c_str(), row.preset, row.width, row.height);
        control->OnExportBMP();
        const std::vector<BYTE> bytes = FileBytes(path);
        // The file is 54 header bytes plus the padded rows. For example, 54 + 604 x 100 = 60454
        // bytes for the custom row.
        ASSERT_EQ(bytes.size(), 54u + row.rowSize * row.expectedHeight);
        EXPECT_EQ(WordAt(bytes, 0), 0x4D42);
        // The 32-bit field after the two-byte type holds the whole file's size, so it must match
        // what was read.
        EXPECT_EQ(DWordAt(bytes, 2), bytes.size());
        // These are the remaining file and info header fields at their offsets: pixel data offset,
        // header size, width, height, planes, bits per pixel, compression, image size, both
        // resolutions, and the two colour counts.
        EXPECT_EQ((std::vector<DWORD>{DWordAt(bytes, 10), DWordAt(bytes, 14), DWordAt(bytes, 18), DWordAt(bytes, 22),
                                      WordAt(bytes, 26), WordAt(bytes, 28), DWordAt(bytes, 30), DWordAt(bytes, 34),
                                      DWordAt(bytes, 38), DWordAt(bytes, 42), DWordAt(bytes, 46), DWordAt(bytes, 50)}),
                  (std::vector<DWORD>{54, 40, row.expectedWidth, row.expectedHeight, 1, 24, 0, 0, 2834, 2834, 0, 0}));
        // The recording engine's grey, blue first, and the padding zero.
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 54, bytes.begin() + 57), (std::vector<BYTE>{0x80, 0x80, 0x80}));
        // The last byte of the first row is padding, and so zero, only when the row was padded
        // (604). Otherwise it is still part of a grey pixel.
        EXPECT_EQ(bytes[54 + row.rowSize - 1], row.rowSize == 604 ? 0 : 0x80);
        // The engine logs height before width, so the 800 x 600 preset gives "600 800". A second
        // call with -1 and zero sizes follows each export.
        const std::string size = std::to_string(row.expectedHeight) + " " + std::to_string(row.expectedWidth);
        EXPECT_EQ(Exports(control, "ExportBitmap"),
                  (std::vector<std::string>{"2D ExportBitmap 1 " + size, "2D ExportBitmap -1 0 0"}));
    }
    // m_boxes collects every message box shown during the test, so an empty list means the export
    // raised no message.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(PrintExportTest, EveryFileTheMenuWritesThatFailsNamesTheFileAndCauseAndLeavesNoCutFile)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    const vell::ComPtr<ITrivistaDataObject> data = DataObject("Plane", 12);
    // Hands the data object to the control through dispatch id 500, so the save commands have a
    // data set to write.
    vell::DispatchDriver(Dispatch(control), false).InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
    struct Writer {
        const char* name;
        const char* fileName;
        UINT command;
        // The fixed words before the file and the cause, when the command has them.
        const char* fixed;
    };
    const Writer writers[] = {
        {"Export to BMP", "view.bmp", ID_EXPORT_BMP, ""},
        {"Export to EMF", "view.emf", ID_EXPORT_EMF, ""},
        {"Save Palette", "colours.plt", ID_PALETTE_SAVE, ""},
        {"Save Data", "set.tvx", ID_SAVE_DATA, ""},
        {"Save Trivista", "graph.3do", CUI_TrivistaCtrl::ID_SAVE_GRAPH, ""},
    };
    for (const Writer& writer : writers) {
        // A fresh directory per writer keeps one command's unwritable targets from affecting the
        // next.
        const vell::test::TemporaryDirectory place("vell-trivista-targets");
        // Each target supplies a path, a kind, the cause the message must name, and whether it
        // stands for a full disk.
        for (const vell::test::UnwritableTarget& target : vell::test::MakeUnwritableTargets(place.Path(), writer.fileName)) {
            SCOPED_TRACE(std::string(writer.name) + ", " + target.kind);
            vell::ScriptedCommonDialogs dialogs;
            // The two export commands ask for a picture size along with the file, so they are
            // answered with preset 1; the others only ask for a file.
            if (writer.command == ID_EXPORT_BMP || writer.command == ID_EXPORT_EMF)
                dialogs.AnswerFileWithSize(target.path.c_str(), 1);
            else
                dialogs.AnswerFile(target.path.c_str());
            // The count before the command lets the check below demand exactly one new message
            // box.
            const std::size_t shown = m_boxes.Texts().size();
            {
                // The size limit exists only for full-disk targets. The inner block ends it before
                // the assertions run.
                std::optional<vell::test::ScopedFileSizeLimit> full;
                if (target.fullDisk)
                    full.emplace();
                control->SendMessage(WM_COMMAND, MAKEWPARAM(writer.command, 0), 0);
            }
            // Each command opens its file dialog exactly once, even when the write then fails.
            ASSERT_EQ(dialogs.FileRequests().size(), 1u);
            ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
            const std::string text = m_boxes.Texts().back().str();
            EXPECT_TRUE(text.starts_with(writer.fixed)) << text;
            EXPECT_NE(text.find(target.cause), std::string::npos) << text;
            // TargetLeftAlone returns an empty string when the target is as it was before the
            // command, so no partly written file remains.
            EXPECT_EQ(vell::test::TargetLeftAlone(target), "");
        }
    }
}

// Print into a PDF file that cannot be written: the user hears it, with the file and the cause where
// the file failed at its end (a full disk), and the file is left as it was.
TEST_F(PrintExportTest, APrintIntoAFileThatCannotBeWrittenIsSaid)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 300, 200));
    ASSERT_NE(control, nullptr);
    const vell::test::TemporaryDirectory place("vell-trivista-print");
    for (const vell::test::UnwritableTarget& target : vell::test::MakeUnwritableTargets(place.Path(), "view.pdf")) {
        SCOPED_TRACE(target.kind);
        vell::ScriptedCommonDialogs dialogs;
        // Chooses the PDF printer and has it print into the target's path.
        dialogs.AnswerPrint("PDF", target.path.c_str());
        const std::size_t shown = m_boxes.Texts().size();
        {
            std::optional<vell::test::ScopedFileSizeLimit> full;
            if (target.fullDisk)
                full.emplace();
            // The print runs as a menu command, not through a direct call, so the message must
            // come from the command's own path.
            control->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PRINT, 0), 0);
        }
        ASSERT_EQ(m_boxes.Texts().size(), shown + 1);
        const std::string text = m_boxes.Texts().back().str();
        EXPECT_TRUE(text.starts_with("The printout cannot be written.")) << text;
        // Only a full disk has to name its cause; for the other kinds just the opening sentence is
        // checked.
        if (target.fullDisk) {
            EXPECT_NE(text.find(target.cause), std::string::npos) << text;
        }
        EXPECT_EQ(vell::test::TargetLeftAlone(target), "");
    }
}

TEST_F(PrintExportTest, ClipboardHoldsTheViewAsItsOnlyFormat)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 300, 200));
    ASSERT_NE(control, nullptr);
    Log(control)->Clear();
    control->SendMessage(WM_COMMAND, MAKEWPARAM(ID_COPY_CLIPBOARD, 0), 0);
    // The clipboard picture is rendered at the control's own size, logged height first: 200 by
    // 300.
    EXPECT_EQ(Exports(control, "ExportBitmap"), (std::vector<std::string>{"3D ExportBitmap 1 200 300",
                                                                          "3D ExportBitmap -1 0 0"}));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The Qt clipboard holds a single image format, and its size matches the control.
    EXPECT_EQ(mime->formats(), QStringList{"application/x-qt-image"});
    EXPECT_EQ(qvariant_cast<QImage>(mime->imageData()).size(), QSize(300, 200));
    // Through the platform's clipboard calls the same content is offered as a bitmap, and no text
    // format appears.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(PrintExportTest, MetafileGoesToTheMetaFileNameWhateverTheDialogChose)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    const std::filesystem::path named = m_folder / "named.emf";
    const std::filesystem::path chosen = m_folder / "chosen.emf";
    Log(control)->Clear();
    // Setting the name exports at once; the dialog still runs for the size.
    m_dialogs.AnswerFileWithSize(chosen.string().c_str(), 0);
    vell::DispatchDriver driver(Dispatch(control), false);
    // Dispatch id 536 takes the metafile name and exports at once; id 537 gives the name back.
    driver.InvokeHelper<void>(536, DISPATCH_METHOD, CString(named.string().c_str()));
    EXPECT_EQ(driver.InvokeHelper<CString>(537, DISPATCH_METHOD), CString(named.string().c_str()));
    // Setting the name still ran the file dialog once, for the size.
    EXPECT_EQ(m_dialogs.FileRequests().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    const std::vector<BYTE> bytes = FileBytes(named);
    ASSERT_GT(bytes.size(), 88u);
    EXPECT_EQ(DWordAt(bytes, 0), 1u) << "the header record comes first";
    EXPECT_EQ(DWordAt(bytes, 40), 0x464D4520u) << "\" EMF\"";
    EXPECT_EQ(Exports(control, "ExportEMF"),
              (std::vector<std::string>{"3D ExportEMF 1 530 650", "3D ExportEMF -1 0 0"}));

    // The command runs the dialog too and writes to the name again.
    std::filesystem::remove(named);
    // The Export EMF command also asks the dialog but writes to the name set earlier, so the
    // removed file reappears.
    m_dialogs.AnswerFileWithSize(chosen.string().c_str(), 0);
    control->SendMessage(WM_COMMAND, MAKEWPARAM(ID_EXPORT_EMF, 0), 0);
    EXPECT_TRUE(std::filesystem::exists(named));
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(PrintExportTest, PrintedPageKeepsTheViewsProportions)
{
    RecordingPrinter printer;
    struct Row {
        const char* name;
        CRect rect;
        std::string render;
        std::vector<long long> printed;
    };
    // The page is 4800 x 6400, and the view is scaled to fit it. A 400 x 300 view fits the width,
    // giving 4800 x 4800 x 300 / 400 = 3600 high. A 200 x 400 view would be 9600 high at full
    // width, so it fits the height instead: 6400 x 200 / 400 = 3200 wide. For 301 x 500, 6400 x
    // 301 / 500 = 3852.8 is cut to 3852.
    const std::vector<Row> rows = {
        {"landscape 400x300", CRect(0, 0, 400, 300), "3D ExportBitmap 1 3600 4800", {0, 0, 4800, 3600}},
        {"portrait 300x400", CRect(0, 0, 300, 400), "3D ExportBitmap 1 6400 4800", {0, 0, 4800, 6400}},
        // The page is 4800 x 6400: a taller control is scaled to the page's height, not past it.
        {"tall 200x400", CRect(0, 0, 200, 400), "3D ExportBitmap 1 6400 3200", {0, 0, 3200, 6400}},
        {"tall 301x500", CRect(0, 0, 301, 500), "3D ExportBitmap 1 6400 3852", {0, 0, 3852, 6400}},
    };
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const Row& row = rows[index];
        SCOPED_TRACE(row.name);
        CUI_TrivistaCtrl* control = Embed(row.rect);
        ASSERT_NE(control, nullptr);
        Log(control)->Clear();
        m_dialogs.AnswerPrint("Office");
        // Dispatch id 542 prints through the print dialog answered just above.
        vell::DispatchDriver(Dispatch(control), false).InvokeHelper<void>(542, DISPATCH_METHOD);
        // Each print makes exactly one new device, so this row's device is at the row's index.
        ASSERT_EQ(printer.devices.size(), index + 1);
        EXPECT_EQ(Exports(control, "ExportBitmap"), (std::vector<std::string>{row.render, "3D ExportBitmap -1 0 0"}));
        EXPECT_EQ(printer.devices[index]->bracket,
                  (std::vector<std::string>{"StartDoc Trivista", "StartPage", "EndPage", "EndDoc"}));
        EXPECT_EQ(printer.Printed(index), std::vector<std::vector<long long>>{row.printed});
        // After printing, only the recording printer still holds the device.
        EXPECT_TRUE(printer.Released(index));
        // Destroys this row's control before the next row embeds one of a different size.
        m_controls.back()->GetControlWnd()->DestroyWindow();
    }
}

TEST_F(PrintExportTest, PrintSetupsPrinterIsPreselectedByLaterPrints)
{
    RecordingPrinter printer(480);
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    // Without a set-up every print starts from a cleared record.
    m_dialogs.AnswerPrint("Office");
    control->Print();
    m_dialogs.AnswerPrint("Office");
    control->Print();
    m_dialogs.AnswerPrint("Plotter");
    // The set-up dialog carries PD_PRINTSETUP and makes no device. Only the chosen printer is
    // remembered, so later dialogs offer "Plotter".
    control->OnPrintSetup();
    EXPECT_TRUE(control->IsPrintSetupDone());
    m_dialogs.AnswerPrint("Plotter");
    control->Print();
    m_dialogs.AnswerPrint("Plotter");
    control->OnPrintSetup();
    const std::vector<vell::PrintDialogRequest> requests = m_dialogs.PrintRequests();
    ASSERT_EQ(requests.size(), 5u);
    std::vector<CString> offered;
    std::vector<DWORD> flags;
    for (const vell::PrintDialogRequest& request : requests) {
        offered.push_back(request.printerName);
        flags.push_back(request.flags);
    }
    EXPECT_EQ(offered, (std::vector<CString>{"", "", "", "Plotter", "Plotter"}));
    // The second set-up is asked with PD_RETURNDC, not PD_PRINTSETUP, so it gets a DC back. That
    // makes the fourth device, which draws nothing.
    EXPECT_EQ(flags, (std::vector<DWORD>{PD_RETURNDC, PD_RETURNDC, PD_PRINTSETUP, PD_RETURNDC, PD_RETURNDC}));
    // The print record keeps the control's structure size and the control's window as owner across
    // all these dialogs.
    EXPECT_EQ(control->PrintRecord().lStructSize, CUI_TrivistaCtrl::kPrintRecordSize);
    EXPECT_EQ(control->PrintRecord().hwndOwner, control->GetSafeHwnd());
    // Three prints printed; the DC the last set-up got back was let go at once.
    EXPECT_EQ(printer.names, (std::vector<CString>{"Office", "Office", "Plotter", "Plotter"}));
    // Every device, including the one from the last set-up, has been let go by the control.
    for (std::size_t device = 0; device < printer.devices.size(); ++device)
        EXPECT_TRUE(printer.Released(device)) << device;
    EXPECT_EQ(printer.Printed(3).size(), 0u);

    // A cancelled dialog prints nothing.
    m_dialogs.CancelPrint();
    // A cancelled print dialog makes no device, so the count stays at four.
    control->Print();
    EXPECT_EQ(printer.devices.size(), 4u);
}

TEST_F(PrintExportTest, WithoutAPictureNothingIsWrittenOrPrintedAndThePrinterIsLetGo)
{
    ::setenv(kFakeEngineMode, "noexport", 1);
    // The engine mode set above makes the exports yield no picture.
    RecordingPrinter printer(480);
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    const std::filesystem::path bmp = m_folder / "none.bmp";
    const std::filesystem::path emf = m_folder / "none.emf";
    m_dialogs.AnswerFileWithSize(bmp.string().c_str(), 0);
    control->OnExportBMP();
    m_dialogs.AnswerFileWithSize(emf.string().c_str(), 0);
    control->OnExportEMF();
    EXPECT_FALSE(std::filesystem::exists(bmp));
    EXPECT_FALSE(std::filesystem::exists(emf));
    // Each failed export shows the no-image text once and creates no file.
    EXPECT_EQ(m_boxes.Texts(), (std::vector<CString>{CUI_TrivistaCtrl::kNoImageText, CUI_TrivistaCtrl::kNoImageText}));
    // Dispatch id 538 returns a zero handle when there is no picture.
    EXPECT_EQ(vell::DispatchDriver(Dispatch(control), false).InvokeHelper<long>(538, DISPATCH_METHOD), 0);

    m_dialogs.AnswerPrint("Office");
    control->Print();
    ASSERT_EQ(printer.devices.size(), 1u);
    // The print dialog still made a device, but no document was started on it, and the control let
    // it go.
    EXPECT_TRUE(printer.devices[0]->bracket.empty());
    EXPECT_TRUE(printer.Released(0));
}

TEST_F(PrintExportTest, AControlWithoutWidthPrintsNothing)
{
    RecordingPrinter printer(480);
    // The control is zero pixels wide, so there is no view to scale onto the page.
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 0, 300));
    ASSERT_NE(control, nullptr);
    Log(control)->Clear();
    m_dialogs.AnswerPrint("Office");
    control->Print();
    ASSERT_EQ(printer.devices.size(), 1u);
    EXPECT_TRUE(printer.devices[0]->bracket.empty());
    // The engine is never asked to render, so the print stops before any export.
    EXPECT_TRUE(Exports(control, "ExportBitmap").empty());
    EXPECT_TRUE(printer.Released(0));
}

TEST_F(PrintExportTest, RetrieveBitmapHandsTheContainerABitmapItOwns)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    Log(control)->Clear();
    // Dispatch id 538 returns the bitmap handle as a long, which BitmapFromLong turns back into an
    // HBITMAP.
    const long handle = vell::DispatchDriver(Dispatch(control), false).InvokeHelper<long>(538, DISPATCH_METHOD);
    const HBITMAP bitmap = vell::handles::BitmapFromLong(handle);
    ASSERT_NE(bitmap, nullptr);
    // The engine logs zero sizes here, unlike the sized exports of the menu commands.
    EXPECT_EQ(Exports(control, "ExportBitmap"),
              (std::vector<std::string>{"3D ExportBitmap 1 0 0", "3D ExportBitmap -1 0 0"}));
    // DeleteObject succeeding shows that the handle is a live bitmap the control no longer needs.
    EXPECT_TRUE(DeleteObject(bitmap)) << "the container owns it";
}

TEST_F(PrintExportTest, IPrintReportsOnePageAndChecksItsTargetDevice)
{
    RecordingPrinter printer(480);
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
    ASSERT_NE(control, nullptr);
    vell::ComPtr<IPrint> print;
    ASSERT_EQ(Dispatch(control)->QueryInterface(IID_IPrint, print.ReleaseAndGetVoidAddressOf()), S_OK);
    vell::ComPtr<IDispatch> back;
    // Querying back for IDispatch must give the same pointer as the control's own dispatch
    // interface.
    EXPECT_EQ(print->QueryInterface(IID_IDispatch, back.ReleaseAndGetVoidAddressOf()), S_OK);
    EXPECT_EQ(back.get(), Dispatch(control));

    LONG first = 0;
    LONG count = 0;
    EXPECT_EQ(print->GetPageInfo(&first, &count), S_OK);
    EXPECT_EQ(std::vector<LONG>({first, count}), std::vector<LONG>({1, 1}));
    // Null out-pointers are accepted.
    EXPECT_EQ(print->GetPageInfo(nullptr, nullptr), S_OK);
    // Setting a start page succeeds, yet the reported first page stays 1.
    EXPECT_EQ(print->SetInitialPageNum(7), S_OK);
    EXPECT_EQ(print->GetPageInfo(&first, nullptr), S_OK);
    EXPECT_EQ(first, 1);

    // A record of the header, then the driver name at 12 and the device name at 16.
    const auto record = [](DWORD size, WORD driver, WORD device, WORD devmode, const std::string& names) {
        // The buffer holds at least the stated size and the names, so a record that claims too
        // small a size still has readable names behind it.
        std::vector<BYTE> bytes(std::max<std::size_t>(size, 12 + names.size()));
        // The first twelve bytes of DVTARGETDEVICE are the size and four offsets: driver, device,
        // port (zero here) and devmode.
        DVTARGETDEVICE header{size, driver, device, 0, devmode, {0}};
        std::memcpy(bytes.data(), &header, 12);
        std::memcpy(bytes.data() + 12, names.data(), names.size());
        return bytes;
    };
    // The names start at 12: "PDF" and its terminator fill 12 to 15, and "Office" fills 16 to 22.
    // A size of 12 + 11 = 23 covers both names.
    const std::string names = std::string("PDF") + '\0' + "Office" + '\0';
    struct Row {
        const char* name;
        std::vector<BYTE> bytes;
        HRESULT expected;
    };
    // Each bad row breaks one rule. A size of 8 is below the 12-byte header. A size of 16 puts the
    // device name's start at the end. A size of 22 cuts off the terminator of "Office". An offset
    // of 4 points inside the header. A devmode at 40 lies past 23. A device offset of zero gives
    // E_FAIL instead.
    const std::vector<Row> rows = {
        {"valid", record(12 + 11, 12, 16, 0, names), S_OK},
        {"no driver name", record(12 + 11, 0, 16, 0, names), S_OK},
        {"size below the header", record(8, 12, 16, 0, names), E_INVALIDARG},
        {"device past the size", record(12 + 4, 12, 16, 0, names), E_INVALIDARG},
        {"device not ended inside", record(12 + 10, 12, 16, 0, names), E_INVALIDARG},
        {"name inside the header", record(12 + 11, 4, 16, 0, names), E_INVALIDARG},
        {"devmode past the size", record(12 + 11, 12, 16, 40, names), E_INVALIDARG},
        {"no device", record(12 + 11, 12, 0, 0, names), E_FAIL},
    };
    std::size_t printed = 0;
    for (const Row& row : rows) {
        std::vector<BYTE> bytes = row.bytes;
        auto* target = reinterpret_cast<DVTARGETDEVICE*>(bytes.data());
        // Print takes a pointer to the record pointer, which is why the address of target is
        // passed.
        EXPECT_EQ(print->Print(0, &target, nullptr, nullptr, nullptr, 1, nullptr, nullptr), row.expected) << row.name;
        if (row.expected == S_OK) {
            ASSERT_EQ(printer.devices.size(), ++printed) << row.name;
            // The printer is asked for the name at the device offset, so "Office" arrives even
            // when the driver offset is zero.
            EXPECT_EQ(printer.names.back(), CString("Office"));
            // Each accepted record prints one picture.
            EXPECT_EQ(printer.Printed(printed - 1).size(), 1u) << row.name;
            EXPECT_TRUE(printer.Released(printed - 1));
        }
    }
    EXPECT_EQ(printer.devices.size(), printed) << "refused records make no printer DC";
    DVTARGETDEVICE* none = nullptr;
    // Both a null record pointer and a null pointer to it are refused with E_POINTER.
    EXPECT_EQ(print->Print(0, &none, nullptr, nullptr, nullptr, 1, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(print->Print(0, nullptr, nullptr, nullptr, nullptr, 1, nullptr, nullptr), E_POINTER);
}

TEST_F(PrintExportTest, DesignPictureIsAGreyFrameWithTheControlsName)
{
    CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 200, 100));
    ASSERT_NE(control, nullptr);
    // The raw interface is released by hand once Draw has run.
    IVellControl* site = nullptr;
    ASSERT_EQ(Dispatch(control)->QueryInterface(IID_IVellControl, reinterpret_cast<void**>(&site)), S_OK);
    CMetaFileDC metafile;
    // The control draws its design-mode picture into an enhanced metafile, as a container would
    // ask.
    ASSERT_TRUE(metafile.CreateEnhanced(nullptr, nullptr, nullptr, "Design"));
    EXPECT_EQ(site->Draw(&metafile, CRect(0, 0, 200, 100)), S_OK);
    site->Release();
    const HENHMETAFILE picture = metafile.CloseEnhanced();
    ASSERT_NE(picture, nullptr);

    // Played as a container shows it, with the desktop's fonts.
    QImage image(200, 100, QImage::Format_RGB32);
    // Magenta marks any pixel the metafile never paints.
    image.fill(Qt::magenta);
    {
        // The scope ends the image DC before the image is saved and read.
        vell::ToolkitImageDC target(image);
        const CRect all(0, 0, 200, 100);
        ASSERT_TRUE(PlayEnhMetaFile(&target, picture, &all));
    }
    DeleteEnhMetaFile(picture);
    QDir().mkpath(vell::test::ScreenshotOutputDir());
    image.save(vell::test::ScreenshotOutputDir() + "/trivista_design_picture.png");

    const auto colour = [&image](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return static_cast<COLORREF>(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    };
    // The background outside the frame is grey 200 in both corners.
    EXPECT_EQ(colour(0, 0), RGB(200, 200, 200));
    EXPECT_EQ(colour(199, 99), RGB(200, 200, 200));
    // The frame 192 x 92 from (4, 4), in the default black pen around the default white brush.
    EXPECT_EQ(colour(4, 50), RGB(0, 0, 0));
    EXPECT_EQ(colour(195, 50), RGB(0, 0, 0));
    // Near the left the top edge lies under the name's background, so the edge is checked to its
    // right.
    EXPECT_EQ(colour(190, 4), RGB(0, 0, 0)) << "right of the name, whose opaque background covers the edge";
    EXPECT_EQ(colour(100, 95), RGB(0, 0, 0));
    // Just outside the frame on each side the grey shows.
    EXPECT_EQ(colour(3, 50), RGB(200, 200, 200));
    EXPECT_EQ(colour(196, 50), RGB(200, 200, 200));
    EXPECT_EQ(colour(100, 80), RGB(255, 255, 255));
    // The name in black from (14, 4), near the top-left corner only.
    int textPixels = 0;
    // Counts dark pixels in the band where the name is drawn. More than 50 shows that text was
    // drawn there.
    for (int y = 5; y < 30; ++y) {
        for (int x = 14; x < 150; ++x)
            textPixels += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    EXPECT_GT(textPixels, 50);
    // Along y = 60 only the frame's edges at x = 4 and 195 are black, so the range between them
    // must hold no black.
    for (int x = 5; x < 195; ++x)
        EXPECT_NE(colour(x, 60), RGB(0, 0, 0)) << x;
}

// Both engines: the export renders the surface in the palette's colours, and the printout is a PDF.
TEST_F(PrintExportTest, RealEngineSurfaceExportsToABitmapFileAndPrintsToPdf)
{
    // Both engines run the same steps. The control is destroyed at the end of each pass before the
    // next engine is selected.
    for (const char* engine : {"OpenGL", "DirectX"}) {
        SCOPED_TRACE(engine);
        const std::string name = engine;
        UseEngine(engine);
        CUI_TrivistaCtrl* control = Embed(CRect(0, 0, 400, 300));
        ASSERT_NE(control, nullptr);
        vell::DispatchDriver driver(Dispatch(control), false);
        const vell::ComPtr<ITrivistaDataObject> data =
            MakeDataObject(30, [](ULONG i) { return 20.0 - std::abs(15.0 - i / 30) - std::abs(15.0 - i % 30); });
        driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(data.get()));
        // The redraw is forced so the window grab shows the new data.
        control->SetRedrawNeeded();
        control->Redraw(TRUE);
        QDir().mkpath(vell::test::ScreenshotOutputDir());
        const QString folder = vell::test::ScreenshotOutputDir() + "/";
        vell::test::GrabWidget(*control->GetWidget()).save(folder + "trivista_export_window_" + engine + ".png");

        const std::filesystem::path bmp = m_folder / (name + ".bmp");
        // Preset 0 sets the picture's size.
        m_dialogs.AnswerFileWithSize(bmp.string().c_str(), 0);
        control->OnExportBMP();
        vell::PixelBuffer image;
        ASSERT_TRUE(vell::ReadBmpFile(bmp.string().c_str(), image));
        // The software engine's view keeps the layout's margins: its picture may be a little larger.
        EXPECT_GE(image.Width(), 640);
        EXPECT_GE(image.Height(), 480);
        QImage picture(image.Width(), image.Height(), QImage::Format_RGB32);
        int coloured = 0;
        for (int y = 0; y < image.Height(); ++y) {
            // Each pixel is four bytes, copied row by row into the RGB32 image for saving.
            std::memcpy(picture.scanLine(y), image.Row(y), static_cast<std::size_t>(image.Width()) * 4);
            for (int x = 0; x < image.Width(); ++x) {
                const COLORREF c = vell::PixelToColor(image.At(x, y));
                // A pixel counts as coloured when its three channels are not all equal, so grey
                // and black do not count.
                coloured += (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)) ? 1 : 0;
            }
        }
        picture.save(folder + "trivista_export_surface_" + engine + ".png");
        EXPECT_GT(coloured, 1000) << "the surface's palette colours reach the file";

        const std::filesystem::path pdf = m_folder / (name + ".pdf");
        m_dialogs.AnswerPrint("PDF", pdf.string().c_str());
        control->Print();
        const std::vector<BYTE> printed = FileBytes(pdf);
        ASSERT_GT(printed.size(), 5u);
        // A PDF file starts with "%PDF-".
        EXPECT_EQ(std::string(printed.begin(), printed.begin() + 5), "%PDF-");
        std::ofstream((folder + "trivista_print_surface_" + engine + ".pdf").toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(printed.data()), static_cast<std::streamsize>(printed.size()));
        // The window is destroyed so the next engine's control is embedded alone.
        m_controls.back()->GetControlWnd()->DestroyWindow();
    }
    // Neither engine raised a message box for the export or the print.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

} // namespace

} // namespace trivista
