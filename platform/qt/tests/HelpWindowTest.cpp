// The help window: pages found by topic in their folder, one window for every request, and the
// contents wherever a page is missing.
#include "platform/base/tests/Deadline.h"
#include "platform/qt/CommandTable.h"
#include "platform/qt/Help.h"
#include "platform/qt/HelpWindow.h"
#include "platform/qt/Menu.h"
#include "platform/qt/QtText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

namespace {

// A page as the program keeps it: its content from the heading on.
void WritePage(const QString& folder, const QString& topic, const QString& heading, const QString& body = {})
{
    QFile file(folder + "/" + topic + ".html");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("<h1>%1</h1>\n%2\n").arg(heading, body).toUtf8());
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString path = m_folder.path();
        // Its heading names the whole help; the window calls it Contents.
        WritePage(path, "contents", "Example Help", "<a href='alpha.html'>Alpha</a> <a href='beta.html'>Beta</a>");
        WritePage(path, "alpha", "Alpha Window", "<a href='gone.html'>a page nobody wrote</a>");
        WritePage(path, "beta", "Beta Dialog");
        vell::SetHelpFolder(path);
    }
    void TearDown() override
    {
        vell::CloseHelp();
        vell::SetHelpFolder(":/help");
    }

    static vell::HelpWindow& Shown()
    {
        vell::HelpWindow* window = vell::HelpWindow::Instance(false);
        if (window == nullptr)
            throw std::runtime_error("no help window");
        return *window;
    }

    QTemporaryDir m_folder;
};

TEST_F(HelpWindowTest, OneWindowShowsEachAskedPage)
{
    vell::ShowHelpTopic("alpha");
    vell::HelpWindow* first = &Shown();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->PageTitle(), "Alpha Window");
    EXPECT_EQ(first->windowTitle(), "Alpha Window - Help");

    vell::ShowHelpTopic("beta");
    EXPECT_EQ(&Shown(), first);
    EXPECT_EQ(Shown().CurrentTopic(), "beta");
    EXPECT_EQ(Shown().PageTitle(), "Beta Dialog");
}

TEST_F(HelpWindowTest, TheFrameTitlesEachPageByItsHeadingAndReadsItAsUtf8)
{
    struct Case {
        const char* name;
        const char* heading;
        const char* title;
    };
    const Case cases[] = {
        {"plain", "Gamma Window", "Gamma Window"},
        {"beyond ASCII", "Größe – Übersicht", "Größe – Übersicht"},
        {"markup inside the heading", "Delta <i>bar</i>", "Delta bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A page of its own each: the browser does not load the page it shows again.
        const QString topic = QString("gamma-%1").arg(&c - cases);
        WritePage(m_folder.path(), topic, QString::fromUtf8(c.heading), QString::fromUtf8("<p>Maß für Maß</p>"));
        vell::ShowHelpTopic(vell::FromQString(topic));
        EXPECT_EQ(Shown().PageTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(Shown().windowTitle(), QString::fromUtf8(c.title) + " - Help");
        const QString text = Shown().Browser()->toPlainText();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("Maß für Maß"))) << text.toStdString();
        // The heading shows once: the frame's title is no text of the page.
        EXPECT_EQ(text.count(QString::fromUtf8(c.title)), 1) << text.toStdString();
    }
}

TEST_F(HelpWindowTest, MissingPagesShowTheContents)
{
    struct Case {
        const char* name;
        const char* topic;
    };
    for (const Case& c : {Case{"unknown topic", "no-such-window"}, Case{"no topic at all", ""}}) {
        SCOPED_TRACE(c.name);
        vell::ShowHelpTopic(c.topic);
        EXPECT_EQ(Shown().CurrentTopic(), "contents");
        EXPECT_EQ(Shown().PageTitle(), "Contents");
    }

    // A link to a page that is not there.
    vell::ShowHelpTopic("alpha");
    Shown().Browser()->setSource(QUrl("gone.html"));
    EXPECT_EQ(Shown().PageTitle(), "Contents");
}

TEST_F(HelpWindowTest, ContentsButtonAndLinksNavigate)
{
    vell::ShowHelpTopic("beta");
    QTest::mouseClick(Shown().ContentsButton(), Qt::LeftButton);
    EXPECT_EQ(Shown().PageTitle(), "Contents");

    Shown().Browser()->setSource(QUrl("alpha.html"));
    EXPECT_EQ(Shown().PageTitle(), "Alpha Window");
    Shown().Browser()->backward();
    EXPECT_EQ(Shown().PageTitle(), "Contents");
}

TEST_F(HelpWindowTest, EscClosesTheWindow)
{
    vell::ShowHelpTopic("alpha");
    QPointer<vell::HelpWindow> window = &Shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Pressed where the keyboard's input goes: the page.
    window->Browser()->setFocus();
    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

// Closed by Esc, the help gives the keyboard back to the window it was asked from, which nothing else
// does without a window manager.
TEST_F(HelpWindowTest, ClosingGivesTheKeyboardBackToTheWindowItWasAskedFrom)
{
    QWidget asker;
    auto* edit = new QLineEdit(&asker);
    asker.show();
    asker.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&asker));
    edit->setFocus();
    vell::ShowHelpTopic("alpha");
    QPointer<vell::HelpWindow> window = &Shown();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->Browser(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, vell::test::DeadlineMs(10000)));
}

// F1 in a context menu shows the highlighted item's page, its row found through the registered
// tables by the item's id and, where two tables share the id, by the item's text.
TEST_F(HelpWindowTest, F1InAContextMenuShowsTheHighlightedCommandsPage)
{
    constexpr UINT kAlpha = 41001;
    constexpr UINT kShared = 41002;
    static constexpr vell::CommandRow kFirst[] = {
        {.id = kAlpha, .menu = "&Alpha", .help = "alpha"},
        {.id = kShared, .menu = "&Other", .shared = "the second table's Beta"},
    };
    static constexpr vell::CommandRow kSecond[] = {
        {.id = kShared, .menu = "&Beta", .help = "beta", .shared = "the first table's Other"},
    };
    {
        const vell::CommandTableRegistration first(kFirst);
        const vell::CommandTableRegistration second(kSecond);
        struct Case {
            const char* name;
            int downs;
            const char* title;
        };
        for (const Case& c : {Case{"the first item", 1, "Alpha Window"}, Case{"a shared id", 2, "Beta Dialog"}}) {
            SCOPED_TRACE(c.name);
            CMenu menu;
            ASSERT_TRUE(menu.CreatePopupMenu());
            menu.AppendMenu(MF_STRING, kAlpha, "&Alpha");
            menu.AppendMenu(MF_SEPARATOR);
            menu.AppendMenu(MF_STRING, kShared, "&Beta");
            QTimer::singleShot(0, [downs = c.downs] {
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(popup, nullptr);
                for (int down = 0; down < downs; ++down)
                    QTest::keyClick(popup, Qt::Key_Down);
                QTest::keyClick(popup, Qt::Key_F1);
                // Should F1 leave the menu open, the test still ends.
                while (QWidget* open = QApplication::activePopupWidget())
                    open->close();
            });
            EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, HWND{}), 0) << "F1 chose the item";
            ASSERT_NE(vell::HelpWindow::Instance(false), nullptr) << "no help window";
            EXPECT_EQ(Shown().PageTitle(), c.title);
            vell::CloseHelp();
        }
    }
    EXPECT_EQ(vell::FindRegisteredCommand(kAlpha), nullptr) << "a table outlived its registration";
}

TEST(HelpWindowPlacementTest, BesideTheMainWindowWhereTheScreenHasRoomElseOverItsRightPart)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize help(640, 560);
    struct Case {
        const char* name;
        QRect main;
        QRect placed;
    };
    const Case cases[] = {
        {"room on the right", QRect(100, 50, 1000, 700), QRect(1108, 50, 640, 560)},
        {"room on the left only", QRect(800, 100, 1000, 700), QRect(152, 100, 640, 560)},
        // Below the menu and tool bars, away from the menus at the left.
        {"filling the screen", screen, QRect(1271, 135, 640, 560)},
        {"a main window low on the screen keeps the help on the screen", QRect(0, 900, 1500, 180),
         QRect(851, 520, 640, 560)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vell::HelpWindow::PlaceBeside(help, c.main, screen), c.placed) << c.name;
    // A screen smaller than the window: the window shrinks to it.
    EXPECT_EQ(vell::HelpWindow::PlaceBeside(help, QRect(0, 0, 800, 600), QRect(0, 0, 800, 480)),
              QRect(151, 0, 640, 480));
}

} // namespace
