// The program's help: Help Topics of the main window opens the page of the window the user works in,
// and the pages compiled into the program cover every window the help can be asked about.
#include "app/tests/MainFrameFixture.h"

#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Help.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/SEC3DTabWnd.h"
#include "platform/qt/testing/Screenshot.h"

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

} // namespace
