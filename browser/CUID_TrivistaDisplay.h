// The matrix display: a modal dialog that hands a matrix graph's values, axis scales and labels to
// the array control it hosts, once, when it opens.
#pragma once

#include "platform/qt/Dialog.h"

struct IMatrixGraph;

// {DE467C23-8073-11D0-9FE3-08002BE4611B}
inline constexpr CLSID CLSID_Avis2D{0xDE467C23, 0x8073, 0x11D0, {0x9F, 0xE3, 0x08, 0x00, 0x2B, 0xE4, 0x61, 0x1B}};
inline constexpr UINT IDD_TRIVISTA_DISPLAY = 203;
inline constexpr UINT IDC_AVIS2D = 1275;

// The array control, called through its dispatch interface.
class CAvis2D : public CWnd {
    DECLARE_DYNCREATE(CAvis2D)
public:
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;

    // Virtual so that a recording stand-in can take the calls in tests.
    virtual void SetXAxisLabel(LPCTSTR label);
    virtual void SetYAxisLabel(LPCTSTR label);
    virtual void SetZAxisLabel(LPCTSTR label);
    virtual BOOL CopyArrayData(const VARIANT& dataArray);
    virtual BOOL CopyAxisScaleData(short dim, const VARIANT& dataArray);
};

class CUID_TrivistaDisplay : public CDialog {
public:
    explicit CUID_TrivistaDisplay(CWnd* pParent = nullptr);
    ~CUID_TrivistaDisplay() override;

    // Not owned and not referenced: the caller keeps the graph alive while the dialog shows.
    void SetGraph(IMatrixGraph* graph) { m_pGraph = graph; }

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void LoadGraph(IMatrixGraph* graph);

    CAvis2D& GetControl() { return m_wndAvis; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CAvis2D m_wndAvis;
    IMatrixGraph* m_pGraph = nullptr;
};

namespace vell::matrix {

// The most values the display takes from a graph.
inline constexpr LONG kMaxValues = 100000000;

// Hands the graph's matrix (as a column-major 2-D array: row r, column c at r + c * rows), its X and
// Y scales and its three labels to the control, in that order. Unusable counts or a missing matrix
// go over as an empty array, which the control shows as having no data.
void LoadGraph(CAvis2D& control, IMatrixGraph* graph);

} // namespace vell::matrix
