/*
 * Tests drawing objects made through the factory. Each object is drawn into a RecordingDC to
 * compare the exact GDI calls, or into a BitmapDC to check pixels. DCSnapshot records the selected
 * pen, brush and font, the ROP2 mode and the text colour before Draw. Taking a snapshot again
 * afterwards checks that the object handed the DC back as it found it. Most tests also give the
 * rectangle with swapped corners and check that Draw leaves it normalized. BitmapBoxDrawTest uses
 * DrawingTest for a picture file folder and for resetting services.
 */
#include "model/CDS_BitmapBox.h"
#include "model/CDS_Circle.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_TextLabel.h"
#include "model/tests/DrawingFixtures.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using vell::DrawCall;
using vell::RecordingDC;
using namespace vell::test;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kTeal = RGB(0, 128, 128);

// Builds one recorded call: its name, its integer arguments and any texts.
DrawCall Call(std::string op, std::vector<long long> ints, std::vector<CString> texts = {})
{
    return DrawCall{std::move(op), std::move(ints), std::move(texts)};
}

// Describes a selected pen as the recorder lists it: object kind, style, width 1, colour.
DrawCall PenSelected(COLORREF color)
{
    return Call("SelectObject", {OBJ_PEN, PS_SOLID, 1, color});
}

// Describes a selected solid brush as the recorder lists it: object kind, style, colour and 0.
DrawCall BrushSelected(COLORREF color)
{
    return Call("SelectObject", {OBJ_BRUSH, BS_SOLID, color, 0});
}

// The attributes a drawing object must hand back as it found them.
struct DCSnapshot {
    // Handles are compared rather than attributes, so the same objects must be selected again, not
    // merely equal ones.
    HGDIOBJ pen;
    HGDIOBJ brush;
    HGDIOBJ font;
    int rop;
    COLORREF textColor;

    explicit DCSnapshot(const CDC& dc)
        : pen(dc.GetCurrentPen()->m_hObject), brush(dc.GetCurrentBrush()->m_hObject),
          font(dc.GetCurrentFont()->m_hObject), rop(dc.GetROP2()), textColor(dc.GetTextColor())
    {
    }
    // The defaulted equality compares all five members.
    friend bool operator==(const DCSnapshot&, const DCSnapshot&) = default;
};

// A DC with the attributes the sheet would leave, distinct from the defaults so that restoring
// them shows.
void PrepareSheetDC(CDC& dc)
{
    // XOR differs from the COPYPEN the objects set, so a missing restore of the mode would show in
    // the snapshot.
    dc.SetROP2(R2_XORPEN);
    dc.SetTextColor(RGB(1, 2, 3));
}

} // namespace

TEST(DrawingObjectDrawTest, CircleFillsOrOutlinesItsNormalizedRectangle)
{
    struct Row {
        const char* name;
        BOOL filled;
        std::vector<DrawCall> expected;
    };
    const std::vector<Row> rows = {
        {"filled: brush of the colour, outline with the layout pen",
         TRUE,
         {Call("SetROP2", {R2_COPYPEN}), Call("SetBkMode", {TRANSPARENT}), BrushSelected(kRed),
          Call("Ellipse", {10, 20, 60, 50})}},
        {"outline: pen of the colour, an arc that ends where it starts",
         FALSE,
         {Call("SetROP2", {R2_COPYPEN}), Call("SetBkMode", {TRANSPARENT}), PenSelected(kRed),
          Call("Arc", {10, 20, 60, 50, 10, 20, 10, 20})}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto circle = MakeDrawing<CDS_Circle>();
        circle->SetColor(kRed);
        circle->SetFilled(row.filled);
        // The corners are given swapped; after Draw the rectangle reads 10,20,60,50.
        circle->SetRect(CRect(60, 50, 10, 20), FALSE);
        RecordingDC dc;
        PrepareSheetDC(dc);
        const DCSnapshot before(dc);
        // Clearing after the snapshot keeps the preparing calls out of the recorded list.
        dc.ClearCalls();

        circle->Draw(&dc);

        const std::vector<DrawCall> calls = dc.Calls();
        ASSERT_GE(calls.size(), row.expected.size());
        // Only the opening calls are pinned; the restoring calls after them are checked through
        // the snapshot.
        EXPECT_EQ(std::vector<DrawCall>(calls.begin(), calls.begin() + row.expected.size()), row.expected);
        EXPECT_EQ(DCSnapshot(dc), before);
        EXPECT_EQ(circle->GetRect(), CRect(10, 20, 60, 50));
    }
}

TEST(DrawingObjectDrawTest, UnfilledCircleIsTheWholeEllipse)
{
    auto circle = MakeDrawing<CDS_Circle>();
    circle->SetColor(kTeal);
    // The ellipse's bounding rectangle excludes its right and bottom edge, so its sides fall on 10
    // and 30.
    circle->SetRect(CRect(10, 10, 31, 31), FALSE);
    vell::BitmapDC dc(40, 40);
    circle->Draw(&dc);
    // One point on each side of the ellipse, and its untouched inside.
    EXPECT_EQ(dc.GetPixel(20, 10), kTeal);
    EXPECT_EQ(dc.GetPixel(20, 30), kTeal);
    EXPECT_EQ(dc.GetPixel(10, 20), kTeal);
    EXPECT_EQ(dc.GetPixel(30, 20), kTeal);
    // The centre keeps the BitmapDC's white background, proving the outline is not filled.
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 255, 255));
}

TEST(DrawingObjectDrawTest, RectangleFillsOrFramesInItsColour)
{
    struct Row {
        const char* name;
        BOOL filled;
        DrawCall shape;
    };
    const std::vector<Row> rows = {
        {"filled", TRUE, Call("FillSolidRect", {10, 20, 60, 50, kRed})},
        {"frame", FALSE, Call("FrameRect", {10, 20, 60, 50, OBJ_BRUSH, BS_SOLID, kRed, 0})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto rectangle = MakeDrawing<CDS_Rectangle>();
        rectangle->SetColor(kRed);
        rectangle->SetFilled(row.filled);
        rectangle->SetRect(CRect(60, 20, 10, 50), FALSE);
        RecordingDC dc;
        PrepareSheetDC(dc);
        const DCSnapshot before(dc);
        dc.ClearCalls();

        rectangle->Draw(&dc);

        const std::vector<DrawCall> expected = {Call("SetROP2", {R2_COPYPEN}), Call("SetBkMode", {TRANSPARENT}),
                                                row.shape, Call("SetROP2", {R2_XORPEN})};
        EXPECT_EQ(dc.Calls(), expected);
        EXPECT_EQ(DCSnapshot(dc), before);
        EXPECT_EQ(rectangle->GetRect(), CRect(10, 20, 60, 50));
    }
}

TEST(DrawingObjectDrawTest, LineRunsAlongTheDiagonalItsDirectionNames)
{
    struct Row {
        LONG direction;
        CPoint start;
        CPoint end;
    };
    const std::vector<Row> rows = {
        {LINE_DIRECTION_UP_RIGHT, {10, 60}, {110, 10}},
        {LINE_DIRECTION_DOWN_RIGHT, {10, 10}, {110, 60}},
        {LINE_DIRECTION_UP_LEFT, {110, 60}, {10, 10}},
        {LINE_DIRECTION_DOWN_LEFT, {110, 10}, {10, 60}},
        {7, {10, 60}, {110, 10}}, // from a damaged file: drawn as a new line would be
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.direction);
        auto line = MakeDrawing<CDS_Line>();
        line->SetArrowHead(FALSE);
        line->SetDirection(row.direction);
        // The swapped corners normalize to 10,10,110,60. The direction then picks the diagonal:
        // up-right runs from the bottom-left corner to the top-right one.
        line->SetRect(CRect(110, 60, 10, 10), FALSE);
        RecordingDC dc;
        const DCSnapshot before(dc);
        dc.ClearCalls();

        line->Draw(&dc);

        const std::vector<DrawCall> calls = dc.Calls();
        const std::vector<DrawCall> expected = {PenSelected(RGB(0, 0, 0)), Call("MoveTo", {row.start.x, row.start.y}),
                                                Call("LineTo", {row.end.x, row.end.y})};
        // The fourth call selects the previous pen again.
        ASSERT_EQ(calls.size(), 4u) << "then the previous pen again";
        EXPECT_EQ(std::vector<DrawCall>(calls.begin(), calls.begin() + 3), expected);
        EXPECT_EQ(DCSnapshot(dc), before);
        EXPECT_EQ(line->GetRect(), CRect(10, 10, 110, 60));
    }
}

TEST(DrawingObjectDrawTest, ArrowHeadIsAFilledTriangleWithItsTipOnTheEnd)
{
    struct Row {
        const char* name;
        CRect rect;
        LONG direction;
        std::vector<POINT> head;
    };
    const std::vector<Row> rows = {
        {"diagonal towards the top-left", {10, 10, 110, 60}, LINE_DIRECTION_UP_LEFT,
         {{10, 10}, {21, 10}, {16, 18}, {10, 10}}},
        {"horizontal, rectangle of height 0", {10, 20, 110, 20}, LINE_DIRECTION_UP_RIGHT,
         {{110, 20}, {100, 25}, {100, 15}, {110, 20}}},
        {"vertical, rectangle of width 0", {50, 10, 50, 90}, LINE_DIRECTION_DOWN_RIGHT,
         {{50, 90}, {45, 80}, {55, 80}, {50, 90}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto line = MakeDrawing<CDS_Line>();
        line->SetColor(kRed);
        line->SetDirection(row.direction);
        line->SetRect(row.rect, FALSE);
        RecordingDC dc;
        line->Draw(&dc);

        // The region the head's points make, filled with a brush of the line's colour.
        RecordingDC expected;
        // The expected call is made by filling the same polygon in a second recorder, so both
        // sides use the recorder's own description of a region.
        CRgn head;
        ASSERT_TRUE(head.CreatePolygonRgn(row.head.data(), static_cast<int>(row.head.size()), WINDING));
        CBrush brush(kRed);
        expected.FillRgn(&head, &brush);
        EXPECT_EQ(dc.CallsNamed("FillRgn"), expected.Calls());
        EXPECT_EQ(dc.CallsNamed("Polygon"), std::vector<DrawCall>{}) << "the head has no outline";
        // The first selection is a pen of the line's colour.
        EXPECT_EQ(dc.CallsNamed("SelectObject").front(), PenSelected(kRed));
    }
}

TEST(DrawingObjectDrawTest, LabelWritesAtTheCornerAndTakesTheTextExtent)
{
    auto label = MakeDrawing<CDS_TextLabel>();
    label->SetText("Hello");
    // SetTextColor returns the previous colour, black for a new label.
    EXPECT_EQ(label->SetTextColor(kRed), RGB(0, 0, 0));
    label->SetRect(CRect(100, 80, 10, 20), FALSE);
    RecordingDC dc;
    PrepareSheetDC(dc);
    const DCSnapshot before(dc);
    dc.ClearCalls();

    label->Draw(&dc);

    const std::vector<DrawCall> calls = dc.Calls();
    ASSERT_GE(calls.size(), 5u);
    const std::vector<DrawCall> expected = {
        Call("SetBkMode", {TRANSPARENT}),
        Call("SetTextColor", {kRed}),
        Call("SelectObject", {OBJ_FONT, 14, 0, FW_NORMAL, 0}, {"Arial"}),
        Call("SetTextAlign", {TA_LEFT | TA_TOP}),
        Call("TextOut", {10, 20}, {"Hello"}),
    };
    EXPECT_EQ(std::vector<DrawCall>(calls.begin(), calls.begin() + 5), expected);
    EXPECT_EQ(DCSnapshot(dc), before);
    // The recording DC's characters are half as wide as the font is high.
    EXPECT_EQ(label->GetRect(), CRect(10, 20, 10 + 5 * 7, 20 + 14));

    label->SetText("");
    label->Draw(&dc);
    // Empty text leaves a rectangle of width 0.
    EXPECT_EQ(label->GetRect().Width(), 0);
}

TEST(DrawingObjectDrawTest, LabelSetLogFontReplacesTheFontItDrawsWith)
{
    auto label = MakeDrawing<CDS_TextLabel>();
    LOGFONT font{};
    label->GetLogFont(&font);
    font.lfHeight = 20;
    font.lfWeight = FW_BOLD;
    label->SetLogFont(font);
    label->SetText("ab");
    label->SetRect(CRect(0, 0, 1, 1), FALSE);
    RecordingDC dc;
    label->Draw(&dc);
    EXPECT_EQ(dc.CallsNamed("SelectObject").front(), Call("SelectObject", {OBJ_FONT, 20, 0, FW_BOLD, 0}, {"Arial"}));
    // Two characters at height 20 are each 10 wide, so the rectangle is 20 by 20.
    EXPECT_EQ(label->GetRect(), CRect(0, 0, 20, 20));
}

namespace {

// Measures text as a screen font does: in whole pixels of the device, so a DC that scales the font
// answers other logical extents than one that does not.
class PixelTextDevice : public vell::RecordingDevice {
public:
    CSize GetTextExtent(std::string_view text) const override
    {
        const vell::CoordinateMapping& mapping = State().Mapping();
        // The recording device's extent goes to device pixels and back. Away from one to one, the
        // logical extent it answers can differ from the one the plain recorder gives.
        return mapping.ToLogical(mapping.ToDevice(RecordingDevice::GetTextExtent(text)));
    }
};

class PixelTextDC : public CDC {
public:
    PixelTextDC() { AttachNewDevice(std::make_shared<PixelTextDevice>()); }
};

} // namespace

TEST(DrawingObjectDrawTest, LabelKeepsItsRectangleWhicheverScaleDrewItLast)
{
    struct Scale {
        const char* name;
        CSize window;
        CSize viewport;
    };
    const Scale scales[] = {
        {"one to one", {1, 1}, {1, 1}},
        {"overview", {1000, 1000}, {73, 73}},
        {"zoomed in", {4, 4}, {13, 13}},
        {"printer", {96, 96}, {600, 600}},
    };
    auto label = MakeDrawing<CDS_TextLabel>();
    label->SetText("Hello");
    label->SetRect(CRect(10, 20, 11, 21), FALSE);
    // The recording DC's characters are half as wide as the font is high.
    const CRect measured(10, 20, 10 + 5 * 7, 20 + 14);
    // Each scale draws the same label anew; the measured rectangle must stay the one-to-one result
    // every time.
    for (const Scale& scale : scales) {
        PixelTextDC dc;
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(scale.window);
        dc.SetViewportExt(scale.viewport);
        label->Draw(&dc);
        EXPECT_EQ(label->GetRect(), measured) << scale.name;
    }
}

namespace {

// A 4 x 4 icon of one colour.
class TestIcon {
public:
    TestIcon()
    {
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmColor = CreateBitmapFromPixels(vell::PixelBuffer(4, 4, 0xFF0000FFu));
        info.hbmMask = CreateBitmapFromPixels(vell::PixelBuffer(4, 4, 0xFF000000u));
        m_icon = CreateIconIndirect(&info);
        // CreateIconIndirect makes its own copies of the bitmaps, so these can be deleted at once.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
    }
    ~TestIcon() { DestroyIcon(m_icon); }
    HICON Handle() const { return m_icon; }

private:
    HICON m_icon = nullptr;
};

} // namespace

// Gets PathOf for picture files, and service resets after each test, from DrawingTest.
class BitmapBoxDrawTest : public DrawingTest {};

TEST_F(BitmapBoxDrawTest, PlaceholderIsFortySquareAtTheTopLeftCorner)
{
    auto box = MakeDrawing<CDS_BitmapBox>();
    box->SetRect(CRect(200, 100, 20, 10), FALSE);
    RecordingDC dc;
    box->Draw(&dc);
    // The swapped corners normalize, then the box becomes 40 by 40 from the top-left: 20,10 to
    // 60,50.
    EXPECT_EQ(box->GetRect(), CRect(20, 10, 60, 50));
    // Without a loadIcon service only the focus rectangle is drawn.
    EXPECT_EQ(dc.Calls(), std::vector<DrawCall>{Call("DrawFocusRect", {20, 10, 60, 50})}) << "no icon headless";

    TestIcon icon;
    std::vector<UINT> asked;
    vell::AppServices services;
    services.loadIcon = [&](UINT id) {
        asked.push_back(id);
        return icon.Handle();
    };
    vell::SetAppServices(services);
    dc.ClearCalls();
    // The rectangle given here is far larger than 40, yet the box is cut back to 5,6 to 45,46.
    box->SetRect(CRect(5, 6, 300, 300), FALSE);
    box->Draw(&dc);
    EXPECT_EQ(dc.Calls(), (std::vector<DrawCall>{Call("DrawFocusRect", {5, 6, 45, 46}),
                                                 Call("DrawIconEx", {9, 2, 0, 0, DI_NORMAL})}));
    // The icon loader is asked once, with the placeholder ID.
    EXPECT_EQ(asked, std::vector<UINT>{IDI_BITMAPBOX_PLACEHOLDER});
}

TEST_F(BitmapBoxDrawTest, PictureIsStretchedOverTheRectangle)
{
    // 2 x 2: red, green on top; blue, white below.
    vell::PixelBuffer picture(2, 2);
    picture.At(0, 0) = vell::ColorToPixel(RGB(255, 0, 0));
    picture.At(1, 0) = vell::ColorToPixel(RGB(0, 255, 0));
    picture.At(0, 1) = vell::ColorToPixel(RGB(0, 0, 255));
    picture.At(1, 1) = vell::ColorToPixel(RGB(255, 255, 255));
    const CString file = PathOf("quarters.bmp");
    ASSERT_TRUE(vell::WriteBmpFile(file, picture));

    auto box = MakeDrawing<CDS_BitmapBox>();
    ASSERT_TRUE(box->LoadImage(file));
    // The corners normalize to a 20 square from 10,10, so each picture pixel covers 10 by 10.
    box->SetRect(CRect(30, 30, 10, 10), FALSE);

    RecordingDC recording;
    box->Draw(&recording);
    // The whole picture, a top-down 32-bit DIB, onto the whole rectangle.
    const DrawCall stretch = Call("StretchDIBits", {10, 10, 20, 20, 0, 0, 2, 2, 2, -2, 32, DIB_RGB_COLORS, SRCCOPY});
    EXPECT_EQ(recording.Calls(), std::vector<DrawCall>{stretch});

    vell::BitmapDC dc(40, 40, RGB(128, 128, 128));
    box->Draw(&dc);
    // Each corner pixel of the box takes the colour of its picture quarter.
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(29, 10), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(10, 29), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(29, 29), RGB(255, 255, 255));
    // Just outside the box on both sides the grey background stays.
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(128, 128, 128));
    EXPECT_EQ(dc.GetPixel(9, 9), RGB(128, 128, 128));
}
