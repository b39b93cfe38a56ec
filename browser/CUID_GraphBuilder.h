// The graph builder: a modal dialog in which the user picks a quantity of the project for each axis
// in two embedded browser trees (parameters or results), previews the graph of one against the other
// over the sweep iterations, and adds it to the project as an external graph.
#pragma once

#include "browser/CUI_TreePrPage.h"
#include "browser/CVELL2dGraphControl.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Dialog.h"

#include <memory>

class CDS_DesignVersion;
class CDS_ExternalGraph;
class CDS_SystemManager;
class IProjectDocument;

class CUID_GraphBuilder : public CDialog {
public:
    static constexpr UINT IDD = 147;
    static constexpr UINT IDC_X_TREE = 1001;
    static constexpr UINT IDC_Y_TREE = 1002;
    static constexpr UINT IDC_X_SOURCE = 1006;
    static constexpr UINT IDC_Y_SOURCE = 1007;
    static constexpr UINT IDC_PREVIEW = 1036;
    static constexpr UINT IDC_PREVIEW_BUTTON = 1008;
    static constexpr UINT IDC_ADD_BUTTON = 1009;

    // Entries of the source combos; both lists are sorted, so these are their indices.
    enum SourceKind { SourceParameter = 0, SourceResult = 1 };

    // The tree styles a picker page takes over its tree control with.
    static constexpr DWORD kPickerTreeStyle = WS_CHILD | CUI_TreePrPage::kPickerStyle;
    static_assert(kPickerTreeStyle == 0x40000037);
    static constexpr DWORD kPickerTreeExStyle = 0x02800000;
    // The preview's curve: a dark red (red 50).
    static constexpr long kPreviewColor = 0x32;

    static constexpr const char* kUnableText = "Unable to build the graph.";
    static constexpr const char* kAddedText = "Graph added. See project browser's graphs tab.";

    // The document is not owned.
    CUID_GraphBuilder(IProjectDocument* pDocument, CWnd* pParent = nullptr);
    ~CUID_GraphBuilder() override;

    BOOL OnInitDialog() override;

    void OnXSourceChange();
    void OnYSourceChange();
    void OnPreview();
    void OnAdd();

    // Replaces the side's picker page when its combo shows another source than the index records.
    BOOL ChangeSource(int& index, CComboBox& combo, std::unique_ptr<CUI_TreePrPage>& page, UINT treeId);
    // A picker page of the kind on the tree control `treeId`, filled; null for an unknown kind.
    std::unique_ptr<CUI_TreePrPage> CreateSourcePage(int kind, UINT treeId);
    // The data word of the page's focused item; 0 without a page or a focused item.
    static DWORD GetPickedID(CUI_TreePrPage* page);

    // A new external graph of the two picks, updated; null when it gives no values. The caller owns it.
    std::unique_ptr<CDS_ExternalGraph> CreateGraph();
    // Checks the picks and shows their graph in the preview; FALSE when they make no graph.
    BOOL BuildPreview();
    void ShowPreview(double* x, double* y, int count, LPCTSTR xTitle, LPCTSTR yTitle, LPCTSTR name);
    void ClearPreview();
    // Adds a new graph of the picks to their design version and announces it; TRUE when it was added.
    BOOL AddGraph();
    // Lists the graph with the design version's external graphs, which own it from then on; its
    // identifier, or 0 (the graph deleted) when the list takes no more.
    DWORD AddExternalGraph(std::unique_ptr<CDS_ExternalGraph> graph, CDS_DesignVersion& designVersion);

    IProjectDocument* GetDocument() const { return m_pDocument; }
    CDS_SystemManager* GetSystemManager() const;
    CDS_DesignVersion* GetCurrentDesignVersion() const;

    CUI_TreePrPage* GetXPage() const { return m_pXPage.get(); }
    CUI_TreePrPage* GetYPage() const { return m_pYPage.get(); }
    CComboBox& GetXCombo() { return m_XSourceCombo; }
    CComboBox& GetYCombo() { return m_YSourceCombo; }
    int GetXSourceIndex() const { return m_nXSource; }
    int GetYSourceIndex() const { return m_nYSource; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The control the preview draws into; tests put a recording one in its place.
    virtual CVELL2dGraphControl& Preview() { return m_Preview; }

    DECLARE_MESSAGE_MAP()

private:
    // The design version both picks belong to; null when a side has nothing (or its root) picked,
    // or the picks belong to different design versions.
    CDS_DesignVersion* PicksDesignVersion() const;

    CComboBox m_YSourceCombo;
    CComboBox m_XSourceCombo;
    CVELL2dGraphControl m_Preview;
    int m_nXSource = -1;
    int m_nYSource = -1;
    IProjectDocument* m_pDocument = nullptr;
    std::unique_ptr<CUI_TreePrPage> m_pXPage;
    std::unique_ptr<CUI_TreePrPage> m_pYPage;
};

namespace vell {

// The document's "Graph Builder" command: the builder on the document, shown modally.
void RunGraphBuilder(IProjectDocument& document);

} // namespace vell
