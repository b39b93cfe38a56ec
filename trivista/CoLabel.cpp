/*
 * Exposes one scene label and the label collection to automation. Each property reads or writes a
 * field of the wrapped CGD_Label held in m_pObject, and each accessor does nothing or returns a
 * default when no label is wrapped. The dispatch tables bind the property and method names to the
 * DISPIDs declared in the header. Add builds a new label whose text point starts at its position,
 * then hands it to the object manager and returns the manager's result.
 */
#include "trivista/CoLabel.h"

namespace trivista {

IMPLEMENT_DYNCREATE(CoLabel, CObject)
IMPLEMENT_DYNCREATE(CoLabels, CObject)

void CoLabel::SetSelected(bool selected)
{
    // The label is compared as nonzero, so any nonzero m_bSelected counts as selected. For
    // example, m_bSelected 1 with selected true returns here, and neither the call nor the redraw
    // happens.
    if (!m_pObject || (m_pObject->m_bSelected != 0) == selected)
        return;
    m_pObject->SetSelected(selected);
    // This setter draws the label directly and does not call NotifyChanged.
    m_pObject->Draw();
}

bool CoLabel::GetDrawLine()
{
    return ReadField<bool>(&CGD_Label::m_bDrawLine);
}

void CoLabel::SetDrawLine(bool on)
{
    ChangeField(&CGD_Label::m_bDrawLine, on);
}

bool CoLabel::GetAppendCoordinates()
{
    return ReadField<bool>(&CGD_Label::m_bAppendCoords);
}

void CoLabel::SetAppendCoordinates(bool on)
{
    ChangeField(&CGD_Label::m_bAppendCoords, on);
}

short CoLabel::GetStyle()
{
    return ReadField<short>(&CGD_Label::m_nStyle);
}

void CoLabel::SetStyle(short style)
{
    ChangeField(&CGD_Label::m_nStyle, style);
}

CString CoLabel::GetCaption()
{
    // With no label the caption is an empty CString, not an error.
    return m_pObject ? m_pObject->GetName() : CString();
}

void CoLabel::SetCaption(CString caption)
{
    if (!m_pObject)
        return;
    m_pObject->SetName(caption);
    NotifyChanged();
}

bool CoLabel::MoveText(double x, double y, double z)
{
    if (!m_pObject)
        return false;
    // Only the text point changes here; the label's own position is left as it was.
    m_pObject->m_TextX = x;
    m_pObject->m_TextY = y;
    m_pObject->m_TextZ = z;
    NotifyChanged();
    return true;
}

const vell::DispatchTable& CoLabel::GetDispatchTable()
{
    // This is a function-local static, built on the first call and then shared by every CoLabel.
    static const vell::DispatchTable table{
        vell::DispProperty<CoLabel, &CoLabel::GetColor, &CoLabel::SetColor>("Color", kDispidColor),
        vell::DispProperty<CoLabel, &CoLabel::GetSelected, &CoLabel::SetSelected>("Selected", kDispidSelected),
        vell::DispProperty<CoLabel, &CoLabel::GetDrawLine, &CoLabel::SetDrawLine>("DrawLine", kDispidDrawLine),
        vell::DispProperty<CoLabel, &CoLabel::GetAppendCoordinates, &CoLabel::SetAppendCoordinates>(
            "AppendCoordinates", kDispidAppendCoordinates),
        vell::DispProperty<CoLabel, &CoLabel::GetStyle, &CoLabel::SetStyle>("Style", kDispidStyle),
        vell::DispProperty<CoLabel, &CoLabel::GetCaption, &CoLabel::SetCaption>("Caption", kDispidCaption),
        vell::DispMethod<CoLabel, &CoLabel::Move>("Move", kDispidMove),
        vell::DispMethod<CoLabel, &CoLabel::MoveText>("MoveText", kDispidMoveText),
        vell::DispMethod<CoLabel, &CoLabel::Properties>("Properties", kDispidProperties),
        vell::DispMethod<CoLabel, &CoLabel::Position>("Position", kDispidPosition),
    };
    return table;
}

IDispatch* CoLabels::Add(CString caption, double x, double y, double z)
{
    CGD_ObjectManager* manager = Manager();
    // Without an object manager nothing is created, and the caller gets a null IDispatch.
    if (!manager)
        return nullptr;
    auto* label = new CGD_Label;
    label->SetPosition(x, y, z);
    // The text point starts at the label's position: Add(caption, 1, 2, 3) puts both at (1, 2, 3),
    // and MoveText can separate them later.
    label->m_TextX = x;
    label->m_TextY = y;
    label->m_TextZ = z;
    label->SetSelected(FALSE);
    label->SetName(caption);
    // Placement is finished before the manager receives the label. CoMarkers::Add and
    // CoRegions::Add call AddObject first.
    label->FinishPlacement();
    return manager->AddObject(label, TRUE);
}

const vell::DispatchTable& CoLabels::GetDispatchTable()
{
    static const vell::DispatchTable table{
        VELL_COLLECTION_DISPATCH_ENTRIES(CoLabels),
        vell::DispMethod<CoLabels, &CoLabels::Add>("Add", kDispidCollectionAdd),
    };
    return table;
}

} // namespace trivista
