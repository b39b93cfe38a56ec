/*
 * Runs a frame animation synchronously on a window's client area; the rectangle version moves and
 * resizes an inverted drag frame from a start rectangle toward an end one. Init precomputes
 * per-step increments, Run calls NextFrame, DrawFrame and FinishFrame for each value of the shared
 * m_nStep, and each drawing call opens and frees its own device context.
 */
#include "app/CGD_Animation.h"

#include "platform/qt/PaintDC.h"
#include "platform/qt/Wnd.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr CSize kFrameEdge(2, 2);

} // namespace

void CGD_Animation::Run()
{
    // A step count of zero or below draws nothing.
    for (m_nStep = 0; m_nStep < m_nSteps; ++m_nStep) {
        NextFrame();
        DrawFrame();
        // The animation is the user's feedback itself: it blocks the user-interface thread on purpose.
        if (m_nDelay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_nDelay));
        FinishFrame();
    }
}

CDC* CGD_Animation::GetWindowDC()
{
    if (m_pWnd == nullptr || m_pWnd->GetSafeHwnd() == nullptr)
        return nullptr;
    return new CClientDC(m_pWnd);
}

void CGD_RectAnimation::Init(CRect from, CRect to, int nSteps, int msDelay)
{
    m_rcStart = from;
    m_rcEnd = to;
    m_rcPrevious = CRect();
    m_rcCurrent = CRect();
    m_nStep = 0;
    SetStepCount(nSteps);
    SetDelay(msDelay);
    if (nSteps <= 0) {
        m_dWidthStep = m_dHeightStep = m_dCenterXStep = m_dCenterYStep = 0;
        return;
    }
    const double n = nSteps;
    m_dWidthStep = (to.Width() - from.Width()) / n;
    m_dHeightStep = (to.Height() - from.Height()) / n;
    // Centres use integer division first: left 0 and right 101 give centre 50.
    m_dCenterXStep = ((to.left + to.right) / 2 - (from.left + from.right) / 2) / n;
    m_dCenterYStep = ((to.top + to.bottom) / 2 - (from.top + from.bottom) / 2) / n;
}

void CGD_RectAnimation::NextFrame()
{
    // Steps run from 0 to nSteps-1, so the last frame stops one increment short of the end: width
    // 100 to 200 in 4 steps gives 25 per step and a last width of 175.
    const double width = m_rcStart.Width() + m_nStep * m_dWidthStep;
    const double height = m_rcStart.Height() + m_nStep * m_dHeightStep;
    const int halfWidth = static_cast<int>(width) / 2;
    const int halfHeight = static_cast<int>(height) / 2;
    const int centerX = (m_rcStart.left + m_rcStart.right) / 2 + static_cast<int>(m_nStep * m_dCenterXStep);
    const int centerY = (m_rcStart.top + m_rcStart.bottom) / 2 + static_cast<int>(m_nStep * m_dCenterYStep);
    m_rcPrevious = m_rcCurrent;
    m_rcCurrent = CRect(centerX - halfWidth, centerY - halfHeight, centerX + halfWidth, centerY + halfHeight);
}

void CGD_RectAnimation::DrawFrame()
{
    std::unique_ptr<CDC> dc(GetWindowDC());
    if (!dc)
        return;
    // At step 0 there is no earlier frame to erase; after that, the previous frame is erased as
    // the new one is drawn.
    dc->DrawDragRect(&m_rcCurrent, kFrameEdge, m_nStep == 0 ? nullptr : &m_rcPrevious, kFrameEdge);
}

void CGD_RectAnimation::FinishFrame()
{
    if (m_nStep != m_nSteps - 1)
        return;
    std::unique_ptr<CDC> dc(GetWindowDC());
    if (!dc)
        return;
    // Drawn once more with no previous rectangle, the last frame is inverted away.
    dc->DrawDragRect(&m_rcCurrent, kFrameEdge, nullptr, kFrameEdge);
}
