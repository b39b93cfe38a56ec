/*
 * Keeps one process-wide list of call-window hooks, each tagged with the thread that installed it.
 * WM_DISPLAYCHANGE goes to the calling thread's newest hook, which reaches older ones only through
 * CallNextHookEx. Installing a hook connects once to the primary screen's geometry signal, and
 * removing the last hook disconnects it. Each display change that is sent is also recorded, and
 * the desktop capabilities answer from that record, or from the live primary screen until one is
 * sent.
 */
#include "platform/qt/WindowHooks.h"

#include "platform/base/KernelObjects.h"
#include "platform/gdi/GdiTypes.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// The address is the handle callers hold; it stays valid until UnhookWindowsHookEx erases its
// owning pointer.
struct HHOOK__ {
    HOOKPROC proc;
    std::thread::id thread;
};

namespace {

struct DisplayMode {
    int bits;
    int width;
    int height;
};

// Newest last; a hook runs on the thread that installed it.
std::vector<std::unique_ptr<HHOOK__>>& Hooks()
{
    static std::vector<std::unique_ptr<HHOOK__>> hooks;
    return hooks;
}

std::optional<DisplayMode>& ReportedMode()
{
    static std::optional<DisplayMode> mode;
    return mode;
}

QMetaObject::Connection& ScreenWatch()
{
    static QMetaObject::Connection connection;
    return connection;
}

DisplayMode ScreenMode()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size();
        return {screen->depth(), size.width(), size.height()};
    }
    // Without a primary screen, a fixed 32-bit 1024 x 768 mode is reported.
    return {32, 1024, 768};
}

// The primary screen's own changes of size reach the hooks as a display change.
void WatchScreen()
{
    // Connects at most once, and only when a Qt application object exists; a hook installed before
    // that leaves the connection to a later install.
    if (ScreenWatch() || !QGuiApplication::instance())
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        ScreenWatch() = QObject::connect(screen, &QScreen::geometryChanged, [screen](const QRect& rect) {
            vell::SendDisplayChange(screen->depth(), rect.width(), rect.height());
        });
    }
}

} // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId)
{
    // Refusing other threads' ids keeps every stored hook on the thread that installed it.
    if (idHook != WH_CALLWNDPROC || !proc || (threadId != 0 && threadId != GetCurrentThreadId()))
        return nullptr;
    Hooks().push_back(std::make_unique<HHOOK__>(HHOOK__{proc, std::this_thread::get_id()}));
    WatchScreen();
    return Hooks().back().get();
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hooks = Hooks();
    const auto found = std::find_if(hooks.begin(), hooks.end(), [hook](const auto& held) { return held.get() == hook; });
    if (found == hooks.end())
        return FALSE;
    hooks.erase(found);
    if (hooks.empty() && ScreenWatch()) {
        QObject::disconnect(ScreenWatch());
        ScreenWatch() = {};
    }
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = Hooks();
    const auto found = std::find_if(hooks.begin(), hooks.end(), [hook](const auto& held) { return held.get() == hook; });
    const auto self = std::this_thread::get_id();
    // The next hook is the one installed before, on the same thread.
    for (auto it = std::make_reverse_iterator(found); it != hooks.rend(); ++it) {
        if ((*it)->thread == self)
            return (*it)->proc(code, wParam, lParam);
    }
    return 0;
}

namespace vell {

void SendDisplayChange(int bitsPerPixel, int width, int height)
{
    ReportedMode() = DisplayMode{bitsPerPixel, width, height};
    // lParam packs width and height as 16-bit words, and wParam carries the depth.
    CWPSTRUCT message{MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)),
                      static_cast<WPARAM>(bitsPerPixel), WM_DISPLAYCHANGE, nullptr};
    // The newest hook runs first; it decides whether the older ones see the message.
    const auto self = std::this_thread::get_id();
    auto& hooks = Hooks();
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        if ((*it)->thread == self) {
            (*it)->proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&message));
            break;
        }
    }
}

int DesktopDeviceCaps(int index)
{
    // A reported mode overrides the live screen for every later query.
    const DisplayMode mode = ReportedMode().value_or(ScreenMode());
    switch (index) {
    case HORZRES: return mode.width;
    case VERTRES: return mode.height;
    case BITSPIXEL: return mode.bits;
    case LOGPIXELSX:
    // Logical DPI is fixed at 96 whatever the screen.
    case LOGPIXELSY: return 96;
    default: return 0;
    }
}

} // namespace vell
