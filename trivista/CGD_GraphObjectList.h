// The control's data sets in display order: creates and deletes them, keeps exactly one active (the
// one whose surfaces the views show), renders them all on every redraw and keeps their combined range.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CArchive;
struct IUnknown;

namespace trivista {

class CGD_GraphObject;
struct IGraphHost;

class CGD_GraphObjectList {
public:
    // Rendering shows the wait cursor from this many cells of the largest grid on.
    static constexpr long kWaitCursorCells = 22500;

    CGD_GraphObjectList();
    virtual ~CGD_GraphObjectList();
    CGD_GraphObjectList(const CGD_GraphObjectList&) = delete;
    CGD_GraphObjectList& operator=(const CGD_GraphObjectList&) = delete;

    CGD_GraphObject* Add(IUnknown* dataObject);
    // Takes ownership of a bound set.
    void AddSet(CGD_GraphObject* set);
    BOOL Remove(CGD_GraphObject* set);
    BOOL RemoveAt(int index);
    // Takes the set out of the list; the caller owns it afterwards.
    void RemoveSet(CGD_GraphObject* set);
    void RemoveAll();
    CGD_GraphObject* GetActive() const;
    int GetActiveIndex() const { return m_active; }
    void SetActive(int index);
    void SetActiveSet(CGD_GraphObject* set);
    void RenderAll();
    void Rebind(IVellDraw* draw, IGraphHost* host);
    void SetVisibleRange(double xMin, double xMax, double yMin, double yMax);
    void SetDrawMode(BOOL mesh);
    void UpdateRanges(CGD_GraphObject* changed);
    void GetSetRange(CGD_GraphObject* set, double min[3], double max[3]);
    void RecomputeRange();
    void GetRange(tagVertex* min, tagVertex* max);
    void GetMinDataSize(int size[2]) const;
    double GetXResolution();
    double GetYResolution();
    // The sets and the active index in the control's archive. A load reads every set first and
    // replaces the sets held only once the whole record has been read (see TakeSetsFrom); an active
    // index outside the restored sets reads as none, a set the record names twice is refused.
    void Serialize(CArchive& ar, IVellDraw* draw);
    // Replaces the sets held by those of `loaded`, which is left empty, with its active index; binds
    // them to `draw` and the host and connects them to their data objects when `draw` is given.
    void TakeSetsFrom(CGD_GraphObjectList& loaded, IVellDraw* draw);

    // The file commands: a file dialog for data files, then the set's own saving or loading.
    static constexpr DWORD kFileDialogFlags = 0x00A8C002;
    static constexpr const char* kFileFilter = "Trivista Data (*.tvx)|*.tvx|All Files (*.*)|*.*||";
    void SaveActiveAs();
    void LoadIntoActive();
    CGD_GraphObject* LoadNew();

    int GetCount() const { return static_cast<int>(m_sets.size()); }
    CGD_GraphObject* GetAt(int index) const { return m_sets[static_cast<std::size_t>(index)].get(); }
    IGraphHost* Host() const { return m_host; }

private:
    int IndexOf(const CGD_GraphObject* set) const;
    void HandRangeToHost();
    double Resolution(bool alongX);

    std::vector<std::unique_ptr<CGD_GraphObject>> m_sets;
    int m_active = -1;
    tagVertex m_min{0.0, 0.0, 0.0, 0};
    tagVertex m_max{1.0, 1.0, 1.0, 1};
    IVellDraw* m_draw = nullptr;
    IGraphHost* m_host = nullptr;
};

} // namespace trivista
