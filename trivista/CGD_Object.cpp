#include "trivista/CGD_Object.h"

CGD_Object::~CGD_Object()
{
    if (m_pVellDraw2D)
        m_pVellDraw2D->Release();
    if (m_pVellDraw3D)
        m_pVellDraw3D->Release();
}

void CGD_Object::Serialize(CArchive&) {}

void CGD_Object::SetPosition(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
}

void CGD_Object::SetEngine(IVellDraw* draw, const RECT* plotRect, IGraphHost* host)
{
    m_pVellDraw = draw;
    m_pPlotRect = plotRect;
    m_pHost = host;
    if (!draw)
        return;
    if (m_pVellDraw2D) {
        m_pVellDraw2D->Release();
        m_pVellDraw2D = nullptr;
    }
    if (m_pVellDraw3D) {
        m_pVellDraw3D->Release();
        m_pVellDraw3D = nullptr;
    }
    if (FAILED(draw->GetVellDraw2D(&m_pVellDraw2D)))
        m_pVellDraw2D = nullptr;
    if (FAILED(draw->GetVellDraw3D(&m_pVellDraw3D)))
        m_pVellDraw3D = nullptr;
}
