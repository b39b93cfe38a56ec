// A graph of a design version that plots the values one object takes over the sweep iterations
// against those of another: a result or a floating-point parameter on each axis. Its points are
// fetched from the two sources whenever they are asked for; the last points fetched stay in the
// graph and go into the project file, so the graph shows without a new calculation.
//
// The sources are looked up through the graph's own project's system manager. A new graph is
// updated before it is listed and handed one; until then it belongs to the active project.
#pragma once

#include "framework/CDS_Graph.h"
#include "framework/SGraphData.h"

class IModelSystemManager;

class CDS_ExternalGraph : public CDS_Graph {
    DECLARE_DYNAMIC(CDS_ExternalGraph)

public:
    // Empty, disabled; loading fills it from its record.
    CDS_ExternalGraph();
    // Enabled, one iteration, the two sources; no points until the first Update.
    CDS_ExternalGraph(DWORD xSource, DWORD ySource);
    ~CDS_ExternalGraph() override;

    void SetXId(DWORD id) { m_dwXSource = id; }
    void SetYId(DWORD id) { m_dwYSource = id; }
    DWORD GetXId() const { return m_dwXSource; }
    DWORD GetYId() const { return m_dwYSource; }

    // Resize the x (y) values to n entries, new ones 0.0.
    void SetXCount(int n) override;
    void SetYCount(int n) override;

    // The graph record, then version, the two sources and the points as x, y pairs.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject, where an external graph differs
    // A new graph with this one's sources and enabled flag, and nothing else.
    IExtObject* Clone() override;
    // TRUE for either source.
    BOOL DependsOn(DWORD id) override;
    DWORD GetID() override;
    CString GetVersion() override;

    // IGraph, where an external graph differs
    // Both fetch the points anew from the sources, replacing the kept ones, and hand out x and y
    // values of the same count: the points both sources have.
    double* GetXData() override;
    double* GetYData() override;
    // Nothing when disabled. Otherwise fetches both sources; when both deliver the same number of
    // values, takes them with titles and name, stays enabled and answers TRUE; else disables
    // itself, keeps what it had and answers FALSE.
    BOOL Update() override;
    int GetPointCount() override;

private:
    struct Source;

    Source Fetch(DWORD id);
    void RefreshPoints();
    void TakePoints(const double* x, const double* y, int n);
    IModelSystemManager* ProjectSystemManager();

    SGraphData m_Data;
    DWORD m_dwXSource = 0;
    DWORD m_dwYSource = 0;
};
