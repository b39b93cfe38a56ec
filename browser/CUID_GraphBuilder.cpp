/*
 * Runs a modal dialog in which each axis gets a source combo and a tree page listing either
 * parameters or results, and the page is swapped whenever its combo changes. The data word of a
 * picked tree item is used as an object identifier, and the two picked identifiers must share a
 * design version before a graph is made. Preview and Add both build a fresh CDS_ExternalGraph from
 * the picks, set to the design version's current iteration and updated. Preview draws it into the
 * graph control and drops it. Add previews first, then hands a second graph to the design
 * version's external graph manager and announces it through the system manager.
 */
#include "browser/CUID_GraphBuilder.h"

#include "browser/CUI_ParametersPrPage.h"
#include "browser/CUI_ResultsPrPage.h"
#include "browser/IProjectDocument.h"
#include "dialogs/ModalDialogResource.h"
#include "framework/ISystemManager.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_ExternalGraphMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/Help.h"
#include "platform/qt/Static.h"
#include "platform/qt/TreeCtrl.h"

namespace {

using Dlg = CUID_GraphBuilder;

#define VELL_GRAPH_CONTROL_CLASS "{E3FC7F13-DA19-11D3-BB9F-C2895A000000}"
constexpr DWORD kSourceComboStyle = CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kTreeStyle = WS_BORDER | WS_TABSTOP;
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;

const vell::ModalDialogResource<Dlg> kTemplate("Graph Builder", 492, 245, {
    {"STATIC", "X coordinate source", IDC_STATIC, SS_CENTER, 7, 7, 64, 8},
    {"COMBOBOX", "", Dlg::IDC_X_SOURCE, kSourceComboStyle, 7, 16, 145, 37},
    {"STATIC", "X coordinate set", IDC_STATIC, SS_LEFT, 7, 35, 145, 8},
    {"SysTreeView32", "", Dlg::IDC_X_TREE, kTreeStyle, 7, 44, 145, 193},
    {"STATIC", "Y coordinate source", IDC_STATIC, SS_CENTER, 162, 7, 64, 8},
    {"COMBOBOX", "", Dlg::IDC_Y_SOURCE, kSourceComboStyle, 162, 16, 145, 37},
    {"STATIC", "Y coordinate set", IDC_STATIC, SS_LEFT, 162, 35, 145, 8},
    {"SysTreeView32", "", Dlg::IDC_Y_TREE, kTreeStyle, 162, 44, 145, 193},
    {"STATIC", "Graph Preview", IDC_STATIC, SS_LEFT, 319, 35, 48, 8},
    {VELL_GRAPH_CONTROL_CLASS, "", Dlg::IDC_PREVIEW, WS_TABSTOP, 319, 44, 166, 130},
    {"BUTTON", "Preview", Dlg::IDC_PREVIEW_BUTTON, kButtonStyle, 319, 183, 50, 14},
    {"BUTTON", "Add", Dlg::IDC_ADD_BUTTON, kButtonStyle, 377, 183, 50, 14},
    {"BUTTON", "Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 435, 183, 50, 14},
    {"BUTTON", "Help", ID_HELP, kButtonStyle, 377, 223, 50, 14},
});

// Bits 31-28 of an identifier: its design version's number.
DWORD DesignVersionBits(DWORD id)
{
    // The shift keeps only the top four bits, e.g. 0x30000005 >> 28 gives 3, so two identifiers
    // compare equal here exactly when those bits match.
    return id >> 28;
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_GraphBuilder, CDialog)
    ON_CBN_SELCHANGE(IDC_X_SOURCE, OnXSourceChange)
    ON_CBN_SELCHANGE(IDC_Y_SOURCE, OnYSourceChange)
    ON_BN_CLICKED(IDC_PREVIEW_BUTTON, OnPreview)
    ON_BN_CLICKED(IDC_ADD_BUTTON, OnAdd)
END_MESSAGE_MAP()

CUID_GraphBuilder::CUID_GraphBuilder(IProjectDocument* pDocument, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDocument(pDocument)
{
}

// The pages go before the dialog's members; their windows went with the dialog's.
CUID_GraphBuilder::~CUID_GraphBuilder()
{
    m_pXPage.reset();
    m_pYPage.reset();
}

void CUID_GraphBuilder::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DDX_CBIndex below binds the selection indices too, but ChangeSource reads the combo directly
    // and updates the index itself, so the handlers need no UpdateData call.
    DDX_Control(pDX, IDC_Y_SOURCE, m_YSourceCombo);
    DDX_Control(pDX, IDC_X_SOURCE, m_XSourceCombo);
    DDX_GraphControl(pDX, IDC_PREVIEW, m_Preview);
    DDX_CBIndex(pDX, IDC_X_SOURCE, m_nXSource);
    DDX_CBIndex(pDX, IDC_Y_SOURCE, m_nYSource);
}

BOOL CUID_GraphBuilder::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The preview is switched into preview mode before any curve can reach it.
    Preview().SetPreviewMode(TRUE);

    // Both combos have CBS_SORT, so whatever order the strings are added in, "Parameter" lands at
    // index 0 and "Result" at index 1, matching SourceKind.
    m_XSourceCombo.AddString("Parameter");
    m_XSourceCombo.AddString("Result");
    m_nXSource = SourceParameter;
    m_XSourceCombo.SetCurSel(SourceParameter);
    m_pXPage = CreateSourcePage(SourceParameter, IDC_X_TREE);

    // Added in the other order but sorted the same way, so SetCurSel(SourceResult) below selects
    // "Result" and the Y axis starts on results.
    m_YSourceCombo.AddString("Result");
    m_YSourceCombo.AddString("Parameter");
    m_nYSource = SourceResult;
    m_YSourceCombo.SetCurSel(SourceResult);
    m_pYPage = CreateSourcePage(SourceResult, IDC_Y_TREE);
    return TRUE;
}

void CUID_GraphBuilder::OnXSourceChange()
{
    ChangeSource(m_nXSource, m_XSourceCombo, m_pXPage, IDC_X_TREE);
}

void CUID_GraphBuilder::OnYSourceChange()
{
    ChangeSource(m_nYSource, m_YSourceCombo, m_pYPage, IDC_Y_TREE);
}

BOOL CUID_GraphBuilder::ChangeSource(int& index, CComboBox& combo, std::unique_ptr<CUI_TreePrPage>& page,
                                     UINT treeId)
{
    const int selected = combo.GetCurSel();
    // A notification that leaves the same entry selected keeps the current page and its selection.
    if (selected == index)
        return FALSE;
    index = selected;
    // The new page takes the tree control over from the old one before the old page goes, so the
    // control stays in its place in the dialog throughout.
    std::unique_ptr<CUI_TreePrPage> created = CreateSourcePage(selected, treeId);
    if (!created)
        return FALSE;
    page = std::move(created);
    return TRUE;
}

std::unique_ptr<CUI_TreePrPage> CUID_GraphBuilder::CreateSourcePage(int kind, UINT treeId)
{
    std::unique_ptr<CUI_TreePrPage> page;
    switch (kind) {
    case SourceParameter:
        page = std::make_unique<CUI_ParametersPrPage>();
        break;
    case SourceResult:
        page = std::make_unique<CUI_ResultsPrPage>();
        break;
    default:
        return nullptr;
    }
    // The page wraps the existing tree control made from the template; if that control cannot be
    // taken over, no page is returned and the caller keeps what it had.
    if (!page->SubclassDlgItem(treeId, this))
        return nullptr;
    // The window's own bits (visible, border, tab stop) stay; the tree's bits become the picker's.
    page->ModifyStyle(0xFFFF, CUI_TreePrPage::kPickerStyle, SWP_FRAMECHANGED);
    // The tree's extended style is replaced as a whole: the current value is removed and
    // kPickerTreeExStyle put in its place.
    page->ModifyTreeExStyle(page->GetTreeExStyle(), kPickerTreeExStyle);
    // A document that is not a CDocument reaches Refill as null.
    page->Refill(dynamic_cast<CDocument*>(m_pDocument));
    return page;
}

DWORD CUID_GraphBuilder::GetPickedID(CUI_TreePrPage* page)
{
    // A page whose window is gone counts as nothing picked, the same as a missing page.
    if (page == nullptr || page->GetSafeHwnd() == nullptr)
        return 0;
    HTREEITEM item = page->GetSelectedItem();
    // The item data is cut to a DWORD, since object identifiers are 32 bits.
    return item != nullptr ? static_cast<DWORD>(page->GetItemData(item)) : 0;
}

CDS_SystemManager* CUID_GraphBuilder::GetSystemManager() const
{
    return m_pDocument != nullptr ? m_pDocument->GetSystemManager() : nullptr;
}

CDS_DesignVersion* CUID_GraphBuilder::GetCurrentDesignVersion() const
{
    return m_pDocument != nullptr ? m_pDocument->GetCurrentDesignVersion() : nullptr;
}

CDS_DesignVersion* CUID_GraphBuilder::PicksDesignVersion() const
{
    const DWORD x = GetPickedID(m_pXPage.get());
    const DWORD y = GetPickedID(m_pYPage.get());
    // Kind 0 covers both an empty selection (identifier 0) and a picked root item, so either side
    // failing stops here.
    if (CUI_TreePrPage::GetObjectKind(x) == 0 || CUI_TreePrPage::GetObjectKind(y) == 0)
        return nullptr;
    // E.g. x = 0x2000000A and y = 0x3000000B lie in design versions 2 and 3, and no graph is made
    // across them.
    if (DesignVersionBits(x) != DesignVersionBits(y))
        return nullptr;
    CDS_SystemManager* systemManager = GetSystemManager();
    // Looked up from x alone; y's design version bits are equal after the check above.
    return systemManager != nullptr ? systemManager->GetDesignVersionFromID(x) : nullptr;
}

std::unique_ptr<CDS_ExternalGraph> CUID_GraphBuilder::CreateGraph()
{
    // The graph is made from the picks as they are now; a side with nothing picked passes 0.
    auto graph = std::make_unique<CDS_ExternalGraph>(GetPickedID(m_pXPage.get()), GetPickedID(m_pYPage.get()));
    // The iteration the picks' design version shows, where the graph will belong.
    CDS_DesignVersion* designVersion = PicksDesignVersion();
    // Falls back to the current design version when the picks do not agree, so the graph still
    // gets an iteration.
    if (designVersion == nullptr)
        designVersion = GetCurrentDesignVersion();
    if (designVersion != nullptr)
        static_cast<IExtObject&>(*graph).SetCurrentIteration(
            static_cast<IExtObject&>(*designVersion).GetCurrentIteration());
    // A graph that cannot compute its values is deleted here by the unique_ptr and reported as
    // null.
    if (!static_cast<IGraph&>(*graph).Update())
        return nullptr;
    return graph;
}

BOOL CUID_GraphBuilder::BuildPreview()
{
    // Cleared first, so a failed build leaves an empty preview rather than the previous curve.
    ClearPreview();
    // Checked here although CreateGraph has a fallback, so a preview is only drawn for picks from
    // one design version.
    if (PicksDesignVersion() == nullptr)
        return FALSE;
    std::unique_ptr<CDS_ExternalGraph> graph = CreateGraph();
    if (!graph)
        return FALSE;
    IGraph& values = *graph;
    const CString name = static_cast<IExtObject&>(*graph).GetName();
    const CString yTitle = values.GetYAxisTitle();
    const CString xTitle = values.GetXAxisTitle();
    // The arrays belong to the graph, which lives until this method returns, after ShowPreview has
    // used them.
    double* x = values.GetXData();
    double* y = values.GetYData();
    ShowPreview(x, y, values.GetPointCount(), xTitle, yTitle, name);
    return TRUE;
}

void CUID_GraphBuilder::ShowPreview(double* x, double* y, int count, LPCTSTR xTitle, LPCTSTR yTitle, LPCTSTR name)
{
    CVELL2dGraphControl& preview = Preview();
    preview.SetAxisXBottomTitle(xTitle);
    preview.SetAxisYLeftTitle(yTitle);
    preview.SetTitle(name);
    // The graph's name serves as both the plot title and the curve's name.
    preview.AddMultiCurveData(name, x, y, count, FALSE, TRUE, TRUE, 0, kPreviewColor, nullptr, 0, 0);
    // The control is redrawn only once titles and curve are all set.
    preview.RedrawControl();
}

void CUID_GraphBuilder::ClearPreview()
{
    Preview().RemoveAllCurves();
}

BOOL CUID_GraphBuilder::AddGraph()
{
    // The graph belongs with the objects it plots, whichever design version is current.
    CDS_DesignVersion* designVersion = PicksDesignVersion();
    CDS_SystemManager* systemManager = GetSystemManager();
    if (designVersion == nullptr || systemManager == nullptr)
        return FALSE;
    // A new graph is built rather than the preview's, which BuildPreview has already deleted.
    std::unique_ptr<CDS_ExternalGraph> graph = CreateGraph();
    if (!graph)
        return FALSE;
    const DWORD id = AddExternalGraph(std::move(graph), *designVersion);
    if (id == 0)
        return FALSE;
    // TRUE only when the system manager reports the announcement handled; the graph stays listed
    // either way.
    return systemManager->UpdateGraph(id, UPDATE_ACTION_ADDED, 0) != 0;
}

DWORD CUID_GraphBuilder::AddExternalGraph(std::unique_ptr<CDS_ExternalGraph> graph, CDS_DesignVersion& designVersion)
{
    // The manager receives a raw pointer; ownership passes to it only when it returns a nonzero
    // identifier.
    const DWORD id = designVersion.GetExternalGraphMgr()->AddTailNumbered(graph.get());
    if (id != 0)
        graph.release(); // the manager owns it now
    return id;
}

void CUID_GraphBuilder::OnPreview()
{
    if (!BuildPreview())
        AfxMessageBox(kUnableText, MB_ICONEXCLAMATION);
}

void CUID_GraphBuilder::OnAdd()
{
    // The preview runs first, so the user sees the curve being added, and AddGraph is skipped when
    // the preview fails.
    if (BuildPreview() && AddGraph()) {
        AfxMessageBox(kAddedText, MB_ICONINFORMATION);
        return;
    }
    AfxMessageBox(kUnableText, MB_ICONEXCLAMATION);
}

void vell::RunGraphBuilder(IProjectDocument& document)
{
    // A dialog with no parent, on the stack for the length of DoModal; its return value is not
    // used.
    CUID_GraphBuilder builder(&document, nullptr);
    builder.DoModal();
}
