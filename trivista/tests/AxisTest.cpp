// The axis: registry settings, record, zoom and pan, hit bands; tick values and number texts; the
// 2D and 3D drawing and the palette bar on a recording engine.
#include "trivista/CGD_Axis.h"
#include "trivista/CRegistryKey.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/SceneFixture.h"

#include "platform/base/tests/Deadline.h"
#include "platform/gdi/VirtualWindow.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

namespace trivista {

using namespace trivista_test;

namespace {

// Fixture for the axis tests on the recording engine. It clears the settings tree before and after
// each test. It picks up the three axes the manager holds, which the tests use as X, Y and Z in
// that order. It sets the data and the visible range to the same box, (0,0,0)-(10,10,100).
class AxisTest : public SceneFixture {
protected:
    AxisTest()
    {
        // Values left by an earlier test would otherwise reach Update and SetPosition, so each
        // test starts from the defaults.
        RegDeleteTree(HKEY_CURRENT_USER, kTrivistaRootKey);
        // The first axis comes from FindObject and each later one from FindNextObject after the
        // one before it. The order found is the order the tests rely on: the names drawn are X, Y
        // and Z.
        for (int i = 0; i < 3; ++i)
            axes[i] = static_cast<CGD_Axis*>(i == 0 ? manager.FindObject("CGD_Axis")
                                                    : manager.FindNextObject("CGD_Axis", axes[i - 1]));
        // The visible range equals the data range, so the zoom starts at 100.00%, as the first
        // drawing test reads back.
        host.data[0] = tagVertex{0, 0, 0, 0};
        host.data[1] = tagVertex{10, 10, 100, 0};
        host.visible[0] = host.data[0];
        host.visible[1] = host.data[1];
        engine->side2D->logText = true;
        // A text as small as the fixed offsets of the layout assume, so that they stand.
        engine->side2D->textExtent = tagSIZE{6, 12};
    }
    // Clearing again keeps settings written here away from the next test and from other suites.
    ~AxisTest() override { RegDeleteTree(HKEY_CURRENT_USER, kTrivistaRootKey); }

    // 50 pixels per unit of x from column 100, 20 per unit of y upwards from row 300.
    void ScaledView()
    {
        // Worked example: the vertex (2, 10) lands at column 100 + 100 = 200 and row 300 - 200 =
        // 100.
        engine->side2D->toScreen = [](const tagVertex& v) {
            return tagPOINT{static_cast<LONG>(std::lround(100 + 50 * v.x)),
                            static_cast<LONG>(std::lround(300 - 20 * v.y))};
        };
        // This is the exact inverse of toScreen above, so a pixel converted back gives the data
        // point it came from.
        engine->side2D->toData = [](tagPOINT p) { return tagVertex{(p.x - 100) / 50.0, (300 - p.y) / 20.0, 0, 0}; };
        // The host's conversion is kept identical to the engine's, so pixel positions given to
        // Move and HitTest map to the same data points the drawing used.
        host.screenToData = [](int x, int y) { return tagVertex{(x - 100) / 50.0, (300 - y) / 20.0, 0, 0}; };
    }
    // Data coordinates are the view pixels.
    void PixelView()
    {
        engine->side2D->toScreen = [](const tagVertex& v) {
            return tagPOINT{static_cast<LONG>(std::lround(v.x)), static_cast<LONG>(std::lround(v.y))};
        };
        engine->side2D->toData = [](tagPOINT p) { return tagVertex{double(p.x), double(p.y), 0, 0}; };
    }

    // Writes into the key that CRegistryKey opens for an empty path. That is where the axis
    // settings read by Update and SetPosition come from in these tests.
    static void WriteDWord(const char* name, DWORD value)
    {
        CRegistryKey key;
        key.Open("");
        key.SetDWord(name, value);
    }

    // The texts of the strings drawn, in order.
    std::vector<std::string> Texts(const std::string& prefix = "2D DrawString2 \"")
    {
        // Each logged call that starts with the prefix gives the text between the prefix and the
        // next quote. For example, `2D DrawString2 "10" (...)` gives 10.
        std::vector<std::string> texts;
        for (const std::string& call : Matching(log, prefix)) {
            const std::size_t end = call.find('"', prefix.size());
            texts.push_back(call.substr(prefix.size(), end - prefix.size()));
        }
        return texts;
    }

    // Stays null until the constructor fills it; every test goes through these pointers instead of
    // owning the axes.
    CGD_Axis* axes[3] = {};
};

TEST_F(AxisTest, ANewAxisHasItsDefaultsAndAnEmptyRegistryResetsColourAndDecimals)
{
    // A free-standing axis, not one held by the manager, shows the constructor's defaults before
    // any settings are read.
    CGD_Axis axis;
    EXPECT_EQ(axis.CanDelete(), 0);
    EXPECT_EQ(std::vector<COLORREF>({axis.m_NumberColor, axis.m_MajorGridColor, axis.m_MinorGridColor}),
              std::vector<COLORREF>({0xFFFF80, 0xC0C0C0, 0xACACAC}));
    EXPECT_EQ(std::vector<int>({axis.m_bMajorGrid, axis.m_bMinorGrid, axis.m_nMajorCount, axis.m_nMinorCount,
                                axis.m_nScaleFormat, axis.m_nDisplayMode, axis.m_nDecimalCount, axis.m_bVisible}),
              std::vector<int>({1, 1, 5, 5, 0, 0, 10, 1}));
    EXPECT_EQ(axis.GetFontName(), "Arial");
    axis.m_nDecimalCount = 3;
    axis.m_nMajorCount = 8;
    // With no settings stored, SetPosition falls back to colour 0 and to 10 decimals. The major
    // count of 8 set just before stays, and so does the grid colour. Only some fields have a
    // fallback.
    axis.SetPosition(1, 0, 0);
    EXPECT_EQ(axis.m_NumberColor, 0u);
    EXPECT_EQ(axis.m_nDecimalCount, 10);
    EXPECT_EQ(axis.m_nMajorCount, 8);
    EXPECT_EQ(axis.m_MajorGridColor, 0xC0C0C0u);
}

TEST_F(AxisTest, RegistryValuesOfTheAxisLetterApply)
{
    WriteDWord("X-Axis Number color", 0x123456);
    WriteDWord("X-Axis Minor Grid color", 0x111111);
    WriteDWord("X-Axis Major Grid color", 0x222222);
    WriteDWord("X-Axis Minor Grid", 0);
    WriteDWord("X-Axis Major Grid", 0);
    WriteDWord("X-Axis Number Minor Ticks", 4);
    WriteDWord("X-Axis Number Major Ticks", 6);
    WriteDWord("X-Axis Scale Format", 2);
    WriteDWord("X-Axis Display Mode", 1);
    WriteDWord("X-Axis Decimal Count", 3);
    // A value under the Y letter must not reach the X axis. It shows up only on the Y axis, as
    // checked further down.
    WriteDWord("Y-Axis Number Major Ticks", 9);
    CGD_Axis* x = axes[0];
    x->Update();
    EXPECT_EQ(std::vector<DWORD>({x->m_NumberColor, x->m_MinorGridColor, x->m_MajorGridColor}),
              std::vector<DWORD>({0x123456, 0x111111, 0x222222}));
    EXPECT_EQ(std::vector<int>({x->m_bMinorGrid, x->m_bMajorGrid, x->m_nMinorCount, x->m_nMajorCount,
                                x->m_nScaleFormat, x->m_nDisplayMode, x->m_nDecimalCount}),
              std::vector<int>({0, 0, 4, 6, 2, 1, 3}));
    EXPECT_EQ(x->GetName(), "X");

    CGD_Axis* y = axes[1];
    {
        CRegistryKey key;
        key.Open("");
        key.SetString("Y-Axis Label", "Time");
    }
    y->Update();
    EXPECT_EQ(y->GetName(), "Time");
    EXPECT_EQ(y->m_nMajorCount, 9);
    {
        CRegistryKey key;
        key.Open("");
        // An empty label is not taken as a name, so the axis keeps "Time" from the previous
        // Update.
        key.SetString("Y-Axis Label", "");
    }
    y->Update();
    EXPECT_EQ(y->GetName(), "Time");
}

TEST_F(AxisTest, LoadGridFlagsKeepsAGridTheRegistryTurnedOff)
{
    CGD_Axis* x = axes[0];
    x->m_bMajorGrid = FALSE;
    x->m_bMinorGrid = FALSE;
    WriteDWord("X-Axis Major Grid", 0);
    // The major flag stays off because the stored value is 0. The minor flag has no stored value,
    // so it takes the TRUE passed in. The next call, with FALSE, turns it off again.
    x->LoadGridFlags(TRUE, TRUE);
    EXPECT_FALSE(x->m_bMajorGrid);
    EXPECT_TRUE(x->m_bMinorGrid);
    x->LoadGridFlags(FALSE, FALSE);
    EXPECT_FALSE(x->m_bMinorGrid);
}

TEST_F(AxisTest, TheRecordIs84BytesPlusTheNameWithTheReservedFieldZero)
{
    CGD_Axis axis;
    // The base SetPosition is called so that the axis's own SetPosition, which rereads the
    // settings, leaves the fields set below untouched.
    axis.CGD_Object::SetPosition(0, 1, 0);
    axis.SetName("Yy");
    // A nonzero value shows that the reserved field is written as zero and read back as zero,
    // whatever it held.
    axis.m_nReserved = 77;
    axis.m_bSelected = TRUE;
    axis.m_nScaleFormat = 3;
    axis.m_nDecimalCount = 4;
    axis.m_bShowName = FALSE;
    axis.m_MinorGridColor = 0x010203;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        axis.Serialize(ar);
    }
    std::vector<BYTE> bytes = Bytes(file);
    // 84 fixed bytes plus 3 bytes for the two-character name "Yy".
    ASSERT_EQ(bytes.size(), 84u + 3u);
    // Offset 47: a 24-byte block, then the 3 name bytes, then five 4-byte fields.
    const std::size_t reserved = 24 + 3 + 5 * 4;
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + reserved, bytes.begin() + reserved + 4), (std::vector<BYTE>(4, 0)));

    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    CGD_Axis back;
    back.Serialize(ar);
    EXPECT_EQ(back.GetY(), 1.0);
    EXPECT_EQ(back.GetName(), "Yy");
    EXPECT_TRUE(back.m_bSelected);
    // m_nLayer is never set here; the record gives 0 back for it.
    EXPECT_EQ(back.m_nLayer, 0);
    EXPECT_EQ(back.m_nScaleFormat, 3);
    EXPECT_EQ(back.m_nDecimalCount, 4);
    EXPECT_FALSE(back.m_bShowName);
    EXPECT_EQ(back.m_MinorGridColor, 0x010203u);
    EXPECT_EQ(back.m_nReserved, 0);
}

TEST_F(AxisTest, AStoredDecimalCountOutsideOneToFifteenReadsAsTen)
{
    // Zero, negative, just past 15 and very large counts each come back as 10. The upper bound 15
    // is kept as it is.
    for (const LONG stored : {LONG{0}, LONG{-3}, LONG{16}, LONG{2000000000}, LONG{15}}) {
        CGD_Axis axis;
        axis.m_nDecimalCount = stored;
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            axis.Serialize(ar);
        }
        std::vector<BYTE> bytes = Bytes(file);
        CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&in, CArchive::load);
        CGD_Axis back;
        back.Serialize(ar);
        EXPECT_EQ(back.m_nDecimalCount, stored == 15 ? 15 : 10) << stored;
        // After the load, even the fallback count keeps the text of 1/3 within 20 characters.
        EXPECT_LE(back.FormatValue(1.0 / 3.0).GetLength(), 20) << stored;
    }
}

// The registry's decimal count is taken as it stands; past the digits a double has, its numbers
// read the same and cost no more to format.
TEST_F(AxisTest, ARegistryDecimalCountOfAnySizeFormatsTheSameAsTheLongestThatShows)
{
    // Each call stores the count, rereads it through Update and formats 1/3. The registry path has
    // no 1..15 clamp, unlike the record.
    const auto formatted = [&](DWORD count) {
        WriteDWord("X-Axis Decimal Count", count);
        axes[0]->Update();
        return std::string(axes[0]->FormatValue(1.0 / 3.0).GetString());
    };
    // 767 decimals is the reference: every count at or above it must give exactly this text.
    const std::string longest = formatted(767);
    EXPECT_GT(longest.size(), 50u);
    for (const int count : {0, 1, -2, 10'000'000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(count);
        const auto start = std::chrono::steady_clock::now();
        // -2 passes through DWORD and is read back as the int -2, as the check on m_nDecimalCount
        // below shows.
        const std::string text = formatted(static_cast<DWORD>(count));
        // Even INT_MAX decimals must format within the deadline, so the cost must not grow with
        // the count.
        EXPECT_LT(std::chrono::steady_clock::now() - start, vell::test::Deadline(std::chrono::seconds(5)));
        EXPECT_EQ(axes[0]->m_nDecimalCount, count);
        // 10'000'000 and INT_MAX fall in this branch. 0, 1 and -2 each give 10 characters or
        // fewer.
        if (count >= 767) {
            EXPECT_EQ(text, longest);
        } else {
            EXPECT_LE(text.size(), 10u);
        }
    }
}

TEST_F(AxisTest, ScaleZoomAndPanFollowTheVisibleRange)
{
    host.visible[0].x = 2;
    host.visible[1].x = 7;
    // Worked number: the data span 10 over the visible span 5 gives 200 percent. The Z axis, with
    // its range unchanged, gives 1.0.
    EXPECT_EQ(axes[0]->GetScale(), 200.0);
    EXPECT_EQ(axes[2]->GetScale(), 1.0);
    // SetScale keeps the visible minimum at 2 and moves only the maximum, here to 4.
    axes[0]->SetScale(2);
    EXPECT_EQ(host.visible[0].x, 2.0);
    EXPECT_EQ(host.visible[1].x, 4.0);
    CGD_Axis unbound;
    // An axis with no host has no range to compare, so its scale is 0.
    EXPECT_EQ(unbound.GetScale(), 0.0);

    // Keypad minus with the whole data visible, plus without a resolution: both apply an unchanged range.
    host.visible[0] = host.data[0];
    host.visible[1] = host.data[1];
    for (UINT key : {CGD_Axis::kKeySubtract, CGD_Axis::kKeyAdd}) {
        log.clear();
        axes[0]->OnKeyDown(key);
        // Keyboard zooming ends with Redraw 1, while the drag below ends with Redraw 0.
        EXPECT_EQ(log, (Log{"host SetVisibleRange (0,0,0)-(10,10,100)", "host SetRedrawNeeded", "host Redraw 1"}));
    }

    // Dragging 50 pixels to the left while the view touches the data maximum changes nothing.
    ScaledView();
    host.visible[0].x = 4;
    log.clear();
    // 50 pixels at 50 per unit is 1 unit. The view would shift right by 1, but its maximum is
    // already the data maximum 10, so the range stays 4..10.
    axes[0]->Move(300, 300, 250, 300, 1, FALSE);
    EXPECT_EQ(log, (Log{"host SetVisibleRange (4,0,0)-(10,10,100)", "host SetRedrawNeeded", "host Redraw 0"}));
    // To the right the view follows the mouse, but not past the data minimum.
    axes[0]->Move(300, 300, 400, 300, 1, FALSE);
    EXPECT_EQ(host.visible[0].x, 2.0);
    // 300 pixels would put the minimum at -4. It is clamped to 0 and the maximum becomes 6, which
    // keeps the span of 6.
    axes[0]->Move(300, 300, 600, 300, 1, FALSE);
    EXPECT_EQ(host.visible[0].x, 0.0);
    EXPECT_EQ(host.visible[1].x, 6.0);
}

TEST_F(AxisTest, HitBandsReachTenPixelsOutsideAndThreeIntoThePlot)
{
    ScaledView();
    // The plot's lower left corner is at (100, 300), the bar at (600, 50)-(620, 250).
    struct Case {
        int axis;
        int x;
        int y;
        int hit;
    };
    // For X the band around row 300 runs from row 298 to 309, and column 600, where the bar
    // starts, already misses. For Y the band around column 100 runs from 91 to 102. Z hits only
    // inside the bar: its left column 600 and bottom row 250 miss.
    const std::vector<Case> cases = {
        {0, 300, 298, 1}, {0, 300, 297, 0}, {0, 300, 309, 1}, {0, 300, 310, 0}, {0, 599, 300, 1}, {0, 600, 300, 0},
        {1, 91, 10, 1},   {1, 90, 10, 0},   {1, 102, 500, 1}, {1, 103, 500, 0},
        {2, 601, 51, 1},  {2, 600, 100, 0}, {2, 610, 250, 0}, {2, 619, 249, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(axes[c.axis]->HitTest(c.x, c.y), c.hit) << c.axis << " " << c.x << "," << c.y;
    // The 2D bands do not apply in the 3D view, so a point on the X axis line no longer hits.
    host.view3D = 1;
    EXPECT_EQ(axes[0]->HitTest(300, 300), 0);
}

// ---- Tick values and number texts ----------------------------------------------------------------

TEST(AxisTicksTest, MakeTicksRoundsTheStepAndListsOneTickBeyondEachEnd)
{
    struct Case {
        double min, max, step;
        double used;
        std::vector<double> ticks;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each case gives the step passed in, the step MakeTicks leaves behind and the tick list. For
    // example, 0..10 with step 2 keeps 2 and lists -2 to 12, one step past each end. Equal or
    // reversed ends, a step that is zero, negative or NaN, and an infinite or NaN end all give an
    // empty list.
    const std::vector<Case> cases = {
        {0, 10, 2, 2, {-2, 0, 2, 4, 6, 8, 10, 12}},
        {0, 1, 0.25, 0.3, {-0.3, 0, 0.3, 0.6, 0.9, 1.2}},
        {0, 7, 1.4, 1, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {0, 100, 50, 100, {-100, 0, 100, 200}},
        {0, 3.5, 0.35, 0.5, {-0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5}},
        {-3.2, 7.9, 2.22, 2, {-7, -5, -3, -1, 1, 3, 5, 7, 9}},
        {0, 10, 10, 1, {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {5, 5, 0, 0, {}},
        {0, 10, 0, 0, {}},
        {0, 10, -2, -2, {}},
        {10, 0, 2, 2, {}},
        {0, inf, 2, 2, {}},
        {0, 10, nan, nan, {}},
        {nan, 10, 2, 2, {}},
        {1e10, 1e10 + 1, 0.2, 0.2, {1e10 - 0.2, 1e10, 1e10 + 0.2, 1e10 + 0.4, 1e10 + 0.6, 1e10 + 0.8, 1e10 + 1,
                                    1e10 + 1.2}},
    };
    for (const Case& c : cases) {
        double step = c.step;
        CArray<double, double> list;
        // A value put in beforehand shows that MakeTicks empties the list first: no case expects
        // the 99.
        list.Add(99);
        CGD_Axis::MakeTicks(c.min, c.max, &step, &list);
        std::vector<double> ticks;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            ticks.push_back(std::round(list[i] * 1e9) / 1e9);
        EXPECT_EQ(ticks, c.ticks) << c.min << ".." << c.max << " step " << c.step;
        // A NaN step never compares equal, so that case checks only the empty list.
        if (!std::isnan(c.used)) {
            EXPECT_NEAR(step, c.used, 1e-12) << c.min << ".." << c.max;
        }
    }
    // Halves round away from zero in both directions.
    EXPECT_EQ(CGD_Axis::RoundToInt(2.5), 3);
    EXPECT_EQ(CGD_Axis::RoundToInt(-2.5), -3);
    EXPECT_EQ(CGD_Axis::RoundToInt(0), 0);
}

TEST_F(AxisTest, FormatValueWritesEveryScaleFormat)
{
    struct Case {
        int format;
        int decimals;
        double value;
        const char* text;
    };
    // Format 0 gives the shortest text; with -1 decimals it gives the mantissa and signed exponent
    // shown. Format 4 gives a fixed count of decimals, and a negative count gives none. Format 1
    // gives three decimals and an unsigned exponent. Format 2 gives an engineering prefix, or two
    // spaces when there is none. Format 3 marks its exponent with \SUP.
    const std::vector<Case> cases = {
        {0, 10, 0.1, "0.1"},
        {0, 10, 1500, "1500"},
        {4, 2, 0.1, "0.10"},
        {4, -3, 2.5, "2"},
        {0, -1, 123.0, "1e+02"},
        {1, 10, 1500, "1.500e3"},
        {1, 10, -0.025, "-2.500e-2"},
        {1, 10, 0, "0.000e0"},
        {2, 10, 1500, "1.5 k"},
        {2, 10, 0.002, "2 m"},
        {2, 10, 12, "12  "},
        {2, 10, 0, "0  "},
        {3, 10, 1500, "1.500x10\\SUP3.0"},
        {3, 10, 0, "0.000x10\\SUP0.0"},
    };
    CGD_Axis* x = axes[0];
    for (const Case& c : cases) {
        x->m_nScaleFormat = c.format;
        x->m_nDecimalCount = c.decimals;
        EXPECT_EQ(x->FormatValue(c.value), c.text) << c.format << " " << c.value;
    }
    host.view3D = 1;
    x->m_nScaleFormat = 3;
    // In the 3D view the \SUP mark becomes a space, since only the 2D label splits it off.
    EXPECT_EQ(x->FormatValue(1500), "1.500x10 3.0");

    struct Prefix {
        double value;
        double scale;
        char prefix;
    };
    // Values beyond the largest and smallest prefix, and 999, get scale 1 and a space. The others
    // get the power of 1000 that brings them into range: 1500 gets 1000 and 'k'.
    for (const Prefix& p : std::vector<Prefix>{{2e15, 1, ' '}, {999, 1, ' '}, {1500, 1000, 'k'}, {-3e-7, 1e-9, 'n'},
                                               {5e-6, 1e-6, '\xB5'}, {1e-19, 1, ' '}}) {
        double scale = 0;
        char prefix = 0;
        CGD_Axis::GetEngineeringPrefix(p.value, &scale, &prefix);
        EXPECT_EQ(scale, p.scale) << p.value;
        EXPECT_EQ(prefix, p.prefix) << p.value;
    }
    double power = 0;
    // This is the largest power of ten not above the value: 1500 gives 1000, and 0.02 gives 0.01.
    CGD_Axis::GetPowerOfTen(1500, &power);
    EXPECT_EQ(power, 1000);
    CGD_Axis::GetPowerOfTen(0.02, &power);
    EXPECT_NEAR(power, 0.01, 1e-15);
}

// ---- Drawing --------------------------------------------------------------------------------------

TEST_F(AxisTest, TheXAxisDrawsTicksNumbersAndGridLinesOverTheVisibleSpan)
{
    ScaledView();
    log.clear();
    axes[0]->Draw();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"0", "2", "4", "6", "8", "10", "X"}));
    // Major grid at every tick but the visible minimum, in the grid colour; minor grid 4 per interval.
    EXPECT_EQ(Matching(log, "2D DrawLine (2,0)-(2,10)"),
              (std::vector<std::string>{"2D DrawLine (2,0)-(2,10) colour 12632256 clip 1"}));
    EXPECT_TRUE(Matching(log, "2D DrawLine (0,0)-(0,10)").empty());
    std::size_t minorGrid = 0;
    for (const std::string& call : Matching(log, "2D DrawLine"))
        minorGrid += call.find("colour 11316396 clip 1") != std::string::npos;
    // Five intervals between 0 and 10 with 4 minor lines each give 20.
    EXPECT_EQ(minorGrid, 20u);
    // Mark lines run 4 pixels (0.2 units) down, the axis line last in the number colour.
    EXPECT_TRUE(Logged(log, "2D DrawLine (4,0)-(4,-0.2) colour 0 clip 0"));
    EXPECT_EQ(log.back(), "2D DrawLine (0,0)-(10,0) colour 0 clip 0");
    // The info row shows the zoom.
    EXPECT_EQ(info.Section(axes[0]->m_InfoSection).front(), "X scale: 100.00%");

    // From MakeTicks' list -7..9 for this span, only -3 to 7 fall inside the view. The zero line
    // then draws its own "0".
    host.visible[0].x = -3.2;
    host.visible[1].x = 7.9;
    axes[0]->m_bSelected = TRUE;
    log.clear();
    axes[0]->Draw();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"-3", "-1", "1", "3", "5", "7", "0", "X"}));
    EXPECT_TRUE(Logged(log, "2D DrawLine (0,0)-(0,10) colour 0 clip 1"));
    // A selected axis draws its line in 16711935 (0xFF00FF) instead of the number colour.
    EXPECT_TRUE(Logged(log, "2D DrawLine (-3.2,0)-(7.9,0) colour 16711935 clip 0"));
    EXPECT_TRUE(Logged(log, "2D DrawLine (-3.2,10)-(7.9,10) colour 12632256 clip 1"));
    // Worked number: 10 / 11.1 * 100 gives 90.09%.
    EXPECT_EQ(info.Section(axes[0]->m_InfoSection).front(), "X scale: 90.09%");

    // Display mode 3 draws the edge, the name and the axis line only; a hidden axis nothing.
    axes[0]->m_nDisplayMode = 3;
    log.clear();
    axes[0]->Draw();
    // The three 2D calls are the edge, the name and the axis line.
    EXPECT_EQ(Matching(log, "2D").size(), 3u);
    axes[0]->ShowAxis(FALSE);
    log.clear();
    axes[0]->Draw();
    EXPECT_EQ(log, Log{});
}

TEST_F(AxisTest, ZeroTickCountsCountAsOneAndAnEmptyLogSpanDrawsNoTicks)
{
    ScaledView();
    axes[0]->m_nMajorCount = 0;
    axes[0]->m_nMinorCount = -4;
    axes[1]->m_nMajorCount = 0;
    axes[1]->m_nMinorCount = 0;
    log.clear();
    // The X counts 0 and -4 and the Y counts 0 are each used as 1.
    axes[0]->Draw();
    axes[1]->Draw();
    // One major interval aimed at makes MakeTicks take a seventh of the span, rounded to 1.
    const std::vector<std::string> numbers = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    // The X axis's name follows its numbers: it is set beside the last of them.
    std::vector<std::string> expected = numbers;
    expected.push_back("X");
    expected.push_back("Y");
    expected.insert(expected.end(), numbers.begin(), numbers.end());
    // The Y axis's zero line does not look at the visible minimum.
    expected.push_back("0");
    EXPECT_EQ(Texts(), expected);

    // A visible minimum at or below 0 has no logarithm: the axis keeps its line and name only.
    axes[0]->m_nDisplayMode = 2;
    host.visible[0].x = -1;
    log.clear();
    axes[0]->Draw();
    // The logarithmic mode moves the visible minimum up to 0, and with no logarithm of 0 no ticks
    // follow.
    EXPECT_EQ(host.visible[0].x, 0.0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"X"}));
    EXPECT_EQ(Matching(log, "2D DrawLine").size(), 2u);
}

TEST_F(AxisTest, TheLogarithmicWalkMarksEveryStepAndNumbersTheDecades)
{
    ScaledView();
    host.visible[0].x = 0.5;
    host.visible[1].x = 10;
    axes[0]->m_nMinorCount = 5;
    axes[0]->m_nDisplayMode = 2;
    log.clear();
    // DrawXAxis2D is called directly, so only the X axis's own calls are logged.
    axes[0]->DrawXAxis2D();
    // 0.6, 0.8, 1 (decade), 2, 4, 6, 8, 10 (decade).
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "10", "X"}));
    std::size_t marks = 0;
    for (const std::string& call : Matching(log, "2D DrawLine"))
        marks += call.find("colour 0 clip 0") != std::string::npos;
    // The eight marks listed above, plus the axis line, which is drawn in the same colour and
    // clip.
    EXPECT_EQ(marks, 8u + 1u);
}

TEST_F(AxisTest, TheLogarithmicZScaleNumbersItsDecadesByTheLogarithmOfTheValue)
{
    PixelView();
    CGD_Axis* z = axes[2];
    z->m_nDisplayMode = 2;
    z->m_nMinorCount = 1;
    host.data[0].z = 1;
    host.data[1].z = 1000;
    log.clear();
    // Decades 10, 100 and 1000 sit at log10 fractions 1/3, 2/3 and 1 of the span 1..1000.
    z->DrawPaletteScale2D();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "100", "1000"}));
    // Rows 250 - 200 x (1/3, 2/3, 1): marks 4 pixels long at the bar's left edge.
    for (int row : {184, 117, 50})
        EXPECT_TRUE(Logged(log, Format("2D DrawLine (604,%g)-(600,%g) colour 0 clip 0", row, row))) << row;
    EXPECT_TRUE(Logged(log, "2D DrawString2 \"100\" (585,116) colour 0 font 14 clip 0"));
}

TEST_F(AxisTest, TheBase10LabelDrawsItsExponent48PixelsRightInTheSmallFont)
{
    PixelView();
    log.clear();
    // The text after \SUP is drawn separately in the smaller font. The text before it keeps the
    // axis font: 14 for X, 12 for Y.
    axes[0]->DrawLabel2D("1.500x10\\SUP3.0", tagVertex{100, 200, 0, 0});
    EXPECT_EQ(log, (Log{"2D DrawString2 \"1.500x10\" (100,200) colour 0 font 14 clip 0",
                        "2D DrawString2 \"3.0\" (148,200) colour 0 font 12 clip 0"}));
    log.clear();
    // For \SUB on the Y axis the lower text is drawn in font 9, 4 to the right and at y 198
    // instead of 200.
    axes[1]->DrawLabel2D("7\\SUBlow", tagVertex{100, 200, 0, 0});
    EXPECT_EQ(log, (Log{"2D DrawString2 \"7\" (100,200) colour 0 font 12 clip 0",
                        "2D DrawString2 \"low\" (104,198) colour 0 font 9 clip 0"}));
}

TEST_F(AxisTest, In3DEachAxisDrawsItsLineNameAndElevenNumbers)
{
    // With the visible x cut to 0..5, the tick step becomes 0.5, so 0 to 5 gives eleven numbers.
    host.view3D = 1;
    host.visible[1] = tagVertex{5, 10, 100, 0};
    log.clear();
    axes[0]->Draw();
    EXPECT_EQ(Texts("3D DrawString \""),
              (std::vector<std::string>{"X", "0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"}));
    EXPECT_TRUE(Logged(log, "3D DrawLine (0,0,0)-(5,0,0) colour 0 clip 1"));
    // The name stands at the middle of the line (x 2.5) and one unit past the visible y maximum of
    // 10. The numbers stand at y 10.
    EXPECT_TRUE(Logged(log, "3D DrawString \"X\" (2.5,11,0) colour 0 clip 1"));
    EXPECT_TRUE(Logged(log, "3D DrawString \"0.5\" (0.5,10,0) colour 0 clip 1"));
    log.clear();
    axes[2]->Draw();
    // The Z name is 10 past the top of 0..100, and the Z numbers are set at the visible x maximum
    // of 5.
    EXPECT_TRUE(Logged(log, "3D DrawString \"Z\" (0,0,110) colour 0 clip 1"));
    EXPECT_TRUE(Logged(log, "3D DrawString \"50\" (5,0,50) colour 0 clip 1"));
}

// A font wider and taller than the fixed offsets allow for: every name keeps clear of the numbers
// of its axis and stays inside the view.
TEST_F(AxisTest, NamesOfAWideFontStandBesideTheNumbersAndInsideTheView)
{
    PixelView();
    const tagSIZE text{30, 16};
    engine->side2D->textExtent = text;
    host.visible[1].x = 600;
    struct Placed {
        std::string text;
        int x;
        int y;
    };
    const auto placed = [&] {
        std::vector<Placed> all;
        for (const std::string& call : Matching(log, "2D DrawString2 \"")) {
            // 16 is the length of the prefix `2D DrawString2 "`; the position follows the closing
            // quote.
            const std::size_t end = call.find('"', 16);
            Placed p{call.substr(16, end - 16), 0, 0};
            std::sscanf(call.c_str() + end + 1, " (%d,%d)", &p.x, &p.y);
            all.push_back(p);
        }
        return all;
    };

    log.clear();
    axes[0]->DrawXAxis2D();
    std::vector<Placed> drawn = placed();
    ASSERT_GT(drawn.size(), 2u);
    const Placed xName = drawn.back();
    EXPECT_EQ(xName.text, "X");
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i)
        EXPECT_GE(xName.x, drawn[i].x + text.cx) << drawn[i].text;

    log.clear();
    axes[2]->Draw();
    drawn = placed();
    ASSERT_GT(drawn.size(), 2u);
    const Placed zName = drawn.back();
    EXPECT_EQ(zName.text, "Z");
    for (std::size_t i = 0; i + 1 < drawn.size(); ++i) {
        EXPECT_LE(zName.x + text.cx, drawn[i].x) << drawn[i].text;
        // The bar's picture starts 6 pixels right of its left edge.
        EXPECT_LE(drawn[i].x + text.cx, 606) << drawn[i].text;
    }
    // Above the bar, which starts at row 50, and below the view's top edge.
    EXPECT_GE(zName.y, 0);
    EXPECT_LE(zName.y + text.cy, 50);

    log.clear();
    axes[1]->DrawYAxis2D();
    const Placed yName = placed().front();
    EXPECT_EQ(yName.text, "Y");
    EXPECT_GE(yName.y, 0);
    EXPECT_LE(yName.y + text.cy, 50);
}

// A font twice as tall as the axis fonts: the bands grow by its height, and every name and number of
// the three axes lies inside the view, none over another; the lowest turned number, longer than the
// bottom band, is lifted inside.
TEST_F(AxisTest, InBandsGrownForATallFontNoTextLeavesTheViewOrMeetsAnother)
{
    constexpr int W = 800;
    constexpr int H = 600;
    // Twice the font's height, and as wide per character as 0.6 of that; the turned font's box is
    // turned as both engines turn it.
    engine->side2D->measure = [](const std::string& text, LONG font) {
        // Measurement reads the font back from its handle. An escapement of 900 marks the turned
        // font, whose box swaps width and height.
        LOGFONT logFont{};
        GetObject(vell::handles::FontFromLong(font), sizeof logFont, &logFont);
        const LONG height = 2 * std::abs(logFont.lfHeight);
        const LONG width = static_cast<LONG>(text.size()) * (height * 6 / 10);
        return logFont.lfEscapement == 900 ? tagSIZE{height, width} : tagSIZE{width, height};
    };
    const PlotBands bands = CGD_Axis::BandsFor(15, 2 * CGD_Axis::kTitleFontHeight, 2 * CGD_Axis::kVerticalFontHeight);
    // The band sizes BandsFor gives for these doubled font heights; the plot below is laid out
    // from them.
    EXPECT_EQ(std::make_tuple(bands.left, bands.top, bands.bottom, bands.barBottom), std::make_tuple(24, 32, 28, 31));
    // The visible range fills the plot between the bands and the 50-pixel right margin.
    host.data[0] = tagVertex{0, 1000, 0, 0};
    host.data[1] = tagVertex{10, 1010, 100, 0};
    host.visible[0] = host.data[0];
    host.visible[1] = host.data[1];
    const double left = bands.left;
    const double bottom = H - bands.bottom;
    // Worked numbers: bottom = 600 - 28 = 572, dx = (800 - 50 - 24) / 10 = 72.6 pixels per unit,
    // and dy = (572 - 32) / 10 = 54.
    const double dx = (W - 50 - left) / 10;
    const double dy = (bottom - bands.top) / 10;
    engine->side2D->toScreen = [=](const tagVertex& v) {
        return tagPOINT{static_cast<LONG>(std::lround(left + v.x * dx)),
                        static_cast<LONG>(std::lround(bottom - (v.y - 1000) * dy))};
    };
    engine->side2D->toData = [=](tagPOINT p) { return tagVertex{(p.x - left) / dx, 1000 + (bottom - p.y) / dy, 0, 0}; };
    // screen holds the data coordinates of the view's lower left and upper right corners, taken
    // from the same mapping.
    engine->side2D->screen[0] = engine->side2D->toData({0, H});
    engine->side2D->screen[1] = engine->side2D->toData({W, 0});
    // The bar lies 31 to 15 pixels from the right edge, between the top band and the bar's bottom
    // band.
    bar = RECT{W - 31, bands.top, W - 15, H - bands.barBottom};

    log.clear();
    for (CGD_Axis* axis : axes)
        axis->Draw();
    struct Box {
        std::string text;
        RECT r;
    };
    std::vector<Box> boxes;
    const std::string prefix = "2D DrawString2 \"";
    for (const std::string& call : Matching(log, prefix)) {
        const std::size_t end = call.find('"', prefix.size());
        const std::string text = call.substr(prefix.size(), end - prefix.size());
        double x = 0;
        double y = 0;
        double colour = 0;
        double font = 0;
        // Each logged call must give a position, a colour and a font; otherwise the box could not
        // be placed.
        ASSERT_EQ(std::sscanf(call.c_str() + end + 1, " (%lf,%lf) colour %lf font %lf", &x, &y, &colour, &font), 4);
        const tagPOINT p = engine->side2D->toScreen(tagVertex{x, y, 0, 0});
        // The Y numbers are the texts in the turned font, 12 high.
        const LONG height = 2 * static_cast<LONG>(font);
        const LONG length = static_cast<LONG>(text.size()) * (height * 6 / 10);
        const SIZE size = font == CGD_Axis::kVerticalFontHeight ? SIZE{height, length} : SIZE{length, height};
        boxes.push_back({text, RECT{p.x, p.y, p.x + size.cx, p.y + size.cy}});
    }
    // Six numbers on X and on Y, five on Z, three names.
    ASSERT_EQ(boxes.size(), 20u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const RECT& a = boxes[i].r;
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= W && a.bottom <= H)
            << boxes[i].text << " at " << a.left << "," << a.top << "-" << a.right << "," << a.bottom;
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const RECT& b = boxes[j].r;
            // Strict comparisons: boxes that only share an edge do not count as meeting.
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                << boxes[i].text << " meets " << boxes[j].text;
        }
    }
}

TEST_F(AxisTest, ThePaletteBarDrawsTheStripOnceRenderedAndItsFrame)
{
    // A real window of 800 by 400 is given to the host so the palette can render its strip bitmap;
    // it is destroyed at the end.
    host.view2D = vell::CreateVirtualWindow(800, 400);
    palette.SetHost(&host);
    palette.SetStandardPalette(0);
    PixelView();
    log.clear();
    axes[2]->Draw();
    EXPECT_EQ(Matching(log, "2D DrawBitmap"),
              (std::vector<std::string>{"2D DrawBitmap (606,49)-(620,251) mode 0 bitmap 1 clip 0"}));
    EXPECT_TRUE(Logged(log, "2D DrawLine (605,49)-(605,251) colour 0 clip 0"));
    EXPECT_TRUE(Logged(log, "2D DrawLine (620,49)-(620,251) colour 0 clip 0"));
    EXPECT_TRUE(Logged(log, "2D DrawLine (605,49)-(621,49) colour 0 clip 0"));
    EXPECT_TRUE(Logged(log, "2D DrawLine (605,251)-(621,251) colour 0 clip 0"));
    EXPECT_EQ(palette.GetBarHeight(), 200);
    // Drawing again at the same size renders nothing: the bitmap made in between stays.
    palette.CreatePaletteBitmap(0, 0, 5, 9);
    axes[2]->Draw();
    // A bar height of 10 left over from CreatePaletteBitmap shows that Draw did not render the
    // strip again.
    EXPECT_EQ(palette.GetBarHeight(), 10);

    // Ticks of the data z 0..100: rows 212 to 52 with marks and numbers, the four minor marks of
    // tick 0 below them.
    for (int row : {212, 172, 132, 92, 52})
        EXPECT_TRUE(Logged(log, Format("2D DrawLine (605,%g)-(601,%g) colour 0 clip 0", row, row))) << row;
    // Worked number: 40 rows per 20 units is 2 rows per unit, so z 0 would sit at row 252. No
    // major mark is drawn there, while minor marks fall every 8 rows above it.
    EXPECT_FALSE(Logged(log, "2D DrawLine (605,252)-(601,252) colour 0 clip 0"));
    for (int row : {244, 236, 228, 220})
        EXPECT_TRUE(Logged(log, Format("2D DrawLine (605,%g)-(603,%g) colour 0 clip 0", row, row))) << row;
    EXPECT_TRUE(Logged(log, "2D DrawString2 \"20\" (590,201) colour 0 font 14 clip 0"));
    EXPECT_TRUE(Logged(log, "2D DrawString2 \"Z\" (575,19) colour 0 font 14 clip 0"));

    // A zero z span keeps the strip and the name but draws no ticks.
    host.data[1].z = 0;
    log.clear();
    axes[2]->Draw();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Z"}));
    EXPECT_EQ(Matching(log, "2D DrawBitmap").size(), 1u);
    axes[2]->m_nDisplayMode = 2;
    log.clear();
    axes[2]->Draw();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Z"}));
    DestroyWindow(host.view2D);
    host.view2D = nullptr;
}

TEST_F(AxisTest, TheLevelMarkerIsPlacedDraggedAndFollowsTheSecant)
{
    PixelView();
    CGD_Axis* z = axes[2];
    // Setting the palette bar state to 0 makes the next Draw place the level marker.
    z->m_nPaletteBarState = 0;
    log.clear();
    z->Draw();
    EXPECT_EQ(z->m_nMarkerPos, 149);
    EXPECT_TRUE(Logged(log, "2D DrawLine (606,149)-(620,149) colour 0 clip 0"));
    EXPECT_TRUE(Logged(log, "2D DrawLine (612,48)-(612,252) colour 0 clip 0"));
    // The marker row is 149. The vertical sizing cursor reaches row 151, two rows from it, but not
    // row 152.
    EXPECT_EQ(z->GetCursor(610, 151), CGD_Axis::kCursorSizeNS);
    EXPECT_EQ(z->GetCursor(610, 152), 0u);

    // Without an active set in its 1D view the drag changes nothing.
    log.clear();
    z->Move(610, 100, 610, 0, 1, FALSE);
    EXPECT_EQ(log, Log{});

    DataObject data(4, 4);
    // A data set in 1D mode gives the drag something to act on; it sets the secant plane through
    // the host.
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    set->m_n1DMode = 1;
    log.clear();
    z->Move(610, 100, 610, 0, 1, FALSE);
    // A drag to row 0, above the bar, is clamped to the top: z 100, marker at row 48.
    EXPECT_EQ(Matching(log, "host SetSecantPlane"), (std::vector<std::string>{"host SetSecantPlane 100"}));
    EXPECT_EQ(z->m_nMarkerPos, 48);
    log.clear();
    z->Move(610, 100, 610, 400, 1, FALSE);
    // A drag to row 400, below the bar, is clamped to z 0, marker at row 251.
    EXPECT_EQ(Matching(log, "host SetSecantPlane"), (std::vector<std::string>{"host SetSecantPlane 0"}));
    EXPECT_EQ(z->m_nMarkerPos, 251);

    z->UpdatePaletteBarPos(50);
    // z 50, halfway through 0..100, puts the marker at row 150. On the X axis the call leaves the
    // marker at 0.
    EXPECT_EQ(z->m_nMarkerPos, 150);
    axes[0]->UpdatePaletteBarPos(50);
    EXPECT_EQ(axes[0]->m_nMarkerPos, 0);
}

} // namespace

} // namespace trivista
