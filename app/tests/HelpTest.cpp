// The program's help: Help Topics of the main window and F1 open the page of the window the user works
// in, F1 on a highlighted menu item its command's page, and the pages compiled into the program cover
// every window the help can be asked about.
#include "app/tests/MainFrameFixture.h"

#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Help.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/SEC3DTabWnd.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextBrowser>

#include <map>
#include <set>

namespace {

using vell::test::mainframe::MainFrameTest;

// The window -> topic table compiled into the program, as key ("dialog 233") -> topic.
std::map<QString, QString> ProgramTopics()
{
    std::map<QString, QString> topics;
    QFile file(":/help/topics.map");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << "the program has no topic table";
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        const QStringList words = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (words.size() == 3 && !words[0].startsWith('#'))
            topics[words[0] + ' ' + words[1]] = words[2];
    }
    return topics;
}

TEST(ProgramHelpTest, EveryTopicHasAPageAndEveryHelpButtonATopic)
{
    const std::map<QString, QString> topics = ProgramTopics();
    ASSERT_FALSE(topics.empty());
    std::vector<QString> dangling;
    for (const auto& [key, topic] : topics) {
        if (!QFile::exists(":/help/" + topic + ".html"))
            dangling.push_back(key + " -> " + topic);
    }
    EXPECT_EQ(dangling, std::vector<QString>{});

    // Every dialog template this program registers that carries a Help button.
    std::vector<UINT> withoutTopic;
    int helpButtons = 0;
    for (UINT id = 1; id <= 0xFFFF; ++id) {
        const vell::DialogResource* resource = vell::DialogResource::Find(id);
        if (resource == nullptr)
            continue;
        for (const vell::DialogItem& item : resource->Template().items) {
            if (item.id != ID_HELP)
                continue;
            ++helpButtons;
            if (topics.count(QString("dialog %1").arg(id)) == 0)
                withoutTopic.push_back(id);
        }
    }
    EXPECT_GE(helpButtons, 5);
    EXPECT_EQ(withoutTopic, std::vector<UINT>{});
}

// The help window frames every page alike; a page that brought a frame of its own would show in two.
TEST(ProgramHelpTest, EveryPageHoldsItsContentFromItsHeadingOn)
{
    const QStringList pages = QDir(":/help").entryList({"*.html"});
    EXPECT_GE(pages.size(), 30);
    for (const QString& page : pages) {
        QFile file(":/help/" + page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.startsWith("<h1>")) << page.toStdString();
        for (const char* frame : {"<!DOCTYPE", "<html", "<head", "<meta", "<title", "<body"})
            EXPECT_FALSE(text.contains(frame, Qt::CaseInsensitive)) << page.toStdString() << " has " << frame;
    }
}

TEST(ProgramHelpTest, ContentsListsEveryPage)
{
    QFile contents(":/help/contents.html");
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(contents.readAll());
    std::set<QString> linked;
    const QRegularExpression link("href=\"([a-z0-9-]+)\\.html\"");
    for (auto match = link.globalMatch(text); match.hasNext();)
        linked.insert(match.next().captured(1));

    std::set<QString> pages;
    for (const auto& [key, topic] : ProgramTopics())
        pages.insert(topic);
    std::vector<QString> unlisted;
    for (const QString& page : pages) {
        if (linked.count(page) == 0)
            unlisted.push_back(page);
    }
    EXPECT_EQ(unlisted, std::vector<QString>{});
}

class HelpTopicsTest : public MainFrameTest {
protected:
    void TearDown() override
    {
        vell::CloseHelp();
        MainFrameTest::TearDown();
    }

    // Help > Help Topics as the user chooses it: the menu opens (its items are updated), the item is
    // clicked.
    void ChooseHelpTopics()
    {
        m_frame->RecalcLayout();
        QMenuBar* bar = m_frame->GetWidget()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QMenu* help = nullptr;
        for (QAction* action : bar->actions()) {
            if (action->text() == "&Help")
                help = action->menu();
        }
        ASSERT_NE(help, nullptr);
        Q_EMIT help->aboutToShow();
        QAction* topics = nullptr;
        for (QAction* action : help->actions()) {
            if (action->text() == "&Help Topics")
                topics = action;
        }
        ASSERT_NE(topics, nullptr);
        ASSERT_TRUE(topics->isEnabled()) << "Help Topics is greyed";
        topics->trigger();
        QApplication::processEvents();
    }

    static QString ShownPageTitle()
    {
        vell::HelpWindow* window = vell::HelpWindow::Instance(false);
        if (window == nullptr || !window->isVisible())
            return "(no help window)";
        return window->PageTitle();
    }
};

TEST_F(HelpTopicsTest, WithoutAProjectShowsTheMainWindowsPage)
{
    m_frame->SetFocus(); // not in a docking bar
    ChooseHelpTopics();
    EXPECT_EQ(ShownPageTitle(), "Main Window");
}

TEST_F(HelpTopicsTest, ShowsThePageTheProjectWindowShows)
{
    OpenProject();
    struct Case {
        int tab;
        const char* title;
    };
    for (const Case& c : {Case{CChildFrame::LayoutPage, "Layout Page"},
                          Case{CChildFrame::ParameterSweepsPage, "Parameter Sweeps Page"},
                          Case{CChildFrame::ViewsPage, "Views Page"}, Case{CChildFrame::ResultsPage, "Results Page"},
                          Case{CChildFrame::ReportPage, "Report Page"}}) {
        SCOPED_TRACE(c.title);
        m_child->GetOuterTabWnd().ActivateTab(c.tab);
        m_frame->SetFocus(); // the focus in no page: the project window answers for its shown page
        QApplication::processEvents();
        ChooseHelpTopics();
        EXPECT_EQ(ShownPageTitle(), c.title);
    }

    // The layout view with the focus explains itself.
    m_child->GetOuterTabWnd().ActivateTab(CChildFrame::LayoutPage);
    m_child->GetActiveDesignLayoutView()->SetFocus();
    ChooseHelpTopics();
    EXPECT_EQ(ShownPageTitle(), "Layout Page");

    vell::HelpWindow* window = vell::HelpWindow::Instance(false);
    ASSERT_NE(window, nullptr);
    const QImage picture = vell::test::GrabWidget(*window);
    vell::test::SavePicture(picture, "help-window-layout.png");
    // The page's heading is drawn: dark text on the browser's white.
    int dark = 0;
    const QImage page = vell::test::GrabWidget(*window->Browser());
    for (int y = 0; y < page.height() / 4; ++y) {
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 96 ? 1 : 0;
    }
    EXPECT_GT(dark, 200);
}

TEST_F(HelpTopicsTest, ADockingBarWithTheFocusShowsItsOwnPage)
{
    OpenProject();
    m_frame->ShowControlBar(m_frame->GetOutputWindow(), TRUE, FALSE);
    QApplication::processEvents();
    CWnd* list = m_frame->GetOutputWindow()->GetDlgItem(CUID_Output::IDC_OUTPUT_LIST);
    ASSERT_NE(list, nullptr);
    list->SetFocus();
    ChooseHelpTopics();
    EXPECT_EQ(ShownPageTitle(), "Calculation Output");
}

// F1 as the user presses it: into the window that has the keyboard, or into the menu that shows.
class HelpKeyTest : public HelpTopicsTest {
protected:
    void SetUp() override
    {
        HelpTopicsTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenProject();
        m_frame->RecalcLayout();
        // The output window is where the focus waits: its page is none of the commands'.
        m_frame->ShowControlBar(m_frame->GetOutputWindow(), TRUE, FALSE);
        QApplication::processEvents();
    }

    // The main window active, the keyboard's focus in the window.
    void FocusIn(CWnd& window)
    {
        vell::test::Activate(m_frame->GetWidget());
        window.SetFocus();
        ASSERT_TRUE(vell::test::WaitUntil([&window] { return CWnd::GetFocus() == &window; }));
    }
    void FocusInOutputWindow()
    {
        CWnd* list = m_frame->GetOutputWindow()->GetDlgItem(CUID_Output::IDC_OUTPUT_LIST);
        ASSERT_NE(list, nullptr);
        FocusIn(*list);
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        vell::test::Perform({vell::test::KeyStep(*m_frame->GetWidget(), key, modifiers)});
    }

    static QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // The menu of the title opened with its Alt key, and the item of that text reached with Down.
    void OpenMenuAt(Qt::Key altKey, const QString& item)
    {
        Press(altKey, Qt::AltModifier);
        ASSERT_TRUE(vell::test::WaitUntil([] { return ShownMenu() != nullptr; })) << "the menu did not open";
        for (int presses = 0; presses < 30; ++presses) {
            QAction* highlighted = ShownMenu()->activeAction();
            if (highlighted != nullptr && highlighted->text() == item)
                return;
            Press(Qt::Key_Down);
        }
        FAIL() << "Down never reached " << item.toStdString();
    }

    // F1, then the page the help window shows once it does; the menus are gone by then.
    QString PressF1()
    {
        Press(Qt::Key_F1);
        EXPECT_TRUE(vell::test::WaitUntil([] { return ShownPageTitle() != "(no help window)"; }))
            << "no help window";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a menu still shows";
        const QString title = ShownPageTitle();
        vell::CloseHelp();
        return title;
    }
};

TEST_F(HelpKeyTest, F1OnAHighlightedMenuItemShowsItsCommandsPage)
{
    struct Case {
        const char* name;
        Qt::Key menu;
        const char* item;
        const char* page;
    };
    const Case cases[] = {
        {"a command with a page", Qt::Key_T, "&Options...", "Options"},
        {"a command of the class library", Qt::Key_V, "&Status Bar", "Main Window"},
        // The id is the project browser's Rename too, which has no page.
        {"an id two folders share", Qt::Key_V, "Project O&verview\tCtrl+4", "Project Overview"},
        {"a command without a page", Qt::Key_F, "E&xit", "Calculation Output"},
        {"a popup item", Qt::Key_V, "&Toolbars", "Calculation Output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusInOutputWindow();
        OpenMenuAt(c.menu, c.item);
        EXPECT_EQ(PressF1(), c.page);
    }
}

TEST_F(HelpKeyTest, F1InAMenuWithNothingHighlightedOrWithNoMenuShowsTheWorkingWindowsPage)
{
    FocusInOutputWindow();
    EXPECT_EQ(PressF1(), "Calculation Output");
    FocusIn(*m_child->GetActiveDesignLayoutView());
    EXPECT_EQ(PressF1(), "Layout Page");

    // A click on the title opens the menu with no item highlighted. (The click gives the main
    // window the focus, which hands it to the layout view.)
    QMenuBar& bar = *m_frame->MenuBar();
    QAction* tools = vell::test::MenuItemTitled(bar.actions(), "&Tools");
    ASSERT_NE(tools, nullptr);
    vell::test::Click(bar, bar.actionGeometry(tools).center());
    ASSERT_TRUE(vell::test::WaitUntil([] { return ShownMenu() != nullptr; }));
    ASSERT_EQ(ShownMenu()->activeAction(), nullptr);
    EXPECT_EQ(PressF1(), "Layout Page");
}

} // namespace
