/*
 * Exercises CWinApp's run loop, its input filtering and its profile access against a real Qt event
 * loop. Each run test pairs an IdleApp with a MainWnd registered as m_pMainWnd. IdleApp records
 * the idle counts and stops asking for idle time at count 2, and callbacks set on both objects
 * steer the loop to its end. Every call to Run goes through RunGuarded, so a loop that never quits
 * fails the test instead of hanging it. Tests that leave the main window alive clear m_pMainWnd
 * before the window goes out of scope.
 */
#include "platform/qt/WinApp.h"

#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/qt/Wnd.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the application's loop with a generous guard that fails the test when the loop never ends.
int RunGuarded(CWinApp& app)
{
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code -1 ends Run early, and the flag tells this forced end apart from a quit the test
    // itself caused.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        QCoreApplication::exit(-1);
    });
    guard.start(vell::test::DeadlineMs(10000));
    const int result = app.Run();
    EXPECT_FALSE(guardFired) << "the loop never ended";
    return result;
}

class MainWnd : public CWnd {
public:
    std::function<void()> onUser;
    std::vector<UINT> preTranslated;
    // Runs onUser when WM_USER arrives, then still hands every message to the base procedure so
    // default handling goes on.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER && onUser)
            onUser();
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Records each message offered for translation and claims only WM_KEYDOWN, which is why
    // FilterInputMessage reports the key as filtered but not the click.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        preTranslated.push_back(pMsg->message);
        return pMsg->message == WM_KEYDOWN;
    }
};

class IdleApp : public CWinApp {
public:
    IdleApp() : CWinApp("IdleApp") {}
    std::vector<LONG> idleCounts;
    std::function<void(LONG)> whenIdle;
    // TRUE for counts 0 and 1 asks for more idle calls, and FALSE at count 2 ends the pass, so a
    // run's counts start 0, 1, 2.
    BOOL OnIdle(LONG lCount) override
    {
        idleCounts.push_back(lCount);
        if (whenIdle)
            whenIdle(lCount);
        return lCount < 2;
    }
    // Adds 100 to the base exit code, so a test can see that ExitInstance's value became Run's
    // result: PostQuitMessage(7) gives 107, and a quit code of 0 gives 100.
    int ExitInstance() override { return CWinApp::ExitInstance() + 100; }
};

TEST(WinAppTest, RunCallsOnIdleUntilItIsDoneAndEndsWithTheQuitCode)
{
    IdleApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    MainWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    bool posted = false;
    // Posts WM_USER only at the first count-2 pass; std::exchange sets the flag and returns its
    // old value, so later passes post nothing.
    app.whenIdle = [&](LONG lCount) {
        if (lCount == 2 && !std::exchange(posted, true))
            main.PostMessage(WM_USER);
    };
    // The quit code 7 travels through ExitInstance's offset of 100 to the expected 107.
    main.onUser = [] { PostQuitMessage(7); };
    EXPECT_EQ(RunGuarded(app), 107);
    // Only the first three counts are fixed, because more idle passes may run after the post and
    // before the quit arrives.
    ASSERT_GE(app.idleCounts.size(), 3u);
    EXPECT_EQ(std::vector<LONG>(app.idleCounts.begin(), app.idleCounts.begin() + 3), (std::vector<LONG>{0, 1, 2}));
    // Detached before main goes out of scope, so the application holds no pointer to a destroyed
    // object.
    app.m_pMainWnd = nullptr;
}

TEST(WinAppTest, AClickThatOnlyQtSeesStartsTheIdleWorkAgain)
{
    IdleApp app;
    MainWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    app.m_pMainWnd = &main;
    // A tool button or menu of Qt's own takes the click; our queue never hears of it.
    QWidget plain;
    bool clicked = false;
    bool pressed = false;
    app.whenIdle = [&](LONG lCount) {
        // The idle work starting over after the click is what the test waits for.
        if (lCount == 0 && pressed) {
            QCoreApplication::exit(0);
            return;
        }
        // Clicks once, at the first count-2 pass, when the idle work has run down; the exchange on
        // clicked keeps later passes from clicking again.
        if (lCount != 2 || std::exchange(clicked, true))
            return;
        // Deferred with a zero-delay timer so the press comes from the Qt loop inside Run, not
        // from within OnIdle.
        QTimer::singleShot(0, [&plain, &pressed] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&plain, &press);
            pressed = true;
        });
    };
    RunGuarded(app);
    // Two zero counts mean the first idle pass plus the restart caused by the Qt-only click.
    EXPECT_EQ(std::count(app.idleCounts.begin(), app.idleCounts.end(), 0), 2);
    app.m_pMainWnd = nullptr;
}

TEST(WinAppTest, TheMainWindowsEndEndsTheRunAndIsForgotten)
{
    IdleApp app;
    MainWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    app.m_pMainWnd = &main;
    // Destroys the main window on the first idle pass; GetSafeHwnd is null after that, so later
    // passes do nothing.
    app.whenIdle = [&](LONG) {
        if (main.GetSafeHwnd())
            main.DestroyWindow();
    };
    // 100 is a quit code of 0 plus ExitInstance's offset, and the test never called
    // PostQuitMessage.
    EXPECT_EQ(RunGuarded(app), 100);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST(WinAppTest, InputIsOfferedToTheWindowsUpToTheMainWindow)
{
    IdleApp app;
    MainWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    CWnd child;
    // The messages are addressed to this child, id 5, so offering them has to climb to main, the
    // registered main window.
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 10, 10), &main, 5));
    app.m_pMainWnd = &main;
    MSG key{child.GetSafeHwnd(), WM_KEYDOWN, VK_F5, 1, 0, POINT{0, 0}};
    // main's PreTranslateMessage claims WM_KEYDOWN, so the key counts as filtered.
    EXPECT_TRUE(vell::FilterInputMessage(key));
    MSG click{child.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, POINT{0, 0}};
    // main sees the click but returns FALSE for it, so the click passes on.
    EXPECT_FALSE(vell::FilterInputMessage(click));
    MSG timer{child.GetSafeHwnd(), WM_TIMER, 1, 0, 0, POINT{0, 0}};
    EXPECT_FALSE(vell::FilterInputMessage(timer));
    // WM_TIMER is not input and is never offered, so main's record holds only the key and the
    // click.
    EXPECT_EQ(main.preTranslated, (std::vector<UINT>{WM_KEYDOWN, WM_LBUTTONDOWN}));
    app.m_pMainWnd = nullptr;
}

TEST(WinAppTest, TheProfileIsReachedThroughTheApplication)
{
    // Points the registry store at a scratch directory for this test; the previous directory is
    // put back at the end so other tests keep their store.
    const vell::test::TemporaryDirectory scratch("vell-winapp");
    const CString previous = vell::GetRegistryDirectory();
    vell::SetRegistryDirectory(scratch.Path().c_str());
    {
        // The inner scope destroys app before the registry directory is restored.
        CWinApp app("Vellichord");
        EXPECT_STREQ(app.m_pszAppName, "Vellichord");
        EXPECT_EQ(app.GetProfileInt("Properties", "Zoom", 100), 100u);
        // Writing fails until SetRegistryKey names a key, and reading before that only yields the
        // default.
        EXPECT_FALSE(app.WriteProfileInt("Properties", "Zoom", 150));
        app.SetRegistryKey("Corvanta Corporation\\Vellichord Nimb\\1.0");
        EXPECT_STREQ(app.m_pszRegistryKey, "Corvanta Corporation\\Vellichord Nimb\\1.0");
        // The profile name is taken from the application name given to the constructor.
        EXPECT_STREQ(app.m_pszProfileName, "Vellichord");
        EXPECT_TRUE(app.WriteProfileInt("Properties", "Zoom", 150));
        EXPECT_TRUE(app.WriteProfileString("Component list", "Last", "Pump Laser"));
        EXPECT_EQ(app.GetProfileInt("Properties", "Zoom", 100), 150u);
        EXPECT_STREQ(app.GetProfileString("Component list", "Last"), "Pump Laser");
    }
    vell::SetRegistryDirectory(previous);
}

} // namespace
