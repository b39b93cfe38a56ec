/*
 * Exposes one scene marker and the marker collection to automation through the CGD_Marker wrapped
 * in m_pObject. The dispatch tables bind names to the header's DISPIDs. The caption travels as a
 * VARIANT: reading it yields VT_EMPTY when no marker is wrapped, and writing converts the value to
 * text first. Add creates a marker with lines on, the next marker letter and the host's info
 * window. It registers the marker with the object manager and finishes its placement only after
 * that.
 */
#include "trivista/CoMarker.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

namespace trivista {

IMPLEMENT_DYNCREATE(CoMarker, CObject)
IMPLEMENT_DYNCREATE(CoMarkers, CObject)

VARIANT CoMarker::GetCaption()
{
    VARIANT caption;
    // The VARIANT starts as VT_EMPTY, and that is what the caller receives when no marker is
    // wrapped.
    VariantInit(&caption);
    if (m_pObject)
        vell::ToVariant(m_pObject->GetName(), &caption);
    return caption;
}

void CoMarker::SetCaption(VARIANT caption)
{
    if (!m_pObject)
        return;
    VARIANT text;
    VariantInit(&text);
    // Any variant that converts to a string is accepted; the number 5, for example, becomes the
    // caption "5". A value that does not convert raises DISP_E_TYPEMISMATCH and leaves the name
    // unchanged.
    if (FAILED(VariantChangeType(&text, &caption, 0, VT_BSTR)))
        throw vell::DispatchException{DISP_E_TYPEMISMATCH, "The caption must be text.", "Marker"};
    m_pObject->SetName(vell::StringFromBstr(text.bstrVal));
    // Frees the BSTR that VariantChangeType allocated into text.
    VariantClear(&text);
    NotifyChanged();
}

bool CoMarker::GetDrawLines()
{
    return ReadField<bool>(&CGD_Marker::m_bDrawLines);
}

void CoMarker::SetDrawLines(bool on)
{
    WriteField(&CGD_Marker::m_bDrawLines, on);
}

const vell::DispatchTable& CoMarker::GetDispatchTable()
{
    static const vell::DispatchTable table{
        vell::DispProperty<CoMarker, &CoMarker::GetColor, &CoMarker::SetColor>("Color", kDispidColor),
        vell::DispProperty<CoMarker, &CoMarker::GetCaption, &CoMarker::SetCaption>("Caption", kDispidCaption,
                                                                                   VT_VARIANT),
        vell::DispProperty<CoMarker, &CoMarker::GetDrawLines, &CoMarker::SetDrawLines>("DrawLines", kDispidDrawLines),
        vell::DispProperty<CoMarker, &CoMarker::GetSelected, &CoMarker::SetSelected>("Selected", kDispidSelected),
        vell::DispMethod<CoMarker, &CoMarker::Move>("Move", kDispidMove),
        vell::DispMethod<CoMarker, &CoMarker::Properties>("Properties", kDispidProperties),
        vell::DispMethod<CoMarker, &CoMarker::Position>("Position", kDispidPosition),
    };
    return table;
}

IDispatch* CoMarkers::Add(double x, double y, double z)
{
    CGD_ObjectManager* manager = Manager();
    if (!manager)
        return nullptr;
    auto* marker = new CGD_Marker;
    marker->SetPosition(x, y, z);
    marker->SetSelected(FALSE);
    // New markers start with their lines drawn; the DrawLines property can turn them off.
    marker->m_bDrawLines = TRUE;
    marker->SetLetter(NextMarkerLetter());
    marker->SetInfoWindow(m_pHost->GetInfoWindow());
    // The marker is registered before FinishPlacement runs, and the IDispatch kept here is the one
    // returned.
    IDispatch* added = manager->AddObject(marker, TRUE);
    marker->FinishPlacement();
    return added;
}

const vell::DispatchTable& CoMarkers::GetDispatchTable()
{
    static const vell::DispatchTable table{
        VELL_COLLECTION_DISPATCH_ENTRIES(CoMarkers),
        vell::DispMethod<CoMarkers, &CoMarkers::Add>("Add", kDispidCollectionAdd),
    };
    return table;
}

} // namespace trivista
