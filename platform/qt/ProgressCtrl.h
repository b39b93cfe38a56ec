// The progress bar: a position inside a range, shown as a filled share of the bar. The program drives
// it with PBM_ messages (the member functions send them); it tells nobody anything.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles. Qt draws every bar as one smooth fill; PBS_SMOOTH is kept for GetStyle.
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

// Messages.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;

// The range PBM_GETRANGE fills in.
struct PBRANGE {
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

namespace vell {
struct ProgressParts;
}

class CProgressCtrl : public vell::ControlWnd {
public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    using vell::ControlWnd::Create;

    // The range starts as 0 to 100, the step as 10; the position stays inside the range.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // Each answers the previous position.
    int SetPos(int nPos);
    int GetPos() const;
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    // Advances by the step; past the upper end it starts again from the lower end.
    int StepIt();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    struct Messages;

    // Moves to the position (kept inside the range) and answers the previous one.
    int MoveTo(long long pos);
    void Show();

    std::unique_ptr<vell::ProgressParts> m_parts;
};
