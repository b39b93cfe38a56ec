// A frame animation drawn in a window: a rectangle that grows or shrinks from one rectangle toward
// another (Look inside and Close subsystem). It runs synchronously and leaves the window as it was.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"

class CDC;
class CWnd;

class CGD_Animation : public CObject {
public:
    CGD_Animation() = default;

    void SetDelay(int milliseconds) { m_nDelay = milliseconds; }
    void SetStepCount(int n) { m_nSteps = n; }
    int GetStepCount() const { return m_nSteps; }
    void SetWindow(CWnd* window) { m_pWnd = window; }
    CWnd* GetWindow() const { return m_pWnd; }

    // For each step: NextFrame, DrawFrame, the delay, FinishFrame.
    void Run();
    // A new device context of the window's client area, which the caller deletes; null without a
    // window.
    CDC* GetWindowDC();

    virtual void NextFrame() = 0;
    virtual void DrawFrame() = 0;
    virtual void FinishFrame() = 0;

protected:
    int m_nStep = 0;
    int m_nDelay = 0;
    int m_nSteps = 0;
    CWnd* m_pWnd = nullptr;
};

class CGD_RectAnimation : public CGD_Animation {
public:
    CGD_RectAnimation() = default;

    void Init(CRect from, CRect to, int nSteps, int msDelay);

    void NextFrame() override;
    void DrawFrame() override;
    void FinishFrame() override;

    const CRect& GetCurrentRect() const { return m_rcCurrent; }
    const CRect& GetPreviousRect() const { return m_rcPrevious; }
    int GetCurrentStep() const { return m_nStep; }
    void SetCurrentStep(int step) { m_nStep = step; }

private:
    double m_dWidthStep = 0;
    double m_dHeightStep = 0;
    double m_dCenterXStep = 0;
    double m_dCenterYStep = 0;
    CRect m_rcStart;
    CRect m_rcPrevious;
    CRect m_rcCurrent;
    CRect m_rcEnd;
};
