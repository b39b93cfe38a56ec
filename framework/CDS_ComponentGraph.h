// A graph a component fills during its calculation, with one curve per sweep iteration; every curve
// operation works on the curve of the current iteration. The curves are not written to the archive:
// the next calculation fills them again.
#pragma once

#include "framework/CDS_Graph.h"
#include "framework/IComponentGraph.h"
#include "framework/SGraphData.h"

class CDS_ComponentGraph : public CDS_Graph, public IComponentGraph {
    DECLARE_DYNAMIC(CDS_ComponentGraph)

public:
    // Enabled, one iteration, one empty curve.
    CDS_ComponentGraph();
    ~CDS_ComponentGraph() override = default;

    // Class operations on the current curve: x or y values resized (new entries 0.0), and the size
    // array made a copy of n values.
    void SetXCount(int n) override;
    void SetYCount(int n) override;
    virtual void SetSizeArrayFrom(const CArray<LONG, LONG>& sizes);
    virtual void SetSizeArray(const LONG* sizes, int n);

    // The graph record; the current iteration stays what it was before loading.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject, where a component graph differs
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    IExtObject* Clone() override;
    DWORD GetID() override;

    // IGraph, where a component graph differs
    LONG* GetSizeArray() override;
    int GetSizeArrayCount() override;
    double* GetXData() override;
    double* GetYData() override;
    // Asks the owner's calculation interface to refresh the graphs (its EndIterationA); TRUE when
    // it answers success (0), or when there is nothing to ask. FALSE when disabled.
    BOOL Update() override;
    // The points both arrays hold; 0 when the current iteration has no curve.
    int GetPointCount() override;

    // IComponentGraph
    LONG GetStyle5() override;
    BOOL SetStyle5(LONG style) override;
    LONG GetStyle4() override;
    BOOL SetStyle4(LONG style) override;
    LONG GetStyle3() override;
    BOOL SetStyle3(LONG style) override;
    LONG GetStyle2() override;
    BOOL SetStyle2(LONG style) override;
    LONG GetStyle1() override;
    BOOL SetStyle1(LONG style) override;
    CString GetLabel() override;
    BOOL SetLabel(CString label) override;
    BOOL SetXDataArray(CArray<double, double>& values) override;
    BOOL SetXData(double* values, int n) override;
    BOOL SetYDataArray(CArray<double, double>& values) override;
    BOOL SetYData(double* values, int n) override;
    void SetPointCount(int n) override;
    void SetOwner(IUnknown* owner) override;

    IUnknown* GetOwner() const { return m_pOwner; }

private:
    // The curve of the current iteration; null when the iteration has none.
    SGraphData* CurrentCurve();
    BOOL SetStyle(LONG SGraphData::*style, LONG value);
    LONG GetStyle(LONG SGraphData::*style);

    IUnknown* m_pOwner = nullptr;
    CArray<SGraphData, const SGraphData&> m_arrCurves;
};
