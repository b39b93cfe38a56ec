/*
 * Keeps the scene objects of one control in one list sorted by layer, and mirrors its markers,
 * regions and labels in three automation collections. AddObject binds an object to the engine held
 * and inserts it after every object of an equal or lower layer. RemoveObject and RemoveAll take
 * objects out of both the list and the collections. Rebind and ReplaceObjects bind objects to a
 * host, and Rebind also adds any axis that is missing. Loading reads every object into a vector
 * before anything held changes, and the label record is matched against such a vector in list
 * order.
 */
#include "trivista/CGD_ObjectManager.h"

#include "trivista/CGD_Axis.h"
#include "trivista/CGD_DiffTracer.h"
#include "trivista/CGD_Label.h"
#include "trivista/CGD_Marker.h"
#include "trivista/CGD_Region.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/CGD_Tracer.h"
#include "trivista/CoLabel.h"
#include "trivista/CoMarker.h"
#include "trivista/CoRegion.h"
#include "trivista/IGraphHost.h"

#include "platform/base/CArchive.h"

#include <cstring>

namespace trivista {

namespace {

// Compares the exact runtime class name, so an object of a derived class does not count as the
// named class.
bool IsClass(CGD_Object* object, const CString& className)
{
    return std::strcmp(object->GetRuntimeClass()->m_lpszClassName, className) == 0;
}

// Keeps the order it is given, so the label record's order is the list order on both the writing
// and the reading side.
template <typename Objects>
std::vector<CGD_Label*> LabelsIn(const Objects& objects)
{
    std::vector<CGD_Label*> labels;
    for (const auto& object : objects) {
        if (auto* label = dynamic_cast<CGD_Label*>(&*object))
            labels.push_back(label);
    }
    return labels;
}

} // namespace

CGD_ObjectManager::CGD_ObjectManager()
    : m_pMarkers(new CoMarkers), m_pRegions(new CoRegions), m_pLabels(new CoLabels)
{
}

CGD_ObjectManager::~CGD_ObjectManager()
{
    // Objects are deleted while the collections still have their host; RemoveAll empties the
    // collections as well.
    RemoveAll();
    // A container may still hold a collection; without a host its later calls answer Nothing
    // instead of reaching this manager.
    m_pMarkers->SetHost(nullptr);
    m_pRegions->SetHost(nullptr);
    m_pLabels->SetHost(nullptr);
    m_pMarkers->GetIDispatch()->Release();
    m_pRegions->GetIDispatch()->Release();
    m_pLabels->GetIDispatch()->Release();
    m_pMarkers = nullptr;
    m_pRegions = nullptr;
    m_pLabels = nullptr;
}

// A linear search by pointer that answers the list node, so callers can remove the object or step
// on from it; null when absent.
POSITION CGD_ObjectManager::Find(CGD_Object* object) const
{
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        const POSITION here = pos;
        if (m_ObjectList.GetNext(pos) == object)
            return here;
    }
    return nullptr;
}

void CGD_ObjectManager::AddAxis(const char* name, double x, double y, double z)
{
    auto* axis = new CGD_Axis;
    axis->SetPosition(x, y, z);
    axis->SetName(name);
    // Only an axis with a nonzero z gets the palette.
    if (z != 0.0)
        axis->SetPalette(m_pPalette);
    if (m_pHost)
        axis->SetInfoWindow(m_pHost->GetInfoWindow());
    AddObject(axis, FALSE);
}

void CGD_ObjectManager::Rebind(IGraphHost* host, IVellDraw* draw, const RECT* plotRect, CGD_Palette* palette)
{
    m_pVellDraw = draw;
    m_pPlotRect = plotRect;
    m_pHost = host;
    m_pPalette = palette;
    // An axis counts for each of its coordinates that is nonzero, and each direction left
    // uncounted gets a new axis, so after Rebind X, Y and Z each have at least one.
    bool seenX = false;
    bool seenY = false;
    bool seenZ = false;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        CGD_Object* object = m_ObjectList.GetNext(pos);
        // With a null host only the stored pointers change, and the objects keep their old
        // binding; the axes are still counted and added.
        if (host) {
            // The section leaves the old info window before the new window is set, so it does not
            // linger in a window the object no longer points to.
            object->RemoveFromInfoWindow();
            object->SetEngine(draw, plotRect, host);
            object->SetInfoWindow(host->GetInfoWindow());
        }
        if (!IsClass(object, "CGD_Axis"))
            continue;
        if (object->GetX() != 0.0)
            seenX = true;
        if (object->GetY() != 0.0)
            seenY = true;
        if (object->GetZ() != 0.0) {
            seenZ = true;
            object->SetPalette(palette);
        }
    }
    if (!seenX)
        AddAxis("X", 1.0, 0.0, 0.0);
    if (!seenY)
        AddAxis("Y", 0.0, 1.0, 0.0);
    if (!seenZ)
        AddAxis("Z", 0.0, 0.0, 1.0);
    // The collections get the host only after every object is bound.
    m_pMarkers->SetHost(host);
    m_pRegions->SetHost(host);
    m_pLabels->SetHost(host);
}

IDispatch* CGD_ObjectManager::AddObject(CGD_Object* object, BOOL keepRef)
{
    object->SetEngine(m_pVellDraw, m_pPlotRect, m_pHost);
    // Inserts after every equal layer: with layers 0, 10, 10, 20, a new 10 passes 0, 10 and 10,
    // stops at 20 and goes before it. An empty list, or a layer above all others, ends at AddTail.
    const int layer = object->CanDelete();
    POSITION pos = m_ObjectList.GetHeadPosition();
    while (pos && m_ObjectList.GetAt(pos)->CanDelete() <= layer)
        m_ObjectList.GetNext(pos);
    object->m_ListPos = pos ? m_ObjectList.InsertBefore(pos, object) : m_ObjectList.AddTail(object);

    IDispatch* wrapper = nullptr;
    // Only markers, regions and labels get a wrapper, tested in that order; every other object
    // answers NULL.
    if (auto* marker = dynamic_cast<CGD_Marker*>(object))
        wrapper = m_pMarkers->AddObject(marker);
    else if (auto* region = dynamic_cast<CGD_Region*>(object))
        wrapper = m_pRegions->AddObject(region);
    else if (auto* label = dynamic_cast<CGD_Label*>(object))
        wrapper = m_pLabels->AddObject(label);
    if (wrapper && !keepRef) {
        // The collection keeps its own reference, so the wrapper lives on.
        wrapper->Release();
    }
    return wrapper;
}

void CGD_ObjectManager::RemoveObject(CGD_Object* object)
{
    // The tool manager is told first, so it does not keep a pointer to an object about to be
    // deleted.
    if (object->m_bSelected && m_pHost) {
        if (CGD_ToolManager* tools = m_pHost->GetToolManager())
            tools->ClearSelectedObject(object);
    }
    // The collection entry is removed even when the object is not in the list.
    if (auto* marker = dynamic_cast<CGD_Marker*>(object))
        m_pMarkers->RemoveObject(marker);
    else if (auto* region = dynamic_cast<CGD_Region*>(object))
        m_pRegions->RemoveObject(region);
    else if (auto* label = dynamic_cast<CGD_Label*>(object))
        m_pLabels->RemoveObject(label);

    // The section leaves the info window before the delete, because the base destructor does not
    // touch the info window.
    if (const POSITION pos = Find(object)) {
        m_ObjectList.RemoveAt(pos);
        object->RemoveFromInfoWindow();
        delete object;
    }
    if (m_pHost)
        m_pHost->Redraw(TRUE);
}

void CGD_ObjectManager::RemoveAll()
{
    // GetNext moves past each node before its object is deleted; the nodes stay until the list's
    // RemoveAll below.
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        CGD_Object* object = m_ObjectList.GetNext(pos);
        object->RemoveFromInfoWindow();
        delete object;
    }
    m_ObjectList.RemoveAll();
    // The collections are emptied in one step, without RemoveObject's tool-manager call or redraw.
    m_pMarkers->RemoveAll();
    m_pRegions->RemoveAll();
    m_pLabels->RemoveAll();
}

void CGD_ObjectManager::DrawAll()
{
    // Only the last selected object in list order is drawn last; an earlier selected one is drawn
    // in its list place.
    CGD_Object* selected = nullptr;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        CGD_Object* object = m_ObjectList.GetNext(pos);
        if (object->m_bSelected)
            selected = object;
        else
            object->Draw();
    }
    if (selected)
        selected->Draw();
}

CGD_Object* CGD_ObjectManager::HitTest(int x, int y)
{
    // Tests in list order, so where objects overlap, the lowest layer, which is drawn first, wins.
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        CGD_Object* object = m_ObjectList.GetNext(pos);
        if (object->HitTest(x, y))
            return object;
    }
    return nullptr;
}

CGD_Object* CGD_ObjectManager::GetNextObject(CGD_Object* prev)
{
    if (m_ObjectList.IsEmpty())
        return nullptr;
    if (!prev)
        return m_ObjectList.GetHead();
    POSITION pos = Find(prev);
    if (!pos)
        return nullptr;
    // With A, B, C and prev C, GetNext leaves pos null and the head, A, comes back.
    m_ObjectList.GetNext(pos);
    return pos ? m_ObjectList.GetAt(pos) : m_ObjectList.GetHead();
}

CGD_Object* CGD_ObjectManager::GetSelectedObject()
{
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        CGD_Object* object = m_ObjectList.GetNext(pos);
        if (object->m_bSelected)
            return object;
    }
    return nullptr;
}

BOOL CGD_ObjectManager::Contains(CGD_Object* object)
{
    return Find(object) != nullptr;
}

CGD_Object* CGD_ObjectManager::FindObject(const CString& className)
{
    return FindNextObject(className, nullptr);
}

CGD_Object* CGD_ObjectManager::FindNextObject(const CString& className, CGD_Object* after)
{
    POSITION pos = m_ObjectList.GetHeadPosition();
    // An `after` that is not in the list answers null instead of searching from the head.
    if (after) {
        pos = Find(after);
        if (!pos)
            return nullptr;
        m_ObjectList.GetNext(pos);
    }
    while (pos) {
        CGD_Object* object = m_ObjectList.GetNext(pos);
        if (IsClass(object, className))
            return object;
    }
    return nullptr;
}

void CGD_ObjectManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A count, then each object's class name followed by its own record; ReadObjects reads the
        // same layout back.
        ar << static_cast<DWORD>(m_ObjectList.GetCount());
        for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
            CGD_Object* object = m_ObjectList.GetNext(pos);
            ar << CString(object->GetRuntimeClass()->m_lpszClassName);
            object->Serialize(ar);
        }
        return;
    }
    ReplaceObjects(ReadObjects(ar));
}

std::vector<std::unique_ptr<CGD_Object>> CGD_ObjectManager::ReadObjects(CArchive& ar)
{
    DWORD count = 0;
    ar >> count;
    // Every object takes at least its class name, and no name the loader knows is shorter than 8.
    ar.EnsureAvailable(count, 9);
    std::vector<std::unique_ptr<CGD_Object>> objects;
    // Each object is owned by a unique_ptr, so an exception partway frees the objects already
    // made.
    for (DWORD i = 0; i < count; ++i) {
        CString className;
        ar >> className;
        std::unique_ptr<CGD_Object> object;
        if (className == "CGD_Region") {
            object = std::make_unique<CGD_Region>(0);
        } else if (className == "CGD_Marker") {
            object = std::make_unique<CGD_Marker>();
        } else if (className == "CGD_Tracer") {
            object = std::make_unique<CGD_Tracer>();
        } else if (className == "CGD_DiffTracer") {
            object = std::make_unique<CGD_DiffTracer>();
        } else if (className == "CGD_Axis") {
            object = std::make_unique<CGD_Axis>();
        } else if (className == "CGD_Label") {
            object = std::make_unique<CGD_Label>();
        } else {
            // Stopping here would leave the archive in the middle of a record it cannot skip.
            AfxThrowArchiveException(CArchiveException::badClass);
        }
        // The object reads its record right after its name; reading too much or too little shifts
        // every record that follows.
        object->Serialize(ar);
        objects.push_back(std::move(object));
    }
    return objects;
}

void CGD_ObjectManager::WriteLabelRecord(CArchive& ar) const
{
    // The list is copied into a vector so that LabelsIn serves this side and the reading side
    // alike.
    std::vector<CGD_Object*> objects;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;)
        objects.push_back(m_ObjectList.GetNext(pos));
    const std::vector<CGD_Label*> labels = LabelsIn(objects);
    // A scene without labels writes the record every reader knows.
    if (labels.empty())
        return;
    // The version and count written here are what ReadLabelRecordBody checks, and it starts
    // reading after the tag.
    ar << CString(kLabelRecordTag) << kLabelRecordVersion << static_cast<DWORD>(labels.size());
    for (const CGD_Label* label : labels)
        label->WriteRecord(ar);
}

void CGD_ObjectManager::ReadLabelRecordBody(CArchive& ar, const std::vector<std::unique_ptr<CGD_Object>>& objects)
{
    LONG version = 0;
    DWORD count = 0;
    ar >> version >> count;
    CString what;
    // Handled through ThrowCorruptArchive before any label reads its record.
    if (version != kLabelRecordVersion) {
        what.Format("label record: version %d", static_cast<int>(version));
        ThrowCorruptArchive(ar, what);
    }
    const std::vector<CGD_Label*> labels = LabelsIn(objects);
    // Three labels with a record counting two are refused in the same way, before any label reads.
    if (count != labels.size()) {
        what.Format("label record: %u records for %zu labels", static_cast<unsigned>(count), labels.size());
        ThrowCorruptArchive(ar, what);
    }
    for (CGD_Label* label : labels)
        label->ReadRecord(ar);
}

void CGD_ObjectManager::ReplaceObjects(std::vector<std::unique_ptr<CGD_Object>> objects)
{
    // The objects held go first, so afterwards the list holds only the loaded ones.
    RemoveAll();
    CUIW_InfoWnd* info = m_pHost ? m_pHost->GetInfoWindow() : nullptr;
    for (std::unique_ptr<CGD_Object>& owned : objects) {
        // Ownership passes from the vector to the list through AddObject below.
        CGD_Object* object = owned.release();
        // A difference tracer is deselected on load; a plain tracer keeps the selection it read.
        if (auto* tracer = dynamic_cast<CGD_DiffTracer*>(object)) {
            tracer->m_pGraphObjectList = m_pHost ? m_pHost->GetGraphObjectList() : nullptr;
            if (m_pHost)
                tracer->SetInfoWindow(info);
            tracer->SetSelected(FALSE);
        } else if (auto* tracer = dynamic_cast<CGD_Tracer*>(object)) {
            tracer->m_pGraphObjectList = m_pHost ? m_pHost->GetGraphObjectList() : nullptr;
            if (m_pHost)
                tracer->SetInfoWindow(info);
        } else if (dynamic_cast<CGD_Axis*>(object)) {
            if (object->GetZ() != 0.0)
                object->SetPalette(m_pPalette);
            if (m_pHost)
                object->SetInfoWindow(info);
        } else if (dynamic_cast<CGD_Marker*>(object)) {
            if (m_pHost)
                object->SetInfoWindow(info);
            // Called once for each loaded marker.
            AdvanceMarkerLetter();
        } else if (dynamic_cast<CGD_Region*>(object)) {
            if (m_pHost)
                object->SetInfoWindow(info);
        }
        // keepRef is FALSE, so the collection keeps the only reference to any wrapper.
        AddObject(object, FALSE);
        // A label stored once it stood in its place is dragged by its parts and drawn as rich text again.
        if (auto* label = dynamic_cast<CGD_Label*>(object); label && label->m_bPlaced)
            label->FinishPlacement();
    }
}

} // namespace trivista
