// The tracer scene object, the tracer and difference tracer tools, creation with Ctrl held, and the
// tools' pictures: the toolbar images of the tool menu and the tool cursors.
#include "trivista/CGD_DiffTracer.h"
#include "trivista/CGD_DiffTracerTool.h"
#include "trivista/CGD_Label.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_Tracer.h"
#include "trivista/CGD_TracerTool.h"
#include "trivista/ComError.h"
#include "trivista/ToolPictures.h"
#include "trivista/tests/EngineScene.h"
#include "trivista/tests/Fixture.h"
#include "trivista/tests/ToolFixture.h"
#include "platform/qt/Cursors.h"
#include "platform/gdi/HandleValues.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/qt/testing/HeldKey.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "testsupport/ScopedRegistry.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {
namespace {

// The share of the picture's pixels that are not transparent.
double CoveredShare(const QImage& image)
{
    // Counts the pixels whose alpha is above zero and divides by width times height, so a picture
    // a quarter filled gives 0.25.
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            covered += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return double(covered) / (image.width() * image.height());
}

// Each image must be square at kToolBarImageSize, partly but not wholly covered (between 4% and
// 95% of its pixels), and different in its raw bytes from every other. It must also load as a
// handle that repeated loads return unchanged. Indices outside 0 to count minus 1 give nothing.
TEST(ToolPicturesTest, TheTwelveToolbarImagesAreDistinctPicturesOfThirtyTwoPixels)
{
    // Keyed by raw pixel bytes, so two images with identical pixels fall into one entry.
    std::set<QByteArray> seen;
    // Laid out as the tool menu shows them: four columns of three, each read from top to bottom.
    QImage sheet(4 * (kToolBarImageSize + 8), 3 * (kToolBarImageSize + 8), QImage::Format_ARGB32);
    // A light grey fill makes the transparent parts of each picture visible on the saved sheet.
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    for (int i = 0; i < kToolBarImageCount; ++i) {
        const QImage image = ToolBarImage(i);
        // Stops before CoveredShare or the byte copy reads a picture of the wrong size.
        ASSERT_EQ(image.size(), QSize(kToolBarImageSize, kToolBarImageSize)) << i;
        const double covered = CoveredShare(image);
        EXPECT_GT(covered, 0.04) << i;
        EXPECT_LT(covered, 0.95) << i;
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), static_cast<int>(image.sizeInBytes())));
        EXPECT_NE(LoadToolBarImage(i), nullptr) << i;
        // Two loads of the same index must return the same pointer, not a new image each call.
        EXPECT_EQ(LoadToolBarImage(i), LoadToolBarImage(i)) << i;
        // The column is i / 3 and the row is i % 3, each cell the image size plus 8 with a 4-pixel
        // margin. Index 4, for example, lands in column 1, row 1, at (4 + size + 8, 4 + size + 8).
        painter.drawImage(4 + (i / 3) * (kToolBarImageSize + 8), 4 + (i % 3) * (kToolBarImageSize + 8), image);
    }
    painter.end();
    // One entry per index means that no two images share their bytes.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kToolBarImageCount));
    // Both ends just outside the range are checked: -1 and kToolBarImageCount give a null image,
    // and loading index kToolBarImageCount gives a null pointer.
    EXPECT_TRUE(ToolBarImage(-1).isNull());
    EXPECT_TRUE(ToolBarImage(kToolBarImageCount).isNull());
    EXPECT_EQ(LoadToolBarImage(kToolBarImageCount), nullptr);
    // The sheet is doubled in size for viewing and written to the working directory; nothing
    // compares the file.
    sheet.scaled(sheet.size() * 2).save("trivista_toolbar_218.png");
}

// Each of five cursor ids must load a non-null handle, the same handle on every load, and a handle
// no other id shares. The system arrow id loads nothing.
TEST(ToolPicturesTest, EveryToolCursorIdHasItsOwnPicture)
{
    std::set<HCURSOR> cursors;
    for (const UINT id : {IDC_ZOOM_TOOL, IDC_PAN_TOOL, IDC_TRACER_TOOL, IDC_DIFFTRACER_TOOL, IDC_PAN_GRAB}) {
        const HCURSOR cursor = LoadToolCursor(id);
        ASSERT_NE(cursor, nullptr) << id;
        EXPECT_EQ(cursor, LoadToolCursor(id)) << id;
        cursors.insert(cursor);
    }
    // This equals the number of ids only when every handle is different.
    EXPECT_EQ(cursors.size(), 5u);
    EXPECT_EQ(LoadToolCursor(kSystemArrow), nullptr);

    // The five pictures side by side, with their hot spots in red, for a person to look at.
    QImage sheet(5 * 40, 40, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    int at = 0;
    // Draws the same five kinds straight from the drawing routine, which also reports each hot
    // spot through the two out parameters.
    for (const vell::DrawnCursor kind : {vell::DrawnCursor::Zoom, vell::DrawnCursor::Pan, vell::DrawnCursor::Tracer,
                                         vell::DrawnCursor::DiffTracer, vell::DrawnCursor::PanGrab}) {
        int hotX = 0;
        int hotY = 0;
        const QImage picture = vell::DrawCursorImage(kind, &hotX, &hotY);
        painter.drawImage(at * 40 + 4, 4, picture);
        // One red pixel at the hot spot, offset by the same 4-pixel margin as the picture in its
        // 40-pixel cell.
        painter.fillRect(at * 40 + 4 + hotX, 4 + hotY, 1, 1, Qt::red);
        ++at;
    }
    painter.end();
    // Tripled for viewing; like the toolbar sheet, it is saved but never compared.
    sheet.scaled(sheet.size() * 3).save("trivista_tool_cursors.png");
}

// While it lives, ends every modal dialog that shows with the button; nothing when none shows.
class DialogAnswer {
public:
    // The button is captured by value, and the timer is a member, so answering stops when the
    // object goes out of scope.
    explicit DialogAnswer(UINT button)
    {
        // Each tick looks for a shown dialog; a tick with none shown does nothing and leaves the
        // count unchanged.
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            if (CDialog* dialog = vell::test::ShownDialog()) {
                ++shown;
                vell::test::Click(*dialog, button);
            }
        });
        // Polls every 20 milliseconds. Ticks are only handled while events are processed, as they
        // are while a modal dialog waits for its answer.
        m_timer.start(20);
    }

    // Counts the dialogs clicked, so a test can check that exactly one appeared.
    int shown = 0;

private:
    QTimer m_timer;
};

// A line as the info window keeps it: its tabs turned into blanks.
std::string Line(std::string text)
{
    // Each tab becomes three blanks. The next search starts at the replaced position, which now
    // holds a blank, and the blanks add no tab, so the loop ends; "\tX(1)" becomes "   X(1)".
    for (size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at))
        text.replace(at, 1, "   ");
    return text;
}

std::vector<std::string> Lines(const CUIW_InfoWnd& info, POSITION section)
{
    std::vector<std::string> lines;
    // Copies every line of the given section in order; a section with no lines gives an empty
    // vector.
    for (const CString& line : info.Section(section))
        lines.emplace_back(static_cast<const char*>(line));
    return lines;
}

// A 2D view whose pixels are data units, a colour bar from row 15 to 265 right of the plot at 600, the
// data z from 0 to 10, and a data set of the value 2.5 everywhere.
class TracerTest : public ToolFixture {
protected:
    // Twelve by twelve points whose x and y are i * 10, so the data span 0 to 110 on both axes,
    // with every value 2.5.
    TracerTest() : data(12, 12, [](int, int) { return 2.5; }, [](int i) { return i * 10.0; }, [](int i) { return i * 10.0; })
    {
        bar = RECT{560, 15, 600, 265};
        // An identity mapping: screen pixel (x, y) is data point (x, y), with z left at 0.
        host.screenToData = [](int x, int y) { return tagVertex{double(x), double(y), 0, 0}; };
        host.data[0] = tagVertex{0, 0, 0, 0};
        // The host's data range is 0 to 110 on x and y, matching the set's grid, and 0 to 10 in z,
        // which the colour bar spans.
        host.data[1] = tagVertex{110, 110, 10, 0};
        set = list.Add(data.unknown());
        tools.Init(&host);
        // Cleared after setup so each test sees only the calls its own steps make.
        log.clear();
    }

    // A tracer of the scene at (x, y), bound to the list and the info window.
    CGD_Tracer* AddTracer(double x, double y)
    {
        // Bound to the list and the info window before the manager takes it, and placed only after
        // it is added.
        auto* tracer = new CGD_Tracer;
        tracer->m_pGraphObjectList = &list;
        tracer->SetInfoWindow(&info);
        manager.AddObject(tracer, FALSE);
        tracer->SetPosition(x, y, 0);
        return tracer;
    }
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> drawn;
        for (const std::string& call : log) {
            // rfind at position 0 is a prefix test: only calls starting with "2D Draw" or "3D
            // Draw" are kept, so cursor and other host calls drop out.
            if (call.rfind("2D Draw", 0) == 0 || call.rfind("3D Draw", 0) == 0)
                drawn.push_back(call);
        }
        return drawn;
    }

    // Built in the initializer list before the constructor body adds it to the list as set.
    DataObject data;
    CGD_GraphObject* set = nullptr;
};

TEST_F(TracerTest, TheTagPointsAtTheValueOnTheColourBar)
{
    CGD_Tracer* tracer = AddTracer(30, 40);
    // The tag is an arrow whose tip at (603, 202) lies 3 pixels right of the bar's edge at 600.
    // Its white box spans columns 607 to 612 and rows 198 to 206, four rows either side of the
    // value's row.
    tracer->Draw();
    EXPECT_EQ(tracer->GetZ(), 2.5);
    // 2.5 of 0 to 10 lies 187 rows below the bar's top at 15.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "2D DrawFilledRect (607,198)-(612,206) style 1 spacing 2 colour 16777215 clip 0",
                           "2D DrawLine (607,198)-(612,198) colour 16777215 clip 0",
                           "2D DrawLine (607,206)-(613,206) colour 16777215 clip 0",
                           "2D DrawLine (612,198)-(612,206) colour 16777215 clip 0",
                           "2D DrawLine (603,202)-(607,198) colour 16777215 clip 0",
                           "2D DrawLine (603,202)-(607,206) colour 16777215 clip 0",
                       }));
    // The section holds a heading and then one line with the tracer's x, y and z at six decimals.
    EXPECT_EQ(Lines(info, tracer->m_InfoSection),
              (std::vector<std::string>{"Tracer:", Line("\tX(30.000000) Y(40.000000) Z(2.500000)")}));
}

TEST_F(TracerTest, InThe3DViewAVerticalLineCrossesTheDataRange)
{
    // Switches the host to 3D, so Draw produces a 3D line instead of the colour bar tag.
    host.view3D = 1;
    // The engine's z range of -1 to 12 differs from the host's 0 to 10, and the expected line
    // spans -1 to 12, so the line follows the 3D side's range.
    engine->side3D->range[0] = tagVertex{0, 0, -1, 0};
    engine->side3D->range[1] = tagVertex{110, 110, 12, 0};
    CGD_Tracer* tracer = AddTracer(30, 40);
    // Drops the calls made while adding the tracer, so only Draw's calls are compared.
    log.clear();
    tracer->Draw();
    EXPECT_EQ(Drawn(), std::vector<std::string>{"3D DrawLine (30,40,-1)-(30,40,12) colour 0 clip 0"});
}

TEST_F(TracerTest, ABarOrRangeWithoutHeightDrawsNoTagButStillWritesTheLine)
{
    struct Row {
        const char* name;
        RECT bar;
        double zMax;
    };
    // Two cases with no height to place the value in: data z from 0 to 0, or a bar whose top and
    // bottom are both row 15.
    for (const Row& row : {Row{"no z extent", {560, 15, 600, 265}, 0}, Row{"bar without height", {560, 15, 600, 15}, 10}}) {
        bar = row.bar;
        host.data[1].z = row.zMax;
        CGD_Tracer* tracer = AddTracer(30, 40);
        log.clear();
        tracer->Draw();
        EXPECT_EQ(Drawn(), std::vector<std::string>{}) << row.name;
        EXPECT_EQ(Lines(info, tracer->m_InfoSection).back(), Line("\tX(30.000000) Y(40.000000) Z(2.500000)")) << row.name;
        // Removed at the end of each row, so the next row's tracer is the only one in the manager.
        manager.RemoveObject(tracer);
    }
}

TEST_F(TracerTest, WithoutAnInfoWindowTheTracerStillDraws)
{
    auto* tracer = new CGD_Tracer;
    tracer->m_pGraphObjectList = &list;
    tracer->SetInfoWindow(nullptr);
    manager.AddObject(tracer, FALSE);
    tracer->SetPosition(30, 40, 0);
    tracer->Draw();
    EXPECT_EQ(tracer->GetZ(), 2.5);
    EXPECT_EQ(Drawn().size(), 6u);
}

TEST_F(TracerTest, TheInfoLineNamesTheAxesOfTheViewAndKeepsZWithoutAValue)
{
    struct Row {
        const char* name;
        int active;
        int mode;
        double x;
        double y;
        const char* line;
        double z;
    };
    const std::vector<Row> rows = {
        {"no active set: no value, z kept", -1, 0, 1, 2, "\tX(1.000000) Y(2.000000) Z(-)", 7},
        {"1D along X: x is X, y is Z, then the cut", 0, 2, 1, 2, "\tX(1.000000) Z(2.000000) Y(0.000000)", 7},
        {"1D along Y: x is Y, y is Z, then the cut", 0, 1, 1, 2, "\tY(1.000000) Z(2.000000) X(0.000000)", 7},
        {"the value at the point", 0, 0, 1, 2, "\tX(1.000000) Y(2.000000) Z(2.500000)", 2.5},
    };
    for (const Row& row : rows) {
        // -1 leaves no active set, so there is no value to take.
        list.SetActive(row.active);
        // Modes 2 and 1 show the set as a one-dimensional cut. The line then names X or Y for the
        // tracer's x and Z for its y, and gives the cut's other axis last at 0.
        set->m_n1DMode = row.mode;
        CGD_Tracer* tracer = AddTracer(row.x, row.y);
        // Set again with z 7: rows without a value show z staying 7, while the value row replaces
        // it with 2.5.
        tracer->SetPosition(row.x, row.y, 7);
        tracer->Draw();
        EXPECT_EQ(Lines(info, tracer->m_InfoSection).back(), Line(row.line)) << row.name;
        EXPECT_EQ(tracer->GetZ(), row.z) << row.name;
        manager.RemoveObject(tracer);
    }
}

TEST_F(TracerTest, ATracerIsNeverHitNorEditedAndSavesOnlyItsName)
{
    CGD_Tracer* tracer = AddTracer(30, 40);
    // No hit even at the tracer's own position, and a left click there with the select tool
    // selects nothing.
    EXPECT_EQ(tracer->HitTest(30, 40), 0);
    EXPECT_FALSE(tracer->Properties());
    tools.OnLButtonDown(MK_LBUTTON, 30, 40);
    EXPECT_EQ(tools.GetSelectTool().GetSelectedObject(), nullptr);
    tools.OnLButtonUp(MK_LBUTTON, 30, 40);

    manager.RemoveAll();
    // A fresh tracer alone in the manager keeps the saved bytes short enough to search.
    manager.AddObject(new CGD_Tracer, FALSE);
    const std::vector<BYTE> saved = Save();
    const std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("CGD_Tracer"), std::string::npos);
    // "CGD_Tracer" is 10 characters, so an empty rest means nothing follows the class name.
    EXPECT_EQ(text.substr(text.find("CGD_Tracer") + 10), "");
    tracer = dynamic_cast<CGD_Tracer*>(manager.FindObject("CGD_Tracer"));
    // Moved after saving, so the zeros after Load show that the position is not taken from the
    // file.
    tracer->SetPosition(3, 4, 5);
    Load(saved);
    // Looked up again by class name. The loaded tracer comes back bound to the fixture's list with
    // its info section added.
    tracer = dynamic_cast<CGD_Tracer*>(manager.FindObject("CGD_Tracer"));
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ((std::vector<double>{tracer->GetX(), tracer->GetY(), tracer->GetZ()}), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(tracer->m_pGraphObjectList, &list);
    EXPECT_TRUE(tracer->m_bSectionAdded);
}

TEST_F(TracerTest, TheTracerToolFollowsTheMouseAndTakesItsTracerAlongWhenReplaced)
{
    // Selecting the tool makes its tracer at once and adds it to the manager, before any mouse
    // move.
    tools.SelectTool(0, 0, ID_TOOL_TRACER);
    ASSERT_NE(Current<CGD_TracerTool>(), nullptr);
    CGD_Tracer* tracer = Current<CGD_TracerTool>()->GetTracer();
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(manager.FindObject("CGD_Tracer"), tracer);
    EXPECT_EQ(HintText(), "<LDClick> Add Marker");
    // Matching keeps only host calls with that prefix; exactly one cursor is set on selection.
    EXPECT_EQ(Matching(log, "host SetResourceCursor"), std::vector<std::string>{"host SetResourceCursor 233"});
    // Any button state moves it, clamped into the data range.
    tools.OnMouseMove(MK_RBUTTON, 150, 40);
    // x 150 is past the data's 110, so x is clamped to 110, while y 40 lies inside and stays.
    EXPECT_EQ((std::vector<double>{tracer->GetX(), tracer->GetY()}), (std::vector<double>{110, 40}));
    const POSITION section = tracer->m_InfoSection;
    EXPECT_EQ(Lines(info, section).front(), "Tracer:");

    // Replacing the tool removes its tracer and empties its info section. The section was saved in
    // a local because the tracer is gone.
    tools.SelectTool(0, 0, ID_TOOL_PAN);
    EXPECT_EQ(manager.FindObject("CGD_Tracer"), nullptr);
    EXPECT_EQ(info.Section(section), std::vector<CString>{});
}

TEST_F(TracerTest, BothTracingToolsTakeTheSurfaceDepthOnlyForASolidSurface)
{
    for (const UINT tool : {ID_TOOL_TRACER, ID_TOOL_DIFFTRACER}) {
        tools.SelectTool(0, 0, tool);
        // The difference tracer follows the mouse once its fixed point is set.
        tools.OnLButtonDown(MK_LBUTTON, 10, 10);
        tools.OnLButtonUp(0, 10, 10);
        for (const int drawMode : {CGD_GraphObject::kWireFrame, CGD_GraphObject::kSolidSurface}) {
            set->m_nDrawMode = drawMode;
            tools.OnMouseMove(0, 30, 40);
            // lastUseZ holds what the host was last asked: false for the wire frame, true for the
            // solid surface.
            EXPECT_EQ(host.lastUseZ, drawMode == CGD_GraphObject::kSolidSurface) << tool << " " << drawMode;
        }
        // Reset between the two tools so each starts from a fresh selection.
        tools.ResetTool();
    }
}

TEST_F(TracerTest, TheTracerStaysWhereItIsOutsideTheViewOrWithoutData)
{
    tools.SelectTool(0, 0, ID_TOOL_TRACER);
    CGD_Tracer* tracer = Current<CGD_TracerTool>()->GetTracer();
    // The first move places the tracer at (30, 40), the position the test expects at the end.
    tools.OnMouseMove(0, 30, 40);
    // With no mapping, the move to (50, 60) is ignored.
    host.screenToData = nullptr;
    tools.OnMouseMove(0, 50, 60);
    host.screenToData = [](int x, int y) { return tagVertex{double(x), double(y), 0, 0}; };
    // With the mapping back but no active set, the move to (70, 80) is ignored too.
    list.SetActive(-1);
    tools.OnMouseMove(0, 70, 80);
    EXPECT_EQ((std::vector<double>{tracer->GetX(), tracer->GetY()}), (std::vector<double>{30, 40}));
}

TEST_F(TracerTest, ADoubleClickWithTheTracerAddsAMarkerWithTheSurfaceValue)
{
    // Letters restart, so the first marker is "A" however many markers earlier tests made.
    ResetMarkerLetters();
    tools.SelectTool(0, 0, ID_TOOL_TRACER);
    tools.OnLButtonDblClk(MK_LBUTTON, 30, 40);
    auto* marker = dynamic_cast<CGD_Marker*>(manager.FindObject("CGD_Marker"));
    ASSERT_NE(marker, nullptr);
    // The marker's z is the data value 2.5 at the point, not the tracer's z of 0.
    EXPECT_EQ((std::vector<double>{marker->GetX(), marker->GetY(), marker->GetZ()}), (std::vector<double>{30, 40, 2.5}));
    EXPECT_EQ(marker->m_strLetter, "A");
    // The tracer tool stays current after adding the marker.
    EXPECT_NE(Current<CGD_TracerTool>(), nullptr);
}

TEST(UseSurfaceDepthTest, OnlyASolidSurfaceNotShownAsContoursGivesItsDepth)
{
    struct Row {
        int drawMode;
        BYTE contoursOnly;
        BOOL depth;
    };
    // Only a solid surface without contours-only gives depth; the wire frame, dots and a
    // contours-only solid surface do not.
    const std::vector<Row> rows = {
        {CGD_GraphObject::kWireFrame, 0, FALSE}, {CGD_GraphObject::kSolidSurface, 0, TRUE},
        {CGD_GraphObject::kDots, 0, FALSE},      {CGD_GraphObject::kSolidSurface, 1, FALSE},
    };
    for (const Row& row : rows) {
        CGD_GraphObject set;
        set.m_nDrawMode = row.drawMode;
        set.m_bContoursOnly = row.contoursOnly;
        EXPECT_EQ(UseSurfaceDepth(set), row.depth) << row.drawMode << " " << int(row.contoursOnly);
    }
}

TEST_F(TracerTest, TheDifferenceTracerToolSetsTheFixedPointMeasuresAndDrags)
{
    tools.SelectTool(0, 0, ID_TOOL_DIFFTRACER);
    CGD_DiffTracerTool* tool = Current<CGD_DiffTracerTool>();
    ASSERT_NE(tool, nullptr);
    // The difference tracer tool holds no tracer until the first press.
    EXPECT_EQ(tool->GetTracer(), nullptr);
    EXPECT_EQ(HintText(), "<LClick> Set Fixed position");
    EXPECT_EQ(Matching(log, "host SetResourceCursor"), std::vector<std::string>{"host SetResourceCursor 235"});

    // The press creates the tracer with its fixed point at (20, 30), left unselected.
    tools.OnLButtonDown(MK_LBUTTON, 20, 30);
    CGD_DiffTracer* tracer = tool->GetTracer();
    ASSERT_NE(tracer, nullptr);
    EXPECT_FALSE(tracer->m_bSelected);
    EXPECT_EQ(HintText(), "<LDClick> Open Properties, <LClick> Set Fixed Position");
    tools.OnLButtonUp(0, 20, 30);
    // Moving without a button carries the current point.
    tools.OnMouseMove(0, 50, 70);
    EXPECT_EQ((std::vector<double>{tracer->GetX(), tracer->GetY(), tracer->m_CurrentX, tracer->m_CurrentY}),
              (std::vector<double>{20, 30, 50, 70}));
    // The fifth line of the section: the distance from (20, 30) to (50, 70) is sqrt(30² + 40²) =
    // 50.
    EXPECT_EQ(Lines(info, tracer->m_InfoSection)[4], Line("\tDistance: 50.000000"));
    // A drag moves the fixed point, selected while it moves; the release puts both points there.
    tools.OnLButtonDown(MK_LBUTTON, 50, 70);
    // Pressing again reuses the same tracer instead of making a new one.
    EXPECT_EQ(tool->GetTracer(), tracer);
    tools.OnMouseMove(MK_LBUTTON, 60, 80);
    EXPECT_EQ((std::vector<double>{tracer->GetX(), tracer->GetY()}), (std::vector<double>{60, 80}));
    EXPECT_TRUE(tracer->m_bSelected);
    // Released at (65, 85), away from the last move at (60, 80), so both points take the release
    // position.
    tools.OnLButtonUp(0, 65, 85);
    EXPECT_EQ((std::vector<double>{tracer->GetX(), tracer->GetY(), tracer->m_CurrentX, tracer->m_CurrentY}),
              (std::vector<double>{65, 85, 65, 85}));
    EXPECT_FALSE(tracer->m_bSelected);

    // A double click opens the properties.
    {
        // Cancel is clicked, and the count shows that the double click opened exactly one dialog.
        DialogAnswer answer(IDCANCEL);
        tools.OnLButtonDblClk(MK_LBUTTON, 65, 85);
        EXPECT_EQ(answer.shown, 1);
    }

    // Kept before the reset, because the tracer goes away with the tool.
    const POSITION section = tracer->m_InfoSection;
    tools.ResetTool();
    EXPECT_EQ(manager.FindObject("CGD_DiffTracer"), nullptr);
    EXPECT_EQ(info.Section(section), std::vector<CString>{});
}

TEST_F(TracerTest, WithCtrlHeldTheObjectIsMadeAtOnceThroughItsDialog)
{
    struct Row {
        UINT tool;
        const char* className;
        UINT answer;
        bool kept;
        bool toolStays;
    };
    // Label, marker and region keep their object only when their dialog says OK.
    const std::vector<Row> rows = {
        {ID_TOOL_LABEL, "CGD_Label", IDCANCEL, false, false},
        {ID_TOOL_MARKER, "CGD_Marker", IDCANCEL, false, false},
        {ID_TOOL_REGION, "CGD_Region", IDCANCEL, false, false},
        {ID_TOOL_DIFFTRACER, "CGD_DiffTracer", IDOK, true, true},
        {ID_TOOL_DIFFTRACER, "CGD_DiffTracer", IDCANCEL, false, false},
    };
    for (const Row& row : rows) {
        // Label for failure messages, for example "CGD_DiffTracer OK".
        const std::string name = std::string(row.className) + (row.answer == IDOK ? " OK" : " Cancel");
        {
            // Ctrl and the dialog answerer live only through the selection, so both end before the
            // checks, and the dialog answered is the one the selection opened.
            vell::test::HeldKey ctrl(control, VK_CONTROL);
            DialogAnswer answer(row.answer);
            tools.SelectTool(0, 0, row.tool);
        }
        CGD_Object* object = manager.FindObject(row.className);
        // With Cancel nothing remains; only the difference tracer answered with OK stays.
        EXPECT_EQ(object != nullptr, row.kept) << name;
        // The marker's dialog ran: its hint is written even when it was cancelled.
        if (row.tool == ID_TOOL_MARKER) {
            EXPECT_EQ(HintText(), "<LDClick> Open Properties, <LClick>+<MMove> Move Marker");
        }
        // Only the kept difference tracer keeps its tool; every Cancel returns to the select tool.
        EXPECT_EQ(tools.GetCurrentTool() != &tools.GetSelectTool(), row.toolStays) << name;
        if (auto* tracer = dynamic_cast<CGD_DiffTracer*>(object)) {
            EXPECT_FALSE(tracer->m_bSelected) << name;
            // Made through the dialog, it is unselected, has its info section and is the tool's
            // tracer.
            EXPECT_TRUE(tracer->m_bSectionAdded) << name;
            EXPECT_EQ(Current<CGD_DiffTracerTool>()->GetTracer(), tracer) << name;
        }
        tools.ResetTool();
        // Reset removes even a kept object, so the next row starts with none of its class.
        EXPECT_EQ(manager.FindObject(row.className), nullptr) << name;
    }
}

TEST_F(TracerTest, WithoutCtrlTheToolsWaitForAClick)
{
    for (const UINT tool : {ID_TOOL_LABEL, ID_TOOL_MARKER, ID_TOOL_REGION, ID_TOOL_DIFFTRACER}) {
        tools.SelectTool(0, 0, tool);
        EXPECT_NE(tools.GetCurrentTool(), &tools.GetSelectTool()) << tool;
        // The count is the same after each of the four selections, so without Ctrl none makes an
        // object before a click.
        EXPECT_EQ(manager.GetObjectList().GetCount(), 3) << tool;
    }
}
// A tracer over a colour map of two hills drawn by RuxGL, with the axes and the palette bar, on a grey
// background so that the white tag shows.
class TracerPictureTest : public ::testing::Test {
protected:
    static constexpr COLORREF kGrey = 0x00C0C0C0;

    TracerPictureTest()
        : data(40, 30,
               [](int ix, int iy) {
                   // Two hills: 10 high at (12, 10) with width 8, and 6 high at (28, 20) with
                   // width 6. At (12, 14), a = 0.5 and the first hill gives 10·e^-0.25 ≈ 7.79,
                   // while the second adds under 0.01.
                   const double a = std::hypot(ix - 12.0, iy - 10.0) / 8.0;
                   const double b = std::hypot(ix - 28.0, iy - 20.0) / 6.0;
                   return 10.0 * std::exp(-a * a) + 6.0 * std::exp(-b * b);
               },
               [](int i) { return i * 1.0; }, [](int i) { return i * 1.0; })
    {
        window = scene.NewWindow(640, 420);
        // The host writes into the fixture's log and talks to the started engine's entry and to
        // the fixture's list.
        host = std::make_unique<RecordingHost>(log, scene.entry.get(), &list);
        host->objects = &manager;
        host->info = &info;
        host->view2D = window;
        host->background = kGrey;
        info.SetHost(host.get());
        palette.SetHost(host.get());
        palette.SetStandardPalette(0);
        // Maps through the engine's own 2D transform. The in-range flag is dropped, so points
        // outside the data still map.
        host->screenToData = [this](int x, int y) {
            tagVertex v{};
            int inRange = 0;
            scene.side2D->ScreenToData(tagPOINT{x, y}, &v, &inRange);
            return v;
        };
    }
    // Empties the manager, whose tracers point at the list, before the list itself; the members
    // are destroyed afterwards in reverse order.
    ~TracerPictureTest() override
    {
        manager.RemoveAll();
        list.RemoveAll();
    }

    // The engine and the data object come from the program's registry, where their servers are.
    struct RuxGLScene : EngineScene {
        // Starts the engine on construction; a failed start leaves the sides empty, which each
        // test checks first.
        RuxGLScene() { Start(kRuxGL); }
    };

    Log log;
    RuxGLScene scene;
    DataObject data;
    HWND window = nullptr;
    // The axes read their settings from a registry of the test's own.
    vell::test::ScopedRegistry registry{"trivista-tracer-registry"};
    CGD_GraphObjectList list;
    std::unique_ptr<RecordingHost> host;
    CUIW_InfoWnd info;
    CGD_Palette palette;
    // The bar's right edge at 580 fixes the columns the tag check scans.
    RECT bar{560, 30, 580, 360};
    CGD_ObjectManager manager;
};

TEST_F(TracerPictureTest, ATracerOnAColourMapMarksItsValueAndItsContour)
{
    ASSERT_TRUE(scene.side2D) << "RuxGL did not start";
    IVellDraw2D& side = *scene.side2D.get();
    // The engine draws into the test's window, passed as a long handle.
    ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(window)), S_OK);
    side.SetClippingRect({70, 30, 80, 60});
    side.Update(0);
    side.SetBackgroundColor(kGrey);
    host->data[0] = tagVertex{0, 0, 0, 0};
    // Data z from 0 to 10 covers the taller hill's peak of 10.
    host->data[1] = tagVertex{39, 29, 10, 0};
    host->visible[0] = host->data[0];
    host->visible[1] = host->data[1];
    side.SetDataRange(host->data[0], host->data[1]);
    // The list and the manager are rebound to the started engine and the recording host before the
    // set is added.
    list.Rebind(scene.entry.get(), host.get());
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    manager.Rebind(host.get(), scene.entry.get(), &bar, &palette);
    side.ClearLayout();
    set->Render(TRUE);

    auto* tracer = new CGD_Tracer;
    tracer->m_pGraphObjectList = &list;
    tracer->SetInfoWindow(&info);
    manager.AddObject(tracer, FALSE);
    // At (12, 14) the value is about 7.79, from the first hill.
    tracer->SetPosition(12, 14, 0);
    manager.DrawAll();
    ASSERT_EQ(side.Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(window);
    WritePicture(image, "trivista_tracer_2d.png");

    // The tag right of the bar, at the row of the traced value, is white.
    int row = 0;
    // ColourBarRow must place the traced value on this bar.
    ASSERT_TRUE(tracer->ColourBarRow(tracer->GetZ(), &row));
    // Above 5, so the tag sits in the upper half of the bar.
    EXPECT_GT(tracer->GetZ(), 5.0);
    int white = 0;
    // Scans 13 columns, from bar.right + 2 to bar.right + 14, and 11 rows about the value's row:
    // 143 pixels, of which more than 25 must be pure white.
    for (int x = bar.right + 2; x <= bar.right + 14; ++x) {
        for (int y = row - 5; y <= row + 5; ++y)
            white += ColourAt(image, {x, y}) == 0x00FFFFFF ? 1 : 0;
    }
    EXPECT_GT(white, 25);
    // Twenty pixels right of the bar, past the scan, the grey background shows, so the tag ends
    // before it.
    EXPECT_EQ(ColourAt(image, {bar.right + 20, row}), kGrey);
}

TEST_F(TracerPictureTest, ATracerIn3DStandsAsAVerticalLineThroughTheDataRange)
{
    ASSERT_TRUE(scene.side3D) << "RuxGL did not start";
    IVellDraw3D& side = *scene.side3D.get();
    ASSERT_EQ(side.Initialize(vell::handles::HandleToLong(window)), S_OK);
    side.SetBackgroundColor(0x00FFFFFF);
    host->view3D = 1;
    host->data[0] = tagVertex{0, 0, 0, 0};
    host->data[1] = tagVertex{39, 29, 10, 0};
    host->visible[0] = host->data[0];
    host->visible[1] = host->data[1];
    side.SetDataRange(host->data[0], host->data[1]);
    side.ClearLayout(1);
    // The data set shows itself on both sides.
    ASSERT_EQ(scene.side2D->Initialize(vell::handles::HandleToLong(scene.NewWindow(640, 420))), S_OK);
    list.Rebind(scene.entry.get(), host.get());
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    manager.Rebind(host.get(), scene.entry.get(), &bar, &palette);
    set->Render(TRUE);

    auto* tracer = new CGD_Tracer;
    tracer->m_pGraphObjectList = &list;
    tracer->SetInfoWindow(&info);
    manager.AddObject(tracer, FALSE);
    tracer->SetPosition(28, 20, 0);
    // The comma operator redraws first and then reads the window, so the image before the line
    // holds the surface without the tracer.
    const vell::PixelBuffer before = (side.Redraw(), vell::VirtualWindowImage(window));
    manager.DrawAll();
    ASSERT_EQ(side.Redraw(), S_OK);
    const vell::PixelBuffer image = vell::VirtualWindowImage(window);
    WritePicture(image, "trivista_tracer_3d.png");
    // At (28, 20), b = 0 and the lower hill gives 6, while the other adds about 0.04.
    EXPECT_NEAR(tracer->GetZ(), 6.0, 0.5);
    EXPECT_EQ(Lines(info, tracer->m_InfoSection).back(), Line("\tX(28.000000) Y(20.000000) Z(" + std::to_string(tracer->GetZ()) + ")"));
    // The line adds black pixels to the surface.
    EXPECT_GT(CountNot(image, 0x00FFFFFF), 480 * 360 / 10);
    int black = 0;
    int blackBefore = 0;
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 420; ++y) {
            black += ColourAt(image, {x, y}) == 0 ? 1 : 0;
            blackBefore += ColourAt(before, {x, y}) == 0 ? 1 : 0;
        }
    }
    // More than 20 new black pixels come from the line drawn in colour 0.
    EXPECT_GT(black, blackBefore + 20);
}

TEST_F(TracerPictureTest, ASetTheEngineRefusesLeavesItsDataObjectsEventsAlone)
{
    ASSERT_TRUE(scene.side3D) << "RuxGL did not start";
    // The 2D side is never initialised, so showing the set fails.
    ASSERT_EQ(scene.side3D->Initialize(vell::handles::HandleToLong(window)), S_OK);
    host->view3D = 1;
    list.Rebind(scene.entry.get(), host.get());
    bool refused = false;
    try {
        // The refusal arrives as a thrown COleException pointer, released through its own Delete.
        list.Add(data.unknown());
    } catch (COleException* e) {
        refused = true;
        e->Delete();
    }
    ASSERT_TRUE(refused);
    // The refused set is not kept in the list.
    EXPECT_EQ(list.GetCount(), 0);
    // The data object's events and its end reach no set.
    data.Fill(4, 4);
}

} // namespace
} // namespace trivista_test

} // namespace trivista
