// The project windows and the help as the user meets them with keys and clicks: the window left
// when another project closes keeps the state the windows had, a project's prompt shows over the
// main window whichever window was used last, and the help window opens beside the main window and
// closes with Esc.
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "app/tests/MainFrameFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/Deadline.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Help.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/QtUiServices.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vell::test::WaitUntil;

// The desktop's own boxes and dialogs while it lives; the services before it come back after.
class DesktopServices {
public:
    // Each Set...Service call installs an empty service and returns the one it replaced, which the
    // member keeps; the Qt services are then installed over the empty ones.
    DesktopServices()
        : m_box(vell::SetMessageBoxService({})), m_file(vell::SetFileDialogService({})),
          m_colour(vell::SetColorDialogService({})), m_font(vell::SetFontDialogService({})),
          m_print(vell::SetPrintDialogService({})), m_wait(vell::SetWaitCursorService({})),
          m_shell(vell::SetShellOpenService({}))
    {
        vell::InstallQtUiServices();
    }
    // The seven kept services are put back, so whatever was installed before this object was built
    // is active again once it is destroyed.
    ~DesktopServices()
    {
        vell::SetMessageBoxService(m_box);
        vell::SetFileDialogService(m_file);
        vell::SetColorDialogService(m_colour);
        vell::SetFontDialogService(m_font);
        vell::SetPrintDialogService(m_print);
        vell::SetWaitCursorService(m_wait);
        vell::SetShellOpenService(m_shell);
    }
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

private:
    vell::MessageBoxService m_box;
    vell::FileDialogService m_file;
    vell::ColorDialogService m_colour;
    vell::FontDialogService m_font;
    vell::PrintDialogService m_print;
    vell::WaitCursorService m_wait;
    vell::ShellOpenService m_shell;
};

// Each test gets a main frame that opens CVellich_DesignDoc projects in a CChildFrame with a
// layout view, and the frame is active before the test body runs.
class ProjectWindowsTest : public vell::test::mainframe::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        vell::AppServices services = vell::GetAppServices();
        // The answer is looked up at each call, so it follows whichever project window is in front
        // at that moment.
        services.activeSystemManager = [this]() -> CDS_SystemManager* {
            auto* project = ActiveProject();
            return project != nullptr ? project->GetSystemManager() : nullptr;
        };
        vell::SetAppServices(services);
        m_template = new CMultiDocTemplate(IDR_VELLICTYPE, RUNTIME_CLASS(CVellich_DesignDoc), RUNTIME_CLASS(CChildFrame),
                                           RUNTIME_CLASS(CVellich_DesignLayoutView));
        m_app->AddDocTemplate(m_template); // the application owns it
        m_frame->GetWidget()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame->GetWidget()));
    }
    void TearDown() override
    {
        vell::CloseHelp();
        MainFrameTest::TearDown();
    }

    QWidget* MainWindow() const { return m_frame->GetWidget()->window(); }
    CVellich_DesignDoc* ActiveProject() const
    {
        CMDIChildWnd* active = m_frame->MDIGetActive();
        return active != nullptr ? dynamic_cast<CVellich_DesignDoc*>(active->GetActiveDocument()) : nullptr;
    }
    QWidget& ActiveLayout()
    {
        auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
        CVellich_DesignLayoutView* view = child != nullptr ? child->GetActiveDesignLayoutView() : nullptr;
        // Throwing instead of returning null turns a missing project window into a test error with
        // this message rather than a null dereference.
        if (view == nullptr)
            throw std::runtime_error("no project window in front");
        return *view->GetWidget();
    }

    // The demo, opened as the program opens it on start: maximized.
    CMDIChildWnd* OpenDemo()
    {
        // EXPECT rather than ASSERT lets the function go on, so the caller gets whatever child is
        // active and checks it itself; the events are processed before MDIGetActive is read.
        CDocument* demo = m_template->OpenDocumentFile(vell::test::paths::DemoProject());
        EXPECT_NE(demo, nullptr);
        QApplication::processEvents();
        return m_frame->MDIGetActive();
    }

    // The key pressed where the keyboard's input goes once `focus` has the focus.
    static void Press(QWidget& focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The window is activated only when it is not already active, then the focus is set and
        // awaited, so the key reaches this widget. An ASSERT failure returns from Press alone, and
        // the calling test goes on, already marked failed.
        if (QApplication::activeWindow() != focus.window()) {
            focus.window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(focus.window()));
        }
        focus.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(WaitUntil([&focus] { return focus.hasFocus(); })) << "the focus did not go to the widget";
        vell::test::Perform({vell::test::KeyStep(focus, key, modifiers)});
    }

    void ClickMenuItem(const QString& title, UINT id) { vell::test::mainframe::ClickMenuBarItem(*m_frame, title, id); }

    // Where the project window shows and whether it says it is maximized, against the MDI area.
    struct Placement {
        bool maximized;
        QRect geometry;
        QRect area;
    };
    Placement ShownState(CMDIChildWnd& child)
    {
        QMdiSubWindow* sub = child.SubWindow();
        QMdiArea* area = m_frame->MdiArea();
        // With no sub-window or MDI area the result says not maximized, with empty rectangles, so
        // every check on it fails instead of crashing.
        if (sub == nullptr || area == nullptr)
            return {false, {}, {}};
        // A hidden sub-window reports an empty geometry, which contains no area, so the later
        // contains check fails for it.
        return {child.IsMaximized() != FALSE, sub->isVisible() ? sub->geometry() : QRect(), area->viewport()->rect()};
    }

    CMultiDocTemplate* m_template = nullptr;
};

// For both window modes the demo is opened once and each of the three ways of closing a second
// project is tried on it: six rounds in all.
TEST_F(ProjectWindowsTest, ClosingTheProjectInFrontLeavesTheOtherMaximized)
{
    struct Door {
        const char* name;
        bool modified; // the closed project asks to be saved and is answered No
        std::function<void()> close;
    };
    const auto pressCtrlF4 = [this] { Press(ActiveLayout(), Qt::Key_F4, Qt::ControlModifier); };
    const auto chooseFileClose = [this] { ClickMenuItem("&File", ID_FILE_CLOSE); };
    const std::vector<Door> doors{
        {"Ctrl+F4", false, pressCtrlF4},
        {"File > Close", false, chooseFileClose},
        {"File > Close answered No", true, chooseFileClose},
    };
    for (const BOOL workbook : {FALSE, TRUE}) {
        m_frame->SetWorkbookMode(workbook);
        CMDIChildWnd* demo = OpenDemo();
        ASSERT_NE(demo, nullptr);
        ASSERT_TRUE(ShownState(*demo).maximized);
        for (const Door& door : doors) {
            SCOPED_TRACE(std::string(workbook ? "workbook, " : "windows, ") + door.name);
            Press(ActiveLayout(), Qt::Key_N, Qt::ControlModifier);
            CMDIChildWnd* added = m_frame->MDIGetActive();
            ASSERT_NE(added, demo) << "Ctrl+N opened no project";
            ASSERT_TRUE(ShownState(*added).maximized);
            // The door's flag decides whether closing raises a save prompt: a modified project
            // asks once, answered No by the scripted boxes, an unmodified one asks nothing.
            ActiveProject()->SetModifiedFlag(door.modified);
            vell::ScriptedMessageBoxes boxes{IDNO};

            door.close();
            // The close may finish through queued events, so the test waits until the demo is the
            // only child left.
            ASSERT_TRUE(WaitUntil([this, demo] { return m_frame->MDIChildren() == std::vector<CMDIChildWnd*>{demo}; }))
                << "the new project did not close";
            EXPECT_EQ(boxes.Texts().size(), door.modified ? 1u : 0u);
            EXPECT_EQ(m_frame->MDIGetActive(), demo);
            // The first project keeps filling the area, rather than showing as a small window in it.
            EXPECT_TRUE(WaitUntil([this, demo] { return ShownState(*demo).maximized; })) << "the demo was restored";
            const Placement shown = ShownState(*demo);
            // The maximized flag alone is not enough: the geometry must also cover the whole
            // viewport, so for example a 640x480 area fails if the demo shows at 600x400.
            EXPECT_TRUE(shown.geometry.contains(shown.area))
                << "the demo shows at " << shown.geometry.x() << "," << shown.geometry.y() << " "
                << shown.geometry.width() << "x" << shown.geometry.height() << " in an area of "
                << shown.area.width() << "x" << shown.area.height();
        }
        // The demo is closed at the end of each mode so that the next mode opens it afresh.
        ActiveProject()->OnCloseDocument();
    }
}

// ---- The help window beside the main window.

class HelpBesideTheMainWindowTest : public ProjectWindowsTest {
protected:
    vell::HelpWindow* OpenHelpTopics()
    {
        ClickMenuItem("&Help", ID_HELP_FINDER);
        // The help may take time to show, so visibility is awaited; the pointer returned may be
        // null, which callers check.
        vell::HelpWindow* help = vell::HelpWindow::Instance(false);
        EXPECT_TRUE(help != nullptr && WaitUntil([help] { return help->isVisible(); })) << "no help window shows";
        return help;
    }
    QRect MenuTitleOnScreen(const QString& title)
    {
        QMenuBar* bar = m_frame->MenuBar();
        QAction* item = vell::test::MenuItemTitled(bar->actions(), title);
        if (item == nullptr)
            return {};
        // actionGeometry is in the bar's coordinates; mapping its top-left to global and keeping
        // its size puts the title in the same screen terms as the help's frame.
        const QRect local = bar->actionGeometry(item);
        return {bar->mapToGlobal(local.topLeft()), local.size()};
    }
};

TEST_F(HelpBesideTheMainWindowTest, OpensOnTheMainWindowsScreenClearOfItsMenusAndClosesWithEsc)
{
    QWidget* mainWindow = MainWindow();
    ASSERT_NE(OpenDemo(), nullptr);
    // QPointer turns null if the help window is deleted, so the Esc check below holds whether Esc
    // hides the window or deletes it.
    QPointer<vell::HelpWindow> help = OpenHelpTopics();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    const QRect placed = help->frameGeometry();
    EXPECT_EQ(help->screen(), mainWindow->screen());
    const QRect screen = mainWindow->screen()->availableGeometry();
    // frameGeometry includes the window frame, so the whole window must lie in the screen's
    // available area, not only its contents.
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                         << placed.height() << " on a screen of " << screen.width() << "x"
                                         << screen.height();
    EXPECT_NE(placed.topLeft(), mainWindow->screen()->availableGeometry().topLeft()) << "the help opened in the corner";
    for (const QString title : {"&File", "&Edit"}) {
        const QRect menu = MenuTitleOnScreen(title);
        ASSERT_FALSE(menu.isEmpty()) << title.toStdString();
        EXPECT_FALSE(placed.intersects(menu)) << "the help covers the main window's " << title.toStdString() << " menu";
    }

    vell::test::Perform({vell::test::KeyStep(*help, Qt::Key_Escape)});
    // Either a deleted or a hidden help window counts as closed.
    EXPECT_TRUE(WaitUntil([&help] { return help.isNull() || !help->isVisible(); })) << "Esc left the help open";
    EXPECT_TRUE(mainWindow->isVisible());
}

TEST_F(HelpBesideTheMainWindowTest, ASavePromptRaisedWithTheHelpInFrontShowsOverTheMainWindow)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ActiveProject()->SetModifiedFlag(TRUE);
    QPointer<vell::HelpWindow> help = OpenHelpTopics();
    ASSERT_NE(help, nullptr);
    // Where the user left it: small, in the screen's corner; and the window last used.
    help->setGeometry(QRect(MainWindow()->screen()->availableGeometry().topLeft() + QPoint(4, 4), QSize(320, 240)));
    // With the help active, the prompt must still come up owned by the main window and centred on
    // it.
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));

    // The desktop's own box, answered with a click on Cancel.
    std::optional<DesktopServices> desktop{std::in_place};
    QPointer<QWidget> owner;
    QRect boxFrame;
    bool answered = false;
    // A zero-interval timer fires on each pass of the event loop, the prompt's own modal loop
    // included, so the box is caught once it is the active modal widget.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || answered)
            return;
        // answered makes the handler act on the first box only; the owner and the frame are
        // recorded before the click, while the box still exists.
        answered = true;
        owner = box->parentWidget();
        boxFrame = box->frameGeometry();
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        if (cancel == nullptr) {
            box->reject();
            return;
        }
        // The click goes to the box's window at the centre of Cancel mapped into the box's
        // coordinates, as a real mouse click would.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, cancel->mapTo(box, cancel->rect().center()));
    });
    poll.start(0);
    // A box nobody answered ends the test rather than hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    // Any modal dialog still up when the guard fires is rejected, not only message boxes.
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    guard.start(vell::test::DeadlineMs(20000));
    // The prompt's modal loop runs inside this call, and both timers fire there; the call returns
    // once the prompt is answered.
    ClickMenuItem("&File", ID_FILE_CLOSE);
    poll.stop();
    guard.stop();
    desktop.reset();

    ASSERT_TRUE(answered) << "no save prompt showed";
    EXPECT_EQ(owner, MainWindow());
    // The prompt's centre may be at most 8 pixels from the main window's, counted as |x|+|y|: an
    // offset of 3,-4 gives 7 and passes, one of 5,4 gives 9 and fails.
    const QPoint offset = boxFrame.center() - MainWindow()->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 8) << "the prompt is centred " << offset.x() << "," << offset.y()
                                           << " away from the main window's centre";
    EXPECT_NE(ActiveProject(), nullptr) << "Cancel closed the project";
}

} // namespace
