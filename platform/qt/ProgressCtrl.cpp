/*
 * Keeps a progress bar's range, position and step in a ProgressParts made with the QProgressBar,
 * and copies them onto the bar after each change. Every member function sends a PBM_ message to
 * the control itself. DefWindowProc hands that message, with the parts, to the handler the table
 * finds. Position changes go through MoveTo, which clamps and redraws. Before the bar is made
 * there are no parts, and messages fall through to ControlWnd.
 */
#include "platform/qt/ProgressCtrl.h"

#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"

#include <QPointer>
#include <QProgressBar>

#include <algorithm>

namespace vell {

struct ProgressParts {
    // QPointer clears itself when the widget is deleted, so Show does nothing once the bar is
    // gone.
    QPointer<QProgressBar> bar;
    int lower = 0;
    int upper = 100;
    int pos = 0;
    int step = 10;
};

} // namespace vell

using namespace vell;

CProgressCtrl::CProgressCtrl() : ControlWnd("msctls_progress32") {}

CProgressCtrl::~CProgressCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

QWidget* CProgressCtrl::MakeControl(QWidget* parent)
{
    // The parts are made fresh each time the control is made, so the range starts as 0 to 100 and
    // the step as 10.
    m_parts = std::make_unique<ProgressParts>();
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setAutoFillBackground(true);
    bar->setOrientation((GetStyle() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    m_parts->bar = bar;
    // Pushes the starting range and position onto the new bar.
    Show();
    return bar;
}

void CProgressCtrl::Show()
{
    const ProgressParts& parts = *m_parts;
    if (!parts.bar)
        return;
    // Qt shows an empty range as a busy bar; the desktop shows it empty.
    const bool empty = parts.upper <= parts.lower;
    // For example, with lower 50 and upper 20 the bar shows 0 of 0..1, an empty bar, while MoveTo
    // still keeps the position within 20..50.
    parts.bar->setRange(empty ? 0 : parts.lower, empty ? 1 : parts.upper);
    parts.bar->setValue(empty ? 0 : parts.pos);
}

int CProgressCtrl::MoveTo(long long pos)
{
    ProgressParts& parts = *m_parts;
    const int previous = parts.pos;
    // min and max let a reversed range still clamp. long long holds a DeltaPos or StepIt sum
    // beyond int until the clamp brings it back between the two int ends.
    const long long low = std::min(parts.lower, parts.upper);
    const long long high = std::max(parts.lower, parts.upper);
    parts.pos = static_cast<int>(std::clamp(pos, low, high));
    Show();
    return previous;
}

// The PBM_ messages, one handler each; a move reports the position it left.
struct CProgressCtrl::Messages {
    using Message = ControlMessage<CProgressCtrl, ProgressParts>;

    static Message::Handler Find(UINT message);

    static LRESULT SetRange(const Message& m)
    {
        ProgressParts& parts = m.parts;
        // The old ends, each cut to 16 bits, are packed with lower in the low word and upper in
        // the high word, for either message.
        const LRESULT previous = MAKELONG(static_cast<WORD>(parts.lower), static_cast<WORD>(parts.upper));
        if (m.message == PBM_SETRANGE) {
            parts.lower = LOWORD(static_cast<DWORD_PTR>(m.lParam));
            parts.upper = HIWORD(static_cast<DWORD_PTR>(m.lParam));
        } else {
            // For PBM_SETRANGE32 the lower end arrives in wParam, as SetRange32 sends it, and the
            // upper end in lParam.
            parts.lower = m.Index();
            parts.upper = static_cast<int>(m.lParam);
        }
        // Clamps the current position into the new range and redraws.
        m.control.MoveTo(parts.pos);
        return previous;
    }
    static LRESULT GetRange(const Message& m)
    {
        if (auto* range = reinterpret_cast<PPBRANGE>(m.lParam))
            *range = PBRANGE{m.parts.lower, m.parts.upper};
        // A nonzero wParam answers the lower end, zero the upper end.
        return m.wParam ? m.parts.lower : m.parts.upper;
    }
    static LRESULT SetPos(const Message& m) { return m.control.MoveTo(m.Index()); }
    static LRESULT GetPos(const Message& m) { return m.parts.pos; }
    static LRESULT DeltaPos(const Message& m)
    {
        return m.control.MoveTo(static_cast<long long>(m.parts.pos) + m.Index());
    }
    static LRESULT SetStep(const Message& m) { return std::exchange(m.parts.step, m.Index()); }
    // Past either end the bar wraps around to the other.
    static LRESULT StepIt(const Message& m)
    {
        const ProgressParts& parts = m.parts;
        long long next = static_cast<long long>(parts.pos) + parts.step;
        const long long span = static_cast<long long>(parts.upper) - parts.lower;
        // With range 0 to 100, position 95 and step 10 give 105, which wraps to 5; position 5 and
        // step -10 give -5, which wraps to 95. With an empty or reversed range nothing wraps and
        // MoveTo clamps.
        if (span > 0 && next > parts.upper)
            next = parts.lower + (next - parts.lower) % span;
        else if (span > 0 && next < parts.lower)
            next = parts.upper - (parts.upper - next) % span;
        return m.control.MoveTo(next);
    }
};

CProgressCtrl::Messages::Message::Handler CProgressCtrl::Messages::Find(UINT message)
{
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {PBM_SETRANGE, &SetRange},
        {PBM_SETRANGE32, &SetRange},
        {PBM_GETRANGE, &GetRange},
        {PBM_SETPOS, &SetPos},
        {PBM_GETPOS, &GetPos},
        {PBM_DELTAPOS, &DeltaPos},
        {PBM_SETSTEP, &SetStep},
        {PBM_STEPIT, &StepIt},
    });
    return table.Find(message);
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_parts)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *m_parts, message, wParam, lParam}.Run(Messages::Find(message));
}

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    SendToSelf(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    SendToSelf(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE range{0, 0};
    SendToSelf(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

int CProgressCtrl::SetPos(int nPos)
{
    return static_cast<int>(SendToSelf(PBM_SETPOS, static_cast<WPARAM>(nPos)));
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(SendToSelf(PBM_GETPOS));
}

int CProgressCtrl::OffsetPos(int nPos)
{
    return static_cast<int>(SendToSelf(PBM_DELTAPOS, static_cast<WPARAM>(nPos)));
}

int CProgressCtrl::SetStep(int nStep)
{
    return static_cast<int>(SendToSelf(PBM_SETSTEP, static_cast<WPARAM>(nStep)));
}

int CProgressCtrl::StepIt()
{
    return static_cast<int>(SendToSelf(PBM_STEPIT));
}

namespace {

// Registers the class name at static initialisation, so a template naming msctls_progress32 makes
// a CProgressCtrl.
[[maybe_unused]] const bool s_registered =
    (RegisterControlClass("msctls_progress32", &MakeTemplateControl<CProgressCtrl>), true);

} // namespace
