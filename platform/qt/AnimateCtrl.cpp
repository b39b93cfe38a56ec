/*
 * Backs the animation control with a QLabel that shows one square frame cut from a strip picture,
 * and a QTimer that steps through the frames. The public calls send ACM_ messages; DefWindowProc
 * dispatches them through a handler table to OpenStrip, StartPlaying and StopPlaying, which keep
 * their state in AnimateParts. Each timer tick looks the control up again by its window handle
 * before calling NextFrame. Until MakeControl has built the parts, every message goes to the base
 * procedure.
 */
#include "platform/qt/AnimateCtrl.h"

#include "platform/gdi/BitmapResource.h"
#include "platform/qt/CommonControls_p.h"
#include "platform/qt/ControlMessages_p.h"
#include "platform/qt/QtImages_p.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

namespace vell {

// The pace of the desktop's clips, which mostly run at about fifteen frames a second.
constexpr int kFrameMilliseconds = 66;
// The end frame ACM_PLAY reads as "the last frame of the strip".
constexpr UINT kLastFrame = 0xFFFF;

struct AnimateParts {
    // QPointer turns null once Qt destroys the widget with its parent, which is why ShowFrame and
    // StopPlaying test these before use.
    QPointer<QLabel> label;
    QPointer<QTimer> timer;
    QImage strip;
    int frameCount = 0;
    int frame = 0;
    // The range being played, both ends included.
    int from = 0;
    int to = 0;
    // Rounds still to play after the current one; -1 without end.
    int repeatsLeft = 0;
};

} // namespace vell

using namespace vell;

CAnimateCtrl::CAnimateCtrl() : ControlWnd("SysAnimate32") {}

CAnimateCtrl::~CAnimateCtrl()
{
    if (m_hWnd)
        DestroyWindow();
}

QWidget* CAnimateCtrl::MakeControl(QWidget* parent)
{
    m_parts = std::make_unique<AnimateParts>();
    auto* label = new QLabel(parent);
    label->setAlignment((GetStyle() & ACS_CENTER) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    m_parts->label = label;
    auto* timer = new QTimer(label);
    timer->setInterval(kFrameMilliseconds);
    // The lambda captures the handle rather than this, and calls NextFrame only while that handle
    // still maps to a CAnimateCtrl.
    const HWND self = m_hWnd;
    QObject::connect(timer, &QTimer::timeout, label, [self] {
        if (auto* control = dynamic_cast<CAnimateCtrl*>(CWnd::FromHandle(self)))
            control->NextFrame();
    });
    m_parts->timer = timer;
    return label;
}

void CAnimateCtrl::ShowFrame(int frame)
{
    AnimateParts& parts = *m_parts;
    parts.frame = frame;
    if (!parts.label)
        return;
    if (parts.frameCount == 0) {
        parts.label->clear();
        return;
    }
    const int side = parts.strip.height();
    // Frame n is cut at x = n*side; in a 96 by 32 strip, frame 2 is the square starting at x 64.
    parts.label->setPixmap(QPixmap::fromImage(parts.strip.copy(frame * side, 0, side, side)));
}

BOOL CAnimateCtrl::OpenStrip(UINT id)
{
    AnimateParts& parts = *m_parts;
    // Playing is stopped before the strip is replaced, so no tick steps into the new strip with
    // the old range.
    StopPlaying();
    parts.strip = QImage();
    parts.frameCount = 0;
    if (id != 0) {
        if (const BitmapResource* resource = BitmapResource::Find(id)) {
            const PixelBuffer pixels = resource->Pixels();
            if (!pixels.IsEmpty()) {
                parts.strip = ToQImage(pixels);
                // A 100 by 32 strip gives 3 frames, and its last 4 columns are never shown. A
                // strip narrower than it is high gives 0, so Open fails.
                parts.frameCount = pixels.Width() / pixels.Height();
            }
        }
    }
    // Shows frame 0 of the new strip, or clears the label when nothing opened.
    ShowFrame(0);
    // Id 0 means close, which always succeeds.
    if (id == 0)
        return TRUE;
    if (parts.frameCount == 0)
        return FALSE;
    if (GetStyle() & ACS_AUTOPLAY)
        StartPlaying(0, parts.frameCount - 1, -1);
    return TRUE;
}

BOOL CAnimateCtrl::StartPlaying(int from, int to, int repeat)
{
    AnimateParts& parts = *m_parts;
    // A repeat of 0 plays nothing and is refused; a negative one plays without end.
    if (parts.frameCount == 0 || from < 0 || from > to || to >= parts.frameCount || repeat == 0)
        return FALSE;
    parts.from = from;
    parts.to = to;
    // Repeat 3 leaves 2 rounds after the one starting now.
    parts.repeatsLeft = repeat < 0 ? -1 : repeat - 1;
    ShowFrame(from);
    if (parts.timer)
        parts.timer->start();
    NotifyParent(ACN_START);
    return TRUE;
}

BOOL CAnimateCtrl::StopPlaying()
{
    AnimateParts& parts = *m_parts;
    if (!parts.timer || !parts.timer->isActive())
        return TRUE;
    parts.timer->stop();
    NotifyParent(ACN_STOP);
    return TRUE;
}

void CAnimateCtrl::NextFrame()
{
    AnimateParts& parts = *m_parts;
    // Within the range the frame advances. At the end it stops when no rounds are left, and
    // otherwise starts again from `from`, spending one round unless playing without end.
    if (parts.frame < parts.to) {
        ShowFrame(parts.frame + 1);
        return;
    }
    if (parts.repeatsLeft == 0) {
        StopPlaying();
        return;
    }
    if (parts.repeatsLeft > 0)
        --parts.repeatsLeft;
    ShowFrame(parts.from);
}

// The ACM_ messages, one handler each.
struct CAnimateCtrl::Messages {
    using Message = ControlMessage<CAnimateCtrl, AnimateParts>;

    static Message::Handler Find(UINT message);

    static LRESULT Open(const Message& m) { return m.control.OpenStrip(static_cast<UINT>(m.lParam)); }
    static LRESULT Play(const Message& m)
    {
        // wParam goes through UINT to int so that a repeat of 0xFFFFFFFF reads as -1, without end.
        const int repeat = static_cast<int>(static_cast<UINT>(m.wParam));
        const UINT from = LOWORD(static_cast<DWORD>(m.lParam));
        UINT to = HIWORD(static_cast<DWORD>(m.lParam));
        // 0xFFFF is resolved only while a strip is open; otherwise StartPlaying refuses the range
        // anyway.
        if (to == kLastFrame && m.parts.frameCount > 0)
            to = static_cast<UINT>(m.parts.frameCount - 1);
        return m.control.StartPlaying(static_cast<int>(from), static_cast<int>(to), repeat);
    }
    static LRESULT Stop(const Message& m) { return m.control.StopPlaying(); }
    static LRESULT IsPlaying(const Message& m) { return m.parts.timer && m.parts.timer->isActive(); }
};

CAnimateCtrl::Messages::Message::Handler CAnimateCtrl::Messages::Find(UINT message)
{
    static constexpr auto table = MakeHandlerTable<UINT, Message::Handler>({
        {ACM_OPEN, &Open},
        {ACM_PLAY, &Play},
        {ACM_STOP, &Stop},
        {ACM_ISPLAYING, &IsPlaying},
    });
    return table.Find(message);
}

LRESULT CAnimateCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!m_parts)
        return ControlWnd::DefWindowProc(message, wParam, lParam);
    return Messages::Message{*this, *m_parts, message, wParam, lParam}.Run(Messages::Find(message));
}

BOOL CAnimateCtrl::Open(UINT nID)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_OPEN, 0, static_cast<LPARAM>(nID)));
}

BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_PLAY, static_cast<WPARAM>(nRep),
                                           MAKELONG(static_cast<WORD>(nFrom), static_cast<WORD>(nTo))));
}

BOOL CAnimateCtrl::Stop()
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_STOP, 0, 0));
}

BOOL CAnimateCtrl::Close()
{
    return Open(0);
}

BOOL CAnimateCtrl::IsPlaying() const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, ACM_ISPLAYING, 0, 0));
}

namespace {

// The comma expression runs the registration while statics are initialized and leaves a bool to
// hold the result.
[[maybe_unused]] const bool s_registered =
    (RegisterControlClass("SysAnimate32", &MakeTemplateControl<CAnimateCtrl>), true);

} // namespace
