/*
 * Supplies the Gain Map's fixed matrix graph and attaches it when the component is built, so the
 * map needs no calculation. GainMapGraph fills its values once in its constructor and answers each
 * IMatrixGraph query from constants. Reference counting and every interface other than
 * IMatrixGraph go to its component-graph base.
 */
#include "GainMap.h"

namespace samples {
namespace {

constexpr const char* X_LABEL = "Pump power (mW)";
constexpr const char* Y_LABEL = "Fiber length (m)";
constexpr const char* Z_LABEL = "Gain (dB)";
constexpr double X_START = 0.0;
constexpr double X_STEP = 50.0;
constexpr double Y_START = 5.0;
constexpr double Y_STEP = 5.0;

} // namespace

GainMapGraph::GainMapGraph()
{
    // The fill is row-major, and row r, column c holds (r + 1) * c; for example row 2, column 3
    // stores 9 at index 2 * 5 + 3 = 13.
    for (LONG r = 0; r < ROWS; ++r)
        for (LONG c = 0; c < COLUMNS; ++c)
            m_values[static_cast<std::size_t>(r * COLUMNS + c)] = static_cast<double>((r + 1) * c);
}

HRESULT GainMapGraph::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    // IMatrixGraph is answered here; any other identifier is passed to the base.
    if (riid == IID_IMatrixGraph) {
        *ppvObject = static_cast<IMatrixGraph*>(this);
        AddRef();
        return S_OK;
    }
    return CDS_ComponentGraph::QueryInterface(riid, ppvObject);
}

ULONG GainMapGraph::AddRef()
{
    return CDS_ComponentGraph::AddRef();
}

ULONG GainMapGraph::Release()
{
    return CDS_ComponentGraph::Release();
}

double* GainMapGraph::GetMatrix()
{
    return m_values.data();
}

CString GainMapGraph::GetZLabel()
{
    return Z_LABEL;
}

CString GainMapGraph::GetXLabel()
{
    return X_LABEL;
}

CString GainMapGraph::GetYLabel()
{
    return Y_LABEL;
}

LONG GainMapGraph::GetRowCount()
{
    return ROWS;
}

LONG GainMapGraph::GetColumnCount()
{
    return COLUMNS;
}

double GainMapGraph::GetYStart()
{
    return Y_START;
}

double GainMapGraph::GetXStart()
{
    return X_START;
}

double GainMapGraph::GetYStep()
{
    return Y_STEP;
}

double GainMapGraph::GetXStep()
{
    return X_STEP;
}

GainMap::GainMap()
{
    // Listed and numbered in the component's graph list as AddGraph lists its own graphs.
    auto* graph = new GainMapGraph;
    // The same IExtObject pointer is used to name, add and remove the graph, so the list sees one
    // identity throughout.
    IExtObject* asObject = static_cast<CDS_Graph*>(graph);
    asObject->SetName("Gain map");
    graph->SetXAxisTitle(X_LABEL);
    graph->SetYAxisTitle(Y_LABEL);
    // Zero points: the graph has no curves, only the matrix.
    static_cast<IComponentGraph*>(graph)->SetPointCount(0);
    static_cast<IComponentGraph*>(graph)->SetOwner(static_cast<IComponent*>(this));
    IExtObjectMgr* graphs = GetGraphs();
    graphs->AddTail(asObject);
    // If the list does not adopt the graph, it is taken back out and freed here, and the map is
    // left without a graph.
    if (graphs->Adopt(asObject) == 0) {
        graphs->Remove(asObject);
        delete graph;
    }
}

// Always succeeds, since the matrix is fixed at construction.
LONG GainMap::Compute()
{
    // The sheet is fixed: nothing to calculate.
    return CALC_RESULT_SUCCESS;
}

void GainMap::SerializeSettings(CArchive&)
{
    // No settings beyond the component's record.
}

} // namespace samples
