/*
 * Implements the design component. It owns four child managers (ports, graphs, parameters and
 * results) and a map of PARAMETER records for the parameters a user added. The system manager, the
 * iteration count and the current iteration are passed down to all four managers, and the parent
 * ID to all four on SetParentID. Each user-defined parameter is bound to a field of a record kept
 * under the parameter's index number, so copying, storing and loading must keep the record map and
 * the parameter manager in step: records are read first, then parameters, then the two are bound.
 * Drawing builds the body from the rectangle and port boxes, a label line below it and one line
 * per displayed parameter, and records the area drawn. Icons are copied from a process-wide cache
 * of mask/image bitmaps. Add methods notify the system manager after listing a child; remove
 * methods notify it before deleting one.
 */
#include "framework/CDS_Component.h"

#include "framework/CDS_ComponentGraph.h"
#include "framework/CDS_InputPort.h"
#include "framework/CDS_Link.h"
#include "framework/CDS_OutputPort.h"
#include "framework/CDS_Parameter.h"
#include "framework/CDS_PortFanout.h"
#include "framework/CDS_Result.h"
#include "framework/CDS_StringList.h"
#include "framework/CDS_MetaFile.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/IComponentProperties.h"
#include "framework/IInputPort.h"
#include "framework/IOutputPort.h"
#include "framework/IParameter.h"
#include "framework/IPort.h"
#include "framework/IResult.h"
#include "framework/ISystemManager.h"
#include "framework/ObjectID.h"
#include "framework/TruncateToInt_p.h"
#include "platform/base/CArchive.h"
#include "platform/base/TextEncoding.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <memory>
#include <vector>

// Registers runtime class information with CDS_LayoutObject as the base, so runtime class checks
// treat a component as a layout object.
IMPLEMENT_DYNAMIC(CDS_Component, CDS_LayoutObject)

namespace {

// The label block sits this far below the component and reaches this far to the right.
constexpr LONG LABEL_LINE_HEIGHT = 15;
constexpr LONG LABEL_WIDTH = 500;
// Extra drop of the label block when ports sit on the bottom side, below their boxes.
constexpr LONG LABEL_BOTTOM_PORT_DROP = 9;
// Each displayed parameter's line sits this far below the one before.
constexpr LONG LABEL_PARAMETER_STEP = 10;
// Names and parameter lines are cut to this many characters before drawing. WithParameterLines
// also uses this count times LABEL_LINE_HEIGHT as the least width of the parameter lines (100 × 15
// = 1500).
constexpr int LABEL_MAX_CHARACTERS = 100;
// What GetDrawnRect adds on every side.
constexpr LONG DRAWN_RECT_MARGIN = 4;
constexpr COLORREF LABEL_TEXT_COLOR = RGB(0, 50, 40);
// Fills the component's rectangle, and is set as the text background before the label and
// parameter lines are drawn.
constexpr COLORREF COMPONENT_BACKGROUND = RGB(255, 255, 255);
// The picture keeps this margin inside the component's rectangle.
constexpr LONG PICTURE_MARGIN = 5;
// Pictures are stretched over their rectangle.
constexpr int PICTURE_ALIGN_MODE = 0;

// Calls visit for each child of the port list that answers IPort through vell::QueryBorrowed, in
// list order. Other children are skipped. The walk stops as soon as visit returns false, which the
// finders below use to keep the first match.
template <typename Visit>
void ForEachPort(CDS_PortMgr& ports, Visit visit)
{
    // The head/next walk is reached through the manager's IExtObjectMgr view.
    IExtObjectMgr& list = ports;
    for (POSITION position = list.GetHeadPosition(); position;) {
        // GetNext moves position on to the following child before the port is visited.
        if (IPort* port = vell::QueryBorrowed<IPort>(list.GetNext(position), IID_IPort))
            if (!visit(port))
                return;
    }
}

// Empties every output port's signal lists, of every iteration.
void ClearOutputPorts(CDS_PortMgr& ports)
{
    // Input ports answer no IOutputPort and are left as they are.
    ForEachPort(ports, [](IPort* port) {
        if (IOutputPort* output = vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort))
            output->ClearSignals();
        // Returning true keeps the walk going over every port.
        return true;
    });
}

// Returns a copy with left <= right and top <= bottom, so a flipped rectangle still unions and
// hit-tests correctly; for example (10,0,0,5) becomes (0,0,10,5).
CRect NormalizedRect(const RECT& rect)
{
    CRect normalized(rect);
    normalized.NormalizeRect();
    return normalized;
}

// When one side is empty, the other is returned unchanged, so an empty starting value never pulls
// the result toward the origin. For example, Union(empty, (5,5,10,10)) gives (5,5,10,10); with
// both empty, b is returned.
CRect Union(const CRect& a, const CRect& b)
{
    if (a.IsRectEmpty())
        return b;
    if (b.IsRectEmpty())
        return a;
    CRect both;
    both.UnionRect(&a, &b);
    return both;
}

// Where the name goes: a line below the component, dropped further below bottom ports; the
// displayed parameters follow it a step each.
CRect LabelTextRect(const CRect& rect, bool portOnBottom)
{
    CRect text = rect;
    // For rect (0,0,40,30) without bottom ports, the offset is 15 and gives (0,15,40,45). With a
    // bottom port the offset is 24 and gives (0,24,40,54).
    text.OffsetRect(0, LABEL_LINE_HEIGHT + (portOnBottom ? LABEL_BOTTOM_PORT_DROP : 0));
    // Normalizing after the offset orders a flipped rectangle first, so the width below is always
    // added to the right-hand edge.
    text.NormalizeRect();
    text.left += 1;
    text.top += 1;
    // The first example ends as (1,16,540,44). The line is as tall as the component, and Draw's
    // DT_BOTTOM puts the text at its lower edge.
    text.right += LABEL_WIDTH;
    text.bottom -= 1;
    return text;
}

} // namespace

CDS_Component::CDS_Component()
{
    // The hash table size has to be set before any record is stored in the map, which is why this
    // comes first.
    m_ParameterRecords.InitHashTable(17);
    SetState(CALC_STATE_IDLE);
    m_PortMgr.ResetNumbering();
    // Owners are set before any port or automation call can need them; the port list reports this
    // component as the ports' owner.
    m_PortMgr.SetOwner(static_cast<IExtObject*>(this));
    m_Automation.SetOwner(static_cast<IComponent*>(this));
    SetFileFilter(COMPONENT_ALL_FILES_FILTER);
    SetFileExtension("");
    SetLabel("");
    SetLabelFlag(0);
    SetCalcFlag(1);
    // Inside the constructor this runs CDS_Component::SetSystemManager, so each child manager also
    // starts without a system manager.
    SetSystemManager(nullptr);
    SetCost(0.0);
}

CDS_Component::~CDS_Component()
{
    // The managers' children are deleted first and the records last, after the parameters bound to
    // record fields are gone.
    m_PortMgr.DeleteAll();
    m_GraphMgr.DeleteAll();
    static_cast<IParameterMgr&>(m_ParameterMgr).DeleteAll(0);
    m_ResultMgr.DeleteAll();
    DeleteParameterRecords();
}

// The map owns its records: each one is deleted before the map is emptied.
void CDS_Component::DeleteParameterRecords()
{
    for (POSITION position = m_ParameterRecords.GetStartPosition(); position;) {
        DWORD key = 0;
        PARAMETER* record = nullptr;
        m_ParameterRecords.GetNextAssoc(position, key, record);
        delete record;
    }
    m_ParameterRecords.RemoveAll();
}

// Keys are parameter index numbers. Returns null when no record is kept under the key.
PARAMETER* CDS_Component::FindParameterRecord(DWORD key) const
{
    PARAMETER* record = nullptr;
    return m_ParameterRecords.Lookup(key, record) ? record : nullptr;
}

// TRUE only when the parameter is a child of this component's parameter manager and a record
// exists under its number. A parameter of another component that happens to share a number fails
// the Find check.
BOOL CDS_Component::IsUserDefinedParameter(IParameter* parameter)
{
    auto* object = vell::QueryBorrowed<IExtObject>(parameter, IID_IExtObject);
    if (object == nullptr || m_ParameterMgr.Find(object) == nullptr)
        return FALSE;
    return FindParameterRecord(static_cast<DWORD>(object->GetNumber())) != nullptr;
}

// Points the parameter's value at the record field matching its type. An unknown type leaves the
// parameter unbound.
void CDS_Component::BindToRecord(IParameter* parameter, PARAMETER& record)
{
    switch (parameter->GetType()) {
    case PARAMETER_TYPE_BOOLEAN:
        parameter->BindBoolean(&record.m_bValue);
        return;
    case PARAMETER_TYPE_FLOAT:
        parameter->BindFloat(&record.m_dValue);
        return;
    case PARAMETER_TYPE_INTEGER:
        parameter->BindInteger(reinterpret_cast<int*>(&record.m_nValue));
        return;
    case PARAMETER_TYPE_STRING:
        parameter->BindString(&record.m_strValue);
        return;
    case PARAMETER_TYPE_CHOICE:
        // A user never adds a choice parameter, so no record has one.
        return;
    }
}

CDS_Component& CDS_Component::CopyFrom(CDS_Component& other)
{
    // The base part is copied first. The owner lines that follow then point the copied managers at
    // this component rather than at other.
    CDS_LayoutObject::operator=(other);
    m_pProperties = other.m_pProperties;
    m_pSignalLibraryMgr = other.m_pSignalLibraryMgr;
    m_strLibraryName = other.m_strLibraryName;
    m_strComponentName = other.m_strComponentName;
    m_PortMgr.SetOwner(static_cast<IExtObject*>(this));
    m_GraphMgr.SetOwner(static_cast<IComponent*>(this));
    // Ports are copied after the owner is set, so the copies belong to this component.
    m_PortMgr.CopyFrom(other.m_PortMgr);

    IExtObjectMgr& otherParameters = other.m_ParameterMgr;
    IParameterMgr& parameters = m_ParameterMgr;
    // Rebuilds each user-defined parameter of other. The record is copied, a parameter of the same
    // type is added and bound to the copy, and the copy is stored under the new parameter's index.
    // Parameters of other without a record are skipped by this loop.
    for (POSITION position = otherParameters.GetHeadPosition(); position;) {
        IExtObject* source = otherParameters.GetNext(position);
        const PARAMETER* saved = other.FindParameterRecord(static_cast<DWORD>(source->GetNumber()));
        if (!saved)
            continue;
        // The unique_ptr frees the copy whenever it is not stored, as in the choice case or on a
        // zero id.
        auto copy = std::make_unique<PARAMETER>(*saved);
        DWORD id = 0;
        switch (static_cast<EParameterType>(vell::QueryBorrowed<IParameter>(source, IID_IParameter)->GetType())) {
        case PARAMETER_TYPE_BOOLEAN:
            id = parameters.AddBooleanParameter(&copy->m_bValue, copy->m_strName);
            break;
        case PARAMETER_TYPE_FLOAT:
            id = parameters.AddFloatParameter(&copy->m_dValue, copy->m_strName, copy->m_strUnit, copy->m_dMin,
                                              copy->m_dMax);
            break;
        case PARAMETER_TYPE_INTEGER:
            // The record keeps integer limits as doubles; they are turned back to int by
            // vell::TruncateToInt for the integer parameter.
            id = parameters.AddIntegerParameter(reinterpret_cast<int*>(&copy->m_nValue), copy->m_strName,
                                                copy->m_strUnit, vell::TruncateToInt(copy->m_dMin),
                                                vell::TruncateToInt(copy->m_dMax));
            break;
        case PARAMETER_TYPE_STRING:
            id = parameters.AddStringParameter(&copy->m_strValue, copy->m_strName);
            break;
        case PARAMETER_TYPE_CHOICE:
            continue;
        }
        // A full manager took no parameter for the record.
        if (id != 0)
            StoreParameterRecord(id & OBJECT_ID_INDEX_MASK, copy.release());
    }
    m_ParameterMgr.CopyFrom(other.m_ParameterMgr);
    m_ResultMgr.CopyFrom(other.m_ResultMgr);
    m_pPicture = other.m_pPicture;

    IComponent& from = other;
    SetFileFilter(from.GetFileFilter());
    SetFileExtension(from.GetFileExtension());
    SetLabel(from.GetLabel());
    SetLabelFlag(from.GetLabelFlag());
    // The calc flag is read through the ICIDF view of other.
    SetCalcFlag(static_cast<ICIDF&>(other).GetCalcFlag());
    SetCost(from.GetCost());
    return *this;
}

void CDS_Component::Serialize(CArchive& ar)
{
    CDS_LayoutObject::Serialize(ar);
    // Storing and loading use one order: base, head, records, parameters, graphs, results, ports.
    // A change on one side must be mirrored on the other.
    if (ar.IsStoring()) {
        StoreRecordHead(ar);
        // The label is left out: stored projects have no room for it.
        StoreParameterRecords(ar);
        m_ParameterMgr.Serialize(ar);
        m_GraphMgr.Serialize(ar);
        m_ResultMgr.Serialize(ar);
        m_PortMgr.Serialize(ar);
        return;
    }

    LoadRecordHead(ar);
    // Records already held are freed before reading, so loading into a used component does not
    // keep stale ones.
    DeleteParameterRecords();
    LONG count = 0;
    ar >> count;
    // A negative count is rejected as a corrupt archive; a count of 0 reads no records.
    if (count < 0)
        throw new CArchiveException(CArchiveException::badIndex, nullptr,
                                    CorruptArchiveDetail(ar, CorruptCount("component parameter records", count)));
    ReadParameterRecords(ar, count);
    m_ParameterMgr.Serialize(ar);
    // Binding must follow both the record read and the parameter read, because it pairs each
    // parameter with the record kept under its number.
    BindLoadedParameters();
    m_GraphMgr.Serialize(ar);
    m_ResultMgr.Serialize(ar);
    m_PortMgr.Serialize(ar);
}

void CDS_Component::StoreRecordHead(CArchive& ar)
{
    // Writes GetVersion's string whatever version was loaded. LoadRecordHead reads these fields in
    // the same order.
    ar << GetVersion() << m_strLibraryName << static_cast<RECT>(m_rect) << m_strComponentName << m_strFileFilter
       << m_strFileExtension << m_nLabelFlag << m_nCalcFlag << m_dCost;
}

void CDS_Component::LoadRecordHead(CArchive& ar)
{
    CString version;
    RECT rect{};
    ar >> version >> m_strLibraryName >> rect >> m_strComponentName >> m_strFileFilter >> m_strFileExtension
        >> m_nLabelFlag >> m_nCalcFlag >> m_dCost;
    SetLoadedVersion(version);
    // The rectangle is read into a plain RECT and then assigned to m_rect.
    m_rect = rect;
}

void CDS_Component::StoreParameterRecords(CArchive& ar)
{
    // The count is written first, then a key/record pair per entry in map order.
    // ReadParameterRecords expects exactly this layout.
    ar << static_cast<LONG>(m_ParameterRecords.GetCount());
    for (POSITION position = m_ParameterRecords.GetStartPosition(); position;) {
        DWORD key = 0;
        PARAMETER* record = nullptr;
        m_ParameterRecords.GetNextAssoc(position, key, record);
        ar << key;
        record->Serialize(ar);
    }
}

void CDS_Component::ReadParameterRecords(CArchive& ar, LONG count)
{
    for (LONG i = 0; i < count; ++i) {
        DWORD key = 0;
        ar >> key;
        auto record = std::make_unique<PARAMETER>();
        record->Serialize(ar);
        // A key repeated in the archive replaces the earlier record, which StoreParameterRecord
        // deletes.
        StoreParameterRecord(key, record.release());
    }
}

void CDS_Component::BindLoadedParameters()
{
    IExtObjectMgr& parameters = m_ParameterMgr;
    for (POSITION position = parameters.GetHeadPosition(); position;) {
        IExtObject* child = parameters.GetNext(position);
        IParameter* parameter = vell::QueryBorrowed<IParameter>(child, IID_IParameter);
        PARAMETER* record = FindParameterRecord(static_cast<DWORD>(child->GetNumber()));
        // Parameters without a record and records without a parameter are both left as they are.
        if (parameter && record)
            BindToRecord(parameter, *record);
    }
}

HRESULT CDS_Component::QueryInterface(REFIID riid, void** ppvObject)
{
    // IComponent is tried first, then ICIDF; anything else goes to the layout object.
    if (const auto answer = vell::AnswerOwnInterface<IComponent>(this, riid, ppvObject, IID_IComponent, true))
        return *answer;
    if (const auto answer = vell::AnswerOwnInterface<ICIDF>(this, riid, ppvObject, IID_ICIDF, true))
        return *answer;
    return CDS_LayoutObject::QueryInterface(riid, ppvObject);
}

void CDS_Component::SetSystemManager(ISystemManager* systemManager)
{
    CExtObject::SetSystemManager(systemManager);
    static_cast<IExtObject&>(m_GraphMgr).SetSystemManager(systemManager);
    static_cast<IExtObject&>(m_ParameterMgr).SetSystemManager(systemManager);
    static_cast<IExtObject&>(m_ResultMgr).SetSystemManager(systemManager);
    static_cast<IExtObject&>(m_PortMgr).SetSystemManager(systemManager);
}

// The component's own count is set first, then each child manager gets the same count.
void CDS_Component::SetIterationCount(int count)
{
    CExtObject::SetIterationCount(count);
    static_cast<IExtObject&>(m_PortMgr).SetIterationCount(count);
    static_cast<IExtObject&>(m_GraphMgr).SetIterationCount(count);
    static_cast<IExtObject&>(m_ResultMgr).SetIterationCount(count);
    static_cast<IExtObject&>(m_ParameterMgr).SetIterationCount(count);
}

void CDS_Component::SetCurrentIteration(int iteration)
{
    CExtObject::SetCurrentIteration(iteration);
    static_cast<IExtObject&>(m_PortMgr).SetCurrentIteration(iteration);
    static_cast<IExtObject&>(m_GraphMgr).SetCurrentIteration(iteration);
    static_cast<IExtObject&>(m_ResultMgr).SetCurrentIteration(iteration);
    static_cast<IExtObject&>(m_ParameterMgr).SetCurrentIteration(iteration);
    // Runs last, after every manager already reports the new iteration.
    OnIterationChanged();
}

// Compares only with this object's own number; child numbers are not looked at.
BOOL CDS_Component::IsNumberUsed(int n)
{
    return m_nNumber == n;
}

void CDS_Component::SetParentID(DWORD id)
{
    CExtObject::SetParentID(id);
    // Children get this component's own ID, read after the base setter has stored id, not the
    // parent ID passed in.
    const DWORD own = GetID();
    static_cast<IExtObject&>(m_PortMgr).SetParentID(own);
    static_cast<IExtObject&>(m_GraphMgr).SetParentID(own);
    static_cast<IExtObject&>(m_ParameterMgr).SetParentID(own);
    static_cast<IExtObject&>(m_ResultMgr).SetParentID(own);
}

void CDS_Component::SetNumber(int number)
{
    CExtObject::SetNumber(number);
    // Only the port manager gets the new ID here. The other managers keep what SetParentID last
    // gave them.
    static_cast<IExtObject&>(m_PortMgr).SetParentID(GetID());
}

// Messages are ignored here.
void CDS_Component::OnMessage(CExtMessage&) {}

CString CDS_Component::GetVersion()
{
    // Written at the head of every stored component.
    return "$VER 1.0";
}

// The normalized rectangle united with each port's normalized box. Ports reaching outside the body
// widen the result.
CRect CDS_Component::GetComponentBoundingRect()
{
    CRect bounds = NormalizedRect(m_rect);
    ForEachPort(m_PortMgr, [&](IPort* port) {
        RECT portRect{};
        bounds = Union(bounds, NormalizedRect(*port->GetBoundingRect(&portRect)));
        return true;
    });
    return bounds;
}

// Body, label line and one line per displayed parameter, widened by the margin. This matches what
// Draw stores in m_rcLastDrawn when all of those parameters get drawn.
CRect CDS_Component::GetDrawnRect()
{
    CRect label;
    const CRect body = GetDrawnBody(label);
    return WithParameterLines(body, label, CountDisplayedParameters());
}

// Gives the same body as GetComponentBoundingRect and hands back the label line in label. The
// label is placed from m_rect, with bottom ports dropping it further.
CRect CDS_Component::GetDrawnBody(CRect& label)
{
    bool portOnBottom = false;
    CRect body = NormalizedRect(m_rect);
    ForEachPort(m_PortMgr, [&](IPort* port) {
        // Once a bottom port is seen the flag stays true.
        portOnBottom = portOnBottom || port->GetSide() == PORT_SIDE_BOTTOM;
        RECT portRect{};
        body = Union(body, NormalizedRect(*port->GetBoundingRect(&portRect)));
        return true;
    });
    label = LabelTextRect(m_rect, portOnBottom);
    return body;
}

// Example: label (1,16,540,44) with two lines is offset by 20 to (1,36,540,64). Its right edge
// becomes max(540, 1 + 1500) = 1501. The result is united with body and the label, then grown by 4
// on every side.
CRect CDS_Component::WithParameterLines(const CRect& body, const CRect& label, LONG lineCount)
{
    CRect drawn = Union(body, label);
    if (lineCount > 0) {
        // The parameter lines are not cut at the label's edge: no character of the label font is
        // wider than a line is high.
        CRect lines = label;
        lines.OffsetRect(0, LABEL_PARAMETER_STEP * lineCount);
        lines.right = std::max(lines.right, lines.left + LABEL_MAX_CHARACTERS * LABEL_LINE_HEIGHT);
        drawn = Union(drawn, lines);
    }
    // Pens wider than a unit reach past the outlines they follow.
    drawn.InflateRect(DRAWN_RECT_MARGIN, DRAWN_RECT_MARGIN);
    return drawn;
}

// Counts the children that answer IParameter and report IsDisplayed; other children are not
// counted.
LONG CDS_Component::CountDisplayedParameters()
{
    LONG displayed = 0;
    IExtObjectMgr& parameters = m_ParameterMgr;
    for (POSITION position = parameters.GetHeadPosition(); position;) {
        IParameter* parameter = vell::QueryBorrowed<IParameter>(parameters.GetNext(position), IID_IParameter);
        if (parameter && parameter->IsDisplayed())
            ++displayed;
    }
    return displayed;
}

CRect CDS_Component::GetLayoutBoundingRect()
{
    const LONG displayed = CountDisplayedParameters();
    // Example: m_rect (0,0,40,30) with two displayed parameters gives (0,30,500,75). This reserves
    // a full line height per parameter and no margin, unlike GetDrawnRect.
    const CRect label(m_rect.left, m_rect.bottom, m_rect.left + LABEL_WIDTH,
                      m_rect.bottom + LABEL_LINE_HEIGHT + LABEL_LINE_HEIGHT * displayed);
    return Union(NormalizedRect(label), GetComponentBoundingRect());
}

void CDS_Component::UpdateResults()
{
    m_ResultMgr.NotifyAll();
}

void CDS_Component::ResetPorts()
{
    m_PortMgr.DisconnectAll();
}

// The four getters return the embedded managers, which live exactly as long as this component.
IExtObjectMgr* CDS_Component::GetGraphs()
{
    return &m_GraphMgr;
}

IExtObjectMgr* CDS_Component::GetParameters()
{
    return &m_ParameterMgr;
}

IExtObjectMgr* CDS_Component::GetResults()
{
    return &m_ResultMgr;
}

IExtObjectMgr* CDS_Component::GetPorts()
{
    return &m_PortMgr;
}

void CDS_Component::ResetParameters()
{
    static_cast<IParameterMgr&>(m_ParameterMgr).ResetAll();
}

void CDS_Component::ResetUpstream()
{
    // Ports without a connection are skipped. Only neighbours whose reset mode is
    // RESET_MODE_UPSTREAM are reset.
    ForEachPort(m_PortMgr, [](IPort* port) {
        IPort* connected = port->GetConnectedPort();
        // The neighbour may be one that no one counts yet: a query's Release would delete it.
        IComponent* neighbour = connected ? vell::BorrowInterface<IComponent>(connected->GetOwner()) : nullptr;
        if (neighbour && neighbour->GetResetMode() == RESET_MODE_UPSTREAM)
            neighbour->ResetComponent();
        return true;
    });
}

// The first port, in list order, whose computed rectangle holds the point. PtInRect leaves out the
// right and bottom edges.
IPort* CDS_Component::GetPortAtPoint(POINT point)
{
    IPort* found = nullptr;
    ForEachPort(m_PortMgr, [&](IPort* port) {
        RECT rect{};
        if (CRect(*port->CalcRect(&rect)).PtInRect(point))
            found = port;
        return found == nullptr;
    });
    return found;
}

// The first port with the given number, or null when none has it.
IPort* CDS_Component::GetPortByNumber(int number)
{
    IPort* found = nullptr;
    ForEachPort(m_PortMgr, [&](IPort* port) {
        if (vell::QueryBorrowed<IExtObject>(port, IID_IExtObject)->GetNumber() == number)
            found = port;
        return found == nullptr;
    });
    return found;
}

// The first port whose link reports a hit at the point. Ports without a link are passed over.
IPort* CDS_Component::HitTestPortLink(POINT point)
{
    IPort* found = nullptr;
    ForEachPort(m_PortMgr, [&](IPort* port) {
        CDS_Link* link = port->GetLink();
        if (link && link->HitTest(point))
            found = port;
        return found == nullptr;
    });
    return found;
}

IPort* CDS_Component::HitTestLink(POINT point)
{
    // The qualified call always runs this class's HitTestPortLink, even when a derived class
    // overrides it.
    return CDS_Component::HitTestPortLink(point);
}

// The parameter is found by the record's name. The two trailing arguments are not used, and an
// unknown name returns FALSE.
BOOL CDS_Component::ApplyParameterRecord(PARAMETER record, CString*, LONG*)
{
    IParameter* parameter =
        vell::QueryBorrowed<IParameter>(m_ParameterMgr.FindByName(record.m_strName), IID_IParameter);
    if (!parameter)
        return FALSE;
    parameter->SetFromRecord(record);
    return TRUE;
}

// Unites the boxes of the ports whose links were selected before the call, then sets every link's
// selection to select. The result uses port boxes, not link geometry, and is empty when no link
// was selected.
CRect CDS_Component::GetLinksRect(BOOL select)
{
    CRect bounds;
    ForEachPort(m_PortMgr, [&](IPort* port) {
        CDS_Link* link = port->GetLink();
        if (!link)
            return true;
        if (link->IsSelected()) {
            RECT portRect{};
            bounds = Union(bounds, CRect(*port->GetBoundingRect(&portRect)));
        }
        link->SetSelected(select);
        return true;
    });
    return bounds;
}

// selected is reassigned at each port, so it ends TRUE only because the walk stops at the first
// selected link.
BOOL CDS_Component::HasSelectedLink()
{
    BOOL selected = FALSE;
    ForEachPort(m_PortMgr, [&](IPort* port) {
        CDS_Link* link = port->GetLink();
        selected = link && link->IsSelected();
        return !selected;
    });
    return selected;
}

// Copies the component's current iteration and iteration count to the fanout of each output port.
void CDS_Component::RefreshLinks()
{
    ForEachPort(m_PortMgr, [&](IPort* port) {
        IOutputPort* output = vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort);
        CDS_PortFanout* monitor = output ? output->GetFanout() : nullptr;
        if (monitor) {
            monitor->SetCurrentIteration(GetCurrentIteration());
            monitor->SetIterationCount(GetIterationCount());
        }
        return true;
    });
}

// Takes ownership of record. An earlier record under the key is deleted, unless it is the same
// pointer, so storing a record twice never frees it. Always TRUE.
BOOL CDS_Component::StoreParameterRecord(DWORD key, PARAMETER* record)
{
    PARAMETER* previous = FindParameterRecord(key);
    if (previous != record)
        delete previous;
    m_ParameterRecords.SetAt(key, record);
    return TRUE;
}

BOOL CDS_Component::RemoveParameterRecord(DWORD key)
{
    // Deleting a null record does nothing, so an absent key still returns TRUE.
    delete FindParameterRecord(key);
    m_ParameterRecords.RemoveKey(key);
    return TRUE;
}

// n counts from 1 among the ports answering riid. An n of 0 or less never matches and gives null.
// With ports in, out, in, FindNthPort(2, IID_IInputPort) returns the third port.
IPort* CDS_Component::FindNthPort(int n, REFIID riid)
{
    IPort* found = nullptr;
    int seen = 0;
    ForEachPort(m_PortMgr, [&](IPort* port) {
        if (vell::QueryBorrowed<IUnknown>(port, riid) && ++seen == n)
            found = port;
        return found == nullptr;
    });
    return found;
}

int CDS_Component::GetInputPortNumber(int n)
{
    // 0 when the component has fewer than n input ports.
    IPort* port = FindNthPort(n, IID_IInputPort);
    return port ? vell::QueryBorrowed<IExtObject>(port, IID_IExtObject)->GetNumber() : 0;
}

int CDS_Component::GetOutputPortNumber(int n)
{
    IPort* port = FindNthPort(n, IID_IOutputPort);
    return port ? vell::QueryBorrowed<IExtObject>(port, IID_IExtObject)->GetNumber() : 0;
}

// The output ports hold the signals without a reference and every reader (an input port, a relay
// port on a subsystem's edge) reads through to them, so the signals are gone from everywhere they
// could be handed out once the ports are empty. The ports are emptied here, where the signals die,
// and not only when the component is next calculated: a run that leaves this component out (one
// inside a subsystem it feeds) would otherwise find freed signals waiting at its inputs.
void CDS_Component::ReleaseSignals()
{
    // The ports are emptied before the signals are released, so no port still lists a signal at
    // the moment it goes.
    ClearOutputPorts(m_PortMgr);
    for (POSITION position = m_Signals.GetHeadPosition(); position;)
        m_Signals.GetNext(position)->Release();
    m_Signals.RemoveAll();
}

// Empties output ports and goes idle without touching m_Signals. Always returns 0.
LONG CDS_Component::ResetCalculation()
{
    ClearOutputPorts(m_PortMgr);
    SetState(CALC_STATE_IDLE);
    return 0;
}

// For a component named Filter1, the text "overflow" gives "Error in Filter1: overflow". Returning
// CALC_RESULT_ERROR lets a caller return this call's result directly.
LONG CDS_Component::SetError(CString text)
{
    m_strError = "Error in " + GetName() + ": " + text;
    return CALC_RESULT_ERROR;
}

CString CDS_Component::GetStatusText(LONG result)
{
    // Any code other than success or error reads "*ERROR".
    if (result == CALC_RESULT_SUCCESS)
        return "Completed successfully.";
    if (result == CALC_RESULT_ERROR)
        return m_strError;
    return "*ERROR";
}

// Takes ownership of parameter. It is deleted, and null returned, when no category manager exists
// or the manager gives it no number. The category code is set before listing, and the system
// manager is told the full id afterwards.
IParameter* CDS_Component::AddParameterToCategory(CDS_Parameter* parameter, CString category)
{
    m_ParameterMgr.EnableCategories(TRUE);
    CExtCategoryMgr* categories = m_ParameterMgr.GetCategories();
    if (!categories) {
        delete parameter;
        return nullptr;
    }
    IExtObject* object = parameter;
    object->SetCategory(categories->GetCategoryCode(category));
    const DWORD id = m_ParameterMgr.AddTailNumbered(parameter);
    if (id == 0) {
        delete parameter;
        return nullptr;
    }
    if (ISystemManager* manager = GetSystemManager())
        manager->UpdateParameter(id, UPDATE_ACTION_ADDED, 0);
    return parameter;
}

namespace {

// A new parameter in normal mode with the given name. The caller owns it until
// AddParameterToCategory takes it.
CDS_Parameter* NewParameter(int type, const CString& name)
{
    auto* parameter = new CDS_Parameter(type);
    IParameter* asParameter = parameter;
    asParameter->SetMode(PARAMETER_MODE_NORMAL);
    static_cast<IExtObject*>(parameter)->SetName(name);
    return parameter;
}

} // namespace

IParameter* CDS_Component::AddChoiceParameter(CDS_StringList* choices, CString name, CString category)
{
    // A null list adds nothing and leaves nothing to empty.
    if (!choices)
        return nullptr;
    CDS_Parameter* parameter = NewParameter(PARAMETER_TYPE_CHOICE, name);
    // The parameter is given its own new list built from choices. The caller's list is emptied
    // below even when adding fails.
    parameter->BindChoice(new CDS_StringList(*choices));
    static_cast<IExtObject*>(parameter)->SetIterationCount(GetIterationCount());
    IParameter* filed = AddParameterToCategory(parameter, category);
    // The caller fills the same list again for its next choice parameter.
    choices->GetArray().RemoveAll();
    return filed;
}

IParameter* CDS_Component::AddStringParameter(CString* value, CString name, CString category)
{
    // A null value pointer returns null before any parameter is made; the other Add methods below
    // behave the same.
    if (!value)
        return nullptr;
    CDS_Parameter* parameter = NewParameter(PARAMETER_TYPE_STRING, name);
    parameter->BindString(value);
    static_cast<IExtObject*>(parameter)->SetIterationCount(GetIterationCount());
    return AddParameterToCategory(parameter, category);
}

IParameter* CDS_Component::AddIntegerParameter(int* value, CString name, CString unit, LONG minimum, LONG maximum,
                                               CString category)
{
    if (!value)
        return nullptr;
    CDS_Parameter* parameter = NewParameter(PARAMETER_TYPE_INTEGER, name);
    parameter->BindInteger(value);
    parameter->SetUnit(unit);
    // Integer limits are set through the int setters, unlike the double limits of a float
    // parameter.
    parameter->SetMinimumInt(minimum);
    parameter->SetMaximumInt(maximum);
    static_cast<IExtObject*>(parameter)->SetIterationCount(GetIterationCount());
    return AddParameterToCategory(parameter, category);
}

IParameter* CDS_Component::AddBooleanParameter(BOOL* value, CString name, CString category)
{
    if (!value)
        return nullptr;
    CDS_Parameter* parameter = NewParameter(PARAMETER_TYPE_BOOLEAN, name);
    parameter->BindBoolean(value);
    static_cast<IExtObject*>(parameter)->SetIterationCount(GetIterationCount());
    return AddParameterToCategory(parameter, category);
}

IParameter* CDS_Component::AddFloatParameter(double* value, CString name, CString unit, double minimum,
                                             double maximum, CString category)
{
    if (!value)
        return nullptr;
    CDS_Parameter* parameter = NewParameter(PARAMETER_TYPE_FLOAT, name);
    parameter->BindFloat(value);
    parameter->SetUnit(unit);
    parameter->SetMinimum(minimum);
    parameter->SetMaximum(maximum);
    static_cast<IExtObject*>(parameter)->SetIterationCount(GetIterationCount());
    return AddParameterToCategory(parameter, category);
}

namespace {

using Update = LONG (ISystemManager::*)(DWORD, LONG, LONG);

// Tells the system manager only of a removal that will happen: a view would otherwise drop an
// object that is still there.
BOOL DeleteNamed(CExtObjectMgr& manager, ISystemManager* systemManager, Update update, const CString& name)
{
    // Looking the name up first lets a missing name return FALSE without a notice being sent.
    IExtObject* found = manager.FindByName(name);
    if (!found)
        return FALSE;
    if (systemManager)
        (systemManager->*update)(found->GetID(), UPDATE_ACTION_REMOVED, 0);
    return manager.DeleteByName(name);
}

// Finds the child by the index part of id but passes the full id to the system manager and to
// DeleteByMaskedNumber. A missing index returns FALSE with no notice.
BOOL DeleteNumbered(CExtObjectMgr& manager, ISystemManager* systemManager, Update update, DWORD id)
{
    if (!manager.FindByNumber(static_cast<int>(id & OBJECT_ID_INDEX_MASK)))
        return FALSE;
    if (systemManager)
        (systemManager->*update)(id, UPDATE_ACTION_REMOVED, 0);
    return manager.DeleteByMaskedNumber(id);
}

} // namespace

BOOL CDS_Component::RemoveParameterByName(CString name)
{
    return DeleteNamed(m_ParameterMgr, GetSystemManager(), &ISystemManager::UpdateParameter, name);
}

BOOL CDS_Component::RemoveParameter(DWORD id)
{
    return DeleteNumbered(m_ParameterMgr, GetSystemManager(), &ISystemManager::UpdateParameter, id);
}

DWORD CDS_Component::AddPortOfKind(LONG side, double position, CString name, BOOL input, GUID signalType)
{
    // The owner is given as the IExtObject reached through CExtObject.
    IExtObject* owner = static_cast<IExtObject*>(static_cast<CExtObject*>(this));
    // input picks an input port, otherwise an output port; both are handled as CDS_Port from here
    // on.
    CDS_Port* port = input ? static_cast<CDS_Port*>(new CDS_InputPort(owner))
                           : static_cast<CDS_Port*>(new CDS_OutputPort(owner));
    return ListNewPort(port, side, position, name, signalType);
}

// Side, position, name and signal type are all set before listing. On a zero id the port is
// deleted and 0 returned, so the caller must not use it.
DWORD CDS_Component::ListNewPort(CDS_Port* port, LONG side, double position, const CString& name, GUID signalType)
{
    IPort* asPort = port;
    asPort->SetSide(side);
    asPort->SetPosition(position);
    static_cast<IExtObject*>(port)->SetName(name);
    asPort->SetSignalType(signalType);
    const DWORD id = m_PortMgr.AddTailNumbered(port);
    // A full port list has no number for it.
    if (id == 0)
        delete port;
    return id;
}

IPort* CDS_Component::AddPort(LONG side, double position, CString name, LONG kind, const GUID* signalType)
{
    // Kind 0 makes an input port and 1 an output port; any other value returns null. Without a
    // signalType the port gets GUID{}.
    if (kind != 0 && kind != 1)
        return nullptr;
    const DWORD id = AddPortOfKind(side, position, name, kind == 0, signalType ? *signalType : GUID{});
    if (id == 0)
        return nullptr;
    if (ISystemManager* manager = GetSystemManager())
        manager->UpdatePort(id, UPDATE_ACTION_ADDED, 0);
    // The new port is found again by its index number and returned as IPort.
    return vell::QueryBorrowed<IPort>(m_PortMgr.FindByNumber(static_cast<int>(id & OBJECT_ID_INDEX_MASK)), IID_IPort);
}

// Cuts the port's own connection and, for an output port, all connections of its fanout. A null
// port is ignored.
void CDS_Component::DisconnectForRemoval(IPort* port)
{
    if (!port)
        return;
    port->Disconnect();
    IOutputPort* output = vell::QueryBorrowed<IOutputPort>(port, IID_IOutputPort);
    if (CDS_PortFanout* monitor = output ? output->GetFanout() : nullptr)
        monitor->DisconnectAll();
}

BOOL CDS_Component::RemovePortByName(CString name)
{
    // Disconnection runs before the system manager is told and the port deleted. An unknown name
    // passes null, which does nothing.
    DisconnectForRemoval(vell::QueryBorrowed<IPort>(m_PortMgr.FindByName(name), IID_IPort));
    return DeleteNamed(m_PortMgr, GetSystemManager(), &ISystemManager::UpdatePort, name);
}

BOOL CDS_Component::RemovePort(DWORD id)
{
    // Looked up by the full id. An unknown id returns FALSE before anything is disconnected.
    IPort* port = vell::QueryBorrowed<IPort>(m_PortMgr.FindObjectByID(id), IID_IPort);
    if (!port)
        return FALSE;
    DisconnectForRemoval(port);
    return DeleteNumbered(m_PortMgr, GetSystemManager(), &ISystemManager::UpdatePort, id);
}

IComponentGraph* CDS_Component::AddGraph(const char* title, const char* xAxisTitle, const char* yAxisTitle)
{
    // A null title adds nothing. Null axis titles become empty strings.
    if (!title)
        return nullptr;
    auto* graph = new CDS_ComponentGraph;
    IComponentGraph* asGraph = graph;
    static_cast<IExtObject*>(graph)->SetName(title);
    graph->SetXAxisTitle(xAxisTitle ? xAxisTitle : "");
    graph->SetYAxisTitle(yAxisTitle ? yAxisTitle : "");
    asGraph->SetPointCount(0);
    // The owner is set before listing, so the graph already has its owner when the system manager
    // is told.
    asGraph->SetOwner(static_cast<IComponent*>(this));
    const DWORD id = m_GraphMgr.AddTailNumbered(graph);
    if (id == 0) {
        delete graph;
        return nullptr;
    }
    if (ISystemManager* manager = GetSystemManager())
        manager->UpdateGraph(id, UPDATE_ACTION_ADDED, 0);
    return asGraph;
}

BOOL CDS_Component::RemoveGraphByName(CString name)
{
    return DeleteNamed(m_GraphMgr, GetSystemManager(), &ISystemManager::UpdateGraph, name);
}

BOOL CDS_Component::RemoveGraph(DWORD id)
{
    return DeleteNumbered(m_GraphMgr, GetSystemManager(), &ISystemManager::UpdateGraph, id);
}

IResult* CDS_Component::AddResult(const char* name)
{
    auto* result = new CDS_Result;
    IExtObject* asObject = result;
    // A null name becomes an empty string. The result takes the component's iteration count and
    // current iteration so that it matches its siblings.
    asObject->SetName(name ? name : "");
    asObject->SetIterationCount(GetIterationCount());
    asObject->SetCurrentIteration(GetCurrentIteration());
    const DWORD id = m_ResultMgr.AddTailNumbered(result);
    if (id == 0) {
        delete result;
        return nullptr;
    }
    if (ISystemManager* manager = GetSystemManager())
        manager->UpdateResult(id, UPDATE_ACTION_ADDED, 0);
    return result;
}

BOOL CDS_Component::RemoveResultByName(CString name)
{
    return DeleteNamed(m_ResultMgr, GetSystemManager(), &ISystemManager::UpdateResult, name);
}

BOOL CDS_Component::RemoveResult(DWORD id)
{
    return DeleteNumbered(m_ResultMgr, GetSystemManager(), &ISystemManager::UpdateResult, id);
}

namespace {

// The width and height of an icon's colour bitmap (its mask when it has none); (0, 0) without an
// icon. Read straight from the icon: the icon's bitmaps are not copied for a measure.
CSize IconSize(const vell::IconData* icon)
{
    if (!icon)
        return CSize(0, 0);
    // The mask's size is used when the icon has no colour bitmap.
    const std::shared_ptr<vell::BitmapData>& measured = icon->color ? icon->color : icon->mask;
    if (!measured)
        return CSize(0, 0);
    return CSize(measured->pixels.Width(), measured->pixels.Height());
}

// The depth of the bitmap CreateCompatibleBitmap makes for dc.
UINT CompatibleDepth(const CDC* dc)
{
    const vell::DeviceContext* device = dc->GetDevice();
    // A memory DC with a bitmap selected makes bitmaps of that bitmap's depth. Any other DC is
    // taken as 32 bits.
    if (!device || device->ObjectType() != OBJ_MEMDC || !device->State().Bitmap())
        return 32;
    return device->State().Bitmap()->bitsPerPixel;
}

// An icon's two halves drawn once into bitmaps of its own size: its AND mask and its image. Copied
// to the place as DrawIcon composes them (mask ANDed, image XORed), so see-through pixels keep
// what is under them, mirrored or not.
struct IconPicture {
    CBitmap mask;
    CBitmap image;
};

// Icon pictures kept for the next paint: a layout shows the same few icons thousands of times. An
// entry is known by the icon's pixels (not its handle, which a new icon may reuse), its size and the
// bitmaps' depth; an entry whose icon is gone is redrawn.
class IconPictureCache {
public:
    // Linear search. An entry whose icon is gone locks to null and so never matches the non-null
    // icon Draw passes.
    IconPicture* Find(const std::shared_ptr<const vell::IconData>& icon, CSize size, UINT depth)
    {
        for (Entry& entry : m_entries) {
            if (entry.depth == depth && entry.size == size && entry.icon.lock() == icon)
                return entry.picture.get();
        }
        return nullptr;
    }

    IconPicture* Add(const std::shared_ptr<const vell::IconData>& icon, CSize size, UINT depth,
                     std::unique_ptr<IconPicture> picture)
    {
        // Entries whose icon is gone are dropped first. If 64 remain, the oldest one added is
        // evicted.
        std::erase_if(m_entries, [](const Entry& entry) { return entry.icon.expired(); });
        if (m_entries.size() >= kMaxEntries)
            m_entries.erase(m_entries.begin());
        m_entries.push_back(Entry{icon, size, depth, std::move(picture)});
        // Pictures are held by unique_ptr, so the returned pointer stays valid while the vector
        // moves, until its own entry is erased.
        return m_entries.back().picture.get();
    }

private:
    static constexpr std::size_t kMaxEntries = 64;
    struct Entry {
        std::weak_ptr<const vell::IconData> icon;
        CSize size;
        UINT depth = 0;
        std::unique_ptr<IconPicture> picture;
    };
    std::vector<Entry> m_entries;
};

IconPictureCache& IconPictures()
{
    // Built on first use and shared by every component for the life of the process.
    static IconPictureCache cache;
    return cache;
}

// One half of the icon (DI_MASK or DI_IMAGE) drawn into a new bitmap compatible with dc. The bitmap
// starts white: drawing the mask ANDs it in, and the image is copied over it.
bool DrawIconHalf(CDC* dc, CDC& memory, HICON icon, CSize size, UINT half, CBitmap& bitmap)
{
    // The bitmap is made compatible with dc, not memory, so it gets the target's depth rather than
    // a new memory DC's monochrome default.
    if (!bitmap.CreateCompatibleBitmap(dc, size.cx, size.cy))
        return false;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.PatBlt(0, 0, size.cx, size.cy, WHITENESS);
    const BOOL drawn = DrawIconEx(memory.GetSafeHdc(), 0, 0, icon, size.cx, size.cy, 0, nullptr, half);
    // The previous bitmap is put back so this one is no longer selected into memory when it is
    // later copied or destroyed.
    memory.SelectObject(previous);
    return drawn != FALSE;
}

// The icon's picture for dc, made once.
IconPicture* IconPictureFor(CDC* dc, CDC& memory, HICON icon, const std::shared_ptr<const vell::IconData>& data,
                            CSize size)
{
    // Depth is part of the key, so the same icon drawn to targets of different depths gets
    // separate pictures.
    const UINT depth = CompatibleDepth(dc);
    if (IconPicture* picture = IconPictures().Find(data, size, depth))
        return picture;
    auto picture = std::make_unique<IconPicture>();
    // If either half fails, nothing is cached and null is returned, so the next paint tries again.
    if (!DrawIconHalf(dc, memory, icon, size, DI_MASK, picture->mask)
        || !DrawIconHalf(dc, memory, icon, size, DI_IMAGE, picture->image))
        return nullptr;
    return IconPictures().Add(data, size, depth, std::move(picture));
}

// Copies the icon's picture to (x, y), mirrored left to right when asked.
void BlitIcon(CDC* dc, HICON icon, const std::shared_ptr<const vell::IconData>& data, CSize size, int x, int y,
              bool mirrored)
{
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return;
    IconPicture* picture = IconPictureFor(dc, memory, icon, data, size);
    if (!picture)
        return;
    const auto copy = [&](CBitmap& half, DWORD rop) {
        CBitmap* previous = memory.SelectObject(&half);
        if (mirrored)
            dc->StretchBlt(x + size.cx - 1, y, -size.cx, size.cy, &memory, 0, 0, size.cx, size.cy, rop);
        else
            dc->BitBlt(x, y, size.cx, size.cy, &memory, 0, 0, rop);
        memory.SelectObject(previous);
    };
    // The mask is ANDed before the image is XORed. The reverse order would let the image's
    // see-through pixels change what is under them.
    copy(picture->mask, SRCAND);
    copy(picture->image, SRCINVERT);
}

// At most LABEL_MAX_CHARACTERS characters of text, as cut by vell::FirstCharacters.
CString FirstCharacters(const CString& text)
{
    return CString(vell::FirstCharacters(text.view(), LABEL_MAX_CHARACTERS));
}

} // namespace

void CDS_Component::Draw(CDC* dc)
{
    if (!dc)
        return;
    // A component wholly outside the area being repainted is left out; bounding its parameter
    // lines by all parameters is cheaper than counting the displayed ones and rules most out first.
    // When part of the body shows, so does all it draws, and the displayed parameters are counted
    // as their lines are drawn. Where it was drawn is kept for the window that repaints it after a
    // change.
    CRect label;
    const CRect body = GetDrawnBody(label);
    // The cheap body test comes first. Only an empty or hidden body goes on to the wider tests.
    if (body.IsRectEmpty() || !dc->RectVisible(&body)) {
        // Every parameter counts here, which bounds the lines of the displayed ones from above.
        const LONG parameterCount = static_cast<IExtObjectMgr&>(m_ParameterMgr).GetCount();
        const CRect reach = WithParameterLines(body, label, parameterCount);
        if (!dc->RectVisible(&reach))
            return;
        if (parameterCount > 0) {
            const CRect drawn = WithParameterLines(body, label, CountDisplayedParameters());
            if (!dc->RectVisible(&drawn))
                return;
        }
    }
    // Ports are drawn first, so the body fill below paints over any part of them inside the
    // rectangle.
    ForEachPort(m_PortMgr, [&](IPort* port) {
        port->Draw(dc);
        return true;
    });

    // What lies outside the area being repainted is left out; the ports above still draw their
    // links, which may cross it.
    const CRect area = NormalizedRect(m_rect);
    const HICON icon = m_pProperties ? m_pProperties->GetIcon() : nullptr;
    const std::shared_ptr<const vell::IconData> iconData = icon ? vell::IconOf(icon) : nullptr;
    const CSize iconSize = IconSize(iconData.get());
    if (dc->RectVisible(&area)) {
        dc->FillSolidRect(&area, COMPONENT_BACKGROUND);
        // The outline is skipped only when an icon exactly fills the rectangle; a 32 × 32 icon on
        // a 40 × 30 body still gets one.
        if (area.Width() != iconSize.cx || area.Height() != iconSize.cy)
            dc->Rectangle(&area);
    }

    if (m_pPicture) {
        // Shrunk with the sign that keeps a flipped rectangle flipped.
        CRect inner = m_rect;
        const LONG horizontal = IsFlipped() ? -PICTURE_MARGIN : PICTURE_MARGIN;
        // For a flipped rectangle (40,0,0,30), left becomes 35 and right becomes 5, shrinking it
        // as a normal one would.
        inner.left += horizontal;
        inner.right -= horizontal;
        inner.top += PICTURE_MARGIN;
        inner.bottom -= PICTURE_MARGIN;
        m_pPicture->Play(dc, inner, PICTURE_ALIGN_MODE);
    } else if (iconData && iconSize.cx > 0 && iconSize.cy > 0) {
        // Centers the icon in a flipped rectangle as well. For (40,0,0,30) and a 20-wide icon, x =
        // 40 + (-40 - 20) / 2 = 10, the same as for (0,0,40,30).
        const int x = m_rect.left + (m_rect.Width() - iconSize.cx) / 2;
        const int y = m_rect.top + (m_rect.Height() - iconSize.cy) / 2;
        const CRect iconArea(CPoint(x, y), iconSize);
        if (dc->RectVisible(&iconArea))
            BlitIcon(dc, icon, iconData, iconSize, x, y, IsFlipped());
    }

    dc->SetTextColor(LABEL_TEXT_COLOR);
    dc->SetBkColor(COMPONENT_BACKGROUND);
    // The label line GetDrawnBody placed, below bottom ports where there are any.
    CRect text = label;
    // The name is drawn only when its line is visible, and it is clipped to that line.
    if (dc->RectVisible(&text))
        dc->DrawText(FirstCharacters(m_strName), &text, DT_SINGLELINE | DT_BOTTOM | DT_LEFT);

    LONG displayed = 0;
    IExtObjectMgr& parameters = m_ParameterMgr;
    for (POSITION position = parameters.GetHeadPosition(); position;) {
        IExtObject* child = parameters.GetNext(position);
        IParameter* parameter = vell::QueryBorrowed<IParameter>(child, IID_IParameter);
        if (!parameter || !parameter->IsDisplayed())
            continue;
        // Each displayed parameter moves the line down by LABEL_PARAMETER_STEP before it is drawn.
        text.OffsetRect(0, LABEL_PARAMETER_STEP);
        // A script-mode parameter shows its script; any other shows its value at the current
        // iteration.
        const CString value = parameter->GetMode() == PARAMETER_MODE_SCRIPT
                                  ? parameter->GetScript()
                                  : parameter->GetValueText(m_nCurrentIteration);
        CString line;
        line.Format("%s = %s  %s", child->GetName().GetString(), value.GetString(),
                    parameter->GetUnit().GetString());
        // DT_NOCLIP lets a line run past the label's width, which WithParameterLines allows for.
        dc->DrawText(FirstCharacters(line), &text, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOCLIP);
        ++displayed;
    }
    // Uses the number of lines actually drawn, so the stored area matches this paint.
    m_rcLastDrawn = WithParameterLines(body, label, displayed);
}

BOOL vell::IsUserDefinedParameter(IComponent* owner, IParameter* parameter)
{
    // A null owner, or one that is not a CDS_Component, gives FALSE.
    auto* component = dynamic_cast<CDS_Component*>(owner);
    return component != nullptr ? component->IsUserDefinedParameter(parameter) : FALSE;
}
