// Owns every scene object of one control, in one list ordered by layer (equal layers in the order
// added), and the three automation collections it keeps in step with that list. It binds the
// objects to the engine, the host and the info window, draws them, finds the one under the mouse
// and writes and reads the scene part of the graph file.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/com/Dispatch.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <vector>

class CArchive;

namespace trivista {

class CGD_Object;
class CGD_Palette;
class CoLabels;
class CoMarkers;
class CoRegions;
struct IGraphHost;

class CGD_ObjectManager {
public:
    CGD_ObjectManager();
    virtual ~CGD_ObjectManager();
    CGD_ObjectManager(const CGD_ObjectManager&) = delete;
    CGD_ObjectManager& operator=(const CGD_ObjectManager&) = delete;

    // Re-binds every object and makes sure the three axes exist.
    void Rebind(IGraphHost* host, IVellDraw* draw, const RECT* plotRect, CGD_Palette* palette);
    // Takes ownership. A label, marker or region answers its new automation wrapper, with a reference
    // for the caller when keepRef is set (else the collection keeps the only one); others NULL.
    IDispatch* AddObject(CGD_Object* object, BOOL keepRef);
    // Deletes the object when it is in the list; redraws in every case.
    void RemoveObject(CGD_Object* object);
    void RemoveAll();
    // The selected object last, so that it stands above the others.
    void DrawAll();
    CGD_Object* HitTest(int x, int y);
    // NULL gives the first object; the last wraps to the first; an object not in the list gives NULL.
    CGD_Object* GetNextObject(CGD_Object* prev);
    CGD_Object* GetSelectedObject();
    BOOL Contains(CGD_Object* object);
    CGD_Object* FindObject(const CString& className);
    CGD_Object* FindNextObject(const CString& className, CGD_Object* after);
    // A class name the loader does not know raises the archive's badClass. A load reads every object
    // before it replaces those held, so a record that ends early changes nothing.
    void Serialize(CArchive& ar);
    // The objects of a scene record, not yet bound to anything; raises what Serialize raises.
    static std::vector<std::unique_ptr<CGD_Object>> ReadObjects(CArchive& ar);
    // The labels' own record, which follows the scene record when the scene holds a label: the tag,
    // the record's version, the number of labels, then each label's record in list order. A file
    // without it (every file written before labels kept their settings) gives default labels.
    static constexpr const char* kLabelRecordTag = "Labels";
    static constexpr LONG kLabelRecordVersion = 1;
    void WriteLabelRecord(CArchive& ar) const;
    // Reads what follows the tag into the labels among `objects`; a version this reader does not
    // know or a count that is not the labels' is a damaged record.
    static void ReadLabelRecordBody(CArchive& ar, const std::vector<std::unique_ptr<CGD_Object>>& objects);
    // Deletes the objects held and takes `objects` in their order, bound to the host's info window,
    // data sets and palette as a load binds them.
    void ReplaceObjects(std::vector<std::unique_ptr<CGD_Object>> objects);

    CoMarkers* GetMarkers() { return m_pMarkers; }
    CoRegions* GetRegions() { return m_pRegions; }
    CoLabels* GetLabels() { return m_pLabels; }
    const CList<CGD_Object*>& GetObjectList() const { return m_ObjectList; }

private:
    POSITION Find(CGD_Object* object) const;
    void AddAxis(const char* name, double x, double y, double z);

    CList<CGD_Object*> m_ObjectList;
    IVellDraw* m_pVellDraw = nullptr;
    const RECT* m_pPlotRect = nullptr;
    IGraphHost* m_pHost = nullptr;
    CGD_Palette* m_pPalette = nullptr;
    CoMarkers* m_pMarkers = nullptr;
    CoRegions* m_pRegions = nullptr;
    CoLabels* m_pLabels = nullptr;
};

} // namespace trivista
