/*
 * Exposes one box region and the region collection to automation. A region is held as a first
 * corner (the object's position) and a second corner (m_x2, m_y2, m_z2); Move, Position and Add
 * all work on both. Style writes are range-checked, while the other properties go through
 * ReadField and WriteField. Each accessor is a no-op or returns false when no region is wrapped.
 * Add registers the new region with the object manager first, then sets its corners, selection and
 * info window, and finishes placement last.
 */
#include "trivista/CoRegion.h"

namespace trivista {

IMPLEMENT_DYNCREATE(CoRegion, CObject)
IMPLEMENT_DYNCREATE(CoRegions, CObject)

short CoRegion::GetStyle()
{
    return ReadField<short>(&CGD_Region::m_nStyle);
}

void CoRegion::SetStyle(short style)
{
    if (!m_pObject)
        return;
    // Only styles 0 to 3 are stored, so 5 or -1 keeps the old style. NotifyChanged still runs
    // either way.
    if (style >= 0 && style <= 3)
        m_pObject->m_nStyle = style;
    NotifyChanged();
}

short CoRegion::GetSpacing()
{
    return ReadField<short>(&CGD_Region::m_nSpacing);
}

void CoRegion::SetSpacing(short spacing)
{
    WriteField(&CGD_Region::m_nSpacing, spacing);
}

bool CoRegion::GetEnableEvent()
{
    return ReadField<bool>(&CGD_Region::m_bEventEnabled);
}

void CoRegion::SetEnableEvent(bool on)
{
    WriteField(&CGD_Region::m_bEventEnabled, on);
}

bool CoRegion::Move(double x1, double y1, double z1, double x2, double y2, double z2)
{
    if (!m_pObject)
        return false;
    m_pObject->SetPosition(x1, y1, z1);
    // Both corners are set before NotifyChanged runs once for the whole move.
    SetRegionSecondCorner(m_pObject, x2, y2, z2);
    NotifyChanged();
    return true;
}

bool CoRegion::Position(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2)
{
    // Without a region the out-parameters are left unwritten and false is returned, so callers
    // must not read them in that case.
    if (!m_pObject)
        return false;
    *x1 = m_pObject->GetX();
    *y1 = m_pObject->GetY();
    *z1 = m_pObject->GetZ();
    *x2 = m_pObject->m_x2;
    *y2 = m_pObject->m_y2;
    *z2 = m_pObject->m_z2;
    return true;
}

const vell::DispatchTable& CoRegion::GetDispatchTable()
{
    static const vell::DispatchTable table{
        vell::DispProperty<CoRegion, &CoRegion::GetColor, &CoRegion::SetColor>("Color", kDispidColor),
        vell::DispProperty<CoRegion, &CoRegion::GetStyle, &CoRegion::SetStyle>("Style", kDispidStyle),
        vell::DispProperty<CoRegion, &CoRegion::GetSpacing, &CoRegion::SetSpacing>("Spacing", kDispidSpacing),
        vell::DispProperty<CoRegion, &CoRegion::GetSelected, &CoRegion::SetSelected>("Selected", kDispidSelected),
        vell::DispProperty<CoRegion, &CoRegion::GetEnableEvent, &CoRegion::SetEnableEvent>("EnableEvent",
                                                                                           kDispidEnableEvent),
        vell::DispMethod<CoRegion, &CoRegion::Move>("Move", kDispidMove),
        vell::DispMethod<CoRegion, &CoRegion::Properties>("Properties", kDispidProperties),
        vell::DispMethod<CoRegion, &CoRegion::Position>("Position", kDispidPosition),
    };
    return table;
}

IDispatch* CoRegions::Add(double x1, double y1, double z1, double x2, double y2, double z2)
{
    CGD_ObjectManager* manager = Manager();
    if (!manager)
        return nullptr;
    auto* region = new CGD_Region(0);
    // The region is registered before its corners are set, unlike labels, which are placed before
    // AddObject. The IDispatch from AddObject is kept and returned after setup.
    IDispatch* added = manager->AddObject(region, TRUE);
    region->SetPosition(x1, y1, z1);
    SetRegionSecondCorner(region, x2, y2, z2);
    region->SetSelected(FALSE);
    // The host returns null while the info window's window does not exist, and that null is passed
    // on as is.
    region->SetInfoWindow(m_pHost->GetInfoWindow());
    region->FinishPlacement();
    return added;
}

const vell::DispatchTable& CoRegions::GetDispatchTable()
{
    static const vell::DispatchTable table{
        VELL_COLLECTION_DISPATCH_ENTRIES(CoRegions),
        vell::DispMethod<CoRegions, &CoRegions::Add>("Add", kDispidCollectionAdd),
    };
    return table;
}

} // namespace trivista
