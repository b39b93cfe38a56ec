/*
 * Tests how a placed component draws itself: the icon from its catalogue entry, mirrored when the
 * component is flipped and centred in a frame when the rectangle is wider than the icon, the label
 * block with the name and the displayed parameters, a picture in place of the icon, and the area
 * the last draw reached. IconEntry is a catalogue entry with a one-coloured icon that can be
 * replaced, and ops picks the calls of one name out of a RecordingDC. Tests that need real pixels
 * draw into a BitmapDC and read them back. Most tests place the component at (10, 20, 44, 54),
 * exactly the icon's 34 by 34.
 */
#include "framework/CDS_MetaFile.h"
#include "framework/IComponentDynamic.h"
#include "framework/IComponentProperties.h"
#include "framework/IParameter.h"
#include "framework/tests/ComponentFixtures.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using vell::test::PlacedComponent;

namespace {

// A catalogue entry whose icon is a 34 x 34 picture of one colour (0xAARRGGBB); with `seeThroughLeft`
// its left half is see-through (mask white, image black, as icons are made).
class IconEntry final : public IComponentProperties {
public:
    // The default colour is opaque blue; the pixel tests read it back as RGB(0, 0, 255).
    explicit IconEntry(vell::Pixel colour = 0xFF0000FFu, bool seeThroughLeft = false)
        : m_seeThroughLeft(seeThroughLeft)
    {
        MakeIcon(colour);
    }
    // Each entry holds one icon at a time and destroys it with itself.
    ~IconEntry() { DestroyIcon(m_icon); }
    // The catalogue's icon replaced by another; the new one may get the old one's handle.
    void ReplaceIcon(vell::Pixel colour)
    {
        DestroyIcon(m_icon);
        MakeIcon(colour);
    }
    // Answers no interface and keeps no reference count, since each entry lives on the test's
    // stack and outlives every component that draws it.
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    IUnknown* GetPrototype() override { return nullptr; }
    CString GetName() override { return "Gain 1.0"; }
    CString GetMakerName() override { return ""; }
    CString GetMakerInfo() override { return ""; }
    CString GetVersion() override { return "1.0"; }
    CString GetTypeName() override { return "Gain"; }
    CString GetLibraryName() override { return "Tests"; }
    // Writes the null GUID into the caller's storage and returns that same pointer.
    CLSID* GetCLSID(CLSID* clsid) override
    {
        *clsid = GUID_NULL;
        return clsid;
    }
    HICON GetIcon() override { return m_icon; }
    LONG GetTypeFlags() override { return 0; }

private:
    // Builds a colour bitmap and a mask bitmap, makes the icon from both, then deletes the
    // bitmaps, since CreateIconIndirect makes copies of its own.
    void MakeIcon(vell::Pixel colour)
    {
        ICONINFO info{};
        info.fIcon = TRUE;
        vell::PixelBuffer image(34, 34, colour);
        // An all-black mask leaves every pixel of the icon opaque.
        vell::PixelBuffer mask(34, 34, 0xFF000000u);
        // The flag is part of the loop condition, so without it no row changes; with it the left
        // 17 of the 34 columns of every row get a white mask and a black image.
        for (int y = 0; m_seeThroughLeft && y < 34; ++y) {
            std::fill_n(image.Row(y), 17, 0xFF000000u);
            std::fill_n(mask.Row(y), 17, 0xFFFFFFFFu);
        }
        info.hbmColor = CreateBitmapFromPixels(std::move(image));
        info.hbmMask = CreateBitmapFromPixels(std::move(mask));
        m_icon = CreateIconIndirect(&info);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }

    bool m_seeThroughLeft = false;
    HICON m_icon = nullptr;
};

// Returns, in drawing order and as text, every recorded call with the given op name.
std::vector<std::string> ops(const vell::RecordingDC& dc, const std::string& op)
{
    std::vector<std::string> found;
    for (const vell::DrawCall& call : dc.Calls()) {
        if (call.op == op)
            found.push_back(vell::ToString(call));
    }
    return found;
}

} // namespace

TEST(ComponentDrawTest, IconFillsAnExactRectangleAndIsMirroredWhenFlipped)
{
    IconEntry entry;
    PlacedComponent component;
    component.SetPropertiesPtr(&entry);
    component.SetName("Amplifier");
    component.SetRect(CRect(10, 20, 44, 54), FALSE);

    vell::RecordingDC dc;
    component.Draw(&dc);
    // One solid fill, the white background under the icon.
    EXPECT_EQ(ops(dc, "FillSolidRect").size(), 1u);
    // The component rectangle is exactly the icon's size here, so no frame is drawn.
    EXPECT_TRUE(ops(dc, "Rectangle").empty()) << "a rectangle of the icon's size gets no frame";
    // The mask ANDed, then the image XORed, as DrawIcon composes an icon.
    EXPECT_EQ(ops(dc, "BitBlt"), (std::vector<std::string>{"BitBlt(10, 20, 34, 34, 0, 0, 8913094)",
                                                            "BitBlt(10, 20, 34, 34, 0, 0, 6684742)"}));
    const std::vector<std::string> texts = ops(dc, "DrawText");
    ASSERT_EQ(texts.size(), 1u);
    // The name is drawn once; the call's text form shows it in quotes.
    EXPECT_NE(texts[0].find("\"Amplifier\""), std::string::npos) << texts[0];

    // Flipped, the icon is drawn with StretchBlt starting at the last column, 10 + 34 - 1 = 43,
    // with a width of -34, which mirrors it from right to left.
    component.Flip();
    dc.ClearCalls();
    component.Draw(&dc);
    EXPECT_TRUE(ops(dc, "BitBlt").empty());
    EXPECT_EQ(ops(dc, "StretchBlt"), (std::vector<std::string>{"StretchBlt(43, 20, -34, 34, 0, 0, 34, 34, 8913094)",
                                                                "StretchBlt(43, 20, -34, 34, 0, 0, 34, 34, 6684742)"}));

    // In a rectangle 70 wide the frame is drawn and the 34-wide icon is centred across it: 10 +
    // (70 - 34) / 2 = 28. The height still matches, so the top stays 20.
    component.SetRect(CRect(10, 20, 80, 54), FALSE);
    dc.ClearCalls();
    component.Draw(&dc);
    EXPECT_EQ(ops(dc, "Rectangle"), std::vector<std::string>{"Rectangle(10, 20, 80, 54)"});
    EXPECT_EQ(ops(dc, "BitBlt"), (std::vector<std::string>{"BitBlt(28, 20, 34, 34, 0, 0, 8913094)",
                                                            "BitBlt(28, 20, 34, 34, 0, 0, 6684742)"}));
}

TEST(ComponentDrawTest, IconDrawnAgainShowsTheIconItHasNow)
{
    // Each call makes a new component and a 60 by 60 bitmap and reads the pixel at (27, 37), the
    // centre of the icon at (10, 20, 44, 54): 10 + 17 and 20 + 17.
    const auto iconCentre = [](IComponentProperties& entry, bool flipped) {
        PlacedComponent component;
        component.SetPropertiesPtr(&entry);
        component.SetRect(CRect(10, 20, 44, 54), FALSE);
        if (flipped)
            component.Flip();
        vell::BitmapDC dc(60, 60);
        component.Draw(&dc);
        return dc.GetPixel(27, 37);
    };
    const COLORREF blue = RGB(0, 0, 255);
    const COLORREF red = RGB(255, 0, 0);
    IconEntry entry(0xFF0000FFu);
    EXPECT_EQ(iconCentre(entry, false), blue);
    EXPECT_EQ(iconCentre(entry, true), blue);

    // ReplaceIcon destroys the blue icon before making the red one, so the red icon may get the
    // blue one's handle; the draws, flipped or not, must still show red.
    entry.ReplaceIcon(0xFFFF0000u);
    EXPECT_EQ(iconCentre(entry, false), red);
    EXPECT_EQ(iconCentre(entry, true), red);

    // Two icons of one size, both in use, keep their own pictures.
    IconEntry other(0xFF00FF00u);
    EXPECT_EQ(iconCentre(other, false), RGB(0, 255, 0));
    // Drawing the green icon in between must not change what the first entry draws.
    EXPECT_EQ(iconCentre(entry, false), red);
}

TEST(ComponentDrawTest, SeeThroughPixelsOfTheIconKeepWhatIsUnderThem)
{
    // The component's white background lies under the icon; a dark sheet around it shows that the
    // picture starts filled, so nothing passes for see-through by chance.
    const struct {
        const char* name;
        bool flipped;
        POINT seeThrough;
        POINT opaque;
    } rows[] = {
        {"as placed", false, {14, 37}, {40, 37}},
        {"flipped", true, {40, 37}, {14, 37}},
    };
    const COLORREF sheet = RGB(30, 60, 90);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        IconEntry entry(0xFF0000FFu, true);
        PlacedComponent component;
        component.SetPropertiesPtr(&entry);
        component.SetRect(CRect(10, 20, 44, 54), FALSE);
        if (row.flipped)
            component.Flip();
        vell::BitmapDC dc(60, 60);
        // The sheet covers the whole bitmap first; (5, 5) lies outside the component and must keep
        // the sheet's colour.
        dc.FillSolidRect(CRect(0, 0, 60, 60), sheet);
        component.Draw(&dc);
        // A see-through pixel shows the component's white background, not the sheet and not the
        // icon's black.
        EXPECT_EQ(dc.GetPixel(row.seeThrough.x, row.seeThrough.y), RGB(255, 255, 255));
        EXPECT_EQ(dc.GetPixel(row.opaque.x, row.opaque.y), RGB(0, 0, 255));
        EXPECT_EQ(dc.GetPixel(5, 5), sheet);
    }
}

TEST(ComponentDrawTest, LabelBlockCutsTextsAndListsDisplayedParameters)
{
    PlacedComponent component;
    // The name is 150 characters long, so the cut to 100 applies.
    component.SetName(CString('N', 150));
    component.SetRect(CRect(0, 0, 40, 40), FALSE);
    double gain = 2.5;
    IComponentDynamic& dynamic = component;
    IParameter* parameter = dynamic.AddFloatParameter(&gain, "Gain", "dB", 0.0, 10.0, "Main");
    ASSERT_NE(parameter, nullptr);
    // Only a parameter marked as displayed gets a line; the hidden one below gets none, so two
    // texts are drawn in all.
    parameter->SetDisplayed(TRUE);
    double hidden = 1.0;
    dynamic.AddFloatParameter(&hidden, "Hidden", "", 0.0, 10.0, "Main");

    vell::RecordingDC dc;
    component.Draw(&dc);
    std::vector<vell::DrawCall> texts;
    for (const vell::DrawCall& call : dc.Calls()) {
        if (call.op == "DrawText")
            texts.push_back(call);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].texts[0], CString('N', 100));
    // A parameter line reads name, " = ", value text, two spaces, then the unit.
    EXPECT_EQ(texts[1].texts[0], "Gain = " + parameter->GetValueText(0) + "  dB");
    // The name's line: the rectangle moved down 15, one unit in at left, top and bottom, 500 wider.
    EXPECT_EQ(std::vector<long long>(texts[0].ints.begin(), texts[0].ints.begin() + 4),
              (std::vector<long long>{1, 16, 540, 54}));
    // The parameter's line is the name's line moved down 10.
    EXPECT_EQ(std::vector<long long>(texts[1].ints.begin(), texts[1].ints.begin() + 4),
              (std::vector<long long>{1, 26, 540, 64}));
}

TEST(ComponentDrawTest, LabelCutKeepsWholeCharacters)
{
    // Builds a CString of count copies of a string, so a two-byte character can be repeated whole.
    const auto repeated = [](const char* character, int count) {
        CString text;
        for (int i = 0; i < count; ++i)
            text += character;
        return text;
    };
    const char* const e = "\xC3\xA9"; // one character in two bytes
    // Every row keeps 100 characters: a valid two-byte sequence counts as one character, and a
    // lone byte that starts no valid sequence counts as one as well.
    const struct {
        const char* name;
        CString text;
        CString drawn;
    } rows[] = {
        {"two-byte character at the limit", CString('N', 99) + repeated(e, 2), CString('N', 99) + e},
        {"a hundred two-byte characters", repeated(e, 101), repeated(e, 100)},
        {"single-byte characters", CString('N', 99) + "\xE9\xE9", CString('N', 99) + "\xE9"},
    };
    for (const auto& row : rows) {
        PlacedComponent component;
        component.SetName(row.text);
        component.SetRect(CRect(0, 0, 40, 40), FALSE);
        vell::RecordingDC dc;
        component.Draw(&dc);
        std::vector<CString> texts;
        for (const vell::DrawCall& call : dc.Calls()) {
            if (call.op == "DrawText")
                texts.push_back(call.texts[0]);
        }
        EXPECT_EQ(texts, std::vector<CString>{row.drawn}) << row.name;
    }
}

TEST(ComponentDrawTest, PictureReplacesTheIconInsideAMargin)
{
    IconEntry entry;
    PlacedComponent component;
    component.SetPropertiesPtr(&entry);
    // A 100 by 60 rectangle is wider than the icon, so the frame is drawn.
    component.SetRect(CRect(0, 0, 100, 60), FALSE);
    CMetaFileDC recorder;
    // Records an enhanced metafile holding one 10 by 10 rectangle and makes it the component's
    // picture.
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    recorder.Rectangle(0, 0, 10, 10);
    CDS_MetaFile picture;
    picture.SetMetaFile(recorder.CloseEnhanced());
    component.SetPicture(&picture);

    vell::RecordingDC dc;
    component.Draw(&dc);
    EXPECT_TRUE(ops(dc, "BitBlt").empty()) << "the picture is drawn instead of the icon";
    const std::vector<std::string> rectangles = ops(dc, "Rectangle");
    ASSERT_EQ(rectangles.size(), 2u) << "the frame, then the picture's own rectangle";
    EXPECT_EQ(rectangles[0], "Rectangle(0, 0, 100, 60)");
    // Played stretched into the rectangle made 5 units smaller on every side.
    EXPECT_EQ(rectangles[1].rfind("Rectangle(5, 5, ", 0), 0u) << rectangles[1];
    // The picture is a local of this test, so it is taken off the component before the test ends.
    component.SetPicture(nullptr);
}

// Where a draw reached the component is kept for repainting it after a change: all it drew, with the
// parameter lines it drew, also when only one of those lines shows; a draw that reaches none of it
// keeps the area from before.
TEST(ComponentDrawTest, LastDrawnAreaIsWhereTheLastDrawThatReachedItDrew)
{
    PlacedComponent component;
    component.SetRect(CRect(0, 0, 40, 40), FALSE);
    IComponentDynamic& dynamic = component;
    double gain = 2.5;
    double loss = 1.0;
    double hidden = 0.0;
    dynamic.AddFloatParameter(&gain, "Gain", "dB", 0.0, 10.0, "Main")->SetDisplayed(TRUE);
    IParameter* second = dynamic.AddFloatParameter(&loss, "Loss", "dB", 0.0, 10.0, "Main");
    dynamic.AddFloatParameter(&hidden, "Hidden", "", 0.0, 10.0, "Main");
    // A component that has never been drawn has an empty last-drawn area.
    EXPECT_TRUE(component.GetLastDrawnRect().IsRectEmpty());

    // The name's line and one parameter line, 1 500 units long, all 4 units wider.
    const CRect oneLine(-4, -4, 1505, 68);
    const CRect twoLines(-4, -4, 1505, 78);
    // Draws into a new RecordingDC, clipped when a rectangle is given, and returns how many texts
    // reached it; only the clip differs between calls.
    const auto drawClipped = [&component](const CRect* clip) {
        vell::RecordingDC dc;
        if (clip)
            dc.IntersectClipRect(clip);
        component.Draw(&dc);
        return dc.CallsNamed("DrawText").size();
    };
    EXPECT_EQ(drawClipped(nullptr), 2u);
    EXPECT_EQ(component.GetDrawnRect(), oneLine);
    EXPECT_EQ(component.GetLastDrawnRect(), oneLine);

    second->SetDisplayed(TRUE);
    // GetDrawnRect follows the displayed lines at once, without a draw; the last-drawn area waits
    // for one.
    EXPECT_EQ(component.GetDrawnRect(), twoLines);
    const CRect nowhere(0, 200, 10, 210);
    // A clip well below the component lets no text through, so the last-drawn area stays the
    // one-line area.
    EXPECT_EQ(drawClipped(&nowhere), 0u);
    EXPECT_EQ(component.GetLastDrawnRect(), oneLine);
    // Right of the name's line, on the second parameter's line only.
    const CRect secondLineOnly(600, 66, 700, 70);
    // Touching only the second parameter line still records the whole two-line area.
    EXPECT_EQ(drawClipped(&secondLineOnly), 2u) << "both parameter lines, not the name";
    EXPECT_EQ(component.GetLastDrawnRect(), twoLines);

    second->SetDisplayed(FALSE);
    EXPECT_EQ(drawClipped(nullptr), 2u);
    // Hiding the line again and drawing unclipped shrinks the area back to one line.
    EXPECT_EQ(component.GetLastDrawnRect(), oneLine);
}
