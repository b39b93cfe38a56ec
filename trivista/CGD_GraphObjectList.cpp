#include "trivista/CGD_GraphObjectList.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/ComError.h"
#include "trivista/IGraphHost.h"
#include "platform/base/CArchive.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"

#include <algorithm>
#include <limits>

namespace trivista {

CGD_GraphObjectList::CGD_GraphObjectList() = default;

CGD_GraphObjectList::~CGD_GraphObjectList()
{
    while (!m_sets.empty()) {
        std::unique_ptr<CGD_GraphObject> set = std::move(m_sets.front());
        m_sets.erase(m_sets.begin());
        set->Detach();
    }
}

int CGD_GraphObjectList::IndexOf(const CGD_GraphObject* set) const
{
    for (std::size_t i = 0; i < m_sets.size(); ++i) {
        if (m_sets[i].get() == set)
            return static_cast<int>(i);
    }
    return -1;
}

CGD_GraphObject* CGD_GraphObjectList::Add(IUnknown* dataObject)
{
    auto set = std::make_unique<CGD_GraphObject>();
    if (!set->Attach(dataObject, m_host, m_sets.empty()))
        return nullptr;
    CGD_GraphObject* added = set.get();
    try {
        AddSet(set.release());
    } catch (const trivista::ComError& error) {
        // The set is already in the array: take it out again before the caller hears of the error,
        // and off the data object's events, which would otherwise go to the deleted set.
        RemoveSet(added);
        added->Detach();
        delete added;
        AfxThrowOleException(error.Error(), error.Description());
    }
    return added;
}

void CGD_GraphObjectList::AddSet(CGD_GraphObject* set)
{
    m_sets.emplace_back(set);
    if (m_active < 0)
        SetActive(GetCount() - 1);
    RecomputeRange();
    HandRangeToHost();
}

void CGD_GraphObjectList::HandRangeToHost()
{
    if (!m_host)
        return;
    m_host->SetDataRange(m_min, m_max);
    m_host->SetVisibleRange(m_min, m_max);
}

void CGD_GraphObjectList::RemoveSet(CGD_GraphObject* set)
{
    const int index = IndexOf(set);
    if (index >= 0) {
        // Out of the array first, so that nothing that fails afterwards leaves the array holding a set
        // its caller deletes.
        const bool wasActive = index == m_active;
        (void)m_sets[static_cast<std::size_t>(index)].release();
        m_sets.erase(m_sets.begin() + index);
        if (wasActive)
            m_active = -1;
        else if (m_active > index)
            --m_active;
        if (wasActive)
            set->Deactivate();
    }
    RecomputeRange();
    HandRangeToHost();
}

BOOL CGD_GraphObjectList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    CGD_GraphObject* set = GetAt(index);
    // Off the data object's events before anything else: whatever follows may fail, and the object
    // must not keep a sink into the deleted set.
    set->Detach();
    std::unique_ptr<CGD_GraphObject> owned(set);
    RemoveSet(set);
    return TRUE;
}

BOOL CGD_GraphObjectList::Remove(CGD_GraphObject* set)
{
    return RemoveAt(IndexOf(set));
}

void CGD_GraphObjectList::RemoveAll()
{
    for (int i = GetCount() - 1; i >= 0; --i)
        RemoveAt(i);
    m_min = tagVertex{0.0, 0.0, 0.0, 0};
    m_max = tagVertex{1.0, 1.0, 1.0, 1};
}

CGD_GraphObject* CGD_GraphObjectList::GetActive() const
{
    return m_active >= 0 && m_active < GetCount() ? GetAt(m_active) : nullptr;
}

void CGD_GraphObjectList::SetActive(int index)
{
    // An index past the sets names nothing to show: the active set stays as it is.
    if (index >= GetCount())
        return;
    if (CGD_GraphObject* active = GetActive())
        active->Deactivate();
    m_active = index;
    if (index >= 0)
        GetAt(index)->BuildSurface();
}

void CGD_GraphObjectList::SetActiveSet(CGD_GraphObject* set)
{
    const int index = IndexOf(set);
    if (index >= 0)
        SetActive(index);
}

void CGD_GraphObjectList::RenderAll()
{
    if (!m_host)
        return;
    CGD_GraphObject* active = GetActive();
    if (m_host->Is3DView() == 0 && active && active->m_n1DMode > 0) {
        active->Render(TRUE);
        return;
    }
    long largestX = 0;
    long largestY = 0;
    for (const auto& set : m_sets) {
        largestX = std::max<long>(largestX, set->m_nX);
        largestY = std::max<long>(largestY, set->m_nY);
    }
    const bool wait = largestX * largestY >= kWaitCursorCells;
    if (wait)
        BeginWaitCursor();
    for (int i = 0; i < GetCount(); ++i)
        GetAt(i)->Render(i == m_active);
    if (wait)
        EndWaitCursor();
}

void CGD_GraphObjectList::Rebind(IVellDraw* draw, IGraphHost* host)
{
    m_draw = draw;
    m_host = host;
    for (const auto& set : m_sets)
        set->SetEngine(draw);
    if (!m_sets.empty())
        SetActive(0);
}

void CGD_GraphObjectList::SetVisibleRange(double xMin, double xMax, double yMin, double yMax)
{
    for (const auto& set : m_sets)
        set->SetVisibleRange(xMin, xMax, yMin, yMax);
}

void CGD_GraphObjectList::SetDrawMode(BOOL mesh)
{
    for (const auto& set : m_sets)
        set->m_bMeshLines = mesh;
    if (!m_host)
        return;
    m_host->SetRedrawNeeded();
    m_host->Redraw(TRUE);
}

void CGD_GraphObjectList::UpdateRanges(CGD_GraphObject*)
{
    RecomputeRange();
    HandRangeToHost();
}

void CGD_GraphObjectList::GetSetRange(CGD_GraphObject* set, double min[3], double max[3])
{
    set->GetXRange(&min[0], &max[0]);
    set->GetYRange(&min[1], &max[1]);
    set->GetZRange(&min[2], &max[2]);
}

void CGD_GraphObjectList::RecomputeRange()
{
    m_min = tagVertex{0.0, 0.0, 0.0, 0};
    m_max = tagVertex{1.0, 1.0, 1.0, 1};
    bool first = true;
    double low[3] = {};
    double high[3] = {};
    for (const auto& set : m_sets) {
        // A set that cannot be drawn (restored without its data object, or holding nothing drawable)
        // has no range to add.
        if (!set->CanDraw())
            continue;
        double setLow[3];
        double setHigh[3];
        GetSetRange(set.get(), setLow, setHigh);
        for (int k = 0; k < 3; ++k) {
            low[k] = first ? setLow[k] : std::min(low[k], setLow[k]);
            high[k] = first ? setHigh[k] : std::max(high[k], setHigh[k]);
        }
        first = false;
    }
    if (first)
        return;
    // The colour members stay as they were.
    m_min = tagVertex{low[0], low[1], low[2], m_min.color};
    m_max = tagVertex{high[0], high[1], high[2], m_max.color};
}

void CGD_GraphObjectList::GetRange(tagVertex* min, tagVertex* max)
{
    CGD_GraphObject* active = GetActive();
    if (!m_host || m_host->Is3DView() != 0 || !active || active->m_n1DMode == 0 || !active->CanDraw()) {
        *min = m_min;
        *max = m_max;
        return;
    }
    double low[3] = {};
    double high[3] = {};
    GetSetRange(active, low, high);
    // The profile's plane: mode 1 shows Y across and values up, mode 2 X across and values up.
    const int order[2][3] = {{1, 2, 0}, {0, 2, 1}};
    const int* axes = order[active->m_n1DMode == 1 ? 0 : 1];
    min->x = low[axes[0]];
    min->y = low[axes[1]];
    min->z = low[axes[2]];
    max->x = high[axes[0]];
    max->y = high[axes[1]];
    max->z = high[axes[2]];
}

void CGD_GraphObjectList::GetMinDataSize(int size[2]) const
{
    if (m_sets.empty()) {
        size[0] = size[1] = 0;
        return;
    }
    CGD_GraphObject* active = GetActive();
    if (active && active->m_n1DMode > 0) {
        size[0] = size[1] = 9999999;
        return;
    }
    size[0] = size[1] = std::numeric_limits<int>::max();
    for (const auto& set : m_sets) {
        size[0] = std::min(size[0], set->m_nX);
        size[1] = std::min(size[1], set->m_nY);
    }
}

double CGD_GraphObjectList::Resolution(bool alongX)
{
    CGD_GraphObject* active = GetActive();
    if (m_sets.empty() || (active && active->m_n1DMode > 0))
        return 0.0;
    double result = 0.0;
    for (const auto& set : m_sets) {
        double first = 0.0;
        double last = 0.0;
        const BOOL spans = alongX ? set->GetXRange(&first, &last) : set->GetYRange(&first, &last);
        if (!spans)
            continue;
        const int n = alongX ? set->m_nX : set->m_nY;
        double span = last - first;
        if (n > 10)
            span = span * 10.0 / n;
        result = std::max(result, span);
    }
    return result;
}

double CGD_GraphObjectList::GetXResolution()
{
    return Resolution(true);
}

double CGD_GraphObjectList::GetYResolution()
{
    return Resolution(false);
}

void CGD_GraphObjectList::Serialize(CArchive& ar, IVellDraw* draw)
{
    if (ar.IsStoring()) {
        ar.WriteCount(m_sets.size());
        for (const auto& set : m_sets)
            ar.WriteObject(set.get());
        ar << LONG{m_active};
        return;
    }
    // Read whole into a list of its own first: a record that ends early leaves the sets held as they were.
    CGD_GraphObjectList loaded;
    // Each set takes at least its two-byte class or object tag.
    const DWORD_PTR count = ar.ReadCount(2);
    for (DWORD_PTR i = 0; i < count; ++i) {
        CGD_GraphObject* set = nullptr;
        ar >> set;
        if (!set)
            AfxThrowArchiveException(CArchiveException::badClass);
        // A reference back to a set read before would give the list one set twice.
        if (loaded.IndexOf(set) >= 0)
            AfxThrowArchiveException(CArchiveException::badIndex);
        loaded.m_sets.emplace_back(set);
    }
    LONG active = -1;
    ar >> active;
    loaded.m_active = active >= 0 && active < loaded.GetCount() ? active : -1;
    TakeSetsFrom(loaded, draw);
}

void CGD_GraphObjectList::TakeSetsFrom(CGD_GraphObjectList& loaded, IVellDraw* draw)
{
    // Sets still held would stay connected to their data objects: they go before the new ones come.
    SetActive(-1);
    while (!m_sets.empty()) {
        std::unique_ptr<CGD_GraphObject> set = std::move(m_sets.back());
        m_sets.pop_back();
        set->Detach();
    }
    m_sets = std::move(loaded.m_sets);
    loaded.m_sets.clear();
    m_active = loaded.m_active;
    loaded.m_active = -1;
    if (draw) {
        m_draw = draw;
        for (const auto& set : m_sets) {
            set->SetHost(m_host);
            set->SetEngine(draw);
            set->Advise();
        }
    }
    RecomputeRange();
    HandRangeToHost();
}

namespace {

// The data file dialog; the chosen path, or empty when it was cancelled.
CString AskForDataFile(BOOL open, const CString& initialName)
{
    CFileDialog dialog(open, "tvx", initialName.IsEmpty() ? nullptr : static_cast<const char*>(initialName),
                       CGD_GraphObjectList::kFileDialogFlags, CGD_GraphObjectList::kFileFilter);
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

} // namespace

void CGD_GraphObjectList::SaveActiveAs()
{
    CGD_GraphObject* active = GetActive();
    if (!active)
        return;
    const CString name = active->GetName().Left(260);
    const CString path = AskForDataFile(FALSE, name);
    if (!path.IsEmpty())
        active->SaveToFile(path);
}

void CGD_GraphObjectList::LoadIntoActive()
{
    CGD_GraphObject* active = GetActive();
    if (!active)
        return;
    const CString path = AskForDataFile(TRUE, CString());
    if (!path.IsEmpty() && active->LoadFromFile(path))
        active->Render(TRUE);
}

CGD_GraphObject* CGD_GraphObjectList::LoadNew()
{
    const CString path = AskForDataFile(TRUE, CString());
    if (path.IsEmpty())
        return nullptr;
    auto set = std::make_unique<CGD_GraphObject>();
    try {
        if (!set->AttachFile(path, m_host, FALSE))
            return nullptr;
    } catch (CException* e) {
        // The data object's text names the file and the cause; nothing was added.
        const CString text = e->GetErrorMessage();
        e->Delete();
        MessageBox(nullptr, text.IsEmpty() ? "The data file could not be read." : text.GetString(), nullptr,
                   MB_ICONSTOP);
        return nullptr;
    }
    CGD_GraphObject* added = set.release();
    AddSet(added);
    RenderAll();
    return added;
}

} // namespace trivista
