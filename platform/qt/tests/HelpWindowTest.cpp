// The help window: pages found by topic in their folder, one window for every request, and the
// contents wherever a page is missing.
#include "platform/qt/Help.h"
#include "platform/qt/HelpWindow.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

void WritePage(const QString& folder, const QString& topic, const QString& title, const QString& body = {})
{
    QFile file(folder + "/" + topic + ".html");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QString("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body).toUtf8());
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString path = m_folder.path();
        WritePage(path, "contents", "Contents", "<a href='alpha.html'>Alpha</a> <a href='beta.html'>Beta</a>");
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

} // namespace
