/*
 * Implements the class library's window on Qt widgets. Each window gets a handle from
 * CreateMessageWindow, a WndWidget that forwards Qt events, and a back buffer image that drawing
 * goes into and the widget's paint event shows. WidgetEvents turns Qt events into messages, which
 * pass FilterInputMessage and then WindowProc; WindowProc tries the message table, then the
 * virtual handlers of MessageHandlers, then DefaultHandlers. A process-wide map ties handles to
 * objects, and after sending a message many steps look the window up again, since a handler may
 * have destroyed it. Painting is deferred: invalidations gather into one rectangle that the next
 * paint event erases and paints.
 */
#include "platform/qt/Wnd.h"

#include "platform/base/CException.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/SteadyClock.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/qt/Accelerators.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/ContextMenuKey_p.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DropFiles.h"
#include "platform/qt/FlagBits_p.h"
#include "platform/qt/HandlerTable_p.h"
#include "platform/qt/ModalLoop_p.h"
#include "platform/qt/WindowObjects_p.h"
#include "platform/qt/MouseInput_p.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/NonClient_p.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtIcons_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/WinApp.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vell {

// The widget of a CWnd: forwards Qt's events to its window and shows the back buffer.
class WndWidget : public QWidget {
public:
    // Opaque painting skips Qt's background fill because paintEvent covers every exposed pixel
    // from a buffer. Mouse tracking delivers moves with no button held, which WM_MOUSEMOVE needs.
    // Click focus is widened to StrongFocus by CreateEx for WS_TABSTOP windows.
    WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);
    }
    // ReleaseWidget nulls m_owner first, so only a widget that Qt deletes while the window lives
    // (its parent widget went) calls back into the window.
    ~WndWidget() override
    {
        if (m_owner)
            m_owner->WidgetGone();
    }

    // Null once the window has released the widget; the event and paint paths check it before
    // touching the window.
    CWnd* m_owner;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

namespace {

// Every lookup and change takes the mutex.
struct HandleMap {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
};

HandleMap& Handles()
{
    // Allocated and never freed so that it outlives static destructors: wndTop and wndBottom are
    // static CWnds whose destructors still lock and search this map.
    static HandleMap* map = new HandleMap;
    return *map;
}

// Kept as a handle, so a window destroyed while holding capture reads as no capture through
// FromHandle.
HWND s_captureWindow = nullptr;
// The window that last received focus, reported as the previous focus in the next WM_SETFOCUS.
HWND s_previousFocus = nullptr;
// Set through SetBackBufferDCFactory; while it is null, an erase fills white through the default
// handler and no erase handler is called.
BackBufferDCFactory s_dcFactory = nullptr;

// Every window is a virtual window too (platform/gdi/VirtualWindow.h), so drawing that reaches it by
// handle alone (OpenGL contexts, DirectDraw surfaces) sees its client size and presents into it.
void KeepVirtualWindowInStep(const CWnd& window)
{
    CRect client;
    window.GetClientRect(&client);
    SetVirtualWindowSize(window.m_hWnd, client.Width(), client.Height());
}

// What was presented goes into the back buffer, which the widget shows.
void ShowPresentedImage(HWND hwnd)
{
    // Runs queued on the toolkit thread, so the window is looked up by handle again; it may be
    // gone by now.
    CWnd* window = CWnd::FromHandle(hwnd);
    if (!window || !window->GetWidget())
        return;
    const PixelBuffer image = VirtualWindowImage(hwnd);
    QImage& buffer = window->BackBuffer();
    // Any toolkit painting still open on the buffer ends before its rows are overwritten directly.
    EndToolkitPainting(buffer);
    // Only the overlap is copied, since a present made at an older size may not match the buffer:
    // a 640x480 image into a 600x400 buffer copies 600x400.
    const int width = std::min(image.Width(), buffer.width());
    const int height = std::min(image.Height(), buffer.height());
    for (int y = 0; y < height; ++y) {
        // The buffer is Format_RGB32 (see ResizeBackBuffer), so each row is a run of 32-bit
        // pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(buffer.scanLine(y));
        std::copy_n(image.Row(y), width, row);
    }
    window->GetWidget()->update(QRect(0, 0, width, height));
}

CWnd* FromWidget(QWidget* widget)
{
    // Climbs through plain widgets to the nearest WndWidget, so a Qt child inside a window
    // resolves to that window; a released WndWidget yields null without climbing further.
    for (; widget; widget = widget->parentWidget()) {
        if (auto* ours = dynamic_cast<WndWidget*>(widget))
            return ours->m_owner;
    }
    return nullptr;
}

// The windows whose widgets lie below `widget`, not looking inside them: the direct child windows,
// also where plain widgets (layouts' containers) stand between. Owned top-level windows count too.
std::vector<CWnd*> ChildWindows(const QWidget* widget)
{
    std::vector<CWnd*> found;
    for (QObject* child : widget->children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (!childWidget)
            continue;
        if (auto* ours = dynamic_cast<WndWidget*>(childWidget)) {
            if (ours->m_owner)
                found.push_back(ours->m_owner);
            continue;
        }
        // A plain widget that is its own window is not searched.
        if (childWidget->isWindow())
            continue;
        // Plain container widgets are looked through, so controls placed in a layout's container
        // still count as direct children.
        const auto deeper = ChildWindows(childWidget);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

// The child windows proper, without the owned top-level ones.
std::vector<CWnd*> ChildControls(const QWidget* widget)
{
    std::vector<CWnd*> found = ChildWindows(widget);
    // GetStyle is read for WS_CHILD only.
    std::erase_if(found, [](CWnd* window) { return !(window->GetStyle() & WS_CHILD); });
    return found;
}

DWORD TickCount()
{
    // The count is milliseconds cut to 32 bits, so it wraps around like a tick count.
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}

LPARAM PointParam(QPoint point)
{
    // Each coordinate is cut to 16 bits; a negative one such as -5 becomes 0xFFFB, which
    // GET_X_LPARAM reads back as -5.
    return MAKELPARAM(static_cast<WORD>(point.x()), static_cast<WORD>(point.y()));
}

bool IsExtendedKey(int qtKey, bool keypad)
{
    // On the keypad only Enter and the slash count as extended; the editing and arrow keys count
    // only off the keypad.
    if (keypad)
        return qtKey == Qt::Key_Enter || qtKey == Qt::Key_Slash;
    switch (qtKey) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// The message being handled on this thread, for Default.
thread_local const MSG* t_currentMessage = nullptr;

// The presses (downs and double-clicks) that first ask the window whether the click activates it.
bool IsButtonPress(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        return true;
    default:
        return false;
    }
}

} // namespace

// The tables pair each Qt button and the Shift and Control modifiers with an MK_ flag; Alt and
// other modifiers contribute nothing.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    static constexpr std::pair<Qt::MouseButton, UINT> kButtonBits[] = {
        {Qt::LeftButton, MK_LBUTTON}, {Qt::RightButton, MK_RBUTTON}, {Qt::MiddleButton, MK_MBUTTON},
        {Qt::XButton1, MK_XBUTTON1},  {Qt::XButton2, MK_XBUTTON2}};
    static constexpr std::pair<Qt::KeyboardModifier, UINT> kModifierBits[] = {{Qt::ShiftModifier, MK_SHIFT},
                                                                              {Qt::ControlModifier, MK_CONTROL}};
    return BitsOf(buttons, kButtonBits) | BitsOf(modifiers, kModifierBits);
}

// The message of a button event: down, up and double-click follow each other per button.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button)
{
    // Any button other than left, right and middle gives 0, which the mouse handler treats as an
    // event it does not take.
    UINT down = 0;
    switch (button) {
    case Qt::LeftButton:
        down = WM_LBUTTONDOWN;
        break;
    case Qt::RightButton:
        down = WM_RBUTTONDOWN;
        break;
    case Qt::MiddleButton:
        down = WM_MBUTTONDOWN;
        break;
    default:
        return 0;
    }
    if (type == QEvent::MouseButtonRelease)
        return down + 1;
    if (type == QEvent::MouseButtonDblClick)
        return down + 2;
    return down;
}

// Copies at most capacity - 1 characters and always terminates: "Hello" with capacity 4 writes
// "Hel" and returns 3. A null buffer or a capacity of 0 or less writes nothing and returns 0.
LRESULT AnswerGetText(const CString& text, WPARAM wParam, LPARAM lParam)
{
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    const int capacity = static_cast<int>(wParam);
    if (!buffer || capacity <= 0)
        return 0;
    const int length = std::min(text.GetLength(), capacity - 1);
    std::memcpy(buffer, text.GetString(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

UINT VirtualKeyFromQt(int qtKey, bool keypad)
{
    // Keypad digits and operators get their keypad codes; any other keypad key (Enter, arrows)
    // falls through to the main mapping.
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return VK_NUMPAD0 + static_cast<UINT>(qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            break;
        }
    }
    // Qt's letter and digit key codes are their uppercase ASCII values, which the virtual keys
    // share.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);
    // F1 to F24 are consecutive in both numberings.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + static_cast<UINT>(qtKey - Qt::Key_F1);
    struct Pair {
        int qt;
        UINT vk;
    };
    // A symbol and its shifted form share one physical key, so both map to the same OEM code;
    // Backtab (Shift+Tab) is reported as Tab.
    static constexpr Pair kKeys[] = {
        {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},      {Qt::Key_Enter, VK_RETURN},     {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},    {Qt::Key_Alt, VK_MENU},         {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL},   {Qt::Key_Escape, VK_ESCAPE},    {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},       {Qt::Key_PageDown, VK_NEXT},    {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},          {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},        {Qt::Key_Down, VK_DOWN},        {Qt::Key_Print, VK_SNAPSHOT},
        {Qt::Key_Insert, VK_INSERT},      {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Help, VK_HELP},
        {Qt::Key_Meta, VK_LWIN},          {Qt::Key_Menu, VK_APPS},        {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_ScrollLock, VK_SCROLL},  {Qt::Key_Semicolon, VK_OEM_1},  {Qt::Key_Colon, VK_OEM_1},
        {Qt::Key_Plus, VK_OEM_PLUS},      {Qt::Key_Equal, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},
        {Qt::Key_Less, VK_OEM_COMMA},     {Qt::Key_Minus, VK_OEM_MINUS},  {Qt::Key_Underscore, VK_OEM_MINUS},
        {Qt::Key_Period, VK_OEM_PERIOD},  {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
        {Qt::Key_Question, VK_OEM_2},     {Qt::Key_QuoteLeft, VK_OEM_3},  {Qt::Key_AsciiTilde, VK_OEM_3},
        {Qt::Key_BracketLeft, VK_OEM_4},  {Qt::Key_BraceLeft, VK_OEM_4},  {Qt::Key_Backslash, VK_OEM_5},
        {Qt::Key_Bar, VK_OEM_5},          {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
        {Qt::Key_Apostrophe, VK_OEM_7},   {Qt::Key_QuoteDbl, VK_OEM_7},
    };
    for (const Pair& pair : kKeys) {
        if (pair.qt == qtKey)
            return pair.vk;
    }
    // An unmapped key gets no key message, though its text can still go out as WM_CHAR.
    return 0;
}

BackBufferDCFactory SetBackBufferDCFactory(BackBufferDCFactory factory)
{
    // The previous factory is returned so that a caller can restore it.
    return std::exchange(s_dcFactory, factory);
}

bool WndWidget::event(QEvent* event)
{
    // A released widget gets only Qt's own handling.
    if (!m_owner)
        return QWidget::event(event);
    // Counted also where the application object is a plain QApplication (tools, benches).
    const EventHandlerScope scope;
    // If a handler leads to this widget's deletion, the guard is null and Qt's base handling is
    // skipped.
    QPointer<WndWidget> self(this);
    if (m_owner->HandleWidgetEvent(event))
        return true;
    return self ? QWidget::event(event) : true;
}

void WndWidget::paintEvent(QPaintEvent* event)
{
    const QRect exposed = event->rect();
    // Painting the invalid area first means the buffer is current before it is copied to the
    // screen.
    if (m_owner)
        m_owner->PaintFromWidget();
    QPainter painter(this);
    // With no window behind it, the widget shows white.
    if (!m_owner) {
        painter.fillRect(exposed, Qt::white);
        return;
    }
    // Without a drawn frame, the buffer maps one to one onto the widget.
    if (!m_owner->m_nc) {
        painter.drawImage(exposed, m_owner->BackBuffer(), exposed);
        return;
    }
    // The drawn frame, then the client area (with its edges) at its origin.
    painter.drawImage(exposed, m_owner->m_nc->window, exposed);
    // The clip is the client plus the right and bottom edges in widget coordinates; the buffer is
    // as large as the whole widget, so the clip keeps its excess from covering the frame.
    const CSize client = m_owner->ClientSize();
    const QRect inside = m_owner->WidgetRectOfClient(
        CRect(0, 0, client.cx + m_owner->m_nonClientRight, client.cy + m_owner->m_nonClientBottom));
    painter.setClipRect(inside & exposed);
    painter.drawImage(inside.topLeft(), m_owner->BackBuffer());
}

CWnd* WindowOfWidget(QWidget* widget)
{
    return FromWidget(widget);
}

} // namespace vell

using namespace vell;

// A timer runs on Qt's event loop or, while a test has put a clock of its own in place of the steady
// clock, on that clock. Qt's timer ids are positive; a clock timer's id is kept negated.
struct CWnd::TimerEntry {
    // Positive for a Qt timer started on the widget, negative for a replacement-clock timer.
    int timerId;
    // When set, a firing calls it instead of sending WM_TIMER.
    TIMERPROC callback;

    // The widget is null when Qt has already deleted it, and its Qt timers went with it.
    void Stop(QWidget* widget) const
    {
        if (timerId < 0) {
            // A clock put in place since has no such timer: ids are never reused.
            if (vell::ReplacementClock* clock = vell::ReplacedClock())
                clock->StopTimer(static_cast<unsigned>(-timerId));
            return;
        }
        if (widget)
            widget->killTimer(timerId);
    }
};

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;

CWnd::CWnd() = default;

// Destroys a window still alive, then drops any map entry still naming this object, so FromHandle
// cannot hand out a deleted object.
CWnd::~CWnd()
{
    if (m_hWnd)
        DestroyWindow();
    std::lock_guard lock(Handles().mutex);
    std::erase_if(Handles().windows, [this](const auto& entry) { return entry.second == this; });
}

// Null for a null or unknown handle, including one whose window has passed WM_NCDESTROY; callers
// use this to see whether a message they sent destroyed the window.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    HandleMap& map = Handles();
    std::lock_guard lock(map.mutex);
    const auto it = map.windows.find(hwnd);
    return it == map.windows.end() ? nullptr : it->second;
}

// WS_CHILD is always added, so this form only makes child windows.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes a position and size, and the parent object becomes its handle.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, nID, lpParam);
}

namespace {

// A tool window stays above its owner and out of the task bar; a pop-up one without any frame style
// (a palette) shows no title bar at all.
Qt::WindowFlags TopLevelFlags(DWORD style, DWORD exStyle)
{
    // For example, a tool window with WS_POPUP and no caption or thick frame becomes Qt::Tool |
    // FramelessWindowHint, and one without WS_EX_TOOLWINDOW becomes a plain Qt::Window.
    if (!(exStyle & WS_EX_TOOLWINDOW))
        return Qt::Window;
    Qt::WindowFlags flags = Qt::Tool;
    if ((style & WS_POPUP) && !(style & (WS_CAPTION | WS_THICKFRAME)))
        flags |= Qt::FramelessWindowHint;
    return flags;
}

} // namespace

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, UINT nID, LPVOID lpParam)
{
    CWnd* parent = FromHandle(hWndParent);
    const bool child = (dwStyle & WS_CHILD) != 0;
    // Fails for an object that already has a handle, and for a child whose parent is unknown or
    // has no widget.
    if (m_hWnd || (child && (!parent || !parent->m_widget)))
        return FALSE;
    DrainMessagesFromQtLoop();
    m_hWnd = CreateMessageWindow(this);
    if (!m_hWnd)
        return FALSE;
    {
        std::lock_guard lock(Handles().mutex);
        // Registered before any message is sent, so FromHandle and SendMessage work inside
        // OnCreate.
        Handles().windows[m_hWnd] = this;
    }
    m_nID = nID;
    m_dwStyle = dwStyle;
    m_dwExStyle = dwExStyle;
    // Only a top-level window has an owner; a child finds its parent through the widget tree.
    m_hWndOwner = child ? nullptr : hWndParent;

    // An owned top-level window is a Qt window parented to its owner's widget, so it stays above
    // its owner and goes with it.
    QWidget* qtParent = parent ? parent->m_widget : nullptr;
    m_widget = new WndWidget(this, qtParent, child ? Qt::Widget : TopLevelFlags(dwStyle, dwExStyle));
    WndWidget* made = m_widget;
    // CW_USEDEFAULT leaves Qt's default geometry in place; negative sizes become 0.
    if (x != CW_USEDEFAULT)
        made->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (lpszWindowName)
        m_strWindowText = lpszWindowName;
    // Only a top-level widget carries a title; a child's text lives in m_strWindowText alone.
    if (!child)
        made->setWindowTitle(ToQString(m_strWindowText));
    made->setEnabled((dwStyle & WS_DISABLED) == 0);
    if (dwStyle & WS_TABSTOP)
        made->setFocusPolicy(Qt::StrongFocus);
    // Recorded now so that later resizes send WM_SIZE only when the client size really changes.
    m_lastSize = ClientSize();
    ResizeBackBuffer();
    KeepVirtualWindowInStep(*this);
    // A present may come from any thread; the back buffer is the toolkit thread's.
    SetVirtualWindowRepaintHook(m_hWnd, [hwnd = m_hWnd] {
        QMetaObject::invokeMethod(qApp, [hwnd] { ShowPresentedImage(hwnd); }, Qt::AutoConnection);
    });
    // The whole client starts invalid with an erase pending, so the first paint event erases and
    // paints everything.
    m_rcInvalid = ClientRect();
    m_bErasePending = true;

    // A window left to the window system keeps CW_USEDEFAULT in its creation record, so OnCreate
    // can tell that nobody placed it (an MDI child then takes the client's default size).
    const bool placed = x != CW_USEDEFAULT;
    // The fields follow the desktop's CREATESTRUCT order, so height and width come before y and x.
    CREATESTRUCT create{lpParam,
                        nullptr,
                        nullptr,
                        hWndParent,
                        made->height(),
                        made->width(),
                        placed ? made->y() : CW_USEDEFAULT,
                        placed ? made->x() : CW_USEDEFAULT,
                        static_cast<LONG>(dwStyle),
                        lpszWindowName,
                        lpszClassName,
                        dwExStyle};
    const HWND self = m_hWnd;
    // A WM_CREATE answer of -1 aborts creation; the window is destroyed unless the handler already
    // did so.
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        if (FromHandle(self) == this)
            DestroyWindow();
        return FALSE;
    }
    // OnCreate may destroy the window and still return 0; creation then fails.
    if (FromHandle(self) != this)
        return FALSE;
    // The first WM_SIZE comes right after WM_CREATE, so layout code runs once with the real client
    // size.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(m_lastSize.cx), static_cast<WORD>(m_lastSize.cy)));
    if ((dwStyle & WS_VISIBLE) && m_widget)
        m_widget->show();
    else if (child && m_widget)
        // Qt shows a child with its parent unless it was hidden explicitly.
        m_widget->hide();
    return TRUE;
}

QWidget* CWnd::GetWidget() const
{
    return m_widget;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// The handles are gathered before any is destroyed because each destruction changes the widget
// tree being walked; owned top-level windows are included, as ChildWindows counts them.
void CWnd::DestroyChildren()
{
    if (!m_widget)
        return;
    std::vector<HWND> children;
    for (CWnd* child : ChildWindows(m_widget))
        children.push_back(child->m_hWnd);
    // A child's destruction may take others with it, so each is looked up again.
    for (HWND hwnd : children) {
        if (CWnd* child = FromHandle(hwnd))
            child->DestroyWindow();
    }
}

void CWnd::ReleaseWidget()
{
    WndWidget* widget = std::exchange(m_widget, nullptr);
    if (!widget)
        return;
    // The link is cut first, so the widget's destructor does not call WidgetGone and later events
    // reach no window.
    widget->m_owner = nullptr;
    // Qt timers belong to the widget, so each is stopped while the widget is still there.
    for (const auto& [id, timer] : m_timers)
        timer->Stop(widget);
    m_timers.clear();
    // The widget, or one inside it, may be the one whose event handler destroyed the window.
    DeleteWhenHandlersReturn(widget);
}

void CWnd::WidgetGone()
{
    // Qt deletes the widget (its parent widget went): the window goes with it.
    m_widget = nullptr;
    // The widget is already gone, so timers are forgotten without touching it.
    for (const auto& [id, timer] : m_timers)
        timer->Stop(nullptr);
    m_timers.clear();
    if (m_hWnd)
        DestroyWindow();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Records the message for Default; the outer one is kept, because handlers send nested
    // messages on the same thread.
    const MSG current{m_hWnd, message, wParam, lParam, 0, POINT{0, 0}};
    const MSG* outer = std::exchange(t_currentMessage, &current);
    // Restores the outer message on every exit, so after a nested SendMessage, Default again sees
    // the message being handled.
    struct Restore {
        const MSG* outer;
        ~Restore() { t_currentMessage = outer; }
    } restore{outer};
    LRESULT result = 0;
    try {
        // The message table goes first, then the virtual handlers; a message neither takes gets
        // the default handling.
        if (!OnWndMsgTable(message, wParam, lParam, &result) && !OnWndMsg(message, wParam, lParam, &result))
            result = DefWindowProc(message, wParam, lParam);
    } catch (...) {
        // An exception is reported and turned into a result here instead of unwinding into Qt's
        // event loop.
        result = OnEscapedException(message);
    }
    return result;
}

LRESULT CWnd::OnEscapedException(UINT message)
{
    ReportCurrentException();
    // -1 makes a failing OnCreate abort the creation, and every other message answers 0.
    return message == WM_CREATE ? -1 : 0;
}

LRESULT CWnd::Default()
{
    // Outside any WindowProc there is no message to default, so the answer is 0.
    if (!t_currentMessage)
        return 0;
    // The recorded arguments are used, not any the handler may have changed.
    return DefWindowProc(t_currentMessage->message, t_currentMessage->wParam, t_currentMessage->lParam);
}

// Each message the window answers with a virtual handler, its arguments unpacked the class
// library's way. A handler answers FALSE when the message stays unhandled.
struct CWnd::MessageHandlers {
    using Handler = BOOL (*)(CWnd&, WPARAM, LPARAM, LRESULT*);

    static Handler Find(UINT message);

    // GET_X_LPARAM and GET_Y_LPARAM sign-extend, so points left of or above the client come out
    // negative.
    static CPoint PointOf(LPARAM lParam) { return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); }
    static CWnd* WindowOf(WPARAM handle) { return FromHandle(reinterpret_cast<HWND>(handle)); }
    // The words are read without sign.
    static UINT Low(LPARAM lParam) { return LOWORD(static_cast<DWORD_PTR>(lParam)); }
    static UINT High(LPARAM lParam) { return HIWORD(static_cast<DWORD_PTR>(lParam)); }

    // wParam carries the MK_ flags and lParam the client point.
    template <void (CWnd::*OnButton)(UINT, CPoint)>
    static BOOL Mouse(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        (wnd.*OnButton)(static_cast<UINT>(wParam), PointOf(lParam));
        return TRUE;
    }
    // wParam carries the virtual key (the character for WM_CHAR), and lParam's low word the repeat
    // count and its high word the flags.
    template <void (CWnd::*OnKey)(UINT, UINT, UINT)>
    static BOOL Key(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        (wnd.*OnKey)(static_cast<UINT>(wParam), Low(lParam), High(lParam));
        return TRUE;
    }
    template <void (CWnd::*OnFocus)(CWnd*)>
    static BOOL Focus(CWnd& wnd, WPARAM wParam, LPARAM, LRESULT*)
    {
        (wnd.*OnFocus)(WindowOf(wParam));
        return TRUE;
    }
    // The class library's cast: the sender may be any control that scrolls.
    template <void (CWnd::*OnScroll)(UINT, UINT, CScrollBar*)>
    static BOOL Scroll(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        (wnd.*OnScroll)(Low(static_cast<LPARAM>(wParam)), High(static_cast<LPARAM>(wParam)),
                        reinterpret_cast<CScrollBar*>(FromHandle(reinterpret_cast<HWND>(lParam))));
        return TRUE;
    }

    // OnCreate's return becomes the message result, so -1 aborts creation.
    static BOOL Create(CWnd& wnd, WPARAM, LPARAM lParam, LRESULT* pResult)
    {
        *pResult = wnd.OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
        return TRUE;
    }
    static BOOL Destroy(CWnd& wnd, WPARAM, LPARAM, LRESULT*)
    {
        // The handle is saved first: if OnDestroy ends the object's registration, its children are
        // not touched through it.
        const HWND self = wnd.m_hWnd;
        wnd.OnDestroy();
        // Children learn of their end after their parent, and are gone before its WM_NCDESTROY.
        if (FromHandle(self) == &wnd)
            wnd.DestroyChildren();
        return TRUE;
    }
    static BOOL NcDestroy(CWnd& wnd, WPARAM, LPARAM, LRESULT*)
    {
        wnd.OnNcDestroy();
        return TRUE;
    }
    static BOOL Close(CWnd& wnd, WPARAM, LPARAM, LRESULT*)
    {
        wnd.OnClose();
        return TRUE;
    }
    static BOOL Paint(CWnd& wnd, WPARAM, LPARAM, LRESULT*)
    {
        wnd.OnPaint();
        return TRUE;
    }
    // The erase DC arrives as wParam; a nonzero answer means the background was erased.
    static BOOL EraseBkgnd(CWnd& wnd, WPARAM wParam, LPARAM, LRESULT* pResult)
    {
        *pResult = wnd.OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return TRUE;
    }
    // lParam's low word is the client width and its high word the height.
    static BOOL Size(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        wnd.OnSize(static_cast<UINT>(wParam), Low(lParam), High(lParam));
        return TRUE;
    }
    static BOOL Move(CWnd& wnd, WPARAM, LPARAM lParam, LRESULT*)
    {
        const CPoint point = PointOf(lParam);
        wnd.OnMove(point.x, point.y);
        return TRUE;
    }
    static BOOL Timer(CWnd& wnd, WPARAM wParam, LPARAM, LRESULT*)
    {
        wnd.OnTimer(static_cast<UINT_PTR>(wParam));
        return TRUE;
    }
    static BOOL ShowWindow(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        wnd.OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));
        return TRUE;
    }
    static BOOL Enable(CWnd& wnd, WPARAM wParam, LPARAM, LRESULT*)
    {
        wnd.OnEnable(static_cast<BOOL>(wParam));
        return TRUE;
    }
    static BOOL SetCursor(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
    {
        *pResult = wnd.OnSetCursor(WindowOf(wParam), Low(lParam), High(lParam));
        return TRUE;
    }
    static BOOL MouseActivate(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
    {
        *pResult = wnd.OnMouseActivate(WindowOf(wParam), Low(lParam), High(lParam));
        return TRUE;
    }
    static BOOL ContextMenu(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT*)
    {
        wnd.OnContextMenu(WindowOf(wParam), PointOf(lParam));
        return TRUE;
    }
    static BOOL GetDlgCode(CWnd& wnd, WPARAM, LPARAM, LRESULT* pResult)
    {
        *pResult = wnd.OnGetDlgCode();
        return TRUE;
    }
    static BOOL CaptureChanged(CWnd& wnd, WPARAM, LPARAM lParam, LRESULT*)
    {
        wnd.OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam)));
        return TRUE;
    }
    // The wheel delta is the signed high word of wParam, the key flags its low word, and lParam
    // holds a screen point.
    static BOOL MouseWheel(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
    {
        *pResult = wnd.OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), PointOf(lParam));
        return TRUE;
    }
    static BOOL Command(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
    {
        // An unhandled command leaves the message to the default handling; a handled one answers
        // 1.
        if (!wnd.OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 1;
        return TRUE;
    }
    static BOOL Notify(CWnd& wnd, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
    {
        LRESULT notifyResult = 0;
        // The handler's result is kept only when it handled the notification.
        if (!wnd.OnNotify(wParam, lParam, &notifyResult))
            return FALSE;
        *pResult = notifyResult;
        return TRUE;
    }
};

CWnd::MessageHandlers::Handler CWnd::MessageHandlers::Find(UINT message)
{
    // Built once as a constant table; a message not listed finds no handler.
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_MOUSEMOVE, &Mouse<&CWnd::OnMouseMove>},
        {WM_LBUTTONDOWN, &Mouse<&CWnd::OnLButtonDown>},
        {WM_LBUTTONUP, &Mouse<&CWnd::OnLButtonUp>},
        {WM_LBUTTONDBLCLK, &Mouse<&CWnd::OnLButtonDblClk>},
        {WM_RBUTTONDOWN, &Mouse<&CWnd::OnRButtonDown>},
        {WM_RBUTTONUP, &Mouse<&CWnd::OnRButtonUp>},
        {WM_RBUTTONDBLCLK, &Mouse<&CWnd::OnRButtonDblClk>},
        {WM_MBUTTONDOWN, &Mouse<&CWnd::OnMButtonDown>},
        {WM_MBUTTONUP, &Mouse<&CWnd::OnMButtonUp>},
        {WM_MBUTTONDBLCLK, &Mouse<&CWnd::OnMButtonDblClk>},
        {WM_KEYDOWN, &Key<&CWnd::OnKeyDown>},
        {WM_KEYUP, &Key<&CWnd::OnKeyUp>},
        {WM_CHAR, &Key<&CWnd::OnChar>},
        {WM_SYSKEYDOWN, &Key<&CWnd::OnSysKeyDown>},
        {WM_SYSKEYUP, &Key<&CWnd::OnSysKeyUp>},
        {WM_CREATE, &Create},
        {WM_DESTROY, &Destroy},
        {WM_NCDESTROY, &NcDestroy},
        {WM_CLOSE, &Close},
        {WM_PAINT, &Paint},
        {WM_ERASEBKGND, &EraseBkgnd},
        {WM_SIZE, &Size},
        {WM_MOVE, &Move},
        {WM_TIMER, &Timer},
        {WM_SHOWWINDOW, &ShowWindow},
        {WM_ENABLE, &Enable},
        {WM_SETFOCUS, &Focus<&CWnd::OnSetFocus>},
        {WM_KILLFOCUS, &Focus<&CWnd::OnKillFocus>},
        {WM_SETCURSOR, &SetCursor},
        {WM_MOUSEACTIVATE, &MouseActivate},
        {WM_CONTEXTMENU, &ContextMenu},
        {WM_GETDLGCODE, &GetDlgCode},
        {WM_CAPTURECHANGED, &CaptureChanged},
        {WM_HSCROLL, &Scroll<&CWnd::OnHScroll>},
        {WM_VSCROLL, &Scroll<&CWnd::OnVScroll>},
        {WM_MOUSEWHEEL, &MouseWheel},
        {WM_COMMAND, &Command},
        {WM_NOTIFY, &Notify},
    });
    return table.Find(message);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const MessageHandlers::Handler handler = MessageHandlers::Find(message);
    // FALSE tells WindowProc to use the default handling.
    return handler ? handler(*this, wParam, lParam, pResult) : FALSE;
}

// What a window does with a message its class leaves to the default, one handler each. A message
// without one is answered 0.
struct CWnd::DefaultHandlers {
    using Handler = LRESULT (*)(CWnd&, UINT, WPARAM, LPARAM);

    static Handler Find(UINT message);

    // Only a child forwards to its parent; a top-level window's owner is never asked.
    static CWnd* ChildsParent(CWnd& wnd) { return (wnd.m_dwStyle & WS_CHILD) ? wnd.GetParent() : nullptr; }

    static LRESULT Print(CWnd& wnd, UINT, WPARAM wParam, LPARAM lParam)
    {
        vell::PrintWindowInto(wnd, reinterpret_cast<HDC>(wParam), static_cast<UINT>(lParam));
        return 0;
    }
    static LRESULT Close(CWnd& wnd, UINT, WPARAM, LPARAM)
    {
        // The default close destroys the window, so an OnClose that calls Default ends the window.
        wnd.DestroyWindow();
        return 0;
    }
    static LRESULT EraseBkgnd(CWnd& wnd, UINT, WPARAM, LPARAM)
    {
        vell::EndToolkitPainting(wnd.BackBuffer());
        QPainter painter(&wnd.BackBuffer());
        // During a paint, only the area being painted is filled; outside one, the whole client is.
        // m_rcPaint is set only by PaintFromWidget.
        const CRect area = IsRectEmpty(&wnd.m_rcPaint) ? wnd.ClientRect() : CRect(wnd.m_rcPaint);
        painter.fillRect(QRect(area.left, area.top, area.Width(), area.Height()), Qt::white);
        return TRUE;
    }
    static LRESULT RButtonUp(CWnd& wnd, UINT, WPARAM, LPARAM lParam)
    {
        // WM_CONTEXTMENU carries screen coordinates: client (10,20) in a client that starts at
        // screen (100,200) becomes (110,220).
        CPoint screen(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        wnd.ClientToScreen(&screen);
        wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                        MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        return 0;
    }
    // A key that asks for the context menu (the Menu key, Shift+F10) and that the window leaves to
    // the default asks for it at a point on the focused part of the window, which a handler can show
    // a menu beside; a window that handles the key itself (opening a menu of its own) asks nothing.
    static LRESULT KeyDown(CWnd& wnd, UINT, WPARAM wParam, LPARAM)
    {
        // A held key reads negative, since its state has the sign bit set.
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool others = GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
        // The Menu key alone, or Shift+F10 with neither Control nor Alt.
        const bool asks = wParam == VK_APPS || (wParam == VK_F10 && shift && !others);
        if (!asks || !wnd.m_widget)
            return 0;
        wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                        PointParam(vell::KeyboardContextMenuPoint(*wnd.m_widget)));
        return 0;
    }
    // Unhandled, these go to the parent window, as the desktop's windows pass them on.
    static LRESULT ToParent(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A top-level window has no one to ask and answers 0.
        CWnd* parent = ChildsParent(wnd);
        return parent ? parent->SendMessage(message, wParam, lParam) : 0;
    }
    // The parent decides for its children; a window without one activates.
    static LRESULT MouseActivate(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A parent's nonzero answer wins; up the chain the top-level window answers MA_ACTIVATE,
        // so a click activates unless some handler says otherwise.
        if (const LRESULT answer = ToParent(wnd, message, wParam, lParam))
            return answer;
        return MA_ACTIVATE;
    }
    static LRESULT SetText(CWnd& wnd, UINT, WPARAM, LPARAM lParam)
    {
        const auto text = reinterpret_cast<LPCTSTR>(lParam);
        // Null text clears the window text.
        wnd.m_strWindowText = text ? text : "";
        if (wnd.m_widget && wnd.m_widget->isWindow())
            wnd.m_widget->setWindowTitle(ToQString(wnd.m_strWindowText));
        // A drawn caption shows the text.
        wnd.RedrawFrame();
        return TRUE;
    }
    static LRESULT GetText(CWnd& wnd, UINT, WPARAM wParam, LPARAM lParam)
    {
        return vell::AnswerGetText(wnd.m_strWindowText, wParam, lParam);
    }
    static LRESULT GetTextLength(CWnd& wnd, UINT, WPARAM, LPARAM) { return wnd.m_strWindowText.GetLength(); }
    static LRESULT SetFont(CWnd& wnd, UINT, WPARAM wParam, LPARAM lParam)
    {
        // The handle is kept even without a widget, so WM_GETFONT still answers it; lParam's low
        // word asks for a repaint.
        wnd.m_hFont = reinterpret_cast<HFONT>(wParam);
        if (!wnd.m_widget)
            return 0;
        wnd.m_widget->setFont(vell::FontFromHandle(wnd.m_hFont));
        if (LOWORD(lParam))
            wnd.m_widget->update();
        return 0;
    }
    static LRESULT GetFont(CWnd& wnd, UINT, WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(wnd.m_hFont); }
    static LRESULT SetIcon(CWnd& wnd, UINT, WPARAM, LPARAM lParam)
    {
        // The previous icon is returned to the caller; wParam is not read, so one icon serves as
        // both big and small.
        HICON previous = std::exchange(wnd.m_hIcon, reinterpret_cast<HICON>(lParam));
        if (wnd.m_widget)
            wnd.m_widget->setWindowIcon(vell::IconToQIcon(wnd.m_hIcon));
        return reinterpret_cast<LRESULT>(previous);
    }
};

CWnd::DefaultHandlers::Handler CWnd::DefaultHandlers::Find(UINT message)
{
    static constexpr auto table = vell::MakeHandlerTable<UINT, Handler>({
        {WM_PRINT, &Print},
        {WM_CLOSE, &Close},
        {WM_ERASEBKGND, &EraseBkgnd},
        {WM_RBUTTONUP, &RButtonUp},
        {WM_KEYDOWN, &KeyDown},
        {WM_SYSKEYDOWN, &KeyDown},
        {WM_CONTEXTMENU, &ToParent},
        {WM_MOUSEWHEEL, &ToParent},
        {WM_SETCURSOR, &ToParent},
        {WM_MOUSEACTIVATE, &MouseActivate},
        {WM_SETTEXT, &SetText},
        {WM_GETTEXT, &GetText},
        {WM_GETTEXTLENGTH, &GetTextLength},
        {WM_SETFONT, &SetFont},
        {WM_GETFONT, &GetFont},
        {WM_SETICON, &SetIcon},
    });
    return table.Find(message);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // With a drawn frame, the non-client handling gets the first chance at every message.
    if (LRESULT result = 0; m_nc && DefNonClient(message, wParam, lParam, &result))
        return result;
    const DefaultHandlers::Handler handler = DefaultHandlers::Find(message);
    return handler ? handler(*this, message, wParam, lParam) : 0;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    // The base filter lets every message through.
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Offers the message to its window, then to each parent in turn (the owner, for a top-level
    // window); the walk ends when one eats it, after hWndStop has had its turn, or at a window
    // that is not in the map.
    for (HWND hwnd = pMsg->hwnd; hwnd;) {
        CWnd* window = FromHandle(hwnd);
        if (!window)
            return FALSE;
        if (window->PreTranslateMessage(pMsg))
            return TRUE;
        if (hwnd == hWndStop)
            return FALSE;
        CWnd* parent = window->GetParent();
        hwnd = parent ? parent->m_hWnd : nullptr;
    }
    return FALSE;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // A null font sends a null handle.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? static_cast<HFONT>(*pFont) : nullptr), bRedraw);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? 1 : 0, reinterpret_cast<LPARAM>(hIcon)));
}

CFont* CWnd::GetFont() const
{
    // Sent through the handle, so a class that handles WM_GETFONT itself answers.
    const auto font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return font ? CFont::FromHandle(font) : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetParent() const
{
    // A top-level window's parent is its owner; a child's is the nearest window widget above its
    // own.
    if (!(m_dwStyle & WS_CHILD))
        return FromHandle(m_hWndOwner);
    return m_widget ? FromWidget(m_widget->parentWidget()) : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    // Refuses when there is no widget, when the new parent has no widget, or when the new parent
    // is the window itself.
    if (!m_widget || (pWndNewParent && !pWndNewParent->m_widget) || pWndNewParent == this)
        return nullptr;
    CWnd* old = GetParent();
    // The window's own hidden flag, not its visibility, so a child under a hidden parent keeps its
    // state.
    const bool visible = !m_widget->isHidden();
    const QPoint position = m_widget->pos();
    if (pWndNewParent) {
        m_widget->setParent(pWndNewParent->m_widget, Qt::Widget);
        m_dwStyle |= WS_CHILD;
        // A child has a parent and no owner.
        m_hWndOwner = nullptr;
    } else {
        m_widget->setParent(nullptr, Qt::Window);
        m_dwStyle &= ~WS_CHILD;
        // A new top-level widget needs the title that children do not carry.
        m_widget->setWindowTitle(ToQString(m_strWindowText));
    }
    // The same numbers are kept, now read in the new parent's coordinates.
    m_widget->move(position);
    // Qt hides a widget that changes its parent.
    m_widget->setVisible(visible);
    return old;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    if (!m_widget)
        return nullptr;
    // Searches direct children only, and returns the first one with that ID; owned top-level
    // windows are skipped.
    for (CWnd* child : ChildWindows(m_widget)) {
        if ((child->m_dwStyle & WS_CHILD) && child->m_nID == static_cast<UINT>(nID))
            return child;
    }
    return nullptr;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    if (!m_widget)
        return nullptr;
    if (nCmd == GW_CHILD) {
        // The first child control in Qt's child order.
        const auto children = ChildControls(m_widget);
        return children.empty() ? nullptr : children.front();
    }
    if (nCmd == GW_OWNER)
        return (m_dwStyle & WS_CHILD) ? nullptr : FromHandle(m_hWndOwner);
    // A top-level window has no siblings here.
    if (!(m_dwStyle & WS_CHILD) || !m_widget->parentWidget())
        return nullptr;
    QWidget* parent = m_widget->parentWidget();
    // Climbs past plain containers to the window widget, so siblings are all that window's
    // controls, whichever container holds them.
    while (parent && !dynamic_cast<WndWidget*>(parent))
        parent = parent->parentWidget();
    if (!parent)
        return nullptr;
    const auto siblings = ChildControls(parent);
    const auto self = std::find(siblings.begin(), siblings.end(), this);
    if (self == siblings.end())
        return nullptr;
    switch (nCmd) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return self + 1 == siblings.end() ? nullptr : *(self + 1);
    case GW_HWNDPREV:
        return self == siblings.begin() ? nullptr : *(self - 1);
    default:
        return nullptr;
    }
}

int CWnd::SetDlgCtrlID(int nID)
{
    // The previous ID is returned.
    return static_cast<int>(std::exchange(m_nID, static_cast<UINT>(nID)));
}

DWORD CWnd::GetStyle() const
{
    DWORD style = m_dwStyle & ~(WS_VISIBLE | WS_DISABLED);
    // The window's own flag: a child keeps WS_VISIBLE while its hidden parent shows nothing of it.
    if (m_widget && !m_widget->isHidden())
        style |= WS_VISIBLE;
    // A widget under a disabled ancestor reads as disabled too, since Qt's isEnabled counts
    // ancestors.
    if (!IsWindowEnabled())
        style |= WS_DISABLED;
    return style;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    if (!m_widget)
        return FALSE;
    // The return value is the visibility before the call, as isVisible gives it; under a hidden
    // parent that is FALSE.
    const BOOL wasVisible = m_widget->isVisible() ? TRUE : FALSE;
    switch (nCmdShow) {
    case SW_HIDE:
        m_widget->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        m_widget->showMinimized();
        break;
    case SW_SHOWMAXIMIZED:
        m_widget->showMaximized();
        break;
    case SW_RESTORE:
        m_widget->showNormal();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        // The attribute is set for this one show and cleared again afterwards.
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
        m_widget->show();
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating, false);
        break;
    // Any other command shows the widget without changing whether it is minimized or maximized.
    default:
        m_widget->show();
        break;
    }
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    if (!m_widget)
        return FALSE;
    // The return value is TRUE when the window was disabled before the call.
    const BOOL wasDisabled = m_widget->isEnabled() ? FALSE : TRUE;
    m_widget->setEnabled(bEnable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled() ? TRUE : FALSE;
}

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return static_cast<int>(
        ::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    // The length comes first, then the text goes into a buffer one larger for the terminator; a
    // length of 5 gives a 6-character buffer.
    const int length = GetWindowTextLength();
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(buffer.data(), length + 1);
    rString = buffer.data();
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

CRect CWnd::ClientRect() const
{
    const CSize size = ClientSize();
    return CRect(0, 0, size.cx, size.cy);
}

CSize CWnd::ClientSize() const
{
    if (!m_widget)
        return CSize();
    // Subtracts the drawn frame's insets, a visible side bar, and the extra right and bottom
    // edges, never going below 0. A 200x100 widget with insets of 4 on each side and a right edge
    // of 16 gives 176x92.
    int frameWidth = 0;
    int frameHeight = 0;
    if (m_nc) {
        const int bar = m_nc->bar && !m_nc->bar->isHidden() ? m_nc->bar->width() : 0;
        frameWidth = m_nc->insets.left + m_nc->insets.right + bar;
        frameHeight = m_nc->insets.top + m_nc->insets.bottom;
    }
    return CSize(std::max(m_widget->width() - m_nonClientRight - frameWidth, 0),
                 std::max(m_widget->height() - m_nonClientBottom - frameHeight, 0));
}

void CWnd::SetNonClientEdges(int right, int bottom)
{
    // Negative edges become 0; without a widget the values are only stored.
    m_nonClientRight = std::max(right, 0);
    m_nonClientBottom = std::max(bottom, 0);
    const CSize size = ClientSize();
    // Only a change in client size repaints and sends WM_SIZE; the back buffer keeps the widget's
    // size and is not remade.
    if (!m_widget || size == m_lastSize)
        return;
    m_lastSize = size;
    KeepVirtualWindowInStep(*this);
    InvalidateRect(nullptr, TRUE);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    *lpRect = ClientRect();
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    if (!m_widget) {
        *lpRect = CRect();
        return;
    }
    // A top-level window's rectangle includes the system frame; a child's is its widget area in
    // screen coordinates.
    const QRect frame = m_widget->isWindow() ? m_widget->frameGeometry()
                                             : QRect(m_widget->mapToGlobal(QPoint(0, 0)), m_widget->size());
    *lpRect = CRect(frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height());
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (!m_widget)
        return;
    // Widget coordinates include the drawn frame, so the client origin is added before mapping;
    // without a widget the point is left as it is.
    const CPoint origin = ClientOrigin();
    const QPoint screen = m_widget->mapToGlobal(QPoint(lpPoint->x + origin.x, lpPoint->y + origin.y));
    *lpPoint = POINT{screen.x(), screen.y()};
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    // A RECT's top-left and bottom-right corners are each laid out as a POINT, and they are
    // converted one after the other.
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (!m_widget)
        return;
    const CPoint origin = ClientOrigin();
    const QPoint client = m_widget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
    *lpPoint = POINT{client.x() - origin.x, client.y() - origin.y};
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    // Goes through SetWindowPos, leaving the Z order and activation alone.
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_widget)
        return FALSE;
    QPoint position = m_widget->pos();
    QSize size = m_widget->size();
    if (!(nFlags & SWP_NOMOVE)) {
        position = QPoint(x, y);
        // A child's position is in its parent's client coordinates.
        if (CWnd* parent = (m_dwStyle & WS_CHILD) ? GetParent() : nullptr)
            position += QPoint(parent->ClientOrigin().x, parent->ClientOrigin().y);
    }
    if (!(nFlags & SWP_NOSIZE))
        size = QSize(std::max(cx, 0), std::max(cy, 0));
    m_widget->setGeometry(QRect(position, size));
    // Qt tells a hidden widget of its new size only when it shows; the class library's windows
    // hear of it at once.
    if (m_nc)
        LayoutNonClient();
    // m_lastSize is updated here, so Qt's later resize event finds no change and sends no second
    // WM_SIZE.
    const CSize newSize = ClientSize();
    if (m_widget && newSize != m_lastSize) {
        m_lastSize = newSize;
        ResizeBackBuffer();
        KeepVirtualWindowInStep(*this);
        InvalidateRect(nullptr, TRUE);
        SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(newSize.cx), static_cast<WORD>(newSize.cy)));
    }
    // A WM_SIZE handler may have destroyed the window.
    if (!m_widget)
        return TRUE;
    if (!(nFlags & SWP_NOZORDER)) {
        // The Z order changes only for wndTop and wndBottom.
        if (pWndInsertAfter == &wndTop)
            m_widget->raise();
        else if (pWndInsertAfter == &wndBottom)
            m_widget->lower();
    }
    // A show is applied before a hide, so a call carrying both flags ends hidden.
    if (nFlags & SWP_SHOWWINDOW)
        m_widget->show();
    if (nFlags & SWP_HIDEWINDOW)
        m_widget->hide();
    return TRUE;
}

void CWnd::ResizeBackBuffer()
{
    // The buffer spans the whole widget, not just the client.
    const QSize size = m_widget ? m_widget->size() : QSize();
    if (m_backBuffer && m_backBuffer->size() == size)
        return;
    auto buffer = std::make_unique<QImage>(size, QImage::Format_RGB32);
    buffer->fill(Qt::white);
    // Toolkit painting on the old buffer ends before it is read.
    if (m_backBuffer)
        vell::EndToolkitPainting(*m_backBuffer);
    // The old pixels are copied to the top left: a larger buffer keeps them with white beyond
    // them, and a smaller one crops them.
    if (m_backBuffer && !m_backBuffer->isNull() && !buffer->isNull()) {
        QPainter painter(buffer.get());
        painter.drawImage(QPoint(0, 0), *m_backBuffer);
    }
    m_backBuffer = std::move(buffer);
}

QImage& CWnd::BackBuffer()
{
    // Made on first use.
    if (!m_backBuffer)
        ResizeBackBuffer();
    return *m_backBuffer;
}

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    // The area is clipped to the client, and an empty result changes nothing.
    CRect area = ClientRect();
    if (lpRect)
        area.IntersectRect(area, lpRect);
    if (area.IsRectEmpty())
        return;
    // Areas merge into one bounding rectangle: invalidating (0,0,10,10) and then (50,50,60,60)
    // leaves (0,0,60,60) to be painted.
    m_rcInvalid.UnionRect(m_rcInvalid, area);
    if (bErase)
        m_bErasePending = true;
    // Qt merges the update and paints later, from its event loop.
    if (m_widget)
        m_widget->update(WidgetRectOfClient(area));
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    // The invalid area is kept as one rectangle: it is valid again only when lpRect covers it all.
    CRect covered;
    // For an invalid (0,0,60,60), validating (0,0,100,100) clears it, and validating (0,0,30,30)
    // leaves it unchanged; a null lpRect always clears it.
    if (lpRect)
        covered.UnionRect(lpRect, m_rcInvalid);
    if (lpRect && covered != CRect(lpRect))
        return;
    m_rcInvalid.SetRectEmpty();
    m_bErasePending = false;
}

void CWnd::UpdateWindow()
{
    // Does nothing when nothing is invalid or the widget is not visible.
    if (!m_widget || m_rcInvalid.IsRectEmpty() || !m_widget->isVisible())
        return;
    // repaint paints at once, so WM_PAINT has run by the time this returns.
    m_widget->repaint(WidgetRectOfClient(m_rcInvalid));
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    if (lpRect)
        *lpRect = m_rcInvalid;
    // Asking with bErase while an area is invalid asks again for an erase before the next paint.
    if (bErase && !m_rcInvalid.IsRectEmpty())
        m_bErasePending = true;
    return m_rcInvalid.IsRectEmpty() ? FALSE : TRUE;
}

void CWnd::PaintFromWidget()
{
    // The buffer keeps what was painted: only what was invalidated is painted again, whatever Qt
    // asks to be shown.
    if (m_rcInvalid.IsRectEmpty())
        return;
    // The invalid area is cleared before the handlers run, so anything they invalidate waits for
    // the next paint instead of being lost.
    m_rcPaint = m_rcInvalid;
    m_rcInvalid.SetRectEmpty();
    const HWND self = m_hWnd;
    if (std::exchange(m_bErasePending, false)) {
        // Without a factory or a DC, the default handling fills white directly and no erase
        // handler is called.
        std::unique_ptr<CDC> dc = s_dcFactory ? s_dcFactory(*this) : nullptr;
        if (dc)
            SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), 0);
        else
            DefWindowProc(WM_ERASEBKGND, 0, 0);
    }
    // The erase handler may have destroyed the window.
    if (FromHandle(self) != this)
        return;
    SendMessage(WM_PAINT, 0, 0);
    if (FromHandle(self) == this)
        m_rcPaint = RECT{0, 0, 0, 0};
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    if (!m_widget)
        return;
    CRect area = ClientRect();
    if (lpRect)
        area.IntersectRect(area, lpRect);
    CRect clip = ClientRect();
    if (lpClipRect)
        clip.IntersectRect(clip, lpClipRect);
    QImage& buffer = BackBuffer();
    // The source is copied before drawing, so overlapping source and target areas do not smear.
    const QImage source = buffer.copy(area.left, area.top, area.Width(), area.Height());
    CRect target = area;
    // Scrolling the area (0,0,100,100) by (0,-10) draws its rows 10 to 99 at rows 0 to 89.
    target.OffsetRect(xAmount, yAmount);
    CRect shown;
    shown.IntersectRect(target, clip);
    if (!shown.IsRectEmpty()) {
        vell::EndToolkitPainting(buffer);
        QPainter painter(&buffer);
        painter.setClipRect(QRect(shown.left, shown.top, shown.Width(), shown.Height()));
        painter.drawImage(QPoint(target.left, target.top), source);
    }
    // What was already due for painting moves with the picture.
    if (!m_rcInvalid.IsRectEmpty())
        m_rcInvalid.OffsetRect(xAmount, yAmount);
    // Each axis leaves one strip uncovered; in the example above, rows 90 to 99 become invalid,
    // and an amount of 0 leaves no strip.
    CRect uncovered[2] = {area, area};
    if (xAmount > 0)
        uncovered[0].right = std::min(area.right, area.left + xAmount);
    else if (xAmount < 0)
        uncovered[0].left = std::max(area.left, area.right + xAmount);
    else
        uncovered[0].SetRectEmpty();
    if (yAmount > 0)
        uncovered[1].bottom = std::min(area.bottom, area.top + yAmount);
    else if (yAmount < 0)
        uncovered[1].top = std::max(area.top, area.bottom + yAmount);
    else
        uncovered[1].SetRectEmpty();
    for (CRect& strip : uncovered) {
        strip.IntersectRect(strip, clip);
        if (!strip.IsRectEmpty())
            m_rcInvalid.UnionRect(m_rcInvalid, strip);
    }
    // Child windows move with the picture only when the whole client scrolls.
    if (!lpRect) {
        for (CWnd* child : ChildWindows(m_widget)) {
            if (!(child->m_dwStyle & WS_CHILD) || !child->m_widget)
                continue;
            const QPoint position = child->m_widget->pos() + QPoint(xAmount, yAmount);
            child->SetWindowPos(nullptr, position.x(), position.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
    }
    // The update shows the moved pixels; the uncovered strips are painted from the invalid area in
    // that same paint event.
    m_widget->update(WidgetRectOfClient(area));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    // A window without a widget or an ID of 0 gets no timer; the result is 0.
    if (!m_widget || nIDEvent == 0)
        return 0;
    // Setting an ID that is already running replaces its timer.
    KillTimer(nIDEvent);
    // The desktop's shortest timer period.
    constexpr UINT kMinimumElapse = 10;
    // Periods below 10 ms are raised to it: 0 becomes 10.
    const UINT elapse = std::max(nElapse, kMinimumElapse);
    if (vell::ReplacementClock* clock = vell::ReplacedClock()) {
        // The widget, not the window, is held: the window may be gone by the time the clock moves.
        const QPointer<vell::WndWidget> widget(m_widget);
        const unsigned clockTimerId = clock->StartTimer(std::chrono::milliseconds(elapse), [widget](unsigned id) {
            if (widget && widget->m_owner)
                widget->m_owner->TimerFired(-static_cast<int>(id));
        });
        // The clock's id is negated, so it never matches one of Qt's positive ids in TimerFired.
        m_timers[nIDEvent] = std::make_unique<TimerEntry>(TimerEntry{-static_cast<int>(clockTimerId), lpfnTimer});
        return nIDEvent;
    }
    const int qtTimerId = m_widget->startTimer(static_cast<int>(elapse));
    // Qt returns 0 when it cannot start a timer.
    if (qtTimerId == 0)
        return 0;
    m_timers[nIDEvent] = std::make_unique<TimerEntry>(TimerEntry{qtTimerId, lpfnTimer});
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    const auto it = m_timers.find(nIDEvent);
    if (it == m_timers.end())
        return FALSE;
    // Stops the Qt or clock timer before forgetting the entry.
    it->second->Stop(m_widget);
    m_timers.erase(it);
    return TRUE;
}

void CWnd::TimerFired(int timerId)
{
    // Finds the ID the caller chose from Qt's id, or from the clock's negated id.
    for (const auto& [id, timer] : m_timers) {
        if (timer->timerId != timerId)
            continue;
        const UINT_PTR nIDEvent = id;
        if (timer->callback) {
            // The callback receives the tick count as its time, and the loop returns straight
            // away, since the callback may change the timer map.
            timer->callback(m_hWnd, WM_TIMER, nIDEvent, TickCount());
            return;
        }
        // Timers go straight to the window: no input filter may hold them back.
        SendMessage(WM_TIMER, nIDEvent, 0);
        return;
    }
}

CWnd* CWnd::SetCapture()
{
    // The previous capture window is returned, and is told of the change with the new window's
    // handle.
    CWnd* previous = GetCapture();
    s_captureWindow = m_hWnd;
    // Qt grabs the mouse only for a visible widget; otherwise capture is recorded but not grabbed.
    if (m_widget && m_widget->isVisible())
        m_widget->grabMouse();
    if (previous && previous != this)
        previous->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return previous;
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(s_captureWindow);
}

BOOL ReleaseCapture()
{
    // The result is always TRUE.
    CWnd* previous = CWnd::GetCapture();
    s_captureWindow = nullptr;
    if (!previous)
        return TRUE;
    // Qt's grab is released only when this window's widget holds it.
    if (QWidget* widget = previous->GetWidget(); widget && QWidget::mouseGrabber() == widget)
        widget->releaseMouse();
    // The window that lost capture is told, with no new capture window.
    previous->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

void vell::EndMouseCaptureForModalLoop()
{
    ReleaseCapture();
    // A frame's own size or move tracking grabs the widget without the window capture.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = GetFocus();
    // Qt's focus events then send WM_KILLFOCUS and WM_SETFOCUS.
    if (m_widget)
        m_widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* previous = FromWidget(QApplication::activeWindow());
    // Activates the top-level widget that holds this window's widget.
    if (m_widget)
        m_widget->window()->activateWindow();
    return previous;
}

CWnd* CWnd::GetFocus()
{
    // Qt's focus widget may be a plain widget inside a window; the window holding it is answered.
    return FromWidget(QApplication::focusWidget());
}

namespace {

// The local files a drag carries; empty when it carries anything else.
std::vector<CString> DroppedFiles(const QMimeData* data)
{
    std::vector<CString> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        // One non-local URL rejects the whole drag.
        if (!url.isLocalFile())
            return {};
        paths.push_back(FromQString(url.toLocalFile()));
    }
    return paths;
}

} // namespace

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    // A window without a widget is left unchanged.
    if (m_widget)
        m_widget->setAcceptDrops(bAccept != FALSE);
}

bool CWnd::MouseActivate(QMouseEvent* mouse, UINT message)
{
    CWnd* topLevel = this;
    // Climbs to the top-level window, whose handle WM_MOUSEACTIVATE carries.
    while ((topLevel->m_dwStyle & WS_CHILD) && topLevel->GetParent())
        topLevel = topLevel->GetParent();
    // Without a drawn frame every click counts as a client click; with one, the hit test decides.
    UINT hit = HTCLIENT;
    if (m_nc) {
        const QPoint screen = mouse->globalPosition().toPoint();
        hit = static_cast<UINT>(SendMessage(WM_NCHITTEST, 0, PointParam(screen)));
    }
    const HWND self = m_hWnd;
    const LRESULT answer = SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topLevel->m_hWnd),
                                       MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    // False when the answer eats the click or the window was destroyed while answering.
    return FromHandle(self) == this && answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// Each Qt event a window's widget turns into the class library's messages. A handler answers true
// when the event is taken, false when Qt's own handling should follow.
struct CWnd::WidgetEvents {
    using Handler = bool (*)(CWnd&, QEvent*);

    static Handler Find(QEvent::Type type);

    static bool DragOver(CWnd& wnd, QEvent* event)
    {
        auto* drag = static_cast<QDropEvent*>(event);
        // Only drags of local files onto a window that accepts drops are taken; anything else goes
        // to Qt.
        if (!wnd.m_widget->acceptDrops() || DroppedFiles(drag->mimeData()).empty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    static bool Drop(CWnd& wnd, QEvent* event)
    {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<CString> paths = DroppedFiles(drop->mimeData());
        if (!wnd.m_widget->acceptDrops() || paths.empty())
            return false;
        drop->acceptProposedAction();
        // The receiver releases the drop with DragFinish, as the message's contract says.
        wnd.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(vell::MakeDrop(paths)), 0);
        return true;
    }
    static bool Mouse(CWnd& wnd, QEvent* event)
    {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const UINT message =
            event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(event->type(), mouse->button());
        if (message == 0)
            return false;
        // A press made while no window holds capture first asks about activation; a click that is
        // eaten is accepted and goes no further.
        if (IsButtonPress(message) && !GetCapture() && !wnd.MouseActivate(mouse, message)) {
            event->accept();
            return true;
        }
        // A drawn frame may take clicks on its caption and borders.
        if (wnd.m_nc && wnd.HandleNonClientMouse(mouse, message)) {
            event->accept();
            return true;
        }
        const QPoint screen = mouse->globalPosition().toPoint();
        // With capture, the capturing window receives the message and no WM_SETCURSOR is sent.
        CWnd* target = GetCapture();
        if (!target) {
            target = &wnd;
            const HWND self = wnd.m_hWnd;
            wnd.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd.m_hWnd),
                            MAKELPARAM(HTCLIENT, static_cast<WORD>(message)));
            // The cursor handler may have destroyed the window.
            if (FromHandle(self) != &wnd)
                return true;
        }
        CPoint client(screen.x(), screen.y());
        target->ScreenToClient(&client);
        // For this window the event's own position is used, less the client origin; a captured
        // other window maps the point from screen coordinates.
        if (target == &wnd)
            client = CPoint(mouse->position().toPoint().x() - wnd.ClientOrigin().x,
                            mouse->position().toPoint().y() - wnd.ClientOrigin().y);
        MSG msg{target->m_hWnd,
                message,
                MouseKeyFlags(mouse->buttons(), mouse->modifiers()),
                MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)),
                TickCount(),
                POINT{screen.x(), screen.y()}};
        // The filter may eat the message.
        wnd.DispatchInput(msg);
        event->accept();
        return true;
    }
    static bool Wheel(CWnd& wnd, QEvent* event)
    {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint screen = wheel->globalPosition().toPoint();
        CWnd* target = GetCapture() ? GetCapture() : &wnd;
        const WORD flags = static_cast<WORD>(MouseKeyFlags(wheel->buttons(), wheel->modifiers()));
        // Only the vertical delta is sent; one wheel notch is 120 in Qt's units, as in the
        // message.
        const auto delta = static_cast<short>(wheel->angleDelta().y());
        MSG msg{target->m_hWnd,
                WM_MOUSEWHEEL,
                MAKEWPARAM(flags, static_cast<WORD>(delta)),
                PointParam(screen),
                TickCount(),
                POINT{screen.x(), screen.y()}};
        wnd.DispatchInput(msg);
        event->accept();
        return true;
    }
    static bool Key(CWnd& wnd, QEvent* event)
    {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool keypad = (key->modifiers() & Qt::KeypadModifier) != 0;
        const UINT vk = VirtualKeyFromQt(key->key(), keypad);
        // Alt counts only when held with another key; Alt pressed on its own gives a plain key
        // message.
        const bool alt = (key->modifiers() & Qt::AltModifier) != 0 && key->key() != Qt::Key_Alt;
        const bool down = event->type() == QEvent::KeyPress;
        // The flags make up lParam's high word: the scan code in the low byte, then the extended,
        // Alt, repeat and release bits.
        UINT flags = key->nativeScanCode() & 0xFF;
        if (IsExtendedKey(key->key(), keypad))
            flags |= KF_EXTENDED;
        if (alt)
            flags |= KF_ALTDOWN;
        // A release marks the key as down before and changing now.
        if (!down)
            flags |= KF_REPEAT | KF_UP;
        else if (key->isAutoRepeat())
            flags |= KF_REPEAT;
        // The repeat count is at least 1.
        const WORD repeat = static_cast<WORD>(std::max(key->count(), 1));
        const LPARAM lParam = MAKELPARAM(repeat, static_cast<WORD>(flags));
        const HWND self = wnd.m_hWnd;
        // A key with no virtual code sends no key message, but its text can still go out below.
        if (vk != 0) {
            const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
            MSG msg{wnd.m_hWnd, message, vk, lParam, TickCount(), POINT{0, 0}};
            wnd.DispatchInput(msg);
        }
        // Characters go out only for presses without Alt, one WM_CHAR per UTF-16 unit, and stop
        // once the window is gone.
        if (down && !alt && FromHandle(self) == &wnd) {
            const QString text = key->text();
            for (const QChar character : text) {
                if (character.unicode() == 0 || FromHandle(self) != &wnd)
                    continue;
                MSG msg{wnd.m_hWnd, WM_CHAR, character.unicode(), lParam, TickCount(), POINT{0, 0}};
                wnd.DispatchInput(msg);
            }
        }
        event->accept();
        return true;
    }
    static bool ContextMenu(CWnd&, QEvent* event)
    {
        // A mouse's context menu comes from WM_RBUTTONUP and the keyboard's from the key's default
        // handling (on every platform, with a point on the window): the toolkit's own request, which
        // only some platforms make, would ask twice.
        event->accept();
        return true;
    }
    static bool Resize(CWnd& wnd, QEvent*)
    {
        // With a drawn frame, LayoutNonClient handles the size change.
        if (wnd.m_nc) {
            wnd.LayoutNonClient();
            return false;
        }
        const CSize size = wnd.ClientSize();
        // A resize that SetWindowPos has already reported finds m_lastSize current and sends
        // nothing.
        if (size == wnd.m_lastSize)
            return false;
        wnd.m_lastSize = size;
        wnd.ResizeBackBuffer();
        KeepVirtualWindowInStep(wnd);
        wnd.InvalidateRect(nullptr, TRUE);
        UINT type = SIZE_RESTORED;
        if (wnd.m_widget->isMinimized())
            type = SIZE_MINIMIZED;
        else if (wnd.m_widget->isMaximized())
            type = SIZE_MAXIMIZED;
        wnd.SendMessage(WM_SIZE, type, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
        // Qt still handles the event afterwards.
        return false;
    }
    static bool Move(CWnd& wnd, QEvent*)
    {
        // The position is the widget's, in its parent widget's coordinates for a child.
        wnd.SendMessage(WM_MOVE, 0, PointParam(wnd.m_widget->pos()));
        return false;
    }
    static bool ShowOrHide(CWnd& wnd, QEvent* event)
    {
        wnd.SendMessage(WM_SHOWWINDOW, event->type() == QEvent::Show ? TRUE : FALSE, 0);
        return false;
    }
    static bool EnabledChange(CWnd& wnd, QEvent*)
    {
        wnd.SendMessage(WM_ENABLE, wnd.m_widget->isEnabled() ? TRUE : FALSE, 0);
        return false;
    }
    static bool WindowActivation(CWnd& wnd, QEvent* event)
    {
        // Only a window with a drawn frame is told of activation, so that it can redraw its
        // caption.
        if (wnd.m_nc)
            wnd.SendMessage(WM_NCACTIVATE, event->type() == QEvent::WindowActivate ? TRUE : FALSE, 0);
        return false;
    }
    static bool FocusIn(CWnd& wnd, QEvent*)
    {
        if (wnd.m_nc)
            wnd.SendMessage(WM_NCACTIVATE, TRUE, 0);
        const HWND previous = std::exchange(s_previousFocus, wnd.m_hWnd);
        // The previous focus is the last window to receive focus, or null when this same window
        // gets it again.
        wnd.SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(previous == wnd.m_hWnd ? nullptr : previous), 0);
        return false;
    }
    static bool FocusOut(CWnd& wnd, QEvent*)
    {
        if (wnd.m_nc)
            wnd.SendMessage(WM_NCACTIVATE, FALSE, 0);
        // Qt's focus widget at this moment, which is null when focus leaves the application.
        CWnd* next = GetFocus();
        wnd.SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next ? next->m_hWnd : nullptr), 0);
        return false;
    }
    static bool Close(CWnd& wnd, QEvent* event)
    {
        // The window decides in OnClose; by default it destroys itself.
        event->ignore();
        wnd.SendMessage(WM_CLOSE, 0, 0);
        return true;
    }
    static bool Timer(CWnd& wnd, QEvent* event)
    {
        // These are the widget's own Qt timers, whose ids are positive.
        wnd.TimerFired(static_cast<QTimerEvent*>(event)->timerId());
        return true;
    }
};

CWnd::WidgetEvents::Handler CWnd::WidgetEvents::Find(QEvent::Type type)
{
    // Built once as a constant table; an event type not listed is left to Qt.
    static constexpr auto table = vell::MakeHandlerTable<QEvent::Type, Handler>({
        {QEvent::DragEnter, &DragOver},
        {QEvent::DragMove, &DragOver},
        {QEvent::Drop, &Drop},
        {QEvent::MouseButtonPress, &Mouse},
        {QEvent::MouseButtonRelease, &Mouse},
        {QEvent::MouseButtonDblClick, &Mouse},
        {QEvent::MouseMove, &Mouse},
        {QEvent::Wheel, &Wheel},
        {QEvent::KeyPress, &Key},
        {QEvent::KeyRelease, &Key},
        {QEvent::ContextMenu, &ContextMenu},
        {QEvent::Resize, &Resize},
        {QEvent::Move, &Move},
        {QEvent::Show, &ShowOrHide},
        {QEvent::Hide, &ShowOrHide},
        {QEvent::EnabledChange, &EnabledChange},
        {QEvent::WindowActivate, &WindowActivation},
        {QEvent::WindowDeactivate, &WindowActivation},
        {QEvent::FocusIn, &FocusIn},
        {QEvent::FocusOut, &FocusOut},
        {QEvent::Close, &Close},
        {QEvent::Timer, &Timer},
    });
    return table.Find(type);
}

bool CWnd::HandleWidgetEvent(QEvent* event)
{
    const WidgetEvents::Handler handler = WidgetEvents::Find(event->type());
    // An event type without a handler, or one the handler declines, goes on to Qt.
    return handler && handler(*this, event);
}

// Input goes through PreTranslateMessage first and may be eaten there; the window is looked up
// again afterwards, as a filter may destroy it.
void CWnd::DispatchInput(MSG& msg)
{
    if (FilterInputMessage(msg))
        return;
    if (CWnd* target = FromHandle(msg.hwnd))
        target->WindowProc(msg.message, msg.wParam, msg.lParam);
}

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // The default answers 0, so creation goes ahead.
    return static_cast<int>(Default());
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnNcDestroy()
{
    // The capture and focus records are cleared first, so later lookups do not name this handle.
    if (s_captureWindow == m_hWnd)
        s_captureWindow = nullptr;
    if (s_previousFocus == m_hWnd)
        s_previousFocus = nullptr;
    {
        // Gone from the map before PostNcDestroy, which may delete the object.
        std::lock_guard lock(Handles().mutex);
        Handles().windows.erase(m_hWnd);
    }
    ForgetMainWindow(this);
    if (m_nc) {
        // The frame's region is deleted with the frame data.
        if (m_nc->region)
            ::DeleteObject(m_nc->region);
        m_nc.reset();
    }
    // The widget and its timers are released, and the widget's deletion is deferred.
    ReleaseWidget();
    RemoveVirtualWindow(m_hWnd);
    // The handle is cleared before PostNcDestroy, so a destructor run from there finds no window
    // to destroy.
    m_hWnd = nullptr;
    PostNcDestroy();
}

// The base does nothing, and the object outlives its window.
void CWnd::PostNcDestroy()
{
}

void CWnd::OnClose()
{
    // The default close destroys the window.
    Default();
}

void CWnd::OnPaint()
{
    // There is no default WM_PAINT handling, so the buffer keeps what it already shows.
    Default();
}

BOOL CWnd::OnEraseBkgnd(CDC*)
{
    // The default fills the area white and answers TRUE.
    return static_cast<BOOL>(Default());
}

void CWnd::OnSize(UINT, int, int)
{
    Default();
}

void CWnd::OnMove(int, int)
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}

void CWnd::OnEnable(BOOL)
{
    Default();
}

void CWnd::OnSetFocus(CWnd*)
{
    Default();
}

void CWnd::OnKillFocus(CWnd*)
{
    Default();
}

BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    // The default passes the question to a child's parent.
    return static_cast<BOOL>(Default());
}

int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The default asks the parent chain, and the top answers MA_ACTIVATE.
    return static_cast<int>(Default());
}

void CWnd::OnContextMenu(CWnd*, CPoint)
{
    // The default passes the request to a child's parent.
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}

void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}

UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}

void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnRButtonUp(UINT, CPoint)
{
    // The default asks for a context menu at this point.
    Default();
}

void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}

void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}

BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    // The default passes the wheel to a child's parent.
    return static_cast<BOOL>(Default());
}

void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    // The default asks for a context menu when the key is the Menu key or Shift+F10.
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}

void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    // The default has the same context-menu keys as a plain key press.
    Default();
}

void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}

namespace {

// Only records whether an update handler disabled the command; a probe has no menu item to change.
class CommandStateProbe : public CCmdUI {
public:
    // Records the state an update handler sets; m_bEnableChanged tells that a handler answered.
    void Enable(BOOL bOn) override
    {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}

    // Stays TRUE when no update handler calls Enable, so unhandled commands run.
    BOOL m_bEnabled = TRUE;
};

} // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // Menus and accelerators carry no control; a control's notification code goes along.
    const int nCode = lParam == 0 ? CN_COMMAND : static_cast<int>(HIWORD(wParam));
    // For a menu command lParam is 0 and the code is CN_COMMAND, while a control's notification
    // keeps its code; an accelerator, marked by its code in the high word, is probed first.
    if (lParam == 0 && HIWORD(wParam) == kAcceleratorCommandCode) {
        // A key reaches a command whatever its menu item shows; a command its update handler
        // disables at this moment must not run from a key either (a menu could not have chosen it).
        CommandStateProbe state;
        state.m_nID = nID;
        // The probe routes an update request for this ID, just as a menu would before showing the
        // item.
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

SHORT GetKeyState(int nVirtKey)
{
    // A held key reads with its whole high byte set, as callers that test the byte rather than
    // the sign expect.
    constexpr SHORT kDown = static_cast<SHORT>(0xFF80);
    // The keys as they were when the input being handled happened, not as they are now: by the time
    // a loaded program reads the Tab of a quick Ctrl+Tab, the X server has the Ctrl up again.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Only Shift, Control, Alt and the three main mouse buttons are known; any other key reads 0,
    // and no toggle state is ever reported.
    switch (nVirtKey) {
    case VK_SHIFT:
        return modifiers & Qt::ShiftModifier ? kDown : 0;
    case VK_CONTROL:
        return modifiers & Qt::ControlModifier ? kDown : 0;
    case VK_MENU:
        return modifiers & Qt::AltModifier ? kDown : 0;
    case VK_LBUTTON:
        return buttons & Qt::LeftButton ? kDown : 0;
    case VK_RBUTTON:
        return buttons & Qt::RightButton ? kDown : 0;
    case VK_MBUTTON:
        return buttons & Qt::MiddleButton ? kDown : 0;
    default:
        return 0;
    }
}
