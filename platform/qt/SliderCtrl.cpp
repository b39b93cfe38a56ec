/*
 * Runs the track bar control on a QSlider, which itself holds the range, position, page and line
 * steps; SliderParts adds only the tick frequency. Each public member sends a TBM_ message to the
 * control itself. DefWindowProc finds the handler in the Messages table and passes it the QSlider
 * as the message's parts. Range and tick handlers go through ApplyRange and UpdateTicks, which
 * read the control's style each time. MakeControl creates the parts and the slider; until then, or
 * once the slider is gone, messages go to ControlWnd.
 */
#include "platform/qt/SliderCtrl.h"

#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"

#include <QPointer>
#include <QSlider>

#include <algorithm>

namespace vell {

struct SliderParts {
    // Owns what calls back into the control object.
    QObject context;
    QPointer<QSlider> slider;
    // Only used with TBS_AUTOTICKS; values below 1 act as 1.
    int ticFrequency = 1;
};

} // namespace vell

using namespace vell;

CSliderCtrl::CSliderCtrl() : ControlWnd("msctls_trackbar32") {}

CSliderCtrl::~CSliderCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

QWidget* CSliderCtrl::MakeControl(QWidget* parent)
{
    m_parts = std::make_unique<SliderParts>();
    const DWORD style = GetStyle();
    const bool vertical = (style & TBS_VERT) != 0;
    auto* slider = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    m_parts->slider = slider;
    // The desktop's vertical slider has its minimum at the top.
    slider->setInvertedAppearance(vertical);
    // These starting values are the ones GetRange, GetPageSize and GetLineSize report before any
    // change.
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(20);
    slider->setAutoFillBackground(true);
    // Called after the range is set, so the end-only tick interval spans 0 to 100.
    UpdateTicks();
    new ScrollActions(&m_parts->context, slider, true,
                      [this, vertical](ScrollCode code, int pos) { return SendScroll(*this, vertical, code, pos); });
    return slider;
}

void CSliderCtrl::UpdateTicks()
{
    QSlider& slider = *m_parts->slider;
    const DWORD style = GetStyle();
    // TBS_NOTICKS wins over every other tick style.
    if (style & TBS_NOTICKS) {
        slider.setTickPosition(QSlider::NoTicks);
        return;
    }
    if (style & TBS_BOTH)
        slider.setTickPosition(QSlider::TicksBothSides);
    else
        slider.setTickPosition((style & TBS_TOP) ? QSlider::TicksAbove : QSlider::TicksBelow);
    // Without TBS_AUTOTICKS only the ends have ticks: one interval over the whole range.
    const int span = std::max(slider.maximum() - slider.minimum(), 1);
    // Example: range 0 to 100 without TBS_AUTOTICKS gives an interval of 100, ticks at 0 and 100;
    // an empty range such as 5 to 5 uses 1.
    slider.setTickInterval((style & TBS_AUTOTICKS) ? std::max(m_parts->ticFrequency, 1) : span);
}

void CSliderCtrl::ApplyRange(int minimum, int maximum)
{
    QuietScope quiet(*this);
    // Qt keeps the maximum at least the minimum; the desktop keeps both as given.
    m_parts->slider->setRange(minimum, std::max(minimum, maximum));
    // The end-only interval depends on the span, so ticks are recomputed whenever the range
    // changes.
    UpdateTicks();
}

// The TBM_ messages, one handler each.
struct CSliderCtrl::Messages {
    using Message = ControlMessage<CSliderCtrl, QSlider>;

    static Message::Handler Find(UINT message);

    static int Value(const Message& m) { return static_cast<int>(m.lParam); }

    static LRESULT GetPos(const Message& m) { return m.parts.value(); }
    static LRESULT GetRangeMin(const Message& m) { return m.parts.minimum(); }
    static LRESULT GetRangeMax(const Message& m) { return m.parts.maximum(); }
    static LRESULT SetPos(const Message& m)
    {
        QuietScope quiet(m.control);
        // Example: 150 on 0 to 100 becomes 100, -5 becomes 0; wParam is not read, and the result
        // is 0.
        m.parts.setValue(std::clamp(Value(m), m.parts.minimum(), m.parts.maximum()));
        return 0;
    }
    static LRESULT SetRange(const Message& m)
    {
        // Each 16-bit half is sign-extended, so a low word of 0xFFF6 gives a minimum of -10;
        // ranges wider than 16 bits cannot travel this way.
        m.control.ApplyRange(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(m.lParam))),
                             static_cast<short>(HIWORD(static_cast<DWORD_PTR>(m.lParam))));
        return 0;
    }
    static LRESULT SetRangeMin(const Message& m)
    {
        m.control.ApplyRange(Value(m), m.parts.maximum());
        return 0;
    }
    static LRESULT SetRangeMax(const Message& m)
    {
        m.control.ApplyRange(m.parts.minimum(), Value(m));
        return 0;
    }
    static LRESULT SetTicFreq(const Message& m)
    {
        // The frequency comes from wParam; it takes effect only under TBS_AUTOTICKS.
        m.control.m_parts->ticFrequency = m.Index();
        m.control.UpdateTicks();
        return 0;
    }
    static LRESULT SetPageSize(const Message& m)
    {
        // Returns the old step; the new value is passed to Qt without a check.
        const int previous = m.parts.pageStep();
        m.parts.setPageStep(Value(m));
        return previous;
    }
    static LRESULT GetPageSize(const Message& m) { return m.parts.pageStep(); }
    static LRESULT SetLineSize(const Message& m)
    {
        const int previous = m.parts.singleStep();
        m.parts.setSingleStep(Value(m));
        return previous;
    }
    static LRESULT GetLineSize(const Message& m) { return m.parts.singleStep(); }
};

CSliderCtrl::Messages::Message::Handler CSliderCtrl::Messages::Find(UINT message)
{
    // Messages not in this table get a null handler from Find; what Run does then is up to
    // ControlMessage.
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {TBM_GETPOS, &GetPos},
        {TBM_GETRANGEMIN, &GetRangeMin},
        {TBM_GETRANGEMAX, &GetRangeMax},
        {TBM_SETPOS, &SetPos},
        {TBM_SETRANGE, &SetRange},
        {TBM_SETRANGEMIN, &SetRangeMin},
        {TBM_SETRANGEMAX, &SetRangeMax},
        {TBM_SETTICFREQ, &SetTicFreq},
        {TBM_SETPAGESIZE, &SetPageSize},
        {TBM_GETPAGESIZE, &GetPageSize},
        {TBM_SETLINESIZE, &SetLineSize},
        {TBM_GETLINESIZE, &GetLineSize},
    });
    return table.Find(message);
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Also falls back once the QSlider is deleted, since the QPointer is then null.
    if (!m_parts || !m_parts->slider)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *m_parts->slider, message, wParam, lParam}.Run(Messages::Find(message));
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // Two messages, not TBM_SETRANGE: its 16-bit halves would cut a wider range.
    SendToSelf(TBM_SETRANGEMIN, FALSE, nMin);
    // Minimum first: with 0 to 100, SetRange(200, 300) first gives 200 to 200 through ApplyRange's
    // clamp, then 200 to 300.
    SendToSelf(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const
{
    return static_cast<int>(SendToSelf(TBM_GETRANGEMIN));
}

int CSliderCtrl::GetRangeMax() const
{
    return static_cast<int>(SendToSelf(TBM_GETRANGEMAX));
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw)
{
    SendToSelf(TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin);
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw)
{
    SendToSelf(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

int CSliderCtrl::GetPos() const
{
    return static_cast<int>(SendToSelf(TBM_GETPOS));
}

void CSliderCtrl::SetPos(int nPos)
{
    // wParam is TRUE, but the SetPos handler does not read it.
    SendToSelf(TBM_SETPOS, TRUE, nPos);
}

void CSliderCtrl::SetTicFreq(int nFreq)
{
    SendToSelf(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq));
}

int CSliderCtrl::SetPageSize(int nSize)
{
    return static_cast<int>(SendToSelf(TBM_SETPAGESIZE, 0, nSize));
}

int CSliderCtrl::GetPageSize() const
{
    return static_cast<int>(SendToSelf(TBM_GETPAGESIZE));
}

int CSliderCtrl::SetLineSize(int nSize)
{
    return static_cast<int>(SendToSelf(TBM_SETLINESIZE, 0, nSize));
}

int CSliderCtrl::GetLineSize() const
{
    return static_cast<int>(SendToSelf(TBM_GETLINESIZE));
}

namespace {

// The comma expression runs the registration during static initialization, giving the constant
// something to hold.
[[maybe_unused]] const bool s_registered =
    (RegisterControlClass("msctls_trackbar32", &MakeTemplateControl<CSliderCtrl>), true);

} // namespace
