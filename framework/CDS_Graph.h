// The base of the graphs the views show: axis titles, four attributes and four texts, and IGraph
// over them. A bare graph has no curve; the component graph and the external graph supply one.
#pragma once

#include "framework/CExtObject.h"
#include "framework/IGraph.h"

class CDS_Graph : public CExtObject, public IGraph {
    DECLARE_DYNAMIC(CDS_Graph)

public:
    CDS_Graph() = default;
    ~CDS_Graph() override = default;
    CDS_Graph(const CDS_Graph&) = delete;
    CDS_Graph& operator=(const CDS_Graph&) = delete;

    // Class operations: resize the abscissae (ordinates) of the curve; nothing in the base.
    virtual void SetXCount(int n);
    virtual void SetYCount(int n);

    // The design object record, then version, axis titles, enabled flag, attributes and texts.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject, where a graph differs
    CString GetVersion() override;

    // IGraph
    LONG* GetSizeArray() override;
    int GetSizeArrayCount() override;
    double* GetXData() override;
    double* GetYData() override;
    BOOL Update() override;
    void SetEnabled(LONG enabled) override;
    LONG IsEnabled() override;
    CString GetYAxisTitle() override;
    int GetPointCount() override;
    void SetYAxisTitle(CString title) override;
    CString GetXAxisTitle() override;
    void SetXAxisTitle(CString title) override;
    LONG GetAttribute1() override;
    void SetAttribute1(LONG value) override;
    LONG GetAttribute2() override;
    void SetAttribute2(LONG value) override;
    LONG GetAttribute3() override;
    void SetAttribute3(LONG value) override;
    LONG GetAttribute4() override;
    void SetAttribute4(LONG value) override;
    CString GetText1() override;
    void SetText1(CString text) override;
    CString GetText2() override;
    void SetText2(CString text) override;
    CString GetText3() override;
    void SetText3(CString text) override;
    CString GetText4() override;
    void SetText4(CString text) override;

protected:
    LONG m_nEnabled = 0;
    CString m_strXAxisTitle;
    CString m_strYAxisTitle;
    LONG m_nAttribute1 = 0;
    LONG m_nAttribute2 = 0;
    LONG m_nAttribute3 = 0;
    LONG m_nAttribute4 = 0;
    CString m_strText1;
    CString m_strText2;
    CString m_strText3;
    CString m_strText4;
};
