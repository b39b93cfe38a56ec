/*
 * Implements the up-down control on Qt as a host widget holding two auto-repeating arrow buttons,
 * plus an optional key filter on the buddy. A press of an arrow, or of Up or Down in the buddy,
 * calls BeginSteps and then Step. Step asks the parent with UDN_DELTAPOS, moves the position
 * inside the range by wrapping or clamping, writes it to the buddy and sends a scroll code. A
 * release calls StepsEnded, which sends SB_ENDSCROLL. All state lives in the SpinParts that
 * MakeControl creates, and until then DefWindowProc hands every message to the base. The public
 * methods send UDM_ messages to the window itself, and the Messages table handles them.
 */
#include "platform/qt/SpinButtonCtrl.h"

#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/ScrollBar.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace vell {
namespace {

// Hands the arrow keys pressed in the buddy to the up-down control.
class ArrowKeys : public QObject {
public:
    // step receives +1 for Up and -1 for Down on every press, the auto-repeated ones included;
    // ended runs only on a release that is not an auto-repeat.
    ArrowKeys(QObject* parent, std::function<void(int)> step, std::function<void()> ended)
        : QObject(parent), m_step(std::move(step)), m_ended(std::move(ended))
    {
    }

protected:
    // Returns true for every press and release of Up or Down, so the buddy never sees those keys;
    // all other events pass through to it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down)
            return false;
        // A held key sends repeated press and release pairs marked as auto-repeat, so only the
        // final real release ends the steps, and SB_ENDSCROLL goes out once per hold.
        if (event->type() == QEvent::KeyPress)
            m_step(key->key() == Qt::Key_Up ? 1 : -1);
        else if (!key->isAutoRepeat())
            m_ended();
        return true;
    }

private:
    std::function<void(int)> m_step;
    std::function<void()> m_ended;
};

// Where a widget's keys go: the end of its focus proxies.
QWidget* KeyTarget(QWidget* widget)
{
    // Follows the whole chain of focus proxies, because key events reach the last one, and the
    // filter has to sit on that widget.
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// The position as the buddy shows it: decimal with thousands separators (unless UDS_NOTHOUSANDS),
// or hexadecimal.
CString FormatPosition(int pos, int base, bool thousands)
{
    char digits[32];
    // The cast to unsigned makes negative positions print in two's complement: 255 gives "0x00FF",
    // and -1 gives "0xFFFFFFFF"; %04X pads to at least four digits.
    if (base == 16) {
        std::snprintf(digits, sizeof digits, "0x%04X", static_cast<unsigned>(pos));
        return digits;
    }
    std::snprintf(digits, sizeof digits, "%d", pos);
    if (!thousands)
        return digits;
    const std::string plain(digits);
    // A comma goes before each digit that still has a multiple of three digits after it. For
    // -1234567 the count is 7, so commas go in before i=1 (6 left) and i=4 (3 left), which gives
    // "-1,234,567".
    const size_t sign = plain[0] == '-' ? 1 : 0;
    std::string grouped = plain.substr(0, sign);
    const size_t count = plain.size() - sign;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            grouped += ',';
        grouped += plain[sign + i];
    }
    return grouped.c_str();
}

// The buddy's text as a number of the base; false when it is none (separators of thousands are
// allowed in decimal).
bool ParsePosition(const CString& text, int base, long long& value)
{
    std::string digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        // Commas are dropped only in base 10, so "1,234" parses as 1234; in base 16 a comma stays
        // in the string and makes the parse fail.
        if (base == 10 && text[i] == ',')
            continue;
        digits += text[i];
    }
    if (digits.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    // strtoll in base 16 accepts a leading "0x", so "0x00FF" reads back as 255. errno catches
    // overflow, end catches text with no digits, and *end rejects anything left after the number.
    value = std::strtoll(digits.c_str(), &end, base);
    return errno == 0 && end != digits.c_str() && *end == '\0';
}

} // namespace

// Holds all per-control state; MakeControl creates it, and every helper and message handler reads
// it through m_parts.
struct SpinParts {
    // Owns what calls back into the control object.
    QObject context;
    // Starts reversed, so the up arrow moves towards 0.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    int base = 10;
    // By default a step is 1 from the press, 5 after 2 seconds and 20 after 5 seconds of holding.
    std::vector<UDACCEL> accels{{0, 1}, {2, 5}, {5, 20}};
    HWND buddy = nullptr;
    // A QPointer reads as null once the widget is destroyed, so AttachBuddy does not remove a
    // filter from a deleted widget.
    QPointer<QWidget> keyTarget;
    // Created at most once and owned by context; the same filter moves from buddy to buddy.
    ArrowKeys* keys = nullptr;
    // Started at the first press and invalidated at the release; while it is invalid, Increment
    // counts 0 seconds.
    QElapsedTimer held;
    // True from the first press until the release, so repeated presses do not restart the clock.
    bool stepping = false;
};

} // namespace vell

using namespace vell;

CSpinButtonCtrl::CSpinButtonCtrl() : ControlWnd("msctls_updown32") {}

// m_parts is still alive during DestroyWindow, because members are destroyed only after the
// destructor body.
CSpinButtonCtrl::~CSpinButtonCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CSpinButtonCtrl::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                             CWnd* pParentWnd, UINT nID, void* pContext)
{
    if (!ControlWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // With UDS_AUTOBUDDY, the window before this one in the sibling order (GW_HWNDPREV) becomes
    // the buddy.
    if (dwStyle & UDS_AUTOBUDDY) {
        if (CWnd* previous = GetWindow(GW_HWNDPREV))
            AttachBuddy(previous->GetSafeHwnd());
    }
    return TRUE;
}

QWidget* CSpinButtonCtrl::MakeControl(QWidget* parent)
{
    // Each call replaces the whole state with defaults: range 100 to 0, position 0, base 10 and no
    // buddy.
    m_parts = std::make_unique<SpinParts>();
    QObject* context = &m_parts->context;
    const bool horizontal = (GetStyle() & UDS_HORZ) != 0;
    auto* host = new QWidget(parent);
    host->setAutoFillBackground(true);
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Up (or right) first for a vertical control, left first for a horizontal one.
    const int firstDirection = horizontal ? -1 : 1;
    // The loop runs twice: a vertical control adds +1 (up, on top) then -1, and a horizontal one
    // adds -1 (left) then +1.
    for (const int direction : {firstDirection, -firstDirection}) {
        auto* arrow = new QToolButton(host);
        arrow->setArrowType(horizontal ? (direction > 0 ? Qt::RightArrow : Qt::LeftArrow)
                                       : (direction > 0 ? Qt::UpArrow : Qt::DownArrow));
        arrow->setAutoRepeat(true);
        // NoFocus keeps the keyboard focus in the buddy while the arrows are clicked.
        arrow->setFocusPolicy(Qt::NoFocus);
        // Ignored size hints let the layout split the host evenly between the two arrows, whatever
        // its size.
        arrow->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(arrow);
        // Pressed comes at the press and again at each repeat while the arrow is held.
        QObject::connect(arrow, &QToolButton::pressed, context, [this, direction] {
            // BeginSteps starts the acceleration clock only on the first press, so the repeats
            // that follow keep counting from it.
            BeginSteps();
            Step(direction);
        });
        // The repeats of a held arrow release it too, but only in its signals.
        new EventWatcher(context, arrow, QEvent::MouseButtonRelease, [this] { StepsEnded(); });
    }
    return host;
}

// Uses whole seconds held and takes the nInc of the last entry, in table order, whose nSec is not
// above them. After 3 seconds with the default table, {0,1} and {2,5} match and {5,20} does not,
// so the increment is 5. With no entry matching, it stays 1.
int CSpinButtonCtrl::Increment() const
{
    const qint64 seconds = m_parts->held.isValid() ? m_parts->held.elapsed() / 1000 : 0;
    int increment = 1;
    for (const UDACCEL& accel : m_parts->accels) {
        if (static_cast<qint64>(accel.nSec) <= seconds)
            increment = static_cast<int>(accel.nInc);
    }
    return increment;
}

// Normalises a reversed range with min and max. Taking a long long means numbers read from text
// beyond int are clamped, not wrapped: with range 100 to 0, 150 becomes 100.
int CSpinButtonCtrl::ClampToRange(long long pos) const
{
    const long long low = std::min(m_parts->lower, m_parts->upper);
    const long long high = std::max(m_parts->lower, m_parts->upper);
    return static_cast<int>(std::clamp(pos, low, high));
}

bool CSpinButtonCtrl::SendScrollCode(UINT code, int pos)
{
    // Vertical unless UDS_HORZ, which selects WM_VSCROLL or WM_HSCROLL as the header describes.
    return SendScroll(*this, (GetStyle() & UDS_HORZ) == 0, static_cast<ScrollCode>(code), pos);
}

void CSpinButtonCtrl::Step(int direction)
{
    SpinParts& parts = *m_parts;
    // Reading the buddy first makes a number typed into it the starting point; unreadable text
    // leaves pos as it was.
    if (GetStyle() & UDS_SETBUDDYINT)
        ReadBuddy();
    // Towards the upper end, which may be the smaller number.
    const int toward = parts.upper < parts.lower ? -1 : 1;
    NMUPDOWN change{};
    change.iPos = parts.pos;
    // With the default range 100 to 0, the up arrow (direction 1) gives toward -1; at increment 1
    // the delta is -1.
    change.iDelta = direction * toward * Increment();
    const HWND self = m_hWnd;
    // The parent may rewrite change.iDelta, and the value it leaves is the one applied below; a
    // nonzero result skips the move.
    const LRESULT refused = NotifyParent(change.hdr, UDN_DELTAPOS);
    // The parent's handler may destroy the control; when the handle no longer maps to this object,
    // parts must not be touched.
    if (FromHandle(self) != this)
        return;
    if (!refused) {
        const long long low = std::min(parts.lower, parts.upper);
        const long long high = std::max(parts.lower, parts.upper);
        long long next = static_cast<long long>(parts.pos) + change.iDelta;
        // With range 0 to 9, pos 8 and delta 5, next is 13. With UDS_WRAP it becomes 13 - 10 = 3;
        // without it the clamp gives 9. The clamp also bounds a wrapped value when the delta is
        // larger than the range.
        if (next < low || next > high) {
            const long long count = high - low + 1;
            if (GetStyle() & UDS_WRAP)
                next = next > high ? next - count : next + count;
            next = std::clamp(next, low, high);
        }
        // An unchanged position does not rewrite the buddy's text.
        if (next != parts.pos) {
            parts.pos = static_cast<int>(next);
            ShowInBuddy();
            // Setting the buddy's text can run code that destroys the control, so the check is
            // repeated before parts is used again.
            if (FromHandle(self) != this)
                return;
        }
    }
    // Sent after a refused step too, and carries whatever position is current.
    SendScrollCode(SB_THUMBPOSITION, parts.pos);
}

void CSpinButtonCtrl::BeginSteps()
{
    // std::exchange returns the old flag, so only the first press of a hold restarts the clock.
    if (std::exchange(m_parts->stepping, true))
        return;
    m_parts->held.start();
}

void CSpinButtonCtrl::StepsEnded()
{
    // A release without a matching press sends nothing, so each hold ends with exactly one
    // SB_ENDSCROLL.
    if (!m_parts->stepping)
        return;
    m_parts->stepping = false;
    m_parts->held.invalidate();
    SendScrollCode(SB_ENDSCROLL, 0);
}

// Fails, and leaves pos unchanged, when there is no buddy window, when the text is no number in
// the base, or when the number lies outside the range. With range 0 to 100, "1,050" reads as 1050,
// clamps to 100, and so is refused.
bool CSpinButtonCtrl::ReadBuddy()
{
    CWnd* buddy = FromHandle(m_parts->buddy);
    if (!buddy)
        return false;
    CString text;
    buddy->GetWindowText(text);
    long long value = 0;
    if (!ParsePosition(text, m_parts->base, value) || value != ClampToRange(value))
        return false;
    m_parts->pos = static_cast<int>(value);
    return true;
}

void CSpinButtonCtrl::ShowInBuddy()
{
    // Without UDS_SETBUDDYINT the buddy's text is left alone.
    if (!(GetStyle() & UDS_SETBUDDYINT))
        return;
    if (CWnd* buddy = FromHandle(m_parts->buddy))
        buddy->SetWindowText(FormatPosition(m_parts->pos, m_parts->base, !(GetStyle() & UDS_NOTHOUSANDS)));
}

void CSpinButtonCtrl::AttachBuddy(HWND buddyHandle)
{
    SpinParts& parts = *m_parts;
    // Removes the filter from the previous buddy first, so its arrow keys stop stepping this
    // control.
    if (parts.keyTarget && parts.keys)
        parts.keyTarget->removeEventFilter(parts.keys);
    parts.keyTarget = nullptr;
    // The handle is stored even when no window matches it, and GetBuddy returns it as given.
    parts.buddy = buddyHandle;
    CWnd* buddy = FromHandle(buddyHandle);
    if (!buddy)
        return;
    const DWORD style = GetStyle();
    if (style & UDS_ARROWKEYS) {
        // Created once and owned by context; it calls BeginSteps and Step just as an arrow press
        // does.
        if (!parts.keys)
            parts.keys = new ArrowKeys(
                &parts.context,
                [this](int direction) {
                    BeginSteps();
                    Step(direction);
                },
                [this] { StepsEnded(); });
        parts.keyTarget = KeyTarget(buddy->GetWidget());
        if (parts.keyTarget)
            parts.keyTarget->installEventFilter(parts.keys);
    }
    CWnd* parent = GetParent();
    if (!parent || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    // The control takes the buddy's height at its right (left) edge, and the buddy gives up that
    // width.
    CRect area;
    buddy->GetWindowRect(&area);
    parent->ScreenToClient(&area);
    CRect own;
    GetClientRect(&own);
    // The control keeps its own width, at most the buddy's. With a buddy 100 wide at x 10 and a
    // control 16 wide under UDS_ALIGNRIGHT, the buddy becomes 84 wide and the control sits at x
    // 94.
    const int width = std::min(own.Width(), area.Width());
    if (style & UDS_ALIGNRIGHT) {
        buddy->MoveWindow(area.left, area.top, area.Width() - width, area.Height());
        MoveWindow(area.right - width, area.top, width, area.Height());
    } else {
        buddy->MoveWindow(area.left + width, area.top, area.Width() - width, area.Height());
        MoveWindow(area.left, area.top, width, area.Height());
    }
}

// The UDM_ messages, one handler each.
struct CSpinButtonCtrl::Messages {
    using Message = ControlMessage<CSpinButtonCtrl, SpinParts>;

    static Message::Handler Find(UINT message);

    static bool BuddyReadable(const Message& m)
    {
        // Always true without UDS_SETBUDDYINT; with it, the result of reading the buddy, which
        // also updates pos on success.
        return !(m.control.GetStyle() & UDS_SETBUDDYINT) || m.control.ReadBuddy();
    }

    static LRESULT SetRange(const Message& m)
    {
        // The low word is upper and the high word lower, each sign-extended through short, so a
        // low word of 0xFFFF sets upper to -1.
        m.parts.upper = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(m.lParam)));
        m.parts.lower = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(m.lParam)));
        return 0;
    }
    static LRESULT GetRange(const Message& m)
    {
        // Packs like SetRange, so only the low 16 bits of each end survive.
        return MAKELONG(static_cast<WORD>(m.parts.upper), static_cast<WORD>(m.parts.lower));
    }
    static LRESULT SetRange32(const Message& m)
    {
        // lower comes in wParam and upper in lParam, as SetRange32 sends them.
        m.parts.lower = m.Index();
        m.parts.upper = static_cast<int>(m.lParam);
        return 0;
    }
    static LRESULT GetRange32(const Message& m)
    {
        // A null pointer skips that end, so a caller can ask for just one of the two.
        if (auto* lower = reinterpret_cast<int*>(m.wParam))
            *lower = m.parts.lower;
        if (auto* upper = reinterpret_cast<int*>(m.lParam))
            *upper = m.parts.upper;
        return 0;
    }
    static LRESULT SetPos(const Message& m)
    {
        const int previous = m.parts.pos;
        // UDM_SETPOS takes the sign-extended low word and UDM_SETPOS32 the whole lParam; both are
        // clamped, and the stored position before the change is returned.
        const int wanted = m.message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD_PTR>(m.lParam)))
                                                   : static_cast<int>(m.lParam);
        m.parts.pos = m.control.ClampToRange(wanted);
        m.control.ShowInBuddy();
        return previous;
    }
    static LRESULT GetPos(const Message& m)
    {
        const bool ok = BuddyReadable(m);
        // The high word is 1 when the buddy could not be read; pos -5 with unreadable text gives
        // 0x0001FFFB.
        return MAKELONG(static_cast<WORD>(m.parts.pos), static_cast<WORD>(ok ? 0 : 1));
    }
    static LRESULT GetPos32(const Message& m)
    {
        const bool ok = BuddyReadable(m);
        // The error pointer is optional; the position is returned either way.
        if (auto* error = reinterpret_cast<BOOL*>(m.lParam))
            *error = ok ? FALSE : TRUE;
        return m.parts.pos;
    }
    static LRESULT SetBuddy(const Message& m)
    {
        const HWND previous = m.parts.buddy;
        // AttachBuddy overwrites parts.buddy, so the old handle is saved first.
        m.control.AttachBuddy(reinterpret_cast<HWND>(m.wParam));
        return reinterpret_cast<LRESULT>(previous);
    }
    static LRESULT GetBuddy(const Message& m) { return reinterpret_cast<LRESULT>(m.parts.buddy); }
    static LRESULT SetAccel(const Message& m)
    {
        const auto* accels = reinterpret_cast<const UDACCEL*>(m.lParam);
        // A null table or a count of zero or less is refused with FALSE and leaves the current
        // table as it was; otherwise the entries are copied and replace the whole table.
        const int count = m.Index();
        if (!accels || count <= 0)
            return FALSE;
        m.parts.accels.assign(accels, accels + count);
        return TRUE;
    }
    static LRESULT GetAccel(const Message& m)
    {
        const std::vector<UDACCEL>& kept = m.parts.accels;
        if (auto* accels = reinterpret_cast<UDACCEL*>(m.lParam))
            std::copy_n(kept.begin(), std::min<size_t>(kept.size(), std::max(m.Index(), 0)), accels);
        return static_cast<LRESULT>(kept.size());
    }
    static LRESULT SetBase(const Message& m)
    {
        const int base = m.Index();
        // Any base other than 10 or 16 returns 0 and changes nothing.
        if (base != 10 && base != 16)
            return 0;
        const int previous = std::exchange(m.parts.base, base);
        m.control.ShowInBuddy();
        return previous;
    }
    static LRESULT GetBase(const Message& m) { return m.parts.base; }
};

CSpinButtonCtrl::Messages::Message::Handler CSpinButtonCtrl::Messages::Find(UINT message)
{
    // UDM_SETPOS and UDM_SETPOS32 share one handler, which tells them apart by m.message.
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {UDM_SETRANGE, &SetRange},
        {UDM_GETRANGE, &GetRange},
        {UDM_SETRANGE32, &SetRange32},
        {UDM_GETRANGE32, &GetRange32},
        {UDM_SETPOS, &SetPos},
        {UDM_SETPOS32, &SetPos},
        {UDM_GETPOS, &GetPos},
        {UDM_GETPOS32, &GetPos32},
        {UDM_SETBUDDY, &SetBuddy},
        {UDM_GETBUDDY, &GetBuddy},
        {UDM_SETACCEL, &SetAccel},
        {UDM_GETACCEL, &GetAccel},
        {UDM_SETBASE, &SetBase},
        {UDM_GETBASE, &GetBase},
    });
    return table.Find(message);
}

LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before MakeControl has created m_parts, the UDM_ handlers have no state to use, so every
    // message goes to the base.
    if (!m_parts)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *m_parts, message, wParam, lParam}.Run(Messages::Find(message));
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    // Packs upper into the low word and lower into the high word, the layout SetRange's handler
    // unpacks.
    SendToSelf(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    SendToSelf(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

DWORD CSpinButtonCtrl::GetRange() const
{
    return static_cast<DWORD>(SendToSelf(UDM_GETRANGE));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    const DWORD range = GetRange();
    // Casting through short sign-extends each word back, so an upper of -1 packed as 0xFFFF reads
    // back as -1.
    lower = static_cast<short>(HIWORD(range));
    upper = static_cast<short>(LOWORD(range));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    SendToSelf(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    // Only the low word of the previous position comes back, sign-extended.
    return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(
        SendToSelf(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0)))));
}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    return static_cast<int>(SendToSelf(UDM_SETPOS32, 0, nPos));
}

int CSpinButtonCtrl::GetPos() const
{
    return static_cast<int>(SendToSelf(UDM_GETPOS));
}

int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const
{
    return static_cast<int>(SendToSelf(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    // A null window sends a null handle, which detaches the buddy.
    return FromHandle(reinterpret_cast<HWND>(
        SendToSelf(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return FromHandle(reinterpret_cast<HWND>(SendToSelf(UDM_GETBUDDY)));
}

BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel)
{
    return static_cast<BOOL>(SendToSelf(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}

UINT CSpinButtonCtrl::GetAccel(int nAccel, UDACCEL* pAccel) const
{
    return static_cast<UINT>(SendToSelf(UDM_GETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}

int CSpinButtonCtrl::SetBase(int nBase)
{
    return static_cast<int>(SendToSelf(UDM_SETBASE, static_cast<WPARAM>(nBase)));
}

UINT CSpinButtonCtrl::GetBase() const
{
    return static_cast<UINT>(SendToSelf(UDM_GETBASE));
}

namespace {

// Registering at static initialisation lets windows created by the class name "msctls_updown32"
// become this control.
[[maybe_unused]] const bool s_registered =
    (RegisterControlClass("msctls_updown32", &MakeTemplateControl<CSpinButtonCtrl>), true);

} // namespace
