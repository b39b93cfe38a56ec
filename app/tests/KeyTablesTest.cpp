// The program's key tables pressed as a user presses them: the project window made by the document
// template as the program makes it, the focus where the user has it (the layout, a tree or a grid of
// a docking bar, a text being edited), and the command's effect read from the window and the project.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CUID_CalculationDlg.h"
#include "app/CUID_ComponentList.h"
#include "app/CUID_Output.h"
#include "app/CUID_Overview.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/ProjectKeysFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "browser/CUI_ProjectBrowser.h"
#include "browser/CVellich_DesignStatisticView.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_Properties.h"
#include "model/CDS_UserOptimization.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/QtText.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using vell::test::WaitUntil;

using vell::test::keys::kChosenTotal;
using vell::test::keys::ProjectKeysFixture;
using vell::test::keys::ShownItemView;

// Each test builds its project through OpenProject, so m_project, m_view, m_laser and m_attenuator
// point into that project only until it is closed. A test that closes a project and wants another
// must call OpenProject again before it touches these members.
class KeyTablesTest : public ProjectKeysFixture {
protected:
    // A new project as File > New makes it, with a laser and an attenuator, the laser selected by a
    // click and the focus in the layout.
    void OpenProject()
    {
        // A null path asks the template for a new, untitled project, as File > New does. If the
        // template makes some other document type, the cast gives null, which the next assertion
        // catches.
        m_project = dynamic_cast<CVellich_DesignDoc*>(m_template->OpenDocumentFile(nullptr));
        ASSERT_NE(m_project, nullptr);
        // The frame is handed to the system manager before the components are placed and announced
        // below.
        m_project->GetSystemManager()->SetMainFrame(m_frame);
        // The laser goes at x 20 and the attenuator at x 140. The click at (50, 70) here,
        // LaserFlipped, and the shift-click at (170, 70) in a later test all rely on these
        // positions.
        m_laser = Place(Sheet(), "Single Signal Laser", 20);
        m_attenuator = Place(Sheet(), "Attenuator", 140);
        // Announced as the draw tool announces what it places.
        CDS_SystemManager& manager = *m_project->GetSystemManager();
        // Each placed component is announced once as added, and only then are the parameter groups
        // rebuilt from them. Later tests assert that the group bar lists the laser's power, and
        // that depends on this order.
        for (IExtObject* placed : {m_laser, m_attenuator})
            manager.UpdateComponent(placed->GetID(), UPDATE_ACTION_ADDED, 0);
        manager.UpdateParameterGroups();
        // Three iterations leave room for Ctrl+PageDown to move from iteration 0 to 1 and for
        // Ctrl+PageUp to move back.
        static_cast<IExtObject&>(Sheet()).SetIterationCount(3);
        // The child window just made by OpenDocumentFile is the active one, and its layout view is
        // the widget that PressInLayout aims at.
        m_view = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive())->GetActiveDesignLayoutView();
        ASSERT_NE(m_view, nullptr);
        // A repaint is requested after the placing, so the sheet the click hits shows both
        // components.
        m_view->Invalidate();
        // The point (50, 70) lies inside the laser placed at x 20, so the click selects the laser
        // alone, as the next assertion checks.
        vell::test::Click(ViewWidget(), At(CPoint(50, 70)));
        ASSERT_EQ(m_view->GetSelectionCount(), 1);
        // The flag is cleared last, so a test can tell a modification made by the key under test
        // from the ones the setup made.
        m_project->SetModifiedFlag(FALSE);
    }

    // Turns a layout point into a pixel position of the view widget through the view's own
    // mapping, so a click lands on the same sheet point at any zoom.
    QPoint At(CPoint layout)
    {
        const CPoint device = m_view->LogicalToDevicePoint(layout);
        return {device.x, device.y};
    }
    // Reads the model's rectangle, not the picture. The laser was placed with its left edge at 20,
    // so any left edge past 20 after Ctrl+F counts as a flip.
    bool LaserFlipped() { return dynamic_cast<ILayoutObject*>(m_laser)->GetRect().left > 20; }

    // The key pressed where the keyboard's input goes, once `focus` has the focus.
    static void Press(QWidget& focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A window a key showed before (the calculation dialog) may hold the activation.
        if (QApplication::activeWindow() != focus.window()) {
            // The window is activated and the test waits until it is active before focusing. Until
            // the window is active, the hasFocus check below would not pass.
            focus.window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(focus.window()));
        }
        // The key is sent only after hasFocus confirms the focus change. Otherwise the key would
        // go to whatever held the keyboard before.
        focus.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitUntil([&focus] { return focus.hasFocus(); })) << "the focus did not go to the widget";
        vell::test::Perform({vell::test::KeyStep(focus, key, modifiers)});
    }
    void PressInLayout(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Press(ViewWidget(), key, modifiers);
    }

    // Looked up anew on each call, because the browser's shown page, and with it the shown tree,
    // can change between presses.
    QAbstractItemView& BrowserTree()
    {
        QAbstractItemView* tree = ShownItemView(*m_frame->GetProjectBrowserBar());
        EXPECT_NE(tree, nullptr);
        return *tree;
    }
    // Looked up anew on each call, like BrowserTree, because the bar's shown view can change.
    QAbstractItemView& ParameterGroupGrid()
    {
        QAbstractItemView* grid = ShownItemView(*m_frame->GetParameterGroupWindow());
        EXPECT_NE(grid, nullptr);
        return *grid;
    }

    // A menu bar item picked as a click does it: the menu brought up to date first.
    void ChooseMenuItem(const QString& title, UINT id)
    {
        // Finds the menu bar entry by its text, which includes the ampersand. A title that is
        // missing or has no menu gives null and ends the calling test.
        QAction* titleItem = vell::test::MenuItemTitled(m_frame->MenuBar()->actions(), title);
        QMenu* menu = titleItem ? titleItem->menu() : nullptr;
        ASSERT_NE(menu, nullptr) << title.toStdString();
        // aboutToShow is emitted by hand so the menu's update handlers set each item's enabled
        // state. The isEnabled check then sees what a user opening the menu would see.
        Q_EMIT menu->aboutToShow();
        QAction* command = vell::test::MenuItemOfCommand(*menu, id);
        ASSERT_NE(command, nullptr);
        // A greyed item is never triggered, so this helper only picks commands a user could
        // actually click.
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
    }

    // The second component, at x 140. The shift-click at (170, 70) adds it to the selection in the
    // sheet-undo test.
    IExtObject* m_attenuator = nullptr;
};

// ---- The main frame's table, no project open.

TEST_F(KeyTablesTest, TheMainFramesKeysWorkWithNoProjectOpen)
{
    // One row per docking bar: a label for the trace, the digit pressed with Ctrl, and the bar
    // whose visibility that digit toggles.
    struct Bar {
        const char* name;
        Qt::Key key;
        CControlBar* bar;
    };
    // Pressed in the project browser's tree, twice each: hidden, then shown again. Ctrl+2 hides that
    // very tree, so it shows the browser again from the parameter groups' grid.
    const std::vector<Bar> bars{
        {"Ctrl+1 Component Library", Qt::Key_1, m_frame->GetComponentListBar()},
        {"Ctrl+3 Output Window", Qt::Key_3, m_frame->GetOutputWindow()},
        {"Ctrl+4 Project Overview", Qt::Key_4, m_frame->GetOverviewBar()},
        {"Ctrl+5 Parameter Groups", Qt::Key_5, m_frame->GetParameterGroupWindow()},
        {"Ctrl+2 Project Browser", Qt::Key_2, m_frame->GetProjectBrowserBar()},
    };
    // Every row must leave its bar visible again. The next row's starting assertion therefore also
    // checks that the previous toggle put things back as they were.
    for (const Bar& row : bars) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.bar->IsVisible());
        Press(BrowserTree(), row.key, Qt::ControlModifier);
        EXPECT_FALSE(row.bar->IsVisible());
        Press(row.key == Qt::Key_2 ? ParameterGroupGrid() : BrowserTree(), row.key, Qt::ControlModifier);
        EXPECT_TRUE(row.bar->IsVisible());
    }

    // Ctrl+O is tested before Ctrl+N. Had Ctrl+N run first, a project would already be open and
    // the ProjectOpen check after Ctrl+O would prove nothing.
    Press(BrowserTree(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_dialogs->FileRequests().size(), 1u) << "Ctrl+O asks for a project file";
    EXPECT_FALSE(ProjectOpen());
    Press(BrowserTree(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(ProjectOpen()) << "Ctrl+N opens a new project";
}

// ---- The project window's table.

struct ProjectKey {
    // The name also serves as the row's SCOPED_TRACE label.
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Keys pressed in the layout before the one under test.
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> before;
};

TEST_F(KeyTablesTest, TheProjectWindowsEditKeysWorkInTheLayout)
{
    using Check = std::function<void()>;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Each row pairs a key with a check run right after it. Example: the Ctrl+Y row presses Del
    // and Ctrl+Z first, so the laser is back on the sheet until Ctrl+Y deletes it again.
    const std::vector<std::pair<ProjectKey, Check>> rows{
        {{"Del deletes the selection", Qt::Key_Delete, {}, {}},
         [this] { EXPECT_FALSE(Listed(m_laser)); }},
        {{"Ctrl+Z brings the deleted component back", Qt::Key_Z, ctrl, {{Qt::Key_Delete, {}}}},
         [this] { EXPECT_TRUE(Listed(m_laser)); }},
        {{"Ctrl+Y deletes it again", Qt::Key_Y, ctrl, {{Qt::Key_Delete, {}}, {Qt::Key_Z, ctrl}}},
         [this] { EXPECT_FALSE(Listed(m_laser)); }},
        {{"Ctrl+X takes the selection to the clipboard", Qt::Key_X, ctrl, {}},
         [this] {
             // Cut both removes the laser from the sheet and leaves the selection's own clipboard
             // format behind.
             EXPECT_FALSE(Listed(m_laser));
             EXPECT_TRUE(IsClipboardFormatAvailable(g_nCopySelectionFormat));
         }},
        {{"Ctrl+C copies the selection", Qt::Key_C, ctrl, {}},
         [this] {
             // Copy, unlike Cut, keeps the laser on the sheet while putting the same format on the
             // clipboard.
             EXPECT_TRUE(Listed(m_laser));
             EXPECT_TRUE(IsClipboardFormatAvailable(g_nCopySelectionFormat));
         }},
        {{"Ctrl+V pastes what Ctrl+C copied", Qt::Key_V, ctrl, {{Qt::Key_C, ctrl}}},
         [this] { EXPECT_EQ(Sheet().GetCount(), 3); }},
        {{"Ctrl+D duplicates the selection", Qt::Key_D, ctrl, {}},
         [this] { EXPECT_EQ(Sheet().GetCount(), 3); }},
        {{"Ctrl+F flips the selection", Qt::Key_F, ctrl, {}},
         [this] { EXPECT_TRUE(LaserFlipped()); }},
        {{"Ctrl+Home sets the total sweep iterations", Qt::Key_Home, ctrl, {}},
         [this] {
             // m_totalAsked counts how often the total was asked for. Exactly one ask is expected,
             // and the sheet's count moves from the 3 set in OpenProject to kChosenTotal.
             EXPECT_EQ(m_totalAsked, 1);
             EXPECT_EQ(static_cast<IExtObject&>(Sheet()).GetIterationCount(), kChosenTotal);
         }},
        {{"Ctrl+PageDown goes to the next sweep iteration", Qt::Key_PageDown, ctrl, {}},
         [this] { EXPECT_EQ(Iteration(), 1); }},
        {{"Ctrl+PageUp goes back", Qt::Key_PageUp, ctrl, {{Qt::Key_PageDown, ctrl}}},
         [this] { EXPECT_EQ(Iteration(), 0); }},
        {{"Ctrl+F5 shows the calculation dialog", Qt::Key_F5, ctrl, {}},
         [this] {
             // The dialog is hidden again at once. Otherwise it could keep the activation, and
             // Press would have to take it back for the next row.
             CWnd* dialog = CWnd::FromHandle(m_project->GetCalculationScheduler()->GetDialogHwnd());
             ASSERT_NE(dialog, nullptr);
             EXPECT_TRUE(dialog->IsWindowVisible());
             m_project->GetCalculationScheduler()->HideDialog();
         }},
        {{"Ctrl+P asks for a printer", Qt::Key_P, ctrl, {}},
         [this] { EXPECT_EQ(m_dialogs->PrintRequests().size(), 1u); }},
        {{"Ctrl+S asks where to save the new project", Qt::Key_S, ctrl, {}},
         [this] { EXPECT_EQ(m_dialogs->FileRequests().size(), 1u); }},
        {{"Ctrl+O asks for a project file", Qt::Key_O, ctrl, {}},
         [this] { EXPECT_EQ(m_dialogs->FileRequests().size(), 1u); }},
        {{"Ctrl+N opens a second project", Qt::Key_N, ctrl, {}},
         [this] {
             // Counts every document the template holds: the one from OpenProject plus the one
             // Ctrl+N made gives 2.
             int projects = 0;
             for (POSITION position = m_template->GetFirstDocPosition(); position != nullptr; ++projects)
                 m_template->GetNextDoc(position);
             EXPECT_EQ(projects, 2);
         }},
        {{"Ctrl+F4 closes the project", Qt::Key_F4, ctrl, {}},
         [this] { EXPECT_FALSE(ProjectOpen()); }},
    };
    // Each row starts from a fresh project with the laser selected, so no row's result depends on
    // an earlier row.
    for (const auto& [row, check] : rows) {
        SCOPED_TRACE(row.name);
        OpenProject();
        // The preparatory keys go to the layout in order, each one through the full focus check of
        // Press.
        for (const auto& [key, modifiers] : row.before)
            PressInLayout(key, modifiers);
        PressInLayout(row.key, row.modifiers);
        check();
        // The check may itself have closed the project (Ctrl+F4), hence the test before closing it
        // here.
        if (ProjectOpen())
            m_project->OnCloseDocument();
        // Closes any project window still active, such as the second one from Ctrl+N, until no
        // child remains for the next row.
        while (m_frame->MDIGetActive() != nullptr)
            dynamic_cast<CDocument*>(m_frame->MDIGetActive()->GetActiveDocument())->OnCloseDocument();
        // m_dialogs is rebuilt, and m_totalAsked reset, so the request counts the next row checks
        // start at zero.
        m_dialogs.emplace();
        m_totalAsked = 0;
    }
}

// Every text the grid shows in its cells, row after row.
QStringList CellTexts(const QAbstractItemView& grid)
{
    QStringList texts;
    const QAbstractItemModel& model = *grid.model();
    // Reads the model, not the painted cells, so texts scrolled out of view count too. Rows are
    // read top to bottom, and each row's columns left to right.
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            texts << model.index(row, column).data().toString();
    }
    return texts;
}

TEST_F(KeyTablesTest, DeletingAComponentLeavesNoTraceInTheGroupBarOrOnTheSheet)
{
    // One row per way of deleting, with the zoom command sent before the deletion.
    struct Row {
        const char* name;
        std::function<void()> remove;
        UINT zoom;
    };
    // Del goes through Press, so the layout view is focused and active before the key is sent.
    const auto pressDel = [this] { PressInLayout(Qt::Key_Delete); };
    // At 10 % the handles reach farther past the laser than its label's margin does.
    const std::vector<Row> rows{
        {"Del at 100 %", pressDel, ID_ZOOM_100},
        {"Edit > Delete at 100 %", [this] { ChooseMenuItem("&Edit", ID_LAYOUT_DELETE); }, ID_ZOOM_100},
        {"Del at 10 %", pressDel, ID_ZOOM_10},
    };
    // Each row opens its own project and closes it at the end, so a failed row leaves no component
    // behind for the next one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OpenProject();
        // Away from the sheet's corner, where the view's edge would cut its handles at 10 %.
        dynamic_cast<ILayoutObject*>(m_laser)->SetRect(CRect(300, 200, 364, 264), FALSE);
        // The zoom is applied before the first grab, so the selected picture and the pictures
        // after the delete are compared at the same scale.
        m_frame->SendMessage(WM_COMMAND, row.zoom);
        // The name is read while the laser still exists. After the delete, the grid is searched
        // for this text.
        const QString laser = QString::fromUtf8(m_laser->GetName().GetString());
        ASSERT_TRUE(CellTexts(ParameterGroupGrid()).contains(laser)) << "the laser's power is grouped";
        // Selected, with its handles and its name drawn around it.
        const QImage selected = vell::test::GrabWidget(ViewWidget());
        row.remove();
        // Posted calls run before the grid is read, so any update queued by the delete has reached
        // it.
        ASSERT_TRUE(vell::test::WaitForPostedCalls());
        ASSERT_FALSE(Listed(m_laser));
        EXPECT_FALSE(CellTexts(ParameterGroupGrid()).contains(laser));

        // afterDelete is what the view painted by itself after the delete, and withoutLaser is a
        // full repaint of the same state. Any leftover handle or label pixel makes them differ.
        const QImage afterDelete = vell::test::GrabWidget(ViewWidget());
        m_view->Invalidate();
        const QImage withoutLaser = vell::test::GrabWidget(ViewWidget());
        // The selected picture must differ from the full repaint. Otherwise the comparison below
        // could pass without the laser ever having been drawn.
        ASSERT_NE(selected, withoutLaser);
        const auto result = vell::test::CompareImages(afterDelete, withoutLaser, {});
        EXPECT_TRUE(result.matches) << result.differingPixels << " pixels of the laser are left on the sheet";
        // The file names carry the zoom command's id, so each row's pictures go to separate files.
        vell::test::SavePicture(selected, QString("delete_%1_before.png").arg(row.zoom));
        vell::test::SavePicture(afterDelete, QString("delete_%1_after.png").arg(row.zoom));
        m_project->OnCloseDocument();
    }
}

TEST_F(KeyTablesTest, TheGroupBarShowsTheRightGroupsBesideComponentsNotNumberedByPlacing)
{
    OpenProject();
    // Lasers listed as a sheet written elsewhere lists them: numbers of their own, no design version
    // in their identifiers, so the system manager's lookups miss them and the bar finds them on the
    // sheet. Their parameters cannot be named by identifier, so they show in no group.
    CDS_SystemManager& manager = *m_project->GetSystemManager();
    // Two lasers numbered 50 and 51 are added straight to the sheet and never announced. The
    // assertion confirms the manager cannot look either one up by its ID.
    for (int i = 0; i < 2; ++i) {
        IExtObject* stray = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Single Signal Laser");
        ASSERT_NE(stray, nullptr);
        stray->AddRef();
        stray->SetName(i == 0 ? "Stray laser 1" : "Stray laser 2");
        stray->SetNumber(50 + i);
        // Placed at x 300 and x 400, clear of the laser and the attenuator.
        dynamic_cast<ILayoutObject*>(stray)->SetRect(CRect(300 + 100 * i, 300, 364 + 100 * i, 364), FALSE);
        Sheet().AddTail(stray);
        ASSERT_EQ(manager.GetObjectFromID(stray->GetID()), nullptr);
    }
    // The second laser is announced as OpenProject announces its components, so its power joins
    // the group beside the first laser's.
    IExtObject* second = Place(Sheet(), "Single Signal Laser", 200);
    second->SetName("Second laser");
    manager.UpdateComponent(second->GetID(), UPDATE_ACTION_ADDED, 0);
    // As when the project window comes to the front: the bar lists the sheet anew.
    manager.UpdateLayout(m_project, UPDATE_ACTION_SHOWN, 0);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    const QString laser = QString::fromUtf8(m_laser->GetName().GetString());
    // Keeps only grid texts containing "laser" in any case, sorted, so the grid's row order does
    // not matter. A stray laser's name appearing here would fail the comparison.
    const auto shownLasers = [this] {
        QStringList shown;
        for (const QString& text : CellTexts(ParameterGroupGrid())) {
            if (text.contains("laser", Qt::CaseInsensitive))
                shown << text;
        }
        shown.sort();
        return shown;
    };
    EXPECT_EQ(shownLasers(), (QStringList{"Second laser", laser}));
    CComboBox& groups = *m_frame->GetParameterGroupWindow()->GetGroupCombo();
    // Exactly one group, named Laser power, even though four lasers of the same type lie on the
    // sheet.
    ASSERT_EQ(groups.GetCount(), 1);
    CString group;
    groups.GetLBText(0, group);
    EXPECT_STREQ(group.GetString(), "Laser power");

    // The user deletes the clicked laser and takes it back.
    PressInLayout(Qt::Key_Delete);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    // Deleting the clicked laser leaves only the second laser in the grid, and Ctrl+Z brings both
    // back.
    EXPECT_EQ(shownLasers(), (QStringList{"Second laser"}));
    PressInLayout(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(shownLasers(), (QStringList{"Second laser", laser}));
    m_project->OnCloseDocument();
}

// ---- Where Paste puts the copy.

// The pixels of the view where a layout rectangle shows.
QImage PixelsOf(const QImage& picture, CVellich_DesignLayoutView& view, const CRect& layout)
{
    // Both corners go through the view's mapping, so the crop follows the zoom. A QRect built from
    // two points includes the bottom-right pixel.
    const CPoint topLeft = view.LogicalToDevicePoint(layout.TopLeft());
    const CPoint bottomRight = view.LogicalToDevicePoint(layout.BottomRight());
    return picture.copy(QRect(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x, bottomRight.y)));
}

TEST_F(KeyTablesTest, CtrlVPastesWhereTheUserLastClickedOnTheSheet)
{
    OpenProject();
    // The laser is copied while it is still selected, before the click below clears the selection.
    PressInLayout(Qt::Key_C, Qt::ControlModifier);
    const CRect laser = dynamic_cast<ILayoutObject*>(m_laser)->GetRect();
    // Empty sheet, away from the corner a paste used to go to.
    const CPoint clicked(300, 260);
    // The click on empty sheet leaves nothing selected; it only gives the paste a place.
    vell::test::Click(ViewWidget(), At(clicked));
    ASSERT_EQ(m_view->GetSelectionCount(), 0);
    const QImage before = vell::test::GrabWidget(ViewWidget());

    PressInLayout(Qt::Key_V, Qt::ControlModifier);
    // The sheet grows from 2 to 3 components, and the copy becomes the only selection.
    ASSERT_EQ(Sheet().GetCount(), 3);
    ASSERT_EQ(m_view->GetSelectionCount(), 1);
    IExtObject* copy = m_view->m_Selection.GetHead();
    const CRect placed = dynamic_cast<ILayoutObject*>(copy)->GetRect();
    // The copy's top-left corner must be the grid point that SnapPoint gives for the click at
    // (300, 260), not the raw click.
    EXPECT_EQ(placed.TopLeft(), m_view->m_Grid.SnapPoint(clicked.x, clicked.y));
    EXPECT_EQ(placed.Size(), laser.Size());
    // On the screen: the copy where the click was, the sheet's corner as it was.
    const QImage after = vell::test::GrabWidget(ViewWidget());
    EXPECT_NE(PixelsOf(after, *m_view, placed), PixelsOf(before, *m_view, placed));
    // A corner region the laser's size plus 15 layout units each way. Unchanged pixels there mean
    // the copy did not go to the corner.
    const CRect corner(0, 0, 5 + laser.Width() + 10, 5 + laser.Height() + 10);
    EXPECT_EQ(PixelsOf(after, *m_view, corner), PixelsOf(before, *m_view, corner));
}

TEST_F(KeyTablesTest, WithoutAClickInTheLayoutAndFromTheBrowserPasteGoesNearTheCorner)
{
    // A paste counts as near the corner when its top-left corner is non-negative and lies within 5
    // plus the configured spacing of the sheet's origin on each axis.
    const auto expectNearCorner = [this](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_EQ(m_view->GetSelectionCount(), 1);
        const CRect placed = dynamic_cast<ILayoutObject*>(m_view->m_Selection.GetHead())->GetRect();
        EXPECT_GE(placed.left, 0);
        EXPECT_GE(placed.top, 0);
        EXPECT_LE(placed.left, 5 + CDS_Properties::GetHorizontalSpacing());
        EXPECT_LE(placed.top, 5 + CDS_Properties::GetVerticalSpacing());
    };
    // A project window the user has not clicked in: the laser selected as the browser selects it.
    OpenProject();
    // The first project stays open behind the second and is kept under its own pointer, because
    // m_project moves on to the second.
    CDocument* clickedProject = m_project;
    m_project = dynamic_cast<CVellich_DesignDoc*>(m_template->OpenDocumentFile(nullptr));
    ASSERT_NE(m_project, nullptr);
    m_project->GetSystemManager()->SetMainFrame(m_frame);
    IExtObject* laser = Place(Sheet(), "Single Signal Laser", 200);
    m_view = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive())->GetActiveDesignLayoutView();
    ASSERT_NE(m_view, nullptr);
    // Selected by adding to the selection list directly, not by a click, so this window's layout
    // has no last click.
    m_view->m_Selection.AddTail(laser);
    PressInLayout(Qt::Key_C, Qt::ControlModifier);
    PressInLayout(Qt::Key_V, Qt::ControlModifier);
    // The new sheet held only its laser, so the paste makes 2.
    ASSERT_EQ(Sheet().GetCount(), 2);
    expectNearCorner("Ctrl+V before any click");

    // The browser's Paste ignores the layout's last click.
    vell::test::Click(ViewWidget(), At(CPoint(300, 260)));
    ASSERT_EQ(m_view->GetSelectionCount(), 0);
    // The command the design version's popup in the browser sends when the user chooses Paste.
    CUI_TreePrPage& page = m_frame->GetProjectBrowserBar()->GetLayoutPage();
    // The command is sent to the browser's page, not to the layout view, so the layout's last
    // click at (300, 260) is the only position it could have borrowed.
    page.SendMessage(WM_COMMAND, ID_DV_PASTE);
    ASSERT_EQ(Sheet().GetCount(), 3);
    expectNearCorner("the browser's Paste after a click");
    // Both projects are closed, the first through the pointer kept for it.
    m_project->OnCloseDocument();
    clickedProject->OnCloseDocument();
}

TEST_F(KeyTablesTest, CtrlWRefreshesTheLayoutAndTheWindowStaysOpen)
{
    OpenProject();
    // A first grab makes the view paint once before the move. The stale picture can then show only
    // what was painted before.
    vell::test::GrabWidget(ViewWidget());
    // Moved behind the view's back: only a refresh shows it.
    dynamic_cast<ILayoutObject*>(m_laser)->SetRect(CRect(20, 200, 84, 264), FALSE);
    const QImage stale = vell::test::GrabWidget(ViewWidget());
    PressInLayout(Qt::Key_W, Qt::ControlModifier);
    // Ctrl+W must not close the project window.
    ASSERT_TRUE(ProjectOpen());
    const QImage refreshed = vell::test::GrabWidget(ViewWidget());
    m_view->Invalidate();
    const QImage full = vell::test::GrabWidget(ViewWidget());
    EXPECT_NE(stale, full) << "the move must not show before the refresh";
    // The refreshed picture must match a full repaint, and the stale one must differ from it.
    // Otherwise the test could not tell whether Ctrl+W redrew anything.
    EXPECT_EQ(refreshed, full);
}

TEST_F(KeyTablesTest, TheDockingBarKeysWorkFromABarsTreeAndGridWithAProjectOpen)
{
    OpenProject();
    ASSERT_TRUE(m_frame->GetOutputWindow()->IsVisible());
    // Ctrl+3 works from the browser's tree and from the group grid alike, hiding and then showing
    // the output window.
    Press(BrowserTree(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(m_frame->GetOutputWindow()->IsVisible());
    Press(ParameterGroupGrid(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(m_frame->GetOutputWindow()->IsVisible());
    // The project window's own keys reach it from a bar too.
    Press(BrowserTree(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Iteration(), 1);
}

TEST_F(KeyTablesTest, ATextBeingEditedKeepsItsKeysAndTheLayoutLosesNothing)
{
    OpenProject();
    // Ctrl+D first puts an undoable edit on the layout's history (2 to 3 components), so a Ctrl+Z
    // that leaked to the layout would show.
    PressInLayout(Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(Sheet().GetCount(), 3) << "an undoable edit the text's Ctrl+Z must leave alone";
    // The design version's name edited in place in the project browser.
    CUI_TreePrPage& page = m_frame->GetProjectBrowserBar()->GetLayoutPage();
    // Label editing is switched on for the tree, so EditLabel gives an editor on the root item,
    // the design version's name.
    page.ModifyStyle(0, TVS_EDITLABELS);
    QLineEdit* editor = page.EditLabel(page.GetRootItem());
    ASSERT_NE(editor, nullptr);
    const QString name = editor->text();
    ASSERT_FALSE(name.isEmpty());
    // The caret is put at the end with nothing selected, so the move Home makes to position 0 can
    // be seen.
    editor->deselect();
    editor->end(false);

    // Nothing asked for the total shows that the editor kept Ctrl+Home.
    Press(*editor, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m_totalAsked, 0) << "Ctrl+Home is the text's, not the sweep iterations'";
    Press(*editor, Qt::Key_Home);
    EXPECT_EQ(editor->cursorPosition(), 0);
    // Home put the caret at 0, so Delete drops the first character and leaves name.mid(1).
    Press(*editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), name.mid(1));
    editor->selectAll();
    // Select-all and Ctrl+X empty the text, Ctrl+V puts name.mid(1) back, and Ctrl+Z undoes that
    // paste, leaving the text empty.
    Press(*editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QString());
    Press(*editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), name.mid(1));
    Press(*editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QString());

    // After all the editor's keys, the layout is as Ctrl+D left it: 3 components, the laser
    // listed, selected and not flipped.
    EXPECT_EQ(Sheet().GetCount(), 3);
    EXPECT_TRUE(Listed(m_laser));
    EXPECT_EQ(m_view->GetSelectionCount(), 1);
    EXPECT_FALSE(LaserFlipped());
}

TEST_F(KeyTablesTest, AGridKeepsTheKeysItActsOnAndTheLayoutLosesNothing)
{
    OpenProject();
    // After Ctrl+C the sheet still holds 2, so a Ctrl+V that reached the layout would make it 3.
    PressInLayout(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(Sheet().GetCount(), 2);
    // The parameter groups' grid with the focus, the laser still selected in the layout.
    QAbstractItemView& grid = ParameterGroupGrid();
    // Each of these keys has an effect in the layout's table. The sheet count and the laser's
    // listing after each press show that none of them got through.
    for (const auto& [key, modifiers] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
             {Qt::Key_Delete, Qt::NoModifier},
             {Qt::Key_V, Qt::ControlModifier},
             {Qt::Key_X, Qt::ControlModifier},
             {Qt::Key_Z, Qt::ControlModifier}}) {
        Press(grid, key, modifiers);
        // `key | modifiers` builds the combination only to name the key in the failure message.
        EXPECT_EQ(Sheet().GetCount(), 2) << QKeySequence(key | modifiers).toString().toStdString();
        EXPECT_TRUE(Listed(m_laser)) << QKeySequence(key | modifiers).toString().toStdString();
    }
    EXPECT_EQ(m_view->GetSelectionCount(), 1);
    // Keys the grid leaves alone still reach the tables.
    Press(grid, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Iteration(), 1);
}

// ---- File > Close and Ctrl+F4 on a modified project.

TEST_F(KeyTablesTest, FileCloseAndCtrlF4AskToSaveAModifiedProject)
{
    // One scripted answer to the save question, whether the window should close, and whether a
    // file should appear.
    struct Row {
        const char* name;
        int answer;
        bool closes;
        bool saves;
    };
    const std::vector<Row> answers{
        {"Yes saves and closes", IDYES, true, true},
        {"No closes without saving", IDNO, true, false},
        {"Cancel keeps the project open", IDCANCEL, false, false},
    };
    // Both ways of closing are tried against each of the three answers, six runs in all.
    const auto chooseFileClose = [this] { ChooseMenuItem("&File", ID_FILE_CLOSE); };
    const auto pressCtrlF4 = [this] { PressInLayout(Qt::Key_F4, Qt::ControlModifier); };
    const std::vector<std::pair<const char*, std::function<void()>>> doors{
        {"File > Close", chooseFileClose}, {"Ctrl+F4", pressCtrlF4}};
    // A running count across all six runs gives each run its own file, closed1.vkd to closed6.vkd.
    // A file left by an earlier run therefore cannot satisfy the exists check.
    int saved = 0;
    for (const auto& [door, close] : doors) {
        for (const Row& row : answers) {
            SCOPED_TRACE(std::string(door) + ": " + row.name);
            OpenProject();
            // The project is marked modified after OpenProject cleared the flag, so closing must
            // ask.
            m_project->SetModifiedFlag(TRUE);
            const CString title = m_project->GetTitle();
            const std::string path = TempPath(("closed" + std::to_string(++saved) + ".vkd").c_str());
            // A fresh recorder answers the Save As dialog with this run's path, because the new
            // project has no file yet.
            m_dialogs.emplace();
            m_dialogs->AnswerFile(path.c_str());
            // The message box is scripted to give this row's answer. The check below expects the
            // box to be asked exactly once.
            vell::ScriptedMessageBoxes boxes{row.answer};
            close();
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts().front(), "Save changes to " + title + "?");
            // Yes closes the project and writes the file, No closes it without a file, and Cancel
            // keeps it open without a file.
            EXPECT_EQ(ProjectOpen(), !row.closes);
            EXPECT_EQ(std::filesystem::exists(path), row.saves);
            if (ProjectOpen())
                m_project->OnCloseDocument();
        }
    }
}

TEST_F(KeyTablesTest, TheSelectionsCommandsAreDisabledWithNothingSelected)
{
    const std::vector<std::pair<const char*, UINT>> commands{
        {"Delete", ID_LAYOUT_DELETE},
        {"Flip", ID_LAYOUT_FLIP},
        {"Duplicate", ID_EDIT_DUPLICATE},
        {"Cut", ID_EDIT_CUT},
        {"Copy", ID_EDIT_COPY},
    };
    OpenProject();
    for (const auto& [name, id] : commands)
        EXPECT_TRUE(Update(id).enabled) << name << " with the laser selected";
    // (400, 300) is empty sheet, away from both components, so the click clears the selection.
    vell::test::Click(ViewWidget(), At(CPoint(400, 300)));
    ASSERT_EQ(m_view->GetSelectionCount(), 0);
    for (const auto& [name, id] : commands)
        EXPECT_FALSE(Update(id).enabled) << name << " with nothing selected";
    // Del on an empty selection leaves the sheet as it is.
    PressInLayout(Qt::Key_Delete);
    EXPECT_EQ(Sheet().GetCount(), 2);
}

std::string FileBytes(const std::string& path)
{
    // The whole file is read in binary so a serialized record can be searched for byte for byte. A
    // file that cannot be opened gives an empty string.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Ctrl+S on the page of a subsystem, at each level of nesting: the save leaves the subsystem first,
// so the strip and the model show the main layout, and the file reopens with the main sheet's size
// and everything on it.
TEST_F(KeyTablesTest, CtrlSFromEachSubsystemLevelKeepsTheMainSheet)
{
    // Level 0 saves from the main layout, level 1 from inside the outer subsystem, and level 2
    // from inside the nested one.
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        OpenProject();
        CDS_Subsystem* outer = PlaceSubsystem(Sheet());
        // The number is kept to find the outer subsystem again in the reopened file.
        const int outerNumber = static_cast<IExtObject*>(outer)->GetNumber();
        CDS_Subsystem* nested = PlaceSubsystem(*outer->GetInnerLayout());
        Place(*nested->GetInnerLayout(), "Receiver");
        // The three sheets get different sizes (1500x1100, 200x200, 300x250). A save that kept an
        // inner sheet active would reopen with the wrong size.
        Sheet().SetLayoutSize(1500, 1100);
        outer->GetInnerLayout()->SetLayoutSize(200, 200);
        nested->GetInnerLayout()->SetLayoutSize(300, 250);
        auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
        ASSERT_NE(child, nullptr);
        // Each level enters one more subsystem: level 1 the outer one, level 2 then the nested
        // one.
        if (level >= 1)
            child->OpenSubsystemLayout(outer);
        if (level >= 2)
            child->OpenSubsystemLayout(nested);
        ASSERT_EQ(Sheet().GetActiveSheet(), level == 0   ? static_cast<CDS_Layout*>(&Sheet())
                                             : level == 1 ? outer->GetInnerLayout()
                                                          : nested->GetInnerLayout());
        // Each level saves to its own file, and the recorder answers the Save As dialog that
        // Ctrl+S on the untitled project brings up.
        const std::string path = TempPath(("level" + std::to_string(level) + ".vkd").c_str());
        m_dialogs.emplace();
        m_dialogs->AnswerFile(path.c_str());

        // The key is pressed in the view of whichever layout this level shows.
        Press(*child->GetActiveDesignLayoutView()->GetWidget(), Qt::Key_S, Qt::ControlModifier);

        ASSERT_TRUE(std::filesystem::exists(path));
        int shown = -1;
        // After the save, the layout strip shows tab 0, and the model has no entered subsystem
        // either.
        EXPECT_TRUE(child->GetLayoutTabWnd().GetActiveTab(shown));
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(Sheet().GetEnteredSubsystem(), nullptr) << "the strip shows the main layout; so must the model";
        m_project->OnCloseDocument();

        auto* reopened = dynamic_cast<CVellich_DesignDoc*>(m_template->OpenDocumentFile(path.c_str()));
        ASSERT_NE(reopened, nullptr);
        CDS_DesignVersion& sheet = *reopened->GetCurrentDesignVersion();
        CSize size;
        sheet.GetLayoutSize(size);
        EXPECT_EQ(size, CSize(1500, 1100));
        // The reopened main sheet holds 3 objects (the laser, the attenuator and the outer
        // subsystem), and the outer subsystem still holds its one nested subsystem.
        EXPECT_EQ(sheet.GetCount(), 3);
        auto* loadedOuter = dynamic_cast<CDS_Subsystem*>(sheet.FindByNumber(outerNumber));
        ASSERT_NE(loadedOuter, nullptr);
        EXPECT_EQ(loadedOuter->GetInnerLayout()->GetCount(), 1);
        reopened->OnCloseDocument();
    }
}

// Del takes along the optimization that works on the laser; Ctrl+Z brings it back with the laser,
// its record in the saved file as it was.
TEST_F(KeyTablesTest, CtrlZAfterDelBringsBackTheOptimizationTheDeleteTook)
{
    OpenProject();
    CDS_OptimizationMgr& optimizations = *Sheet().GetOptimizationMgr();
    // An optimization whose parameter and result are both the laser's first parameter. This is the
    // one the delete should take along.
    auto* optimization = new CDS_UserOptimization;
    optimization->SetName("Match the power");
    optimization->SetMode(CDS_UserOptimization::ModeTarget);
    IExtObject* power = dynamic_cast<IComponent*>(m_laser)->GetParameters()->GetHead();
    ASSERT_NE(power, nullptr);
    optimization->SetParameterID(power->GetID());
    optimization->SetResultID(power->GetID());
    // Non-default bounds, so a restore that lost them would change the record.
    optimization->SetMinimumValue(-3.5);
    optimization->SetMaximumValue(7.25);
    optimizations.AddTailObject(optimization);
    optimizations.InitChild(optimization);
    // A second optimization that refers to nothing, so Del must leave it alone.
    auto* kept = new CDS_UserOptimization;
    kept->SetName("Untouched");
    optimizations.AddTailObject(kept);
    optimizations.InitChild(kept);
    // Serializes the optimization list alone into memory. The archive is closed in its own scope
    // before the length is read, and the detached buffer is freed here.
    const auto record = [&optimizations] {
        CMemFile memory;
        {
            CArchive ar(&memory, CArchive::store);
            optimizations.Serialize(ar);
            ar.Close();
        }
        const auto length = static_cast<std::size_t>(memory.GetLength());
        BYTE* bytes = memory.Detach();
        std::string taken(reinterpret_cast<const char*>(bytes), length);
        free(bytes);
        return taken;
    };
    // The saved project file must contain this record verbatim. Comparing records later then also
    // says what a save would write.
    const std::string before = record();
    const std::string saved = TempPath("before.vkd");
    ASSERT_TRUE(m_project->OnSaveDocument(saved.c_str()));
    ASSERT_NE(FileBytes(saved).find(before), std::string::npos);

    PressInLayout(Qt::Key_Delete);
    ASSERT_FALSE(Listed(m_laser));
    // Only Untouched remains after Del takes the laser.
    EXPECT_EQ(optimizations.GetCount(), 1);

    PressInLayout(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(Listed(m_laser));
    // After Ctrl+Z the record equals the one from before byte for byte, order and values included.
    EXPECT_EQ(record(), before);
    const std::string again = TempPath("after.vkd");
    ASSERT_TRUE(m_project->OnSaveDocument(again.c_str()));
    EXPECT_NE(FileBytes(again).find(before), std::string::npos);

    // Redone and undone again, as often as the user likes.
    PressInLayout(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(optimizations.GetCount(), 1);
    PressInLayout(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(record(), before);
}

// The report lists what a paste added and forgets what a delete took, without being reopened.
TEST_F(KeyTablesTest, TheReportFollowsAPasteAndADelete)
{
    OpenProject();
    auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    auto* report = dynamic_cast<CVellich_DesignStatisticView*>(child->GetReportView());
    ASSERT_NE(report, nullptr);
    // The report is built once, and posted calls run before its row count is taken as the
    // baseline.
    report->UpdateReport();
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    const ROWCOL before = report->Grid().GetRowCount();

    PressInLayout(Qt::Key_C, Qt::ControlModifier);
    PressInLayout(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Sheet().GetCount(), 3);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    // One pasted component adds exactly one row.
    EXPECT_EQ(report->Grid().GetRowCount(), before + 1);

    // Del removes the pasted copy, which the paste left selected, and the row count returns to the
    // baseline.
    PressInLayout(Qt::Key_Delete);
    ASSERT_EQ(Sheet().GetCount(), 2);
    ASSERT_TRUE(vell::test::WaitForPostedCalls());
    EXPECT_EQ(report->Grid().GetRowCount(), before);
}

// The component files' doors: Edit > Component > "Save component As..." writes the selected laser,
// "Load component..." reads it back into it.
TEST_F(KeyTablesTest, EditComponentSavesAndLoadsTheSelectedComponent)
{
    OpenProject();
    // Two menu levels: Edit's aboutToShow runs, then the Component submenu's, so both have updated
    // their items before the command is looked up and checked as enabled.
    const auto choose = [this](UINT id) {
        QAction* edit = vell::test::MenuItemTitled(m_frame->MenuBar()->actions(), "&Edit");
        ASSERT_NE(edit, nullptr);
        Q_EMIT edit->menu()->aboutToShow();
        QAction* component = vell::test::MenuItemTitled(edit->menu()->actions(), "C&omponent");
        ASSERT_NE(component, nullptr);
        Q_EMIT component->menu()->aboutToShow();
        QAction* command = vell::test::MenuItemOfCommand(*component->menu(), id);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
    };
    const std::string path = TempPath("laser.cmp");
    m_laser->SetName("Saved laser");
    m_dialogs.emplace();
    m_dialogs->AnswerFile(path.c_str());
    choose(ID_SAVE_COMPONENT_AS);
    ASSERT_TRUE(std::filesystem::exists(path));

    // The name is changed before loading, so only a load from the file can bring Saved laser back.
    // The scripted box answers Yes to any question the load asks.
    m_laser->SetName("Changed");
    m_dialogs.emplace();
    m_dialogs->AnswerFile(path.c_str());
    vell::ScriptedMessageBoxes boxes{IDYES};
    choose(ID_LOAD_COMPONENT);
    EXPECT_EQ(m_laser->GetName(), CString("Saved laser"));
}

TEST_F(KeyTablesTest, AKeyDoesNotRunACommandItsMenuItemShowsDisabled)
{
    OpenProject();
    PressInLayout(Qt::Key_Delete);
    ASSERT_FALSE(Listed(m_laser));
    // Undo belongs to the layout: away from its tab the Edit menu greys it, and Ctrl+Z there
    // must not take back the layout's delete behind the user's back.
    auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    // On the Parameter Sweeps tab the Edit menu greys Undo, and Ctrl+Z pressed in the browser tree
    // must leave the laser deleted.
    child->GetOuterTabWnd().ActivateTab(CChildFrame::ParameterSweepsPage);
    ASSERT_FALSE(Update(ID_EDIT_UNDO).enabled);
    Press(BrowserTree(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Listed(m_laser)) << "Ctrl+Z undid the delete with Undo disabled";
    // Back on the layout's tab, Undo is enabled again, and Ctrl+Z in the layout brings the laser
    // back.
    child->ShowLayoutTab();
    ASSERT_TRUE(Update(ID_EDIT_UNDO).enabled);
    PressInLayout(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Listed(m_laser)) << "Ctrl+Z did not undo the delete on the layout's tab";
}

// The sheet's own undo has neither key nor menu item: it comes to the main window as a command and
// goes on to the layout in front.
TEST_F(KeyTablesTest, TheSheetsOwnUndoKeepsWhatIsStillSelectedAndLetsNothingDangle)
{
    constexpr UINT kUndoSheet = ID_UNDO_ACTIVE_SHEET;
    const auto undoSheet = [this] { m_frame->SendMessage(WM_COMMAND, kUndoSheet); };
    // Lists the view's selection in list order, head first, so comparisons also check the order.
    const auto selected = [this] {
        std::vector<IExtObject*> objects;
        for (POSITION position = m_view->m_Selection.GetHeadPosition(); position != nullptr;)
            objects.push_back(m_view->m_Selection.GetNext(position));
        return objects;
    };
    // Created before OpenProject so every message box from here on is recorded and answered.
    vell::ScriptedMessageBoxes boxes;
    OpenProject();
    PressInLayout(Qt::Key_C, Qt::ControlModifier);
    PressInLayout(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Sheet().GetCount(), 3);
    ASSERT_EQ(m_view->GetSelectionCount(), 1);
    IExtObject* pasted = m_view->m_Selection.GetHead();
    ASSERT_NE(pasted, m_laser);
    // After the paste, the copy is selected. The shift-click at (170, 70) adds the attenuator,
    // giving {copy, attenuator} in that order.
    vell::test::Click(ViewWidget(), At(CPoint(170, 70)), Qt::ShiftModifier);
    ASSERT_EQ(selected(), (std::vector<IExtObject*>{pasted, m_attenuator}));
    // Cleared so the modification caused by the undo itself can be checked.
    m_project->SetModifiedFlag(FALSE);

    EXPECT_TRUE(Update(kUndoSheet).enabled);
    undoSheet();
    EXPECT_FALSE(Listed(pasted));
    EXPECT_EQ(Sheet().GetCount(), 2);
    EXPECT_EQ(selected(), std::vector<IExtObject*>{m_attenuator}) << "only what the undo took off may go";
    EXPECT_TRUE(m_project->IsModified());
    // An undo that had something to take shows no message.
    EXPECT_TRUE(boxes.Texts().empty());

    // The next edit cuts the undone paste off the history, which destroys the pasted copy; the
    // selection and the picture must not reach it any more.
    PressInLayout(Qt::Key_Delete);
    // Del takes the attenuator, the only object still selected.
    EXPECT_FALSE(Listed(m_attenuator));
    // Grabbing makes the view paint while the destroyed copy is gone. The undo then brings the
    // attenuator back.
    vell::test::GrabWidget(ViewWidget());
    undoSheet();
    EXPECT_TRUE(Listed(m_attenuator));

    vell::test::Click(ViewWidget(), At(CPoint(50, 70)));
    ASSERT_EQ(selected(), std::vector<IExtObject*>{m_laser});
    // After the undone Del the history is empty, so the undo only shows Nothing to undo. and keeps
    // the sheet and the laser's selection as they are.
    undoSheet();
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Nothing to undo."});
    EXPECT_EQ(Sheet().GetCount(), 2);
    EXPECT_EQ(selected(), std::vector<IExtObject*>{m_laser}) << "an undo with nothing to undo clears nothing";
    m_project->OnCloseDocument();
}

TEST_F(KeyTablesTest, FileCloseIsEnabledWhileAProjectIsOpen)
{
    // With no project open, File > Close is greyed.
    EXPECT_FALSE(Update(ID_FILE_CLOSE).enabled);
    OpenProject();
    EXPECT_TRUE(Update(ID_FILE_CLOSE).enabled);
}

// ---- Between the project window, the bars, the dialogs and the projects by keys.

class PaneKeysTest : public KeyTablesTest {
protected:
    // The part of the main window that holds the keyboard, by name.
    std::string PaneWithFocus()
    {
        // No focus widget gives "none". Otherwise the panes are checked in order, and the first
        // whose widget is the focus or contains it names the result.
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr)
            return "none";
        const std::pair<const char*, CWnd*> panes[] = {
            {"layout", m_view},
            {"browser", m_frame->GetProjectBrowserBar()},
            {"library", m_frame->GetComponentListBar()},
            {"groups", m_frame->GetParameterGroupWindow()},
            {"output", m_frame->GetOutputWindow()},
            {"overview", m_frame->GetOverviewBar()},
            {"design version bar", m_frame->GetControlBar(CMainFrame::IDW_DESIGN_VERSION)},
            {"calculation dialog", CWnd::FromHandle(m_project->GetCalculationScheduler()->GetDialogHwnd())},
        };
        for (const auto& [name, window] : panes) {
            // A pane with no window is skipped, so it never matches.
            QWidget* widget = window != nullptr ? window->GetWidget() : nullptr;
            if (widget != nullptr && (widget == focus || widget->isAncestorOf(focus)))
                return name;
        }
        // The focus is outside every known pane.
        return "elsewhere";
    }
    static QWidget* Mark()
    {
        // Searches every top-level window, not only the main one, and returns only a visible mark.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* mark = window->findChild<QWidget*>("PaneFocusMark"); mark != nullptr && mark->isVisible())
                return mark;
        }
        return nullptr;
    }
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Unlike Press, the key goes where the keyboard already is, with no focus moved first.
        // Posted calls then run so the focus change has landed before the caller reads it.
        vell::test::PressKey(key, modifiers);
        ASSERT_TRUE(vell::test::WaitForPostedCalls());
    }
};

TEST_F(PaneKeysTest, F6AndShiftF6GoRoundTheProjectWindowAndTheShownBarsWithAMark)
{
    OpenProject();
    // F6 from the layout, then up to 12 more presses until the focus returns to the layout. Each
    // pane on the way must show a mark whose parent holds the focus.
    Press(ViewWidget(), Qt::Key_F6);
    std::vector<std::string> visited{PaneWithFocus()};
    for (int press = 0; press < 12 && visited.back() != "layout"; ++press) {
        QWidget* mark = Mark();
        ASSERT_NE(mark, nullptr) << visited.back() << " shows no mark";
        EXPECT_TRUE(mark->parentWidget()->isAncestorOf(QApplication::focusWidget())) << visited.back();
        Key(Qt::Key_F6);
        visited.push_back(PaneWithFocus());
    }
    ASSERT_EQ(visited.back(), "layout") << "F6 comes round to the project window";
    // Each of these bars is visited exactly once per round, and no stop falls outside the named
    // panes.
    for (const char* bar : {"browser", "library", "groups", "design version bar"})
        EXPECT_EQ(std::count(visited.begin(), visited.end(), std::string(bar)), 1) << bar;
    EXPECT_EQ(std::count(visited.begin(), visited.end(), std::string("elsewhere")), 0);

    // Back the same way, round the start.
    Key(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(PaneWithFocus(), visited[visited.size() - 2]);
    Key(Qt::Key_F6);
    EXPECT_EQ(PaneWithFocus(), "layout");
    // The mouse takes the mark away.
    vell::test::Click(ViewWidget(), At(CPoint(300, 300)));
    EXPECT_EQ(Mark(), nullptr);
}

TEST_F(PaneKeysTest, ABarShownByItsKeyTakesTheKeyboardAndHidingItGivesItBack)
{
    OpenProject();
    // Ctrl+2 hides the browser while the keyboard stays in the layout. The next Ctrl+2 shows it
    // and moves the keyboard there with a mark, and a third gives the keyboard back to the layout.
    Press(ViewWidget(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_FALSE(m_frame->GetProjectBrowserBar()->IsVisible());
    EXPECT_EQ(PaneWithFocus(), "layout");
    Key(Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(m_frame->GetProjectBrowserBar()->IsVisible());
    EXPECT_EQ(PaneWithFocus(), "browser");
    EXPECT_NE(Mark(), nullptr);
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_FALSE(m_frame->GetProjectBrowserBar()->IsVisible());
    EXPECT_EQ(PaneWithFocus(), "layout");
}

// The project window's tabs are one Tab away from the layout, the tool bar's combo boxes one F6:
// keys no table gives another command.
TEST_F(PaneKeysTest, TabReachesTheProjectWindowsTabsAndF6TheDesignVersionCombo)
{
    OpenProject();
    auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
    ASSERT_NE(child, nullptr);
    // The focused tab bar counts only if its second tab reads Parameter Sweeps, which sets it
    // apart from any other tab bar.
    const auto outerRow = [] {
        auto* row = qobject_cast<QTabBar*>(QApplication::focusWidget());
        return row != nullptr && row->count() > 1 && row->tabText(1).contains("Parameter Sweeps") ? row : nullptr;
    };
    // One Tab, then at most four more, must reach the outer row.
    Press(ViewWidget(), Qt::Key_Tab);
    for (int press = 0; press < 4 && outerRow() == nullptr; ++press)
        Key(Qt::Key_Tab);
    QTabBar* row = outerRow();
    ASSERT_NE(row, nullptr) << "Tab did not reach the project window's tabs";
    // Right selects tab 1 and leaves the layout. Left returns to it while the row keeps the focus.
    Key(Qt::Key_Right);
    EXPECT_EQ(row->currentIndex(), 1);
    EXPECT_FALSE(child->IsLayoutTabActive());
    EXPECT_TRUE(row->hasFocus()) << "the row keeps the keyboard as the page changes";
    Key(Qt::Key_Left);
    EXPECT_TRUE(child->IsLayoutTabActive());

    // Back on the first version by keys after a duplicate.
    m_frame->SendMessage(WM_COMMAND, ID_DUPLICATE_DESIGN_VERSION);
    ASSERT_EQ(m_project->GetDesignVersionMgr()->GetCount(), 2);
    ASSERT_EQ(m_project->GetCurrentDesignVersion()->GetName(), CString("Version 2"));
    Press(ViewWidget(), Qt::Key_F6);
    // Up to eleven F6 presses must reach the design version bar.
    for (int press = 0; press < 10 && PaneWithFocus() != "design version bar"; ++press)
        Key(Qt::Key_F6);
    ASSERT_EQ(PaneWithFocus(), "design version bar");
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->currentText(), QString("Version 2"));
    // Up in the combo selects the entry before it, Version 1, and the project's current version
    // follows.
    Key(Qt::Key_Up);
    EXPECT_EQ(m_project->GetCurrentDesignVersion()->GetName(), CString("Version 1"));
}

TEST_F(PaneKeysTest, TheWindowMenuListsTheProjectsAndCtrlF6GoesBetweenThem)
{
    OpenProject();
    CMDIChildWnd* first = m_frame->MDIGetActive();
    ASSERT_NE(m_template->OpenDocumentFile(nullptr), nullptr);
    CMDIChildWnd* second = m_frame->MDIGetActive();
    ASSERT_NE(second, first);

    QAction* title = vell::test::MenuItemTitled(m_frame->MenuBar()->actions(), "&Window");
    ASSERT_TRUE(title != nullptr && title->menu() != nullptr);
    QMenu& menu = *title->menu();
    Q_EMIT menu.aboutToShow();
    std::vector<QString> listed;
    std::vector<QAction*> items;
    for (QAction* item : menu.actions()) {
        // Only items whose data is 0xFF00 or above count as window entries. A checked entry gets "
        // *" appended.
        if (item->data().toUInt() < 0xFF00)
            continue;
        listed.push_back(item->text() + (item->isChecked() ? " *" : ""));
        items.push_back(item);
    }
    CString firstTitle, secondTitle;
    first->GetWindowText(firstTitle);
    second->GetWindowText(secondTitle);
    // The entries are numbered in the order the projects were opened, with the active second
    // project checked.
    EXPECT_EQ(listed, (std::vector<QString>{"&1 " + vell::ToQString(firstTitle), "&2 " + vell::ToQString(secondTitle) + " *"}));
    ASSERT_EQ(items.size(), 2u);
    // Choosing the first entry activates that project and moves the keyboard into its window.
    items[0]->trigger();
    EXPECT_EQ(m_frame->MDIGetActive(), first);
    EXPECT_TRUE(first->GetWidget()->isAncestorOf(QApplication::focusWidget())) << "the keyboard goes with it";

    // Ctrl+F6 goes to the next project and Ctrl+Shift+F6 to the one before. With only two, each
    // lands on the other.
    Key(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(m_frame->MDIGetActive(), second);
    EXPECT_TRUE(second->GetWidget()->isAncestorOf(QApplication::focusWidget()));
    Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_frame->MDIGetActive(), first);
    EXPECT_TRUE(first->GetWidget()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(PaneKeysTest, TheCalculationDialogIsReachedByKeysStartIncluded)
{
    OpenProject();
    // Ctrl+F5 shows the calculation dialog; the assertion checks that it is visible.
    PressInLayout(Qt::Key_F5, Qt::ControlModifier);
    CWnd* dialog = CWnd::FromHandle(m_project->GetCalculationScheduler()->GetDialogHwnd());
    ASSERT_TRUE(dialog != nullptr && dialog->IsWindowVisible());
    // The layout holds the keyboard as the command leaves it (the offscreen platform, unlike an X
    // server without a window manager, activates a window that shows).
    Press(ViewWidget(), Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_EQ(PaneWithFocus(), "calculation dialog");
    QWidget* start = vell::test::ControlWidgetOf(*dialog, CUID_CalculationDlg::IDC_START);
    ASSERT_NE(start, nullptr);
    // At most twenty Tabs must bring the focus to Start.
    for (int press = 0; press < 20 && QApplication::focusWidget() != start; ++press)
        Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), start) << "Tab does not reach Start";
    // Start writes the run's first line into the cleared output.
    CListBox& output = m_frame->GetOutputWindow()->m_ctlOutput;
    // The output must be empty before Start, so any line that appears after Space comes from the
    // run.
    ASSERT_EQ(output.GetCount(), 0);
    Key(Qt::Key_Space);
    EXPECT_TRUE(WaitUntil([&output] { return output.GetCount() > 0; })) << "Space on Start started nothing";
    // The dialog is hidden so it holds no activation when the test ends.
    m_project->GetCalculationScheduler()->HideDialog();
}

// While the Customize sheet runs, no key of the main window's or the project window's tables runs
// behind it, though the sheet leaves the frame enabled for its drags.
TEST_F(PaneKeysTest, NoKeyOfTheWindowsBehindTheCustomizeSheetChangesTheProject)
{
    OpenProject();
    // A snapshot of everything a leaked key could change: the iteration, the component count, the
    // number of project windows, and each bar's visibility.
    const int iteration = Iteration();
    const int components = Sheet().GetCount();
    const size_t projects = m_frame->MDIChildren().size();
    std::vector<bool> barsShown;
    for (CControlBar* bar : m_frame->ControlBars())
        barsShown.push_back(bar->IsVisible() != FALSE);

    std::vector<ACCEL> keys;
    // Every entry of both key tables is collected, the main frame's and the project window type's.
    for (UINT table : {IDR_MAINFRAME, IDR_VELLICTYPE}) {
        const auto* resource = reinterpret_cast<const vell::AcceleratorResource*>(LoadAccelerators(nullptr, table));
        ASSERT_NE(resource, nullptr);
        keys.insert(keys.end(), resource->Entries().begin(), resource->Entries().end());
    }
    // The sheet shows while ChooseMenuItem is still running, so the keys come from a zero-interval
    // timer that fires during it. `pressed` keeps the keys from being sent twice.
    bool pressed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* sheet = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == "Customize")
                sheet = window;
        }
        if (sheet == nullptr || pressed)
            return;
        pressed = true;
        // Each table entry's flags become Qt modifiers. The key goes to the focused widget if that
        // lies in the sheet, otherwise to the sheet itself, never to the main window directly.
        for (const ACCEL& accel : keys) {
            Qt::KeyboardModifiers modifiers;
            if (accel.fVirt & FCONTROL)
                modifiers |= Qt::ControlModifier;
            if (accel.fVirt & FSHIFT)
                modifiers |= Qt::ShiftModifier;
            if (accel.fVirt & FALT)
                modifiers |= Qt::AltModifier;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus != nullptr && focus->window() == sheet ? focus : sheet,
                            static_cast<Qt::Key>(vell::QtKeyFromVirtualKey(accel.key)), modifiers);
        }
        // Escape is sent last to close the sheet, which lets ChooseMenuItem return.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus != nullptr && focus->window() == sheet ? focus : sheet, Qt::Key_Escape);
    });
    driver.start(0);
    ChooseMenuItem("&Tools", ID_VIEW_CUSTOMIZE);
    driver.stop();
    // If the timer never found a visible Customize window, none of the checks below would mean
    // anything.
    ASSERT_TRUE(pressed) << "the sheet did not show";

    EXPECT_EQ(Iteration(), iteration);
    EXPECT_EQ(Sheet().GetCount(), components);
    EXPECT_TRUE(Listed(m_laser));
    // Nothing must have marked the project modified, opened a project, asked for a total, or
    // brought up a file or print dialog.
    EXPECT_FALSE(m_project->IsModified());
    EXPECT_EQ(m_frame->MDIChildren().size(), projects);
    EXPECT_EQ(m_totalAsked, 0);
    EXPECT_TRUE(m_dialogs->FileRequests().empty());
    EXPECT_TRUE(m_dialogs->PrintRequests().empty());
    std::vector<bool> barsAfter;
    for (CControlBar* bar : m_frame->ControlBars())
        barsAfter.push_back(bar->IsVisible() != FALSE);
    // Every bar must be shown or hidden exactly as before the sheet.
    EXPECT_EQ(barsAfter, barsShown);
    CWnd* calculation = CWnd::FromHandle(m_project->GetCalculationScheduler()->GetDialogHwnd());
    // A calculation dialog that was never made counts as not shown.
    EXPECT_TRUE(calculation == nullptr || !calculation->IsWindowVisible()) << "Ctrl+F5 ran behind the sheet";
}

} // namespace
