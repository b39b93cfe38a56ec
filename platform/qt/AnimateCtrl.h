// The animation control: plays the frames of one of the module's pictures (BitmapResource.h), a strip
// of square frames side by side, each as wide as the strip is high. There are no video clips here. The
// first frame shows once the strip is open; Play steps through a range of frames at a fixed pace,
// as often as asked or without end, and Stop keeps the frame it reached.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles.
constexpr DWORD ACS_CENTER = 0x0001;
constexpr DWORD ACS_TRANSPARENT = 0x0002;
constexpr DWORD ACS_AUTOPLAY = 0x0004;
constexpr DWORD ACS_TIMER = 0x0008;

// Messages.
constexpr UINT ACM_OPEN = WM_USER + 100;
constexpr UINT ACM_PLAY = WM_USER + 101;
constexpr UINT ACM_STOP = WM_USER + 102;
constexpr UINT ACM_ISPLAYING = WM_USER + 104;

// Notifications (WM_COMMAND to the parent).
constexpr UINT ACN_START = 1;
constexpr UINT ACN_STOP = 2;

namespace vell {
struct AnimateParts;
}

class CAnimateCtrl : public vell::ControlWnd {
public:
    CAnimateCtrl();
    ~CAnimateCtrl() override;

    using vell::ControlWnd::Create;

    // Opens the strip of picture `nID` (a previous one closes); FALSE, and nothing open, when the
    // module has no such picture. With ACS_AUTOPLAY it plays at once, without end.
    BOOL Open(UINT nID);
    // From frame nFrom to nTo (0xFFFF: the last frame), nRep times (-1: without end); FALSE when
    // nothing is open or the range lies outside the strip.
    BOOL Play(UINT nFrom, UINT nTo, UINT nRep);
    BOOL Stop();
    // Stops and shows nothing any more.
    BOOL Close();
    BOOL IsPlaying() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    struct Messages;

    BOOL OpenStrip(UINT id);
    BOOL StartPlaying(int from, int to, int repeat);
    BOOL StopPlaying();
    void NextFrame();
    void ShowFrame(int frame);

    std::unique_ptr<vell::AnimateParts> m_parts;
};
