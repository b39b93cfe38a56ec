// The slider (track bar): a thumb on a range of integer positions. The program drives it with TBM_
// messages (the member functions send them). What the user does reaches the parent as WM_HSCROLL (or
// WM_VSCROLL for TBS_VERT) with a TB_ code, the position for the thumb codes and the slider's handle
// in lParam; the slider has taken the new position by then. The program's own changes send nothing.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles.
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;

// Messages.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;

// Scroll codes of WM_HSCROLL/WM_VSCROLL from a slider.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

namespace vell {
struct SliderParts;
}

class CSliderCtrl : public vell::ControlWnd {
public:
    CSliderCtrl();
    ~CSliderCtrl() override;

    using vell::ControlWnd::Create;

    // The range starts as 0 to 100; the position is kept inside it.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void GetRange(int& nMin, int& nMax) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetPos() const;
    // Outside the range the position goes to the nearer end.
    void SetPos(int nPos);
    // Ticks every nFreq positions with TBS_AUTOTICKS (the first and last position have theirs always).
    void SetTicFreq(int nFreq);
    // The step of page keys and clicks beside the thumb (20 at first); the previous one.
    int SetPageSize(int nSize);
    int GetPageSize() const;
    // The step of the arrow keys (1 at first); the previous one.
    int SetLineSize(int nSize);
    int GetLineSize() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    struct Messages;

    void ApplyRange(int minimum, int maximum);
    void UpdateTicks();

    std::unique_ptr<vell::SliderParts> m_parts;
};
