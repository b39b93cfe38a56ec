// The drawing-object tools on a real layout view in a project window: a left drag with one of them
// adds its object with the dragged rectangle (in layout units) and an undo record, leaves too small a
// drag alone, keeps its outline erasable while dragging, asks the label's text and the bitmap's
// file first, and hands over to the Layout tool on a right press. Gestures are Qt mouse events sent
// to the view; these tools run no modal loop of their own.
#include "app/CGM_DrawObjectTools.h"

#include "app/tests/LayoutViewFixture.h"
#include "platform/qt/SECTabWndBase.h"
#include "model/CDS_BitmapBox.h"
#include "model/CDS_Circle.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_TextLabel.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/ResourceModule.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture for the drawing-object tools. It writes a readable bitmap into a temporary directory for
// each test. It also replaces the label dialog service with a scripted one that counts its calls
// in m_labelDialogs and, where a test sets m_onLabelDialog, runs that hook after the text is
// typed.
class DrawObjectToolsTest : public vell::test::layout::LayoutViewTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the view, document and frame exist before the service and
        // the picture are prepared.
        LayoutViewTest::SetUp();
        // Every path below lives in this directory; if it could not be made, the ASSERT ends the
        // test before anything is drawn.
        ASSERT_TRUE(m_files.isValid());
        m_picture = m_files.filePath("picture.bmp");
        // A 24 by 16 image filled with one colour and saved as BMP gives the bitmap tool a file it
        // can load. The junk file in the bitmap test is the unreadable counterpart.
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        ASSERT_TRUE(image.save(m_picture, "BMP"));
        // A label's properties dialog that types the text a test asks for.
        vell::AppServices services = vell::GetAppServices();
        services.editDrawingObject = [this](CDS_LayoutObject& object) {
            ++m_labelDialogs;
            // The dynamic_cast is null for any object that is not a label, so other object kinds
            // pass through without their text being touched.
            if (auto* label = dynamic_cast<CDS_TextLabel*>(&object))
                label->SetText(m_labelText);
            if (m_onLabelDialog)
                m_onLabelDialog(object);
            // The dialog is always accepted. A test gets the "left without text" path by emptying
            // m_labelText, not by cancelling.
            return static_cast<INT_PTR>(IDOK);
        };
        vell::SetAppServices(services);
        m_view->Invalidate();
        Pump();
        // The flag is cleared after the repaint, so IsModified in a test reflects only that test's
        // gestures.
        m_document->SetModifiedFlag(FALSE);
    }

    // The objects listed on a sheet, in list order.
    static std::vector<IExtObject*> Objects(CDS_Layout& sheet)
    {
        // Walks the active list. The subsystem test contrasts this with GetHeadPosition/GetNext,
        // which read the design version's own list.
        std::vector<IExtObject*> objects;
        // GetActiveNext returns the object at position and advances position; a null position ends
        // the walk.
        for (POSITION position = sheet.GetActiveHeadPosition(); position != nullptr;)
            objects.push_back(sheet.GetActiveNext(position));
        return objects;
    }
    // Counts records in the sheet's own undo manager, so the inner sheet and the design version
    // can be counted apart.
    int Records(CDS_Layout& sheet) { return sheet.GetUndoRedoMgr().GetCount(); }

    // Selects by index through the view's layout tool; tests read GetCurrentToolIndex afterwards
    // to see whether the tool stayed.
    void UseTool(int index) { View().GetLayoutTool()->SelectTool(index); }
    // A left drag through the points; the release comes at the last one.
    void Drag(CPoint from, const std::vector<CPoint>& path)
    {
        // The press uses the helper's default button; only the moves state the left button as
        // held.
        Press(from);
        for (const CPoint& point : path)
            MoveTo(point, Qt::LeftButton);
        // With an empty path the release comes at the press point, so Drag(from, {}) is a plain
        // click, as the label test uses it.
        Release(path.empty() ? from : path.back());
        // Pumping after the release lets queued work from the gesture run before the test inspects
        // the sheet.
        Pump();
    }
    // Grabs the view's widget as an image, so tests can compare pixels before and after a gesture.
    QImage Picture() { return vell::test::GrabWidget(*m_view->GetWidget()); }

    QTemporaryDir m_files;
    QString m_picture;
    // The label test expects this text on a label made by a click; an empty string makes the tool
    // drop its label.
    CString m_labelText = "Uplink";
    int m_labelDialogs = 0;
    // Empty unless a test sets it; when set, it runs after the label's text has been set.
    std::function<void(CDS_LayoutObject&)> m_onLabelDialog;
};

// One tool under test: a trace name, its tool index, and the kind name expected both as the
// object's type name and as its name.
struct ToolRow {
    const char* name;
    int tool;
    const char* kind;
};

// The first test gives row n the rectangle left 60 + 30n, so all five 24-unit-wide rectangles sit
// side by side on the sheet without overlapping.
const ToolRow kTools[] = {
    {"circle", ToolCircle, CDS_Circle::KindName},       {"rectangle", ToolRect, CDS_Rectangle::KindName},
    {"line", ToolLine, CDS_Line::KindName},             {"label", ToolLabel, CDS_TextLabel::KindName},
    {"bitmap", ToolBitmap, CDS_BitmapBox::KindName},
};

TEST_F(DrawObjectToolsTest, EachToolAddsItsObjectWithTheDraggedRectangleUnselectedAndRecordedForUndo)
{
    // At twice the size, so the rectangle must come back to layout units.
    View().SetZoomLevel(2.0f);
    Pump();
    vell::ScriptedCommonDialogs dialogs;
    // Counted once before the loop and incremented each row, so every tool must add exactly one
    // undo record.
    int records = Records(DesignVersion());
    int row = 0;
    for (const ToolRow& tool : kTools) {
        SCOPED_TRACE(tool.name);
        // Row 0 gets (60, 230, 84, 250) and row 4 gets (180, 230, 204, 250). These are layout
        // units, which ClientPoint maps to client pixels at zoom 2.
        const CRect sheetRect(60 + 30 * row, 230, 84 + 30 * row, 250);
        ++row;
        // Only the bitmap tool asks for a file, so only its row queues an answer. UnusedAnswers at
        // the end checks that the answer was used.
        if (tool.tool == ToolBitmap)
            dialogs.AnswerFile(CString(m_picture.toUtf8().constData()));
        // Cleared in every row, so IsModified checks this row's drag and not the one before.
        m_document->SetModifiedFlag(FALSE);
        const std::vector<IExtObject*> before = Objects(DesignVersion());
        UseTool(tool.tool);
        // The middle point at (+5, +5) is a move during the drag. Only the press and the final
        // release decide the rectangle.
        Drag(ClientPoint(sheetRect.TopLeft()), {ClientPoint(CPoint(sheetRect.left + 5, sheetRect.top + 5)),
                                                ClientPoint(sheetRect.BottomRight())});

        std::vector<IExtObject*> after = Objects(DesignVersion());
        // An ASSERT here ends the whole test, not just this row, because the back of the list
        // would otherwise be an older object.
        ASSERT_EQ(after.size(), before.size() + 1);
        // A new object is expected at the end of the list.
        IExtObject* added = after.back();
        EXPECT_EQ(Layout(added)->GetTypeName(), CString(tool.kind));
        EXPECT_EQ(added->GetName(), CString(tool.kind));
        // A label takes its text's size once drawn; where it starts is the dragged corner.
        if (tool.tool == ToolLabel)
            EXPECT_EQ(RectOf(added).TopLeft(), sheetRect.TopLeft());
        else
            EXPECT_EQ(RectOf(added), sheetRect);
        EXPECT_EQ(Records(DesignVersion()), ++records);
        EXPECT_TRUE(m_document->IsModified());
        // A drawn object is added without being selected.
        EXPECT_EQ(View().GetSelectionCount(), 0);
        EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), tool.tool) << "the tool stays";
    }
    EXPECT_EQ(dialogs.UnusedAnswers(), 0);
    // Only the label row opens the label dialog, so it is called exactly once.
    EXPECT_EQ(m_labelDialogs, 1);
}

TEST_F(DrawObjectToolsTest, AClickMakesALabelButTheOtherToolsNeedFivePixelsEachWay)
{
    vell::ScriptedCommonDialogs dialogs;
    // (300, 260) in layout units; the label at the end is expected to start at exactly this point.
    const CPoint from = ClientPoint(CPoint(300, 260));
    struct Case {
        const char* name;
        CSize drag;
        bool made;
    };
    // An object is made only when the drag is at least 5 in both directions. A 4 by 30 or 30 by 4
    // drag makes nothing, and so does a flat 40 by 0 or 0 by 40 drag; 5 by 5 makes one.
    const Case cases[] = {
        {"four wide", {4, 30}, false}, {"four high", {30, 4}, false}, {"horizontal", {40, 0}, false},
        {"vertical", {0, 40}, false},  {"five by five", {5, 5}, true},
    };
    for (const ToolRow& tool : kTools) {
        // The label is left out here because a click alone makes one; it is checked after the
        // loop.
        if (tool.tool == ToolLabel)
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(tool.name) + ", " + c.name);
            // A file answer is queued only for the drag big enough to make a bitmap. The request
            // count after the loop then shows that smaller drags never open the file dialog.
            if (tool.tool == ToolBitmap && c.made)
                dialogs.AnswerFile(CString(m_picture.toUtf8().constData()));
            const size_t before = Objects(DesignVersion()).size();
            UseTool(tool.tool);
            // A single path point makes the release land at from plus the case's size.
            Drag(from, {from + CPoint(c.drag.cx, c.drag.cy)});
            EXPECT_EQ(Objects(DesignVersion()).size(), before + (c.made ? 1 : 0));
        }
    }
    EXPECT_EQ(dialogs.FileRequests().size(), 1u) << "too small a bitmap asks for no file";

    // The label: a click, and its text decides.
    UseTool(ToolLabel);
    const size_t before = Objects(DesignVersion()).size();
    // An empty path: press and release at the same point.
    Drag(from, {});
    ASSERT_EQ(Objects(DesignVersion()).size(), before + 1);
    auto* label = dynamic_cast<CDS_TextLabel*>(Objects(DesignVersion()).back());
    ASSERT_NE(label, nullptr);
    // The text comes from m_labelText through the scripted dialog service.
    EXPECT_EQ(label->GetText(), CString("Uplink"));
    // ClientPoint maps (300, 260) to the client and the tool maps it back, so the label's corner
    // is the layout point exactly.
    EXPECT_EQ(RectOf(label).TopLeft(), CPoint(300, 260));
}

TEST_F(DrawObjectToolsTest, ALineKeepsTheDirectionOfItsDrag)
{
    struct Case {
        const char* name;
        CPoint anchor;
        CPoint end;
        LONG direction;
    };
    // Layout y grows downward. From (10, 50) to (60, 10), x grows and y shrinks, so the line rises
    // to the right; the other rows mirror this.
    const Case cases[] = {
        {"rises to the right", {10, 50}, {60, 10}, LINE_DIRECTION_UP_RIGHT},
        {"falls to the right", {10, 10}, {60, 50}, LINE_DIRECTION_DOWN_RIGHT},
        {"rises to the left", {60, 50}, {10, 10}, LINE_DIRECTION_UP_LEFT},
        {"falls to the left", {60, 10}, {10, 50}, LINE_DIRECTION_DOWN_LEFT},
    };
    // Direction is static and is checked here without any view or drag.
    for (const Case& c : cases)
        EXPECT_EQ(CGM_LineTool::Direction(c.anchor, c.end), c.direction) << c.name;

    // Dragged on the sheet from lower right to upper left; the end is the last position of the drag.
    UseTool(ToolLine);
    // The end, (340, 250), lies left of and above the press, (400, 300), so the direction is
    // UP_LEFT. The rectangle is still stored with left < right and top < bottom.
    Drag(ClientPoint(CPoint(400, 300)), {ClientPoint(CPoint(380, 290)), ClientPoint(CPoint(340, 250))});
    auto* line = dynamic_cast<CDS_Line*>(Objects(DesignVersion()).back());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetDirection(), LINE_DIRECTION_UP_LEFT);
    EXPECT_EQ(RectOf(line), CRect(340, 250, 400, 300));
}

TEST_F(DrawObjectToolsTest, UndoTakesANewCircleOffTheSheetAndRedoPutsItBack)
{
    const std::vector<IExtObject*> before = Objects(DesignVersion());
    UseTool(ToolCircle);
    Drag(ClientPoint(CPoint(300, 240)), {ClientPoint(CPoint(360, 300))});
    const std::vector<IExtObject*> drawn = Objects(DesignVersion());
    ASSERT_EQ(drawn.size(), before.size() + 1);

    // Comparing vectors of pointers shows that Undo removes exactly the new circle and leaves
    // every other object in place.
    DesignVersion().Undo();
    EXPECT_EQ(Objects(DesignVersion()), before);
    DesignVersion().Redo();
    // Redo restores the very same object pointer, not a fresh circle, since the lists compare
    // equal by pointer.
    EXPECT_EQ(Objects(DesignVersion()), drawn);
}

TEST_F(DrawObjectToolsTest, InsideAnEnteredSubsystemTheObjectGoesOnItsInnerSheet)
{
    m_frame->OpenSubsystemLayout(m_subsystem);
    // As the user's choice of the page tells the frame.
    m_frame->GetLayoutTabWnd().SendMessage(WM_TABWND_TABSELECTED, 0, 0);
    Pump();
    // The frame now has a second layout view for the subsystem, distinct from the fixture's view.
    CVellich_DesignLayoutView* inner = m_frame->GetActiveDesignLayoutView();
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(inner, m_view);
    ASSERT_TRUE(DesignVersion().IsSubsystemOpen());
    // From here on m_view is the inner view, so the test's gestures go to it.
    m_view = inner;

    CDS_Layout& sheet = *m_subsystem->GetInnerLayout();
    // The design version's own list, not the entered sheet it answers for.
    const auto ownObjects = [this] {
        std::vector<IExtObject*> own;
        for (POSITION position = DesignVersion().GetHeadPosition(); position != nullptr;)
            own.push_back(DesignVersion().GetNext(position));
        return own;
    };
    const std::vector<IExtObject*> own = ownObjects();
    const size_t inside = Objects(sheet).size();

    UseTool(ToolRect);
    Drag(ClientPoint(CPoint(100, 100)), {ClientPoint(CPoint(160, 140))});
    ASSERT_EQ(Objects(sheet).size(), inside + 1);
    EXPECT_NE(dynamic_cast<CDS_Rectangle*>(Objects(sheet).back()), nullptr);
    // The rectangle is in the inner sheet's own layout units.
    EXPECT_EQ(RectOf(Objects(sheet).back()), CRect(100, 100, 160, 140));
    // The undo record goes to the inner sheet's manager; the design version gets none.
    EXPECT_EQ(Records(sheet), 1);
    EXPECT_EQ(Records(DesignVersion()), 0);
    EXPECT_EQ(ownObjects(), own) << "the design version's own sheet is left alone";

    // Undo called on the design version reaches the entered sheet's record, which is why the inner
    // count drops back.
    DesignVersion().Undo();
    EXPECT_EQ(Objects(sheet).size(), inside);
}

TEST_F(DrawObjectToolsTest, TheBitmapToolAsksForAnImageAndRefusesWhatItCannotRead)
{
    vell::ScriptedCommonDialogs dialogs;
    vell::ScriptedMessageBoxes boxes;
    const std::vector<IExtObject*> before = Objects(DesignVersion());
    UseTool(ToolBitmap);
    const auto drag = [this] { Drag(ClientPoint(CPoint(300, 240)), {ClientPoint(CPoint(360, 300))}); };

    // Cancelling the file dialog must add nothing. The one request it made is checked for an open
    // dialog, no default extension, the read-only box hidden and the image filter.
    dialogs.CancelFile();
    drag();
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    // Copied before later drags add further requests.
    const vell::FileDialogRequest request = dialogs.FileRequests().front();
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.defaultExt, CString());
    // Masked, so other flags in the request do not matter.
    EXPECT_EQ(request.flags & OFN_HIDEREADONLY, OFN_HIDEREADONLY);
    EXPECT_EQ(request.filter, CString("Jpeg images (*.jpg; *.jpeg)|*.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|"
                                      "PC Exchange (*.pcx)|*.pcx|All Files (*.*)|*.*||"));
    EXPECT_EQ(Objects(DesignVersion()), before);

    // The name ends in .jpg but the content is text, so the tool must refuse it after reading.
    const QString junk = m_files.filePath("junk.jpg");
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture at all");
    }
    dialogs.AnswerFile(CString(junk.toUtf8().constData()));
    drag();
    // A message box must tell the user about the bad file, with no object, undo record or
    // modification left behind.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{"Invalid Image File"}));
    EXPECT_EQ(Objects(DesignVersion()), before);
    EXPECT_EQ(Records(DesignVersion()), 0);
    EXPECT_FALSE(m_document->IsModified());

    dialogs.AnswerFile(CString(m_picture.toUtf8().constData()));
    drag();
    ASSERT_EQ(Objects(DesignVersion()).size(), before.size() + 1);
    auto* box = dynamic_cast<CDS_BitmapBox*>(Objects(DesignVersion()).back());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsImageLoaded());
    // The box keeps the path exactly as the dialog returned it.
    EXPECT_EQ(box->GetFileName(), CString(m_picture.toUtf8().constData()));
}

TEST_F(DrawObjectToolsTest, ALabelLeftWithoutTextAddsNothingAndIsFreedWithItsRecord)
{
    // An empty text through the scripted dialog leaves the label without text.
    m_labelText = "";
    // The dialog keeps a reference of its own, to see the tool let go of the label.
    IExtObject* seen = nullptr;
    // The hook's AddRef gives the test a reference of its own, so the label outlives the tool's
    // release of it.
    m_onLabelDialog = [&seen](CDS_LayoutObject& object) {
        seen = &object;
        seen->AddRef();
    };
    const std::vector<IExtObject*> before = Objects(DesignVersion());
    // Grabbed before the tool is chosen, to check that no drag frame is left on the screen.
    const QImage untouched = Picture();
    UseTool(ToolLabel);
    Drag(ClientPoint(CPoint(300, 240)), {ClientPoint(CPoint(340, 270))});

    EXPECT_EQ(m_labelDialogs, 1);
    EXPECT_EQ(Objects(DesignVersion()), before);
    EXPECT_EQ(Records(DesignVersion()), 0);
    EXPECT_FALSE(m_document->IsModified());
    ASSERT_NE(seen, nullptr);
    // A Release that returns 0 means the test held the last reference, so the tool and the dropped
    // undo record hold none.
    EXPECT_EQ(seen->Release(), 0u) << "the tool still holds the label";
    // Nothing repaints here: the drag frame must have taken itself away.
    EXPECT_EQ(Picture(), untouched);
}

TEST_F(DrawObjectToolsTest, OutlinesEraseThemselvesAsTheDragMoves)
{
    const CPoint from = ClientPoint(CPoint(300, 240));
    const CPoint near = ClientPoint(CPoint(360, 290));
    const CPoint far = ClientPoint(CPoint(420, 330));
    for (int tool : {ToolRect, ToolCircle, ToolLine}) {
        SCOPED_TRACE(tool);
        // Repainted for each tool, so the clean picture includes the previous iteration's state.
        m_view->Invalidate();
        Pump();
        const QImage clean = Picture();
        UseTool(tool);
        // Pressed and moved without a release, so the outline stays in the drag state while the
        // pictures are taken.
        Press(from);
        MoveTo(near, Qt::LeftButton);
        const QImage atNear = Picture();
        EXPECT_NE(atNear, clean) << "an outline shows";
        // Going out to the far point and back must erase the far outline and redraw the near one.
        // Any leftover pixel would make the two pictures differ.
        MoveTo(far, Qt::LeftButton);
        MoveTo(near, Qt::LeftButton);
        EXPECT_EQ(Picture(), atNear) << "the farther outline is gone without a trace";
        // A right press ends the drag: the Layout tool takes over and nothing is made.
        const size_t before = Objects(DesignVersion()).size();
        // (The right release would open the Layout tool's context menu.)
        Press(near, Qt::RightButton);
        Release(near);
        Pump();
        EXPECT_EQ(View().GetLayoutTool()->GetCurrentToolIndex(), ToolLayout);
        EXPECT_EQ(Objects(DesignVersion()).size(), before);
    }
}

TEST_F(DrawObjectToolsTest, ThePencilCursorShowsOverTheClientAreaOnly)
{
    // Loaded from the resource handle that AfxGetResourceHandle returns, which is where the
    // drawing tools' pencil cursor is expected.
    const HCURSOR pencil = LoadCursor(AfxGetResourceHandle(), IDC_DRAW_OBJECT_CURSOR);
    ASSERT_NE(pencil, nullptr);
    for (int index : {ToolCircle, ToolRect, ToolLine, ToolLabel, ToolBitmap}) {
        CGM_UserTool* tool = View().GetLayoutTool()->GetTool(index);
        ::SetCursor(LoadStandardCursor(IDC_ARROW));
        // Any hit-test code other than HTCLIENT makes the tool return FALSE and leave the cursor
        // as it was.
        EXPECT_FALSE(tool->OnSetCursor(m_view, m_view, HTCLIENT + 1, WM_MOUSEMOVE));
        EXPECT_NE(::GetCursor(), pencil);
        EXPECT_TRUE(tool->OnSetCursor(m_view, m_view, HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), pencil);
    }
}

TEST_F(DrawObjectToolsTest, ScreenshotsOfACircleBeingDraggedAndOfTheFiveObjectsDrawn)
{
    UseTool(ToolCircle);
    // The circle is pressed and moved but not yet released, so the screenshot shows the drag
    // outline.
    Press(ClientPoint(CPoint(60, 230)));
    MoveTo(ClientPoint(CPoint(120, 260)), Qt::LeftButton);
    MoveTo(ClientPoint(CPoint(160, 300)), Qt::LeftButton);
    const QImage dragging = Picture();
    Release(ClientPoint(CPoint(160, 300)));
    Pump();
    const auto during = vell::test::CheckScreenshot(dragging, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "draw_object_circle_drag",
                                                    {40, 400});
    EXPECT_TRUE(during.matches) << during.message.toStdString();

    // Created after the first screenshot; the one queued answer serves the bitmap drawn below.
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFile(CString(m_picture.toUtf8().constData()));
    const auto draw = [this](int tool, CPoint from, CPoint to) {
        UseTool(tool);
        Drag(ClientPoint(from), {ClientPoint(to)});
    };
    draw(ToolRect, CPoint(180, 230), CPoint(260, 300));
    // The line is dragged from lower right to upper left.
    draw(ToolLine, CPoint(360, 300), CPoint(280, 230));
    draw(ToolLabel, CPoint(380, 240), CPoint(400, 250));
    draw(ToolBitmap, CPoint(380, 270), CPoint(440, 310));
    // Eleven is the five objects drawn in this test plus those already on the fixture's sheet.
    EXPECT_EQ(Objects(DesignVersion()).size(), 11u);
    // Pumped so the last object is painted before the picture is taken.
    Pump();
    const auto drawn = vell::test::CheckScreenshot(Picture(), QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                   vell::test::ScreenshotOutputDir(), "draw_object_five_objects",
                                                   {40, 400});
    EXPECT_TRUE(drawn.matches) << drawn.message.toStdString();
}

} // namespace
