// Drag and drop between the program's own views: the data source's blocks, the registry of drop
// targets, the modal drag loop driven by synthetic events posted before the call, and a test's own
// drag runner.
#include "platform/qt/OleDragDrop.h"

#include "platform/qt/Clipboard.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/View.h"
#include "platform/base/tests/Deadline.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPayload = 0x12345678u;

// Registering the same name returns the same format id on every call, so the source, the views and
// the targets all agree on the format without sharing a variable.
CLIPFORMAT TestFormat()
{
    return static_cast<CLIPFORMAT>(RegisterClipboardFormat("VellichordDragTest"));
}

// The returned block is moveable and holds one 32-bit value; whoever passes it to CacheGlobalData
// no longer frees it, since the source frees a block it replaces or empties.
HGLOBAL MakeBlock(std::uint32_t value)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof value);
    std::memcpy(GlobalLock(block), &value, sizeof value);
    GlobalUnlock(block);
    return block;
}

// A block that cannot be locked reads as 0, the same value as a view's dropped field before any
// drop, so a failed read and a missing drop look alike.
std::uint32_t ReadBlock(HGLOBAL block)
{
    std::uint32_t value = 0;
    if (const void* bytes = GlobalLock(block)) {
        std::memcpy(&value, bytes, sizeof value);
        GlobalUnlock(block);
    }
    return value;
}

// Builds the strings the tests compare, e.g. At("over", CPoint(30, 40)) gives "over 30,40".
std::string At(const char* what, CPoint point)
{
    return std::string(what) + " " + std::to_string(point.x) + "," + std::to_string(point.y);
}

// A view that writes down every drag call and answers what the test sets.
class RecordingView : public CView {
public:
    void OnDraw(CDC*) override {}
    // Enter records the key state and answers no effect, so the effect the drag shows comes from
    // the over call that follows at the same point.
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD dwKeyState, CPoint point) override
    {
        calls.push_back(At("enter", point) + " keys " + std::to_string(dwKeyState));
        return DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint point) override
    {
        calls.push_back(At("over", point));
        // Gives the test's chosen answer only when the dragged data carries the test format; any
        // other data is refused.
        return data->IsDataAvailable(TestFormat()) ? answer : DROPEFFECT_NONE;
    }
    void OnDragLeave() override { calls.push_back("leave"); }
    void OnLButtonDblClk(UINT, CPoint point) override { calls.push_back(At("double-click", point)); }
    // The data object hands back a copy, which this view frees after reading; the accept field
    // then decides whether the drag reports the effect or none.
    BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override
    {
        HGLOBAL copy = data->GetGlobalData(TestFormat());
        calls.push_back(At("drop", point) + " effect " + std::to_string(effect));
        dropped = ReadBlock(copy);
        GlobalFree(copy);
        return accept;
    }

    // Each entry is one drag call in arrival order, compared whole by the tests.
    std::vector<std::string> calls;
    // The effect over answers; a test sets it to an effect the source does not allow to force a
    // leave instead of a drop.
    DROPEFFECT answer = DROPEFFECT_MOVE;
    BOOL accept = TRUE;
    // The payload read at drop, left at 0 if no drop arrived.
    std::uint32_t dropped = 0;

protected:
    // The test owns its views.
    void PostNcDestroy() override {}
};

// A bare window class, used for the host and for a child that is no view.
class HostWnd : public CWnd {};

// A target of a window that is no view: it answers for the window itself.
class RecordingTarget : public COleDropTarget {
public:
    // Its handlers are the ones the drag calls for a window without a view, and each records the
    // window's text, e.g. "enter Plain 10,40".
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject*, DWORD, CPoint point) override
    {
        calls.push_back(At(Named("enter", pWnd).c_str(), point));
        return DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* data, DWORD, CPoint point) override
    {
        calls.push_back(At(Named("over", pWnd).c_str(), point));
        return data->IsDataAvailable(TestFormat()) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    void OnDragLeave(CWnd* pWnd) override { calls.push_back(Named("leave", pWnd)); }
    BOOL OnDrop(CWnd* pWnd, COleDataObject*, DROPEFFECT effect, CPoint point) override
    {
        calls.push_back(At(Named("drop", pWnd).c_str(), point) + " effect " + std::to_string(effect));
        return TRUE;
    }

    std::vector<std::string> calls;

private:
    // The window's text tells which window the call came for, since one target could serve several
    // windows.
    static std::string Named(const char* what, CWnd* window)
    {
        CString text;
        window->GetWindowText(text);
        return std::string(what) + " " + text.GetString();
    }
};

// Caching a second block under the same format frees the first, and reads always give a fresh copy
// for the caller to free.
TEST(OleDataSourceTest, BlocksAreOwnedByFormatAndReadAsCopies)
{
    const CLIPFORMAT format = TestFormat();
    const CLIPFORMAT other = static_cast<CLIPFORMAT>(RegisterClipboardFormat("VellichordDragOther"));
    HGLOBAL first = MakeBlock(1);
    HGLOBAL second = MakeBlock(kPayload);
    {
        COleDataSource source;
        source.CacheGlobalData(format, first);
        source.CacheGlobalData(format, second);
        EXPECT_EQ(GlobalSize(first), 0u) << "the replaced block is freed";
        // Peek hands back the cached block itself, not a copy, unlike GetGlobalData.
        EXPECT_EQ(source.PeekGlobalData(format), second);

        // The data object reads the source live: once the source is emptied it sees nothing,
        // without being rebuilt.
        const COleDataObject data(&source);
        EXPECT_TRUE(data.IsDataAvailable(format));
        EXPECT_FALSE(data.IsDataAvailable(other));
        EXPECT_EQ(data.GetGlobalData(other), nullptr);
        HGLOBAL copy = data.GetGlobalData(format);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, second);
        EXPECT_EQ(ReadBlock(copy), kPayload);
        // GlobalFree returns null once the block is freed, so this checks the copy was the
        // caller's to free.
        EXPECT_EQ(GlobalFree(copy), nullptr);

        source.Empty();
        EXPECT_EQ(GlobalSize(second), 0u);
        EXPECT_FALSE(data.IsDataAvailable(format));

        source.CacheGlobalData(other, MakeBlock(7));
    }
    // A data object attached to no source offers no format and returns null for any request.
    const COleDataObject nothing;
    EXPECT_FALSE(nothing.IsDataAvailable(format));
    EXPECT_EQ(nothing.GetGlobalData(format), nullptr);
}

class OleDragDropTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Away from the other tests' windows, so the window under a point is one of these, and on
        // the offscreen platform's screen (800 x 600).
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Drag host", WS_OVERLAPPED, CRect(380, 380, 780, 580), nullptr, 0));
        // In host client coordinates: first spans x 0 to 150, a gap lies from 150 to 200, second
        // spans 200 to 350 and the unregistered view spans 360 to 400.
        ASSERT_TRUE(m_first.Create(nullptr, "First", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 200), &m_host, 1));
        ASSERT_TRUE(m_second.Create(nullptr, "Second", WS_CHILD | WS_VISIBLE, CRect(200, 0, 350, 200), &m_host, 2));
        ASSERT_TRUE(
            m_unregistered.Create(nullptr, "Third", WS_CHILD | WS_VISIBLE, CRect(360, 0, 400, 200), &m_host, 3));
        m_host.ShowWindow(SW_SHOW);
        // Shows and lays out the widgets before their positions are mapped to global coordinates
        // for the cursor and the posted events.
        QCoreApplication::processEvents();
        ASSERT_TRUE(m_firstTarget.Register(&m_first));
        ASSERT_TRUE(m_secondTarget.Register(&m_second));
        // Every test drags the same payload in the test format.
        m_source.CacheGlobalData(TestFormat(), MakeBlock(kPayload));
        // The press that starts the drag, inside the first view.
        QCursor::setPos(m_first.GetWidget()->mapToGlobal(QPoint(20, 20)));

        // If a drag loop is still running at the deadline, an Escape ends it and the flag makes
        // TearDown fail, instead of the test hanging.
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [this] {
            m_timedOut = true;
            QCoreApplication::postEvent(m_first.GetWidget(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        m_guard.start(vell::test::DeadlineMs(10000));
    }
    // Targets are revoked before their views are destroyed, and the children before the host.
    void TearDown() override
    {
        EXPECT_FALSE(m_timedOut) << "the drag did not end by itself";
        m_firstTarget.Revoke();
        m_secondTarget.Revoke();
        m_unregistered.DestroyWindow();
        m_second.DestroyWindow();
        m_first.DestroyWindow();
        m_host.DestroyWindow();
    }

    // Events go to the first view's widget, where the press was, in its client coordinates, as the
    // mouse's implicit grab delivers them; a point of another view is given in that view's.
    void Post(QEvent::Type type, CWnd& over, CPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* pressed = m_first.GetWidget();
        // Example: second at (30, 40) sits 200 to the right of first in the same host, so the
        // event reaches first's widget at local (230, 40).
        const QPoint global = over.GetWidget()->mapToGlobal(QPoint(at.x, at.y));
        const QPointF local = pressed->mapFromGlobal(global);
        QCoreApplication::postEvent(pressed, new QMouseEvent(type, local, QPointF(global), button, buttons, modifiers));
    }
    void PostMove(CWnd& over, CPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Left held with no button changing, as a drag's moves are.
        Post(QEvent::MouseMove, over, at, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void PostRelease(CWnd& over, CPoint at)
    {
        Post(QEvent::MouseButtonRelease, over, at, Qt::LeftButton, Qt::NoButton);
    }

    HostWnd m_host;
    RecordingView m_first;
    RecordingView m_second;
    RecordingView m_unregistered;
    COleDropTarget m_firstTarget;
    COleDropTarget m_secondTarget;
    COleDataSource m_source;
    QTimer m_guard;
    bool m_timedOut = false;
};

using Calls = std::vector<std::string>;

// The press was at (20, 20), so (22, 21) is too close to start a drag; the move to (60, 50) starts
// it over the first view with Control held.
TEST_F(OleDragDropTest, ADropOnAnotherViewCallsEachTargetInOrderAndAnswersItsEffect)
{
    // Within a few pixels of the press the drag has not begun.
    PostMove(m_first, CPoint(22, 21));
    PostMove(m_first, CPoint(60, 50), Qt::ControlModifier);
    PostMove(m_second, CPoint(30, 40));
    PostMove(m_second, CPoint(32, 44));
    PostRelease(m_second, CPoint(32, 44));

    // The loop consumes the events posted above and returns the effect the drop took.
    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_MOVE);

    // Keys 9 is the left button (1) plus Control (8); leaving the first view for the second
    // produces a leave before the second's enter.
    EXPECT_EQ(m_first.calls, (Calls{"enter 60,50 keys 9", "over 60,50", "leave"}));
    // Effect 2 is the move effect; each enter is followed by an over at the same point.
    EXPECT_EQ(m_second.calls, (Calls{"enter 30,40 keys 1", "over 30,40", "over 32,44", "drop 32,44 effect 2"}));
    EXPECT_EQ(m_second.dropped, kPayload);
    EXPECT_TRUE(m_unregistered.calls.empty());
    // The source still holds its data: the caller frees it.
    EXPECT_NE(m_source.PeekGlobalData(TestFormat()), nullptr);
}

// Cancelling during a drag over the second view ends the loop with no effect and sends the view a
// leave, not a drop.
TEST_F(OleDragDropTest, EscapeOrTheRightButtonCancelsWithALeave)
{
    struct Row {
        const char* name;
        std::function<void(OleDragDropTest&)> cancel;
    };
    const std::vector<Row> rows = {
        {"escape",
         [](OleDragDropTest& test) {
             QCoreApplication::postEvent(test.m_first.GetWidget(),
                                         new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"right button",
         [](OleDragDropTest& test) {
             // The right button is pressed while the left is still held, so both appear in the
             // buttons.
             test.Post(QEvent::MouseButtonPress, test.m_second, CPoint(30, 40), Qt::RightButton,
                       Qt::LeftButton | Qt::RightButton);
         }},
    };
    for (const Row& row : rows) {
        // The fixture's views are reused by every row, so each row starts with empty calls.
        m_second.calls.clear();
        PostMove(m_second, CPoint(30, 40));
        row.cancel(*this);

        EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_NONE) << row.name;

        EXPECT_EQ(m_second.calls, (Calls{"enter 30,40 keys 1", "over 30,40", "leave"})) << row.name;
    }
}

// The source allows move or link, so a copy answer is refused, no answer is refused and a refused
// drop returns no effect even though OnDrop ran.
TEST_F(OleDragDropTest, NothingIsDroppedWhereNoTargetTakesTheEffect)
{
    struct Row {
        const char* name;
        DROPEFFECT answer;
        BOOL accept;
        Calls secondCalls;
    };
    const std::vector<Row> rows = {
        {"an effect the source does not allow", DROPEFFECT_COPY, TRUE,
         {"enter 30,40 keys 1", "over 30,40", "leave"}},
        {"no effect", DROPEFFECT_NONE, TRUE, {"enter 30,40 keys 1", "over 30,40", "leave"}},
        {"the drop refused", DROPEFFECT_MOVE, FALSE, {"enter 30,40 keys 1", "over 30,40", "drop 30,40 effect 2"}},
    };
    for (const Row& row : rows) {
        m_second.calls.clear();
        m_second.answer = row.answer;
        m_second.accept = row.accept;
        PostMove(m_second, CPoint(30, 40));
        PostRelease(m_second, CPoint(30, 40));

        // A refused effect ends in a leave, per the rows, because the release finds no effect to
        // drop with.
        EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_MOVE | DROPEFFECT_LINK), DROPEFFECT_NONE) << row.name;

        EXPECT_EQ(m_second.calls, row.secondCalls) << row.name;
    }
}

TEST_F(OleDragDropTest, ADoubleClicksSecondPressDragsNothingAndTheViewGetsTheDoubleClick)
{
    // The double-click event stands for the press, and it starts no drag even though moves and a
    // release follow.
    Post(QEvent::MouseButtonDblClick, m_first, CPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    PostMove(m_second, CPoint(30, 40));
    PostRelease(m_second, CPoint(30, 40));

    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_NONE);
    EXPECT_TRUE(m_first.calls.empty());

    // The double-click reaches the view only once events are processed after the loop has
    // returned.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_first.calls, (Calls{"double-click 20,20"}));
    EXPECT_TRUE(m_second.calls.empty());
}

TEST_F(OleDragDropTest, AWindowWithoutATargetAndAClickWithoutADragGetNothing)
{
    // A drag over a window with no registered target reaches no one and ends with no effect.
    PostMove(m_unregistered, CPoint(10, 40));
    PostRelease(m_unregistered, CPoint(10, 40));
    EXPECT_EQ(m_source.DoDragDrop(), DROPEFFECT_NONE);

    // A release one pixel from the press, with no move between, ends the loop at once.
    PostRelease(m_first, CPoint(21, 20));
    EXPECT_EQ(m_source.DoDragDrop(), DROPEFFECT_NONE);

    EXPECT_TRUE(m_unregistered.calls.empty());
    EXPECT_TRUE(m_first.calls.empty());
    EXPECT_TRUE(m_second.calls.empty());
}

TEST_F(OleDragDropTest, TargetsAreFoundByTheirViewsWindowUntilRevoked)
{
    EXPECT_EQ(vell::FindDropTarget(&m_first), &m_firstTarget);
    EXPECT_EQ(vell::FindDropTarget(&m_unregistered), nullptr);
    EXPECT_EQ(vell::FindDropTarget(nullptr), nullptr);
    // A view created without a window cannot be registered, and the target is left without a view.
    RecordingView windowless;
    COleDropTarget target;
    EXPECT_FALSE(target.Register(&windowless));
    EXPECT_EQ(target.GetView(), nullptr);

    // Registered again for another view, the target leaves the first one.
    EXPECT_TRUE(target.Register(&m_unregistered));
    // Registering a target for a second view removes it from the first.
    EXPECT_TRUE(target.Register(&m_second));
    EXPECT_EQ(vell::FindDropTarget(&m_unregistered), nullptr);
    EXPECT_EQ(vell::FindDropTarget(&m_second), &target);
    {
        // A target's registration ends with its destruction, as the lookup after the block shows.
        COleDropTarget shortLived;
        ASSERT_TRUE(shortLived.Register(&m_unregistered));
        EXPECT_EQ(vell::FindDropTarget(&m_unregistered), &shortLived);
    }
    EXPECT_EQ(vell::FindDropTarget(&m_unregistered), nullptr);
    // Revoke clears both the lookup and the target's own view.
    m_firstTarget.Revoke();
    EXPECT_EQ(vell::FindDropTarget(&m_first), nullptr);
    EXPECT_EQ(m_firstTarget.GetView(), nullptr);
}

TEST_F(OleDragDropTest, AWindowThatIsNoViewTakesDropsThroughItsTargetsOwnHandlers)
{
    // In the gap between the first and the second view.
    HostWnd plain;
    // Placed in the gap at x 155 to 195 so the window under the posted points is this one and not
    // a view.
    ASSERT_TRUE(plain.Create(nullptr, "Plain", WS_CHILD | WS_VISIBLE, CRect(155, 0, 195, 200), &m_host, 4));
    QCoreApplication::processEvents();
    RecordingTarget target;
    ASSERT_TRUE(target.Register(&plain));
    EXPECT_EQ(target.GetWindow(), &plain);
    EXPECT_EQ(target.GetView(), nullptr);
    EXPECT_EQ(vell::FindDropTarget(&plain), &target);

    PostMove(plain, CPoint(10, 40));
    PostRelease(plain, CPoint(12, 44));
    // The target answers copy, which the source allows, so copy (effect 1) is the result; the over
    // at the release point comes before the drop.
    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_COPY);
    EXPECT_EQ(target.calls, (Calls{"enter Plain 10,40", "over Plain 10,40", "over Plain 12,44", "drop Plain 12,44 effect 1"}));

    // A plain target hands over to views only: over this window it answers no effect.
    COleDropTarget refusing;
    // A second registration on the same window is the one the drag meets, and a base target over a
    // window without a view answers no effect.
    ASSERT_TRUE(refusing.Register(&plain));
    PostMove(plain, CPoint(10, 40));
    PostRelease(plain, CPoint(10, 40));
    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_NONE);
    refusing.Revoke();
    plain.DestroyWindow();
}

TEST_F(OleDragDropTest, ARunnerOfItsOwnDropsOnAViewAtAClientPoint)
{
    // Set by the runner to show that DoDragDrop passes the allowed effects through unchanged.
    DWORD offered = 0;
    const vell::DragDropRunner previous =
        vell::SetDragDropRunner([&](COleDataSource& source, DWORD allowedEffects) {
            offered = allowedEffects;
            // DropOnView sends enter, over and drop to the view at a client point without any
            // registered target; keys 5 is the left button (1) plus Shift (4).
            return vell::DropOnView(&m_unregistered, source, allowedEffects, CPoint(5, 6), MK_LBUTTON | MK_SHIFT);
        });
    // No runner was set before, so the previous one is empty.
    EXPECT_FALSE(previous);

    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE), DROPEFFECT_MOVE);
    EXPECT_EQ(offered, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(m_unregistered.calls, (Calls{"enter 5,6 keys 5", "over 5,6", "drop 5,6 effect 2"}));
    EXPECT_EQ(m_unregistered.dropped, kPayload);

    // The view now answers copy while only move is allowed, so the runner's drop becomes a leave
    // and the result is no effect.
    m_unregistered.answer = DROPEFFECT_COPY;
    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_NONE);
    EXPECT_EQ(m_unregistered.calls.back(), "leave");

    // Clearing the runner returns the one set above, which is not empty.
    EXPECT_TRUE(vell::SetDragDropRunner(nullptr));
    // The default loop again: a release without a drag drops nothing.
    PostRelease(m_first, CPoint(20, 20));
    EXPECT_EQ(m_source.DoDragDrop(DROPEFFECT_MOVE), DROPEFFECT_NONE);
}

} // namespace
