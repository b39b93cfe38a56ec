// Window handles and messages without a window system. An HWND names a message target that belongs
// to the thread that created it: its handler only ever runs on that thread. Other threads reach it
// through the owner's queue, which the owner drains with GetMessage/PeekMessage (headless code and
// tests) or which a GUI event loop drains when the wake hook tells it something arrived.
//
// Handles are entries of a table, never pointers: a destroyed or made-up HWND is refused rather than
// followed. Values fit in 32 bits and come back only after the 32-bit counter has gone all the way
// round, so a stale handle does not name a newer target.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>

struct HWND__;
using HWND = HWND__*;

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
// A button pressed over a window: wParam the top-level window, lParam the hit-test code and the
// button's message. The answer (MA_) says whether the window is activated and the press delivered.
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

namespace vell {

// The GetMessage/PeekMessage filter (HWND)-1: only thread messages, those posted without a target.
inline const HWND kThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));

// The handler behind an HWND. It must outlive its handle: destroy the handle first (DestroyWindow);
// a target destroyed while its handle is still registered withdraws the handle without messages.
class MessageTarget {
public:
    MessageTarget() = default;
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Runs on the owner thread only; the result is what SendMessage returns.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // The handle while the target is registered, else null.
    HWND MessageWindow() const { return m_window; }

private:
    friend struct MessageTargetAccess;
    HWND m_window = nullptr;
};

// Registers the target for the calling thread. Null when the target is null or already registered.
HWND CreateMessageWindow(MessageTarget* target);

// Handles every message queued for the calling thread, including those that handlers queue on the
// way, and returns; thread messages (posted without a target) are taken and dropped. A pending
// WM_QUIT stops it and stays queued for the thread's GetMessage; the result is then false.
bool PumpMessages();

// Handles messages as they arrive until `done` answers true (checked after every batch), and returns
// true. It blocks between messages instead of polling, so whatever makes `done` true must come with a
// message (a handler sets it, or the thread that sets it posts WM_NULL). Returns `done()` early when a
// WM_QUIT is pending.
bool PumpMessagesUntil(const std::function<bool()>& done);

// Looks at the calling thread's queue for some microseconds, without blocking or handling anything,
// for a message that arrives meanwhile; true when one did. Only a hint for a thread about to go to
// sleep that expects another message soon: what arrives later comes as ever.
bool AwaitMessageBriefly();

// True while the calling thread runs, at any depth of nesting, the handler of a message that thread
// `threadId` sent it from another thread. That thread stays blocked in SendMessage until the handler
// returns, so nothing the handler calls may wait for it.
bool IsHandlingMessageFrom(DWORD threadId);

// Called on the queueing thread whenever a message is queued to `threadId` (posted, sent from another
// thread, or a quit), so a GUI event loop can schedule a pump of that thread. An empty hook removes
// it; the hook also goes when the thread's queue ends with the thread.
void SetMessageWakeHook(DWORD threadId, std::function<void()> hook);

} // namespace vell

// Sent from the owner thread, the handler is called directly. Sent from another thread, the message
// waits in the owner's queue ahead of every posted message and the caller blocks until it has been
// handled, so pointers in wParam/lParam stay valid; meanwhile the caller still handles messages sent
// to its own targets, so two threads sending to each other do not deadlock. 0 for an invalid handle,
// or when the target is destroyed (or its thread ends) before it handled the message.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sent from the owner thread, the handler is called directly, as SendMessage does. Sent from another
// thread, the message joins the owner's sent messages, in order with those SendMessage queues there
// from any thread (so ahead of every posted message), and the caller goes on at once: nobody waits
// for its handler, which therefore does not count for IsHandlingMessageFrom. `keepAlive` is held
// until the message has been handled or dropped, so wParam and lParam may point into it. FALSE for
// an invalid handle.
BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                       std::shared_ptr<const void> keepAlive = nullptr);

// Queues the message and returns: FALSE for an invalid handle. A null handle posts a thread message
// to the calling thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// FALSE when the thread has no message queue yet: a thread gets one when it creates a target, sends
// across threads or looks at its queue (PeekMessage with PM_NOREMOVE is the usual way).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

// WM_QUIT with the exit code reaches the calling thread's GetMessage once its posted messages are
// done, whatever filter it uses.
void PostQuitMessage(int exitCode);

// The filters: hwnd null takes every message of the thread, (HWND)-1 only thread messages, and a
// handle only that target's messages; min and max both 0 take every message, else min..max inclusive.
// Messages sent from other threads are handled inside, before anything posted is returned.
// GetMessage blocks; it answers FALSE for WM_QUIT and -1 for a handle the thread does not own.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);

namespace vell {
// True when a mouse message (a move up to a middle-button double click) waits in the calling
// thread's queue, where it stays; drawing that follows the mouse gives way to it.
bool MouseMessageWaits();
} // namespace vell

// Blocks until a message arrives that the thread has not yet seen through GetMessage, PeekMessage or
// WaitMessage; a message that was only peeked at does not end the wait again.
BOOL WaitMessage();

// There are no keyboard messages to translate.
BOOL TranslateMessage(const MSG* msg);

// Calls the target's handler; 0 for thread messages and for targets of other threads.
LRESULT DispatchMessage(const MSG* msg);

// Only the owner thread destroys a target (FALSE elsewhere). The handler gets WM_DESTROY and then
// WM_NCDESTROY while the handle is still valid; afterwards the messages queued for it are dropped and
// threads blocked sending to it get 0.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The owner thread's identifier, 0 for an invalid handle; the process id goes to `processId` if given.
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// A message number in 0xC000..0xFFFF that every caller naming the same text (ignoring case) gets
// for the life of the process, so windows that share no header agree on it; 0 for a null or empty
// name, or once the range is used up. Safe from any thread.
UINT RegisterWindowMessage(LPCTSTR lpString);
