/*
 * Drives CWnd, CPaintDC and command handling with real Qt events and checks the results against
 * the Win32 class library's conventions. RecordingWnd turns every handler call into a text line,
 * Take hands those lines back and clears them, and each test compares them with the expected
 * message arguments. The WndTest fixture gives each of its tests one hidden RecordingWnd.
 * Asynchronous cases spin the Qt loop through RunLoopUntil until a condition holds. The exception
 * tests catch message boxes with ScriptedMessageBoxes, and the context-menu tests read the
 * requested point back out of the recorded lines.
 */
#include "platform/qt/PaintDC.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/WinApp.h"

#include "platform/base/CException.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Log.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/ComError.h"
#include "platform/com/DispatchArgs.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Formats a point as (x,y), the form used in the expected call strings.
std::string Point(CPoint point)
{
    return "(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")";
}

// Upper-case hex with no prefix. For example, MK_LBUTTON|MK_CONTROL gives "9", which is how the
// flag fields in expected strings are written.
std::string Hex(UINT value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%X", value);
    return text;
}

// Writes down every handler call with its arguments.
class RecordingWnd : public CWnd {
public:
    std::vector<std::string> calls;
    // When set, takes every message from WM_USER upward in place of the base window procedure.
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onUser;

    void OnMouseMove(UINT f, CPoint p) override { calls.push_back("MouseMove " + Hex(f) + " " + Point(p)); }
    void OnLButtonDown(UINT f, CPoint p) override { calls.push_back("LButtonDown " + Hex(f) + " " + Point(p)); }
    void OnLButtonUp(UINT f, CPoint p) override { calls.push_back("LButtonUp " + Hex(f) + " " + Point(p)); }
    void OnLButtonDblClk(UINT f, CPoint p) override { calls.push_back("LButtonDblClk " + Hex(f) + " " + Point(p)); }
    void OnRButtonDown(UINT f, CPoint p) override { calls.push_back("RButtonDown " + Hex(f) + " " + Point(p)); }
    // Passes on to the base handler so the right-button release still leads to the context-menu
    // request the tests expect after it.
    void OnRButtonUp(UINT f, CPoint p) override
    {
        calls.push_back("RButtonUp " + Hex(f) + " " + Point(p));
        CWnd::OnRButtonUp(f, p);
    }
    // Records whether the request names this window or another one; the point is in screen
    // coordinates.
    void OnContextMenu(CWnd* w, CPoint p) override
    {
        calls.push_back(std::string("ContextMenu ") + (w == this ? "self " : "other ") + Point(p));
    }
    BOOL OnMouseWheel(UINT f, short d, CPoint p) override
    {
        calls.push_back("MouseWheel " + Hex(f) + " " + std::to_string(d) + " " + Point(p));
        // TRUE marks the wheel as handled.
        return TRUE;
    }
    void OnKeyDown(UINT c, UINT r, UINT f) override
    {
        calls.push_back("KeyDown " + Hex(c) + " " + std::to_string(r) + " " + Hex(f));
    }
    void OnKeyUp(UINT c, UINT r, UINT f) override
    {
        calls.push_back("KeyUp " + Hex(c) + " " + std::to_string(r) + " " + Hex(f));
    }
    void OnChar(UINT c, UINT, UINT) override { calls.push_back("Char " + Hex(c)); }
    void OnSize(UINT t, int cx, int cy) override
    {
        calls.push_back("Size " + std::to_string(t) + " " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnTimer(UINT_PTR id) override { calls.push_back("Timer " + std::to_string(id)); }
    // Draws straight into the back buffer, covering x and y 10 to 29, so the tests can check
    // pixels of what the window shows.
    void OnPaint() override
    {
        calls.push_back("Paint");
        QPainter painter(&BackBuffer());
        painter.fillRect(10, 10, 20, 20, Qt::red);
    }
    void OnCaptureChanged(CWnd* w) override { calls.push_back(std::string("CaptureChanged ") + (w ? "to" : "none")); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER && onUser)
            return onUser(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // Returns the recorded calls and leaves the list empty, so each check sees only what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// Runs the Qt loop until `done`, failing the test if its deadline passes first.
void RunLoopUntil(const std::function<bool()>& done)
{
    EXPECT_TRUE(vell::test::WaitUntil(done)) << "the awaited event never came";
}

class WndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateEx(0, nullptr, "Test", WS_OVERLAPPEDWINDOW, CRect(100, 50, 300, 200), nullptr, 0));
        // Drops the calls made during creation, such as the first size, so each test starts with
        // an empty record.
        window.Take();
    }
    QWidget* Widget() { return window.GetWidget(); }

    RecordingWnd window;
};

TEST_F(WndTest, QtEventsReachTheHandlersWithTheClassLibrarysArguments)
{
    window.ShowWindow(SW_SHOW);
    // Showing records calls of its own, and dropping them leaves each row's expectation alone in
    // the record.
    window.Take();
    const QPointF at(10, 20);
    const QPointF global = Widget()->mapToGlobal(at);
    const QPoint screen = global.toPoint();
    // The text form of the screen point, expected from messages that report in screen space: the
    // wheel and the context menu.
    const std::string screenText = Point(CPoint(screen.x(), screen.y()));
    struct Row {
        const char* name;
        std::function<QEvent*()> make;
        std::vector<std::string> expected;
    };
    const auto mouse = [&](QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers) {
        // Captures this so that Widget is read, and the global point mapped, when the row's event
        // is made.
        return [=, this] {
            return new QMouseEvent(type, point, Widget()->mapToGlobal(point), button, buttons, modifiers);
        };
    };
    const auto key = [](QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, QString text = QString(),
                        bool autoRepeat = false, int count = 1) {
        return [=] { return new QKeyEvent(type, qtKey, modifiers, text, autoRepeat, static_cast<quint16>(count)); };
    };
    using E = QEvent;
    // Flag fields follow Win32 values. A ctrl left press gives MK_LBUTTON|MK_CONTROL = 9, and a
    // shift drag gives MK_LBUTTON|MK_SHIFT = 5. The keypad 5 gets its own virtual key, 65, while
    // its character stays 35. KeyDown's flags are the high word of the keystroke data: 100 marks
    // an extended key such as Left or Delete, 4000 a key that was already down, and C000 a
    // release. Both raw Qt context-menu events yield nothing, so no second request is made.
    const Row rows[] = {
        {"left press with ctrl", mouse(E::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier),
         {"LButtonDown 9 (10,20)"}},
        {"left release", mouse(E::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier),
         {"LButtonUp 0 (10,20)"}},
        {"double click", mouse(E::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier),
         {"LButtonDblClk 1 (10,20)"}},
        {"drag with shift outside the window",
         mouse(E::MouseMove, QPointF(-5, 300), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier),
         {"MouseMove 5 (-5,300)"}},
        {"right press", mouse(E::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier),
         {"RButtonDown 2 (10,20)"}},
        {"right release asks for the context menu in screen coordinates",
         mouse(E::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier),
         {"RButtonUp 0 (10,20)", "ContextMenu self " + screenText}},
        {"wheel",
         [&] {
             // The wheel reports its point in screen coordinates, unlike the button messages,
             // which use client coordinates.
             return new QWheelEvent(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                                    Qt::NoScrollPhase, false);
         },
         {"MouseWheel 8 -120 " + screenText}},
        {"letter", key(E::KeyPress, Qt::Key_A, Qt::NoModifier, "a"), {"KeyDown 41 1 0", "Char 61"}},
        {"escape", key(E::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"), {"KeyDown 1B 1 0", "Char 1B"}},
        {"keypad digit", key(E::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5"), {"KeyDown 65 1 0", "Char 35"}},
        {"arrow is extended", key(E::KeyPress, Qt::Key_Left, Qt::NoModifier), {"KeyDown 25 1 100"}},
        {"function key", key(E::KeyPress, Qt::Key_F5, Qt::NoModifier), {"KeyDown 74 1 0"}},
        {"auto repeat", key(E::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), true, 3), {"KeyDown 2E 3 4100"}},
        {"key up", key(E::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier), {"KeyUp 10 1 C000"}},
        {"the toolkit's own keyboard context menu is left to the key's default handling",
         [&] { return new QContextMenuEvent(QContextMenuEvent::Keyboard, QPoint(0, 0), screen); },
         {}},
        {"Qt's own mouse context menu is left to the right button's release",
         [&] { return new QContextMenuEvent(QContextMenuEvent::Mouse, at.toPoint(), screen); },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // sendEvent delivers at once, so the record is complete when Take runs, and the unique_ptr
        // then frees the event.
        std::unique_ptr<QEvent> event(row.make());
        QCoreApplication::sendEvent(Widget(), event.get());
        EXPECT_EQ(window.Take(), row.expected);
    }
}

TEST_F(WndTest, SetCursorIsAskedBeforeTheMouseMessageAndPassesToTheParent)
{
    struct CursorWnd : RecordingWnd {
        BOOL answer = FALSE;
        BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override
        {
            calls.push_back("SetCursor " + std::string(pWnd == this ? "self " : "child ") + std::to_string(nHitTest)
                            + " " + Hex(message));
            // A nonzero answer stops here; otherwise the base handler passes the question to the
            // parent, as the parent's record shows.
            return answer ? answer : CWnd::OnSetCursor(pWnd, nHitTest, message);
        }
    };
    CursorWnd parent;
    CursorWnd child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "P", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_VISIBLE, CRect(10, 10, 60, 60), &parent, 1));
    parent.Take();
    child.Take();
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 4), child.GetWidget()->mapToGlobal(QPointF(3, 4)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(child.GetWidget(), &move);
    // 1 is HTCLIENT and 200 is WM_MOUSEMOVE. The cursor question comes before the move, and the
    // parent is asked about the child inside the child's own question.
    EXPECT_EQ(child.Take(), (std::vector<std::string>{"SetCursor self 1 200", "MouseMove 0 (3,4)"}));
    EXPECT_EQ(parent.Take(), (std::vector<std::string>{"SetCursor child 1 200"}));
    // A child that sets the cursor itself keeps the parent out of it.
    child.answer = TRUE;
    // Sent again with answer set, so the child's TRUE keeps the base handler, and with it the
    // parent, out.
    QCoreApplication::sendEvent(child.GetWidget(), &move);
    EXPECT_TRUE(parent.Take().empty());
}

TEST_F(WndTest, ResizeAndMoveWindowReportTheNewClientSizeEvenWhenHidden)
{
    // The window is still hidden, yet the resize is reported at once with SIZE_RESTORED, and the
    // client area and back buffer follow the new size.
    window.MoveWindow(0, 0, 120, 80);
    EXPECT_EQ(window.Take(), (std::vector<std::string>{"Size 0 120x80"}));
    CRect client;
    window.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 120, 80));
    EXPECT_EQ(window.BackBuffer().size(), QSize(120, 80));
    // The same size again produces no Size call, so OnSize reports only changes.
    window.MoveWindow(0, 0, 120, 80);
    EXPECT_TRUE(window.Take().empty());
}

TEST_F(WndTest, SendMessageFromAWorkerRunsOnTheGuiThreadAndAnswers)
{
    const DWORD guiThread = GetCurrentThreadId();
    DWORD handlerThread = 0;
    window.onUser = [&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        handlerThread = GetCurrentThreadId();
        // Example: WM_USER+1 with wParam 20 answers 20*2+1 = 41.
        return static_cast<LRESULT>(wParam * 2 + (message - WM_USER));
    };
    const HWND hwnd = window.GetSafeHwnd();
    // -1 means no answer yet; the handler's real answer is 41.
    std::atomic<LRESULT> answer{-1};
    // The worker's SendMessage returns only after the GUI thread, spun by RunLoopUntil below, has
    // run the handler; handlerThread shows which thread that was.
    std::thread worker([&] { answer = ::SendMessage(hwnd, WM_USER + 1, 20, 0); });
    RunLoopUntil([&] { return answer != -1; });
    worker.join();
    EXPECT_EQ(answer, 41);
    EXPECT_EQ(handlerThread, guiThread);
}

TEST_F(WndTest, PostedMessagesArriveInOrder)
{
    std::vector<UINT> seen;
    window.onUser = [&](UINT message, WPARAM, LPARAM) -> LRESULT {
        seen.push_back(message - WM_USER);
        return 0;
    };
    // The worker posts and is joined before the GUI thread posts, so message 1 is queued ahead of
    // 2 and 3 across threads.
    std::thread worker([&] { window.PostMessage(WM_USER + 1); });
    worker.join();
    window.PostMessage(WM_USER + 2);
    window.PostMessage(WM_USER + 3);
    RunLoopUntil([&] { return seen.size() == 3; });
    EXPECT_EQ(seen, (std::vector<UINT>{1, 2, 3}));
}

TEST_F(WndTest, TimerFiresOnTimerWithItsId)
{
    // A window timer's SetTimer returns the id it was given.
    EXPECT_EQ(window.SetTimer(7, 10), 7u);
    RunLoopUntil([&] { return !window.calls.empty(); });
    EXPECT_EQ(window.calls.front(), "Timer 7");
    EXPECT_TRUE(window.KillTimer(7));
    // The second KillTimer finds no timer with that id and returns FALSE.
    EXPECT_FALSE(window.KillTimer(7));
}

TEST_F(WndTest, PopupToolWindowHasNoFrameShowsWithoutActivationAndTakesClicksOutside)
{
    RecordingWnd palette;
    // An untitled WS_EX_TOOLWINDOW pop-up with an empty rectangle, owned by window, becomes a
    // frameless top-level Qt::Tool widget.
    ASSERT_TRUE(palette.CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP, CRect(0, 0, 0, 0), &window, 0));
    QWidget& widget = *palette.GetWidget();
    EXPECT_TRUE(widget.isWindow());
    EXPECT_TRUE(widget.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(widget.windowType(), Qt::Tool);

    // A captioned tool window keeps its title bar; a plain pop-up is an ordinary window.
    RecordingWnd captioned;
    ASSERT_TRUE(captioned.CreateEx(WS_EX_TOOLWINDOW, nullptr, "Tool", WS_POPUP | WS_CAPTION, CRect(0, 0, 50, 50),
                                   &window, 0));
    EXPECT_FALSE(captioned.GetWidget()->windowFlags() & Qt::FramelessWindowHint);
    RecordingWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "Plain", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_EQ(plain.GetWidget()->windowType(), Qt::Window);

    window.ShowWindow(SW_SHOW);
    palette.SetWindowPos(nullptr, 300, 200, 140, 106, SWP_NOZORDER | SWP_NOACTIVATE);
    // Returns FALSE because the palette was hidden before this call; the no-activation attribute
    // is set only for this showing and is cleared afterwards.
    EXPECT_FALSE(palette.ShowWindow(SW_SHOWNOACTIVATE));
    EXPECT_TRUE(palette.IsWindowVisible());
    EXPECT_FALSE(widget.testAttribute(Qt::WA_ShowWithoutActivating)) << "only for that one showing";
    // While the palette holds the capture, a click on another window is delivered to the palette
    // in the palette's own coordinates.
    palette.SetCapture();
    palette.Take();
    QTest::mouseClick(window.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // Converts the click from window's client space through the screen into the palette's, which
    // puts it left of the palette's origin.
    CPoint expected(5, 6);
    window.ClientToScreen(&expected);
    palette.ScreenToClient(&expected);
    std::vector<std::string> calls = palette.Take();
    ASSERT_FALSE(calls.empty());
    // Only the last call is checked, because the press and other calls come before the release.
    EXPECT_EQ(calls.back(), "LButtonUp 0 " + Point(expected));
    EXPECT_LT(expected.x, 0) << "the click lies outside the palette";
    // Capture is global, as CWnd::GetCapture shows, so it is released before the test ends.
    ReleaseCapture();
}

TEST_F(WndTest, CaptureTakesTheMouseOverOtherWindowsInItsOwnCoordinates)
{
    RecordingWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(400, 50, 500, 150), nullptr, 0));
    window.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_SHOW);
    window.Take();
    other.Take();
    // SetCapture returns the window that held the capture before, and here there was none.
    EXPECT_EQ(window.SetCapture(), nullptr);
    EXPECT_EQ(CWnd::GetCapture(), &window);
    const QPointF at(5, 6);
    QMouseEvent move(QEvent::MouseMove, at, other.GetWidget()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(other.GetWidget(), &move);
    CPoint expected(5, 6);
    other.ClientToScreen(&expected);
    window.ScreenToClient(&expected);
    // The move over other reaches window instead, converted from other's client point through the
    // screen into window's coordinates.
    EXPECT_EQ(window.Take(), (std::vector<std::string>{"MouseMove 0 " + Point(expected)}));
    EXPECT_TRUE(other.Take().empty());

    EXPECT_TRUE(ReleaseCapture());
    // Releasing tells the former holder that no window took the capture.
    EXPECT_EQ(window.Take(), (std::vector<std::string>{"CaptureChanged none"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    QCoreApplication::sendEvent(other.GetWidget(), &move);
    // After the release other gets its own moves again, in its own coordinates.
    EXPECT_EQ(other.Take(), (std::vector<std::string>{"MouseMove 0 (5,6)"}));
}

// An application whose filter eats everything it is offered.
class GreedyApp : public CWinApp {
public:
    GreedyApp() : CWinApp("GreedyApp") {}
    std::vector<UINT> offered;
    // Claims every message it is offered, so any call that still reaches a handler was never
    // offered to the filter.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        offered.push_back(pMsg->message);
        return TRUE;
    }
};

TEST_F(WndTest, AFilterEatsInputButNeverTimersPaintOrPostedMessages)
{
    // Creating the application makes it the current one, as AfxGetApp showed in the application
    // tests, so its PreTranslateMessage sees this window's input.
    GreedyApp app;
    window.ShowWindow(SW_SHOW);
    // Waits for the first paint so that it does not mix with the calls checked below.
    RunLoopUntil([&] { return std::find(window.calls.begin(), window.calls.end(), "Paint") != window.calls.end(); });
    window.Take();

    const QPointF at(10, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.GetWidget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window.GetWidget(), &press);
    EXPECT_TRUE(window.Take().empty());
    // The press is offered and eaten, so the handler never runs.
    EXPECT_EQ(app.offered, (std::vector<UINT>{WM_LBUTTONDOWN}));

    bool posted = false;
    window.onUser = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        posted = true;
        return 0;
    };
    // A posted message, a timer and an invalidation must all reach their handlers while the filter
    // is in place, and the unchanged list below shows none was offered to it.
    window.PostMessage(WM_USER + 9);
    window.SetTimer(3, 10);
    window.Invalidate();
    RunLoopUntil([&] {
        const auto& c = window.calls;
        return posted && std::find(c.begin(), c.end(), "Timer 3") != c.end()
            && std::find(c.begin(), c.end(), "Paint") != c.end();
    });
    window.KillTimer(3);
    EXPECT_EQ(app.offered, (std::vector<UINT>{WM_LBUTTONDOWN}));

    // What OnPaint drew is what the window shows.
    const QImage shown = window.GetWidget()->grab().toImage();
    shown.save("WndTest_paint.png");
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::red));
    // Outside OnPaint's red square the window shows white.
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::white));
}

// Deletes itself at its end, as frames and views do.
class SelfDeletingWnd : public RecordingWnd {
public:
    explicit SelfDeletingWnd(int* deleted) : m_deleted(deleted) {}
    ~SelfDeletingWnd() override { ++*m_deleted; }
    // Deletes the C++ object once the window is gone; the destructor counts the deletion through
    // m_deleted, which points at a counter that outlives this object.
    void PostNcDestroy() override { delete this; }

private:
    int* m_deleted;
};

TEST_F(WndTest, ASelfDeletingWindowLeavesNoHandleAndDropsItsQueuedMessages)
{
    int deleted = 0;
    // Allocated with new because PostNcDestroy deletes it.
    auto* doomed = new SelfDeletingWnd(&deleted);
    ASSERT_TRUE(doomed->CreateEx(0, nullptr, "Doomed", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    const HWND hwnd = doomed->GetSafeHwnd();
    EXPECT_EQ(CWnd::FromHandle(hwnd), doomed);
    EXPECT_TRUE(doomed->PostMessage(WM_USER + 1));
    doomed->SetTimer(1, 10);
    // DestroyWindow reaches PostNcDestroy before it returns, so the object is already deleted by
    // the next line, and doomed must not be used again.
    EXPECT_TRUE(doomed->DestroyWindow());
    EXPECT_EQ(deleted, 1);
    // The handle is unmapped and invalid, and posting to it fails.
    EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(::PostMessage(hwnd, WM_USER + 2, 0, 0));
    // The posted message and the timer must not reach the deleted object (the sanitizer would say).
    bool drained = false;
    window.onUser = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        drained = true;
        return 0;
    };
    // Posted messages arrive in order, so once this later one is handled the doomed window's
    // earlier posted message has already been passed over.
    window.PostMessage(WM_USER + 5);
    RunLoopUntil([&] { return drained; });
}

TEST_F(WndTest, DestroyingAParentEndsItsChildrenInTheClassLibrarysOrder)
{
    std::vector<std::string> order;
    struct Tracing : CWnd {
        std::vector<std::string>* order;
        std::string name;
        void OnDestroy() override { order->push_back(name + " destroy"); }
        void OnNcDestroy() override
        {
            order->push_back(name + " ncdestroy");
            // Calls the base so the window's final cleanup still runs; after it the child's handle
            // is null.
            CWnd::OnNcDestroy();
        }
    };
    Tracing parent;
    parent.order = &order;
    parent.name = "parent";
    Tracing child;
    child.order = &order;
    child.name = "child";
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "P", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    ASSERT_TRUE(child.Create(nullptr, "C", WS_VISIBLE, CRect(10, 10, 40, 40), &parent, 1234));
    // GetDlgItem finds a child by its control id, 1234 here, and an unused id gives nullptr.
    EXPECT_EQ(parent.GetDlgItem(1234), &child);
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(parent.GetDlgItem(99), nullptr);
    parent.DestroyWindow();
    // OnDestroy runs parent first, then child, while OnNcDestroy runs child first, then parent.
    EXPECT_EQ(order,
              (std::vector<std::string>{"parent destroy", "child destroy", "child ncdestroy", "parent ncdestroy"}));
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
}

TEST_F(WndTest, SiblingsFollowTheOrderOfCreation)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "P", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    CWnd first;
    CWnd second;
    CWnd third;
    // All three children share id 1, so their sibling order comes from the order of creation, not
    // from the id.
    for (CWnd* child : {&first, &second, &third})
        ASSERT_TRUE(child->Create(nullptr, "C", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
    EXPECT_EQ(parent.GetWindow(GW_CHILD), &first);
    EXPECT_EQ(second.GetWindow(GW_HWNDPREV), &first);
    EXPECT_EQ(second.GetWindow(GW_HWNDNEXT), &third);
    EXPECT_EQ(first.GetWindow(GW_HWNDPREV), nullptr);
    EXPECT_EQ(third.GetWindow(GW_HWNDNEXT), nullptr);
    EXPECT_EQ(third.GetWindow(GW_HWNDFIRST), &first);
    EXPECT_EQ(first.GetWindow(GW_HWNDLAST), &third);
    // The parent was created without a parent and reports no next window.
    EXPECT_EQ(parent.GetWindow(GW_HWNDNEXT), nullptr);
    parent.DestroyWindow();
}

TEST_F(WndTest, OnCreateFailingLeavesNoWindow)
{
    struct Refusing : CWnd {
        // Fails only for width 30, the size this test asks for; returning -1 from OnCreate makes
        // CreateEx fail.
        int OnCreate(LPCREATESTRUCT cs) override { return cs->cx == 30 ? -1 : 0; }
    } refusing;
    EXPECT_FALSE(refusing.CreateEx(0, nullptr, "R", WS_OVERLAPPEDWINDOW, CRect(0, 0, 30, 30), nullptr, 0));
    // After the failure neither the handle nor the Qt widget remains.
    EXPECT_EQ(refusing.GetSafeHwnd(), nullptr);
    EXPECT_EQ(refusing.GetWidget(), nullptr);
}

TEST_F(WndTest, TextVisibilityAndEnabledStateFollowTheCalls)
{
    window.SetWindowText("Layout 1");
    CString text;
    window.GetWindowText(text);
    EXPECT_STREQ(text, "Layout 1");
    char shortBuffer[4];
    // A buffer of 4 holds 3 characters plus the terminator, and the returned count leaves the
    // terminator out.
    EXPECT_EQ(window.GetWindowText(shortBuffer, 4), 3);
    EXPECT_STREQ(shortBuffer, "Lay");
    // The fixture's window starts hidden.
    EXPECT_FALSE(window.IsWindowVisible());
    window.ShowWindow(SW_SHOW);
    EXPECT_TRUE(window.GetStyle() & WS_VISIBLE);
    window.EnableWindow(FALSE);
    EXPECT_TRUE(window.GetStyle() & WS_DISABLED);
}

TEST_F(WndTest, ScrollWindowMovesThePictureAndInvalidatesWhatItUncovered)
{
    window.ShowWindow(SW_SHOW);
    RunLoopUntil([&] { return std::find(window.calls.begin(), window.calls.end(), "Paint") != window.calls.end(); });
    // Scrolling right by 15 moves the red square from x 10 to 29 over to x 25 to 44. So x 26 is
    // red, while x 20, inside its old place, is white.
    window.ScrollWindow(15, 0);
    CRect update;
    EXPECT_TRUE(window.GetUpdateRect(&update));
    // The uncovered strip, 15 wide over the full client height of 150, is left to be repainted.
    EXPECT_EQ(update, CRect(0, 0, 15, 150));
    EXPECT_EQ(window.BackBuffer().pixelColor(26, 15), QColor(Qt::red));
    EXPECT_EQ(window.BackBuffer().pixelColor(20, 15), QColor(Qt::white));
}

// A view paints with CPaintDC, clipped to what was invalidated; a tool draws with CClientDC outside
// the paint, and what it drew shows without being painted over.
class PaintingWnd : public CWnd {
public:
    int paints = 0;
    void OnPaint() override
    {
        // CPaintDC limits drawing to the invalidated area, so this fill of the whole client area
        // reaches only the part being painted.
        CPaintDC dc(this);
        ++paints;
        dc.FillSolidRect(0, 0, 200, 150, RGB(0, 0, 255));
    }
};

TEST(PaintDCTest, PaintDrawsWhatWasInvalidatedAndClientDrawingStays)
{
    PaintingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Paint", WS_OVERLAPPEDWINDOW, CRect(100, 50, 300, 200), nullptr, 0));
    window.ShowWindow(SW_SHOW);
    RunLoopUntil([&] { return window.paints > 0; });

    {
        // CClientDC draws at once, outside any paint, and the scope ends the DC before the
        // invalidation.
        CClientDC dc(&window);
        dc.FillSolidRect(10, 10, 20, 20, RGB(255, 0, 0));
    }
    const CRect part(100, 0, 200, 150);
    // Only the right half, x 100 to 199, is invalidated, and FALSE asks for no background erase.
    window.InvalidateRect(&part, FALSE);
    const int before = window.paints;
    RunLoopUntil([&] { return window.paints > before; });
    // Handles the events still pending after the paint before the widget is grabbed.
    QCoreApplication::processEvents();

    const QImage shown = window.GetWidget()->grab().toImage();
    shown.save("PaintDCTest.png");
    // 15,15 lies in the left half, outside the invalidated part, so the client drawing must
    // survive there. 150,15 was repainted blue, and 50,100 is blue from the first full paint.
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::red)) << "the paint must keep to what was invalidated";
    EXPECT_EQ(shown.pixelColor(150, 15), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(50, 100), QColor(Qt::blue));
    window.DestroyWindow();
}

// A command whose handler reads a damaged file, and one that goes on working.
class ThrowingCommandWnd : public CWnd {
public:
    static constexpr UINT kLoad = 32990;
    static constexpr UINT kCount = 32991;
    int counted = 0;

protected:
    // Throws the class library's archive exception for a bad index, as reading a damaged file
    // would.
    void OnLoad() { AfxThrowArchiveException(CArchiveException::badIndex, "damaged.cmp"); }
    void OnCount() { ++counted; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingCommandWnd, CWnd)
    ON_COMMAND(ThrowingCommandWnd::kLoad, OnLoad)
    ON_COMMAND(ThrowingCommandWnd::kCount, OnCount)
END_MESSAGE_MAP()

TEST(WndExceptionTest, AnExceptionLeavingACommandHandlerIsShownAndTheProgramGoesOn)
{
    vell::ScriptedMessageBoxes boxes;
    ThrowingCommandWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Commands", WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
    QWidget frame;
    // Triggering this object's action for a command id runs the window's mapped handler, as the
    // count below shows.
    vell::CommandActions actions(&frame, window.GetSafeHwnd());

    actions.Action(ThrowingCommandWnd::kLoad)->trigger();
    // The exception becomes one message made from its cause and file name, shown with the stop
    // icon.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{
                                 "The archive refers to an object or class it does not hold in 'damaged.cmp'."});
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));

    // A later command still runs after the failed one, and a second failure shows a second box.
    actions.Action(ThrowingCommandWnd::kCount)->trigger();
    actions.Action(ThrowingCommandWnd::kLoad)->trigger();
    EXPECT_EQ(window.counted, 1);
    EXPECT_EQ(boxes.Texts().size(), 2u);
    window.DestroyWindow();
}

// A window whose command and left click raise what the test says.
class RaisingWnd : public CWnd {
public:
    static constexpr UINT kRaise = 32993;
    static constexpr UINT kCount = 32994;
    std::function<void()> raise;
    int counted = 0;

protected:
    void OnRaise() { raise(); }
    void OnCount() { ++counted; }
    void OnLButtonDown(UINT, CPoint) override { raise(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RaisingWnd, CWnd)
    ON_COMMAND(RaisingWnd::kRaise, OnRaise)
    ON_COMMAND(RaisingWnd::kCount, OnCount)
END_MESSAGE_MAP()

TEST(WndExceptionTest, EveryKindOfExceptionLeavingAHandlerIsShownAsAMessage)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        std::vector<CString> shown;
    };
    // Text carried by the exception is shown as given. Both memory failures share a fixed text, a
    // standard length_error is shown as an internal error, any other type is unknown, and
    // CUserException shows nothing.
    const Case cases[] = {
        {"ComError", [] { throw vell::ComError(E_POINTER, "The data object has no ticks."); },
         {"The data object has no ticks."}},
        {"COleException", [] { AfxThrowOleException(static_cast<HRESULT>(0x800A0044), "The engine is busy."); },
         {"The engine is busy."}},
        {"CMemoryException", [] { AfxThrowMemoryException(); }, {"Out of memory."}},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, {"Out of memory."}},
        {"std::length_error", [] { throw std::length_error("vector::_M_default_append"); },
         {"An internal error occurred: vector::_M_default_append."}},
        {"DispatchException", [] { throw vell::DispatchException{E_FAIL, "Refused.", "Control"}; }, {"Refused."}},
        {"an unknown type", [] { throw 42; }, {"An unknown error occurred."}},
        {"CUserException, told already", [] { AfxThrowUserException(); }, {}},
    };
    RaisingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Raising", WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
    QWidget frame;
    vell::CommandActions actions(&frame, window.GetSafeHwnd());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ScriptedMessageBoxes for each case keeps each case's boxes apart.
        vell::ScriptedMessageBoxes boxes;
        window.raise = c.raise;
        actions.Action(RaisingWnd::kRaise)->trigger();
        EXPECT_EQ(boxes.Texts(), c.shown);
        for (const vell::MessageBoxRequest& request : boxes.Requests())
            EXPECT_EQ(request.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
        // The count command after each failure shows that the window still takes commands.
        actions.Action(RaisingWnd::kCount)->trigger();
    }
    EXPECT_EQ(window.counted, static_cast<int>(std::size(cases))) << "the window goes on after each";
    window.DestroyWindow();
}

TEST(WndExceptionTest, AClickWhoseHandlerRunsOutOfMemoryEndsInAMessage)
{
    vell::ScriptedMessageBoxes boxes;
    RaisingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Raising", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 60), nullptr, 0));
    window.raise = [] { throw std::bad_alloc(); };
    // The failure comes through Qt's mouse event path rather than through a command, and still
    // ends in the memory message.
    QTest::mouseClick(window.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Out of memory."});
    window.DestroyWindow();
}

TEST(WndExceptionTest, AnExceptionLeavingAQtCallOutsideAnyWindowIsShownByTheApplication)
{
    vell::ScriptedMessageBoxes boxes;
    QObject context;
    bool after = false;
    // The two zero-delay timers on one context run in order, so after becomes true only once the
    // throwing call has been handled and the loop has gone on.
    QTimer::singleShot(0, &context, [] { throw vell::ComError(E_POINTER, "No ticks to draw."); });
    QTimer::singleShot(0, &context, [&after] { after = true; });
    ASSERT_TRUE(vell::test::WaitUntil([&] { return after; }));
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"No ticks to draw."});
}

TEST(WndExceptionTest, AnExceptionWhileAnotherIsReportedGoesToTheLogAndNothingRecurses)
{
    const vell::LogCapture log;
    RaisingWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Raising", WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
    window.raise = [] { throw vell::ComError(E_FAIL, "Cannot draw."); };

    // A handler that throws again while its box is up, as a repaint under the box would.
    std::vector<CString> shown;
    // Replaces the message box service and keeps the one it returns for restoring at the end. This
    // service runs the command again, which throws while the first report is still on screen.
    auto previous = vell::SetMessageBoxService([&](const vell::MessageBoxRequest& request) {
        shown.push_back(request.text);
        window.SendMessage(WM_COMMAND, RaisingWnd::kRaise);
        return IDOK;
    });
    // The nested failure shows no second box; it is written to the log once, with its message.
    window.SendMessage(WM_COMMAND, RaisingWnd::kRaise);
    EXPECT_EQ(shown, std::vector<CString>{"Cannot draw."});
    ASSERT_EQ(log.Texts().size(), 1u);
    EXPECT_NE(log.Texts()[0].Find("Cannot draw."), -1) << log.Texts()[0];

    // The box itself fails.
    vell::SetMessageBoxService([](const vell::MessageBoxRequest&) -> int { throw std::bad_alloc(); });
    window.SendMessage(WM_COMMAND, RaisingWnd::kRaise);
    EXPECT_EQ(log.Texts().size(), 2u);

    vell::SetMessageBoxService(previous);
    vell::ScriptedMessageBoxes boxes;
    // With the previous service back, a new failure is shown normally again, so the nested state
    // did not stick.
    window.SendMessage(WM_COMMAND, RaisingWnd::kRaise);
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Cannot draw."}) << "reports are shown again afterwards";
    window.DestroyWindow();
}

} // namespace

namespace {

// Leaves its keys to the default handling, as most windows do.
class KeyDefaultWnd : public RecordingWnd {
public:
    // Records the key, then lets the base default handling run; there the Menu key and Shift+F10
    // turn into a context-menu request.
    void OnKeyDown(UINT c, UINT r, UINT f) override
    {
        RecordingWnd::OnKeyDown(c, r, f);
        CWnd::OnKeyDown(c, r, f);
    }
    // System keystrokes go straight to the default handling and are not recorded.
    void OnSysKeyDown(UINT c, UINT r, UINT f) override { CWnd::OnSysKeyDown(c, r, f); }
    // Returns the screen points of requests naming this window itself; lines for other windows or
    // other handlers do not match the format and are skipped.
    std::vector<CPoint> Menus() const
    {
        std::vector<CPoint> points;
        for (const std::string& call : calls) {
            int x = 0;
            int y = 0;
            if (std::sscanf(call.c_str(), "ContextMenu self (%d,%d)", &x, &y) == 2)
                points.emplace_back(x, y);
        }
        return points;
    }
};

} // namespace

TEST(ContextMenuKeyTest, TheMenuKeyAndShiftF10AskAtAPointOnTheWindowAndOtherKeysDoNot)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool asks;
    };
    // Only the Menu key alone, and F10 with Shift alone, ask for a menu; adding Ctrl or leaving
    // out Shift does not.
    const std::vector<Case> cases = {
        {"Menu key", Qt::Key_Menu, Qt::NoModifier, true},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, true},
        {"F10", Qt::Key_F10, Qt::NoModifier, false},
        {"Ctrl+F10", Qt::Key_F10, Qt::ControlModifier, false},
        {"Ctrl+Shift+F10", Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    KeyDefaultWnd window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "Keys", WS_POPUP | WS_VISIBLE, CRect(120, 80, 320, 230), nullptr, 0));
    // Activated and focused so that the key presses are delivered to this window.
    vell::test::Activate(window.GetWidget());
    window.SetFocus();
    CRect onScreen;
    // The window rectangle is in screen coordinates, the same space as the requested points.
    window.GetWindowRect(&onScreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.calls.clear();
        vell::test::PressKey(window.GetWidget(), c.key, c.modifiers);
        const std::vector<CPoint> menus = window.Menus();
        // ASSERT ends the case on a wrong count, so menus[0] is never read out of range.
        ASSERT_EQ(menus.size(), c.asks ? 1u : 0u);
        if (!c.asks)
            continue;
        // Just inside the top-left corner: a window without a current item of its own.
        EXPECT_TRUE(onScreen.PtInRect(menus[0])) << menus[0].x << "," << menus[0].y;
        EXPECT_LE(menus[0].x - onScreen.left, 10);
        EXPECT_LE(menus[0].y - onScreen.top, 10);
    }
    window.DestroyWindow();
}

TEST(ContextMenuKeyTest, AListAsksAtItsCurrentItemAndItsParentGetsTheRequest)
{
    KeyDefaultWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "List", WS_POPUP | WS_VISIBLE, CRect(60, 40, 460, 340), nullptr, 0));
    CListCtrl list;
    // A report-view list of four items, with item 2 selected and focused below.
    ASSERT_TRUE(list.Create(WS_VISIBLE | WS_CHILD | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 390, 290), &parent, 9));
    list.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    for (const char* name : {"alpha", "beta", "gamma", "delta"})
        list.InsertItem(list.GetItemCount(), name);
    list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    vell::test::Activate(parent.GetWidget());
    list.SetFocus();
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        parent.calls.clear();
        // The Menu key on the first pass, Shift+F10 on the second.
        vell::test::PressKey(list.GetWidget(), modifiers == Qt::NoModifier ? Qt::Key_Menu : Qt::Key_F10, modifiers);
        std::vector<std::string> menus;
        for (const std::string& call : parent.calls) {
            // rfind at position 0 is a prefix test, keeping only the parent's context-menu lines.
            if (call.rfind("ContextMenu", 0) == 0)
                menus.push_back(call);
        }
        ASSERT_EQ(menus.size(), 1u) << "the parent is asked once";
        int x = 0;
        int y = 0;
        // "other" shows that the request names the list, not the parent, as the window it is for.
        ASSERT_EQ(std::sscanf(menus[0].c_str(), "ContextMenu other (%d,%d)", &x, &y), 2) << menus[0];
        CRect item;
        ASSERT_TRUE(list.GetItemRect(2, &item, LVIR_BOUNDS));
        // Item bounds come in list client coordinates and are converted to screen coordinates to
        // be compared with the requested point.
        list.ClientToScreen(&item);
        EXPECT_TRUE(item.PtInRect(CPoint(x, y))) << x << "," << y;
    }
    parent.DestroyWindow();
}
