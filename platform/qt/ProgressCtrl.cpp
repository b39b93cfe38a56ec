#include "platform/qt/ProgressCtrl.h"

#include "platform/qt/CommonControls_p.h"

#include <QPointer>
#include <QProgressBar>

#include <algorithm>

namespace vell {

struct ProgressParts {
    QPointer<QProgressBar> bar;
    int lower = 0;
    int upper = 100;
    int pos = 0;
    int step = 10;
};

} // namespace vell

using namespace vell;

CProgressCtrl::CProgressCtrl() = default;

CProgressCtrl::~CProgressCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateControl("msctls_progress32", nullptr, dwStyle, rect, pParentWnd, nID);
}

LRESULT CProgressCtrl::SendToSelf(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

QWidget* CProgressCtrl::MakeControl(QWidget* parent)
{
    m_parts = std::make_unique<ProgressParts>();
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setAutoFillBackground(true);
    bar->setOrientation((GetStyle() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    m_parts->bar = bar;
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
    parts.bar->setRange(empty ? 0 : parts.lower, empty ? 1 : parts.upper);
    parts.bar->setValue(empty ? 0 : parts.pos);
}

int CProgressCtrl::MoveTo(long long pos)
{
    ProgressParts& parts = *m_parts;
    const int previous = parts.pos;
    const long long low = std::min(parts.lower, parts.upper);
    const long long high = std::max(parts.lower, parts.upper);
    parts.pos = static_cast<int>(std::clamp(pos, low, high));
    Show();
    return previous;
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_parts)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    ProgressParts& parts = *m_parts;
    const int number = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT previous = MAKELONG(static_cast<WORD>(parts.lower), static_cast<WORD>(parts.upper));
        if (message == PBM_SETRANGE) {
            parts.lower = LOWORD(static_cast<DWORD_PTR>(lParam));
            parts.upper = HIWORD(static_cast<DWORD_PTR>(lParam));
        } else {
            parts.lower = number;
            parts.upper = static_cast<int>(lParam);
        }
        MoveTo(parts.pos);
        return previous;
    }
    case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PPBRANGE>(lParam))
            *range = PBRANGE{parts.lower, parts.upper};
        return wParam ? parts.lower : parts.upper;
    case PBM_SETPOS:
        return MoveTo(number);
    case PBM_GETPOS:
        return parts.pos;
    case PBM_DELTAPOS:
        return MoveTo(static_cast<long long>(parts.pos) + number);
    case PBM_SETSTEP:
        return std::exchange(parts.step, number);
    case PBM_STEPIT: {
        long long next = static_cast<long long>(parts.pos) + parts.step;
        const long long span = static_cast<long long>(parts.upper) - parts.lower;
        if (span > 0 && next > parts.upper)
            next = parts.lower + (next - parts.lower) % span;
        else if (span > 0 && next < parts.lower)
            next = parts.upper - (parts.upper - next) % span;
        return MoveTo(next);
    }
    default:
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    }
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

[[maybe_unused]] const bool s_registered =
    (RegisterControlClass("msctls_progress32", &MakeTemplateControl<CProgressCtrl>), true);

} // namespace
