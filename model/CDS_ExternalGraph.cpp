/*
 * Plots the values of one source against those of another, where each source is a result or a
 * floating-point parameter named by its object identifier. Fetch resolves an identifier through
 * the graph's own project's system manager, or else the active one, and reads its values, count
 * and check value. Update uses two fetches to validate, retitle, rename and take the points, while
 * GetXData and GetYData fetch again through RefreshPoints and cut the points to the shorter
 * source. TakePoints sizes both arrays to the same count before copying, and GetPointCount and
 * Serialize rely on that pairing.
 */
#include "model/CDS_ExternalGraph.h"

#include "framework/EntryCount.h"
#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/IModelSystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDS_ExternalGraph, CDS_Graph)

namespace {

// An x value and a y value.
constexpr ULONGLONG kPointBytes = 16;

} // namespace

// What a source delivers: its values (none when count is 0), the value that tells whether they can
// be plotted (negative: not), and its name as axis title.
struct CDS_ExternalGraph::Source {
    const double* values = nullptr;
    int count = 0;
    LONG check = 0;
    CString title;

    // A source with a pointer but a zero count delivers nothing.
    bool Delivers() const { return values != nullptr && count > 0; }
};

CDS_ExternalGraph::CDS_ExternalGraph() = default;

CDS_ExternalGraph::CDS_ExternalGraph(DWORD xSource, DWORD ySource)
    : m_dwXSource(xSource)
    , m_dwYSource(ySource)
{
    SetEnabled(1);
    SetIterationCount(1);
}

CDS_ExternalGraph::~CDS_ExternalGraph() = default;

void CDS_ExternalGraph::SetXCount(int n)
{
    // Negative counts clamp to zero; for example, SetXCount(-3) empties the x values.
    m_Data.m_arrX.SetSize(std::max(n, 0));
}

void CDS_ExternalGraph::SetYCount(int n)
{
    m_Data.m_arrY.SetSize(std::max(n, 0));
}

void CDS_ExternalGraph::Serialize(CArchive& ar)
{
    CDS_Graph::Serialize(ar);
    SerializeVersion(ar);
    if (ar.IsStoring()) {
        const int n = GetPointCount();
        // The count written is the smaller array size, so every x written has a y to go with it.
        ar << m_dwXSource << m_dwYSource << LONG{n};
        for (int i = 0; i < n; ++i)
            ar << m_Data.m_arrX[i] << m_Data.m_arrY[i];
        return;
    }

    ar >> m_dwXSource >> m_dwYSource;
    // The count comes through ReadEntryCount, which is told that each point takes kPointBytes, and
    // both arrays are then sized to it before the pairs are read.
    const LONG n = ReadEntryCount(ar, "external graph points", kPointBytes);
    SetXCount(n);
    SetYCount(n);
    for (LONG i = 0; i < n; ++i)
        ar >> m_Data.m_arrX[i] >> m_Data.m_arrY[i];
}

IExtObject* CDS_ExternalGraph::Clone()
{
    auto* clone = new CDS_ExternalGraph(m_dwXSource, m_dwYSource);
    clone->SetEnabled(m_nEnabled);
    return clone;
}

BOOL CDS_ExternalGraph::DependsOn(DWORD id)
{
    return id == m_dwXSource || id == m_dwYSource;
}

DWORD CDS_ExternalGraph::GetID()
{
    g_dwObjectID = 0;
    // The design version is the top field of the parent's identifier; with the shift of 28, a
    // parent of the form 0x3xxxxxxx gives design version 3.
    const DWORD designVersion = (m_dwParentID & OBJECT_ID_DESIGN_VERSION_MASK) >> 28;
    return MakeObjectID(designVersion, 0, OBJECT_KIND_EXTERNAL_GRAPH, static_cast<DWORD>(m_nNumber));
}

CString CDS_ExternalGraph::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

double* CDS_ExternalGraph::GetXData()
{
    RefreshPoints();
    return m_Data.m_arrX.GetData();
}

double* CDS_ExternalGraph::GetYData()
{
    RefreshPoints();
    return m_Data.m_arrY.GetData();
}

BOOL CDS_ExternalGraph::Update()
{
    if (!m_nEnabled)
        return FALSE;
    const Source x = Fetch(m_dwXSource);
    const Source y = Fetch(m_dwYSource);
    // Only x's check value is tested; for example, 10 x values against 9 y values fail the count
    // test and disable the graph.
    const bool fit = x.Delivers() && y.Delivers() && x.count == y.count && x.check >= 0;
    if (!fit) {
        // Once disabled, later Update calls return FALSE at once until something enables the graph
        // again.
        SetEnabled(0);
        return FALSE;
    }
    SetXAxisTitle(x.title);
    SetYAxisTitle(y.title);
    // For example, the titles "Gain" on y and "Freq" on x give the name "Gain vs. Freq".
    SetName(y.title + " vs. " + x.title);
    TakePoints(x.values, y.values, x.count);
    SetEnabled(1);
    return TRUE;
}

int CDS_ExternalGraph::GetPointCount()
{
    // Readers take x and y values pairwise.
    return static_cast<int>(std::min(m_Data.m_arrX.GetSize(), m_Data.m_arrY.GetSize()));
}

CDS_ExternalGraph::Source CDS_ExternalGraph::Fetch(DWORD id)
{
    Source source;
    g_dwObjectID = id;
    // GetObjectIDKind reads the global set on the line above, so the kind is decoded from id right
    // away.
    const EObjectKind kind = GetObjectIDKind();
    IModelSystemManager* systemManager = ProjectSystemManager();
    IExtObject* object = systemManager ? systemManager->GetObjectFromID(id) : nullptr;
    if (!object)
        return source;
    source.title = object->GetName();

    // Any other kind leaves the values null, and the count is then zeroed below.
    if (kind == OBJECT_KIND_RESULT) {
        vell::ComPtr<IResult> result;
        if (SUCCEEDED(vell::QueryInto(object, IID_IResult, result)) && result) {
            source.values = result->GetValues(&source.count);
            source.check = result->GetStorageFlag();
        }
    } else if (kind == OBJECT_KIND_PARAMETER) {
        vell::ComPtr<IParameter> parameter;
        if (SUCCEEDED(vell::QueryInto(object, IID_IParameter, parameter)) && parameter
            && parameter->GetType() == PARAMETER_TYPE_FLOAT) {
            source.values = parameter->GetFloatValues(&source.count);
            source.check = parameter->GetMode();
        }
    }
    // With the count zeroed, both Delivers and the minimum in RefreshPoints see an empty source.
    if (!source.values)
        source.count = 0;
    return source;
}

void CDS_ExternalGraph::RefreshPoints()
{
    // Sources of different lengths (one already resized to a new iteration count, the other not yet)
    // give the points both have, so that no reader runs past the shorter array.
    const Source x = Fetch(m_dwXSource);
    const Source y = Fetch(m_dwYSource);
    // For example, 12 x values and 10 y values give 10 points; a source that delivers nothing
    // gives 0 points, which empties both arrays without touching either pointer.
    TakePoints(x.values, y.values, std::min(x.count, y.count));
}

void CDS_ExternalGraph::TakePoints(const double* x, const double* y, int n)
{
    SetXCount(n);
    SetYCount(n);
    // The caller supplies at least n values in both x and y.
    for (int i = 0; i < n; ++i) {
        m_Data.m_arrX[i] = x[i];
        m_Data.m_arrY[i] = y[i];
    }
}

IModelSystemManager* CDS_ExternalGraph::ProjectSystemManager()
{
    // If the graph's own system manager is not a model system manager, the cast yields null and
    // there is no fallback, so Fetch finds nothing.
    if (ISystemManager* own = GetSystemManager())
        return dynamic_cast<IModelSystemManager*>(own);
    // The graph builder updates a new graph before it lists it; that graph is the active project's.
    return GetActiveModelSystemManager();
}
