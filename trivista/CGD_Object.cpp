/*
 * Holds the state every scene object shares and binds it to the engine. SetEngine keeps fresh
 * references to the engine's 2D and 3D sides and drops the old ones, and the destructor releases
 * those. RemoveInfoSection takes the object's section out of the info window.
 */
#include "trivista/CGD_Object.h"
#include "trivista/ColourBarScale.h"

#include "trivista/CUIW_InfoWnd.h"
#include "trivista/IGraphHost.h"

#include <climits>
#include <cmath>

namespace trivista {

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
    // The sides held from an earlier engine are released before the new ones are asked for, so
    // rebinding drops the old references instead of keeping them.
    if (m_pVellDraw2D) {
        m_pVellDraw2D->Release();
        m_pVellDraw2D = nullptr;
    }
    if (m_pVellDraw3D) {
        m_pVellDraw3D->Release();
        m_pVellDraw3D = nullptr;
    }
    // A failed query sets the pointer back to null, so the destructor and the next SetEngine
    // release only references the engine handed out.
    if (FAILED(draw->GetVellDraw2D(&m_pVellDraw2D)))
        m_pVellDraw2D = nullptr;
    if (FAILED(draw->GetVellDraw3D(&m_pVellDraw3D)))
        m_pVellDraw3D = nullptr;
}

void CGD_Object::RemoveInfoSection()
{
    if (HasInfoSection())
        m_pInfoWnd->RemoveSection(m_InfoSection);
    // Cleared even when no section stood, so HasInfoSection answers false until a subclass adds a
    // section again.
    m_bSectionAdded = FALSE;
}

BOOL CGD_Object::ColourBarRow(double z, int* row) const
{
    if (!m_pHost || !m_pPlotRect)
        return FALSE;
    tagVertex low{};
    tagVertex high{};
    m_pHost->GetDataRange(&low, &high);
    // The bar spans the host's data range in z, from low.z to high.z.
    const std::optional<int> at = trivista::ColourBarRow(*m_pPlotRect, low.z, high.z, z);
    if (!at)
        return FALSE;
    *row = *at;
    return TRUE;
}

} // namespace trivista
