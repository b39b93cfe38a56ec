// The scene object base's engine references, and the palette's colours, files, archive and bitmaps.
#include "trivista/CGD_Object.h"
#include "trivista/CGD_Palette.h"
#include "trivista/tests/RecordingHost.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/tests/Deadline.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace trivista {

using namespace trivista_test;

namespace {

// A do-nothing scene object that only makes the base's defaults and engine handling testable.
class Probe final : public CGD_Object {
public:
    void Draw() override {}
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}
};

// References held on a side besides the caller's own.
ULONG References(IUnknown* side)
{
    // The AddRef and Release cancel out, and Release's return is the count as it stood before the
    // call.
    side->AddRef();
    return side->Release();
}

TEST(SceneObjectTest, ANewObjectAnswersTheDefaults)
{
    Probe object;
    // A fresh object answers 10 from CanDelete, a cursor of 0, empty text and null engine, host
    // and palette pointers. Its list position starts at -1 rather than null.
    EXPECT_EQ(object.CanDelete(), 10);
    EXPECT_EQ(object.GetCursor(3, 4), 0u);
    EXPECT_EQ(object.GetToolTipText(), "");
    EXPECT_EQ(object.GetName(), "");
    EXPECT_EQ(object.m_pPalette, nullptr);
    EXPECT_EQ(object.m_pVellDraw2D, nullptr);
    EXPECT_EQ(object.m_pHost, nullptr);
    EXPECT_EQ(object.m_ListPos, reinterpret_cast<POSITION>(static_cast<INT_PTR>(-1)));
    EXPECT_EQ(object.GetX() + object.GetY() + object.GetZ(), 0.0);
}

TEST(SceneObjectTest, EngineSidesAreTakenOnceAndReleasedOnceAndANullEngineKeepsThem)
{
    Log log;
    auto* engine = new RecordingEngine(log);
    // The test holds its own engine reference so the engine outlives the object's release of its
    // sides.
    engine->AddRef();
    const ULONG base2D = References(engine->side2D);
    const ULONG base3D = References(engine->side3D);
    RECT rect{1, 2, 3, 4};
    {
        Probe object;
        object.SetEngine(engine, &rect, nullptr);
        // A second SetEngine with the same engine adds no further reference, so each side holds
        // exactly one more than before.
        object.SetEngine(engine, &rect, nullptr);
        EXPECT_EQ(References(engine->side2D), base2D + 1);
        EXPECT_EQ(References(engine->side3D), base3D + 1);
        // A null engine clears the 3D pointer but keeps the 2D side and its reference. The
        // object's destructor then drops both sides back to their base counts.
        object.SetEngine(nullptr, nullptr, nullptr);
        EXPECT_EQ(object.m_pVellDraw, nullptr);
        EXPECT_EQ(object.m_pVellDraw2D, engine->side2D);
        EXPECT_EQ(References(engine->side2D), base2D + 1);
    }
    EXPECT_EQ(References(engine->side2D), base2D);
    EXPECT_EQ(References(engine->side3D), base3D);
    engine->Release();
}

class PaletteTest : public ::testing::Test {
protected:
    // The host gets a 200 by 200 virtual window as its 2D view, and the palette is bound to the
    // host. The destructor destroys that window.
    PaletteTest() : host(log, nullptr, nullptr)
    {
        host.view2D = vell::CreateVirtualWindow(200, 200);
        palette.SetHost(&host);
    }
    ~PaletteTest() override { DestroyWindow(host.view2D); }

    Log log;
    RecordingHost host;
    CGD_Palette palette;
    vell::test::TemporaryDirectory directory{"trivista-palette"};
};

TEST_F(PaletteTest, StandardPalettesBuildTheirColours)
{
    EXPECT_EQ(palette.GetError(), 0);
    // Palette 9 is accepted yet reports id 0 and builds the same 1024 colours as palette 0,
    // running from blue to red.
    EXPECT_TRUE(palette.SetStandardPalette(9));
    EXPECT_EQ(palette.GetPaletteId(), 0);
    EXPECT_EQ(palette.GetCount(), 1024);
    EXPECT_EQ(palette.GetColor(0), RGB(0, 0, 255));
    EXPECT_EQ(palette.GetColor(1023), RGB(255, 0, 0));
    const std::vector<COLORREF> zero = [&] {
        std::vector<COLORREF> colours;
        for (UINT i = 0; i < 1024; ++i)
            colours.push_back(palette.GetColor(i));
        return colours;
    }();
    palette.SetStandardPalette(0);
    for (UINT i = 0; i < 1024; ++i)
        ASSERT_EQ(palette.GetColor(i), zero[i]) << i;

    // Palette 1 runs from black to white, raising green first: index 1 is (0, 1, 0) and index 2 is
    // (1, 1, 0).
    palette.SetStandardPalette(1);
    EXPECT_EQ(palette.GetColor(0), RGB(0, 0, 0));
    EXPECT_EQ(palette.GetColor(1), RGB(0, 1, 0));
    EXPECT_EQ(palette.GetColor(2), RGB(1, 1, 0));
    EXPECT_EQ(palette.GetColor(1023), RGB(255, 255, 255));

    palette.SetStandardPalette(4);
    EXPECT_EQ(palette.GetColor(0), RGB(255, 255, 255));
    EXPECT_EQ(palette.GetColor(1023), RGB(0, 0, 0));

    // Palette 3 runs from red to blue and ends with at least three equal blue entries.
    palette.SetStandardPalette(3);
    EXPECT_EQ(palette.GetColor(0), RGB(255, 0, 0));
    EXPECT_EQ(palette.GetColor(1), RGB(255, 1, 0));
    for (UINT i : {1021u, 1022u, 1023u})
        EXPECT_EQ(palette.GetColor(i), RGB(0, 0, 255)) << i;

    // Reading past the count gives 0. SetColor at index 1024 appends, growing the count to 1025.
    EXPECT_EQ(palette.GetColor(1024), 0u);
    palette.SetColor(1024, RGB(1, 2, 3));
    EXPECT_EQ(palette.GetCount(), 1025);
    EXPECT_EQ(palette.GetColor(1024), RGB(1, 2, 3));
}

TEST_F(PaletteTest, AFileRoundTripsAndADamagedOneKeepsTheColours)
{
    palette.SetStandardPalette(3);
    const std::string path = (directory.Path() / "colours.plt").string();
    // A successful save returns 1 and records the path as the palette's file name.
    EXPECT_EQ(palette.SavePaletteFile(path.c_str()), 1);
    EXPECT_EQ(palette.GetFileName(), path.c_str());

    CGD_Palette back;
    back.SetHost(&host);
    ASSERT_TRUE(back.LoadPaletteFile(path.c_str()));
    ASSERT_EQ(back.GetCount(), 1024);
    for (UINT i = 0; i < 1024; ++i)
        ASSERT_EQ(back.GetColor(i), palette.GetColor(i)) << i;

    struct Case {
        const char* name;
        std::string text;
        bool accepted;
        std::vector<COLORREF> colours;
    };
    // Each row is a file text, whether it is accepted, and the colours that result. Components are
    // clamped: -5 becomes 0, and both 300 and the oversized number become 255.
    const std::vector<Case> cases = {
        {"empty file", "", true, {}},
        {"unix line ends", "1,2,3\n4,5,6\n", true, {RGB(1, 2, 3), RGB(4, 5, 6)}},
        {"blanks around numbers", " 1 , 2 ,3 \r\n", true, {RGB(1, 2, 3)}},
        {"clamped components", "-5,300,99999999999999999999\r\n", true, {RGB(0, 255, 255)}},
        {"two numbers", "1,2,3\r\n4,5\r\n7,8,9\r\n", false, {}},
        {"text", "red,green,blue\r\n", false, {}},
        {"trailing junk", "1,2,3x\r\n", false, {}},
        {"empty line", "1,2,3\r\n\r\n4,5,6\r\n", true, {RGB(1, 2, 3), RGB(4, 5, 6)}},
        {"trailing empty line", "1,2,3\n4,5,6\n\n", true, {RGB(1, 2, 3), RGB(4, 5, 6)}},
        {"lines of blanks only", " \t\r\n1,2,3\r\n \r\n", true, {RGB(1, 2, 3)}},
        {"only empty lines", "\r\n\n", true, {}},
        {"last line without a line end", "1,2,3\n4,5,6", true, {RGB(1, 2, 3), RGB(4, 5, 6)}},
        {"four numbers", "1,2,3,4\r\n", false, {}},
        {"binary", std::string("\0\xff\x01,", 4), false, {}},
    };
    for (const Case& c : cases) {
        const std::string file = (directory.Path() / "case.plt").string();
        // The temporary stream is flushed and closed at the end of this statement, before the load
        // reads the file.
        std::ofstream(file, std::ios::binary) << c.text;
        CGD_Palette loaded;
        // The preset colour shows whether a rejected file left the palette untouched.
        loaded.SetColor(0, RGB(7, 7, 7));
        EXPECT_EQ(loaded.LoadPaletteFile(file.c_str()), c.accepted) << c.name;
        std::vector<COLORREF> colours;
        for (UINT i = 0; i < static_cast<UINT>(loaded.GetCount()); ++i)
            colours.push_back(loaded.GetColor(i));
        EXPECT_EQ(colours, c.accepted ? c.colours : std::vector<COLORREF>{RGB(7, 7, 7)}) << c.name;
    }

    CGD_Palette empty;
    // Saving with no colours returns 0 with kErrorEmptyList, and an empty name gives
    // kErrorNoFileName. A path into a directory that does not exist returns -2.
    EXPECT_EQ(empty.SavePaletteFile(path.c_str()), 0);
    EXPECT_EQ(empty.GetError(), CGD_Palette::kErrorEmptyList);
    EXPECT_EQ(empty.SavePaletteFile(""), 0);
    EXPECT_EQ(empty.GetError(), CGD_Palette::kErrorNoFileName);
    EXPECT_FALSE(empty.LoadPaletteFile((directory.Path() / "missing.plt").string().c_str()));
    EXPECT_EQ(empty.GetError(), CGD_Palette::kErrorFileOpen);
    EXPECT_EQ(palette.SavePaletteFile((directory.Path() / "no" / "dir.plt").string().c_str()), -2);
}

TEST_F(PaletteTest, SpecialFilesAreRefusedAtOnceAndKeepTheColours)
{
    // Each special file is tried in a child process with a 20 second deadline. The child exits 0
    // only if the load failed with kErrorFileOpen and kept its single preset colour.
    for (const vell::test::SpecialFile& special : vell::test::MakeSpecialFiles(directory.Path(), 4ULL << 20)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&special](int) {
                CGD_Palette loaded;
                loaded.SetColor(0, RGB(7, 7, 7));
                const bool refused = !loaded.LoadPaletteFile(special.path.c_str())
                                  && loaded.GetError() == CGD_Palette::kErrorFileOpen && loaded.GetCount() == 1
                                  && loaded.GetColor(0) == RGB(7, 7, 7);
                return refused ? 0 : 1;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "read, or the colours changed";
    }
}

std::vector<BYTE> Store(CGD_Palette& palette)
{
    CMemFile file;
    {
        // The archive goes out of scope before the length is read, so its buffered bytes reach the
        // memory file.
        CArchive ar(&file, CArchive::store);
        palette.Serialize(ar);
    }
    const auto length = static_cast<UINT>(file.GetLength());
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), length);
    return bytes;
}

TEST_F(PaletteTest, TheArchiveFormHoldsMarkersCountAndColoursAndRefusesAnOversizedCount)
{
    CGD_Palette small;
    small.SetColor(0, RGB(1, 2, 3));
    small.SetColor(1, RGB(255, 0, 16));
    const std::vector<BYTE> bytes = Store(small);
    // Layout: 13 and "PaletteStart:", the count 2 as four little-endian bytes, and each colour as
    // r, g, b, 0. Then come 10 and "PaletteEnd".
    std::vector<BYTE> expected = {13};
    for (char c : std::string("PaletteStart:"))
        expected.push_back(static_cast<BYTE>(c));
    for (BYTE b : {2, 0, 0, 0, 1, 2, 3, 0, 255, 0, 16, 0})
        expected.push_back(b);
    expected.push_back(10);
    for (char c : std::string("PaletteEnd"))
        expected.push_back(static_cast<BYTE>(c));
    EXPECT_EQ(bytes, expected);

    CMemFile in(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    CArchive load(&in, CArchive::load);
    palette.Serialize(load);
    EXPECT_EQ(palette.GetCount(), 2);
    EXPECT_EQ(palette.GetColor(1), RGB(255, 0, 16));

    // A count far beyond the bytes left raises the archive's end-of-file before any allocation.
    std::vector<BYTE> damaged = bytes;
    // Offsets 14 to 17 hold the count, just after the 1 + 13 bytes of the opening marker. Here it
    // becomes 0x7FFFFFFF.
    damaged[14] = 0xFF;
    damaged[15] = 0xFF;
    damaged[16] = 0xFF;
    damaged[17] = 0x7F;
    CMemFile bad(damaged.data(), static_cast<UINT>(damaged.size()));
    CArchive badLoad(&bad, CArchive::load);
    CGD_Palette target;
    target.SetColor(0, RGB(9, 9, 9));
    bool raised = false;
    try {
        target.Serialize(badLoad);
    } catch (CArchiveException* e) {
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
    // The failed load leaves the target's one preset colour in place.
    EXPECT_EQ(target.GetCount(), 1);
}

TEST_F(PaletteTest, BitmapsStretchTheStripAndRefuseAnUpsideDownRectangle)
{
    palette.SetStandardPalette(0);
    ASSERT_NE(palette.GetStripDC(), nullptr);
    // Highest colour in the top row of the strip.
    EXPECT_EQ(palette.GetStripDC()->GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(palette.GetStripDC()->GetPixel(0, 1023), RGB(0, 0, 255));
    // Every row is one colour across the strip's width.
    for (int x : {17, 18, 23, 24})
        EXPECT_EQ(palette.GetStripDC()->GetPixel(x, 0), RGB(255, 0, 0)) << x;

    EXPECT_EQ(palette.GetPaletteBitmap(), nullptr);
    // The rectangle (0, 0, 20, 101) makes a bitmap 102 rows high, counting both edge rows, and the
    // bar height follows it.
    ASSERT_TRUE(palette.CreatePaletteBitmap(0, 0, 20, 101));
    BITMAP info{};
    ASSERT_NE(CBitmap::FromHandle(palette.GetPaletteBitmap())->GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 20);
    EXPECT_EQ(info.bmHeight, 102);
    EXPECT_EQ(palette.GetBarHeight(), 102);

    // A bottom above the top is refused with kErrorBadRect.
    EXPECT_FALSE(palette.CreatePaletteBitmap(0, 10, 20, 5));
    EXPECT_EQ(palette.GetError(), CGD_Palette::kErrorBadRect);

    CGD_Palette unbound;
    // Without a host window the standard palette cannot be built and fails with kErrorNoWindow,
    // while the count stays 1024.
    EXPECT_FALSE(unbound.SetStandardPalette(2));
    EXPECT_EQ(unbound.GetError(), CGD_Palette::kErrorNoWindow);
    EXPECT_EQ(unbound.GetCount(), 1024);
}

} // namespace

} // namespace trivista
