/*
 * Builds the graph pages of a project window and the quick view from the dialog templates
 * registered here, binds each graph control through the data exchange, and fills the controls
 * through vell::graphs::FillGraphControl with the ids of a view or of a picked set. The
 * single-graph forms keep their one control fitted through a CUI_WndFlexResize made after the
 * exchange. The splitter page instead moves its four controls' widgets into nested Qt splitters at
 * init, and covers the client area again on each size. Pane numbers run from 1 to PaneCount and
 * map onto the zero-based m_wndPane; a pane's view is recorded in the project document's splitter
 * record, not in the page.
 */
#include "browser/GraphPages.h"

#include "browser/IProjectDocument.h"
#include "browser/ISplitterPaneFrame.h"
#include "dialogs/CUI_WndFlexResize.h"
#include "dialogs/ServedProject.h"
#include "framework/IExtObject.h"
#include "model/CDS_SplitterView.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QSplitter>

#include <algorithm>

namespace {

constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
#define VELL_GRAPH_CONTROL_CLASS "{E3FC7F13-DA19-11D3-BB9F-C2895A000000}"

// One graph control with IDC_GRAPH_CONTROL, which FitGraphToForm later stretches over the whole
// form.
const vell::DialogResource kGraphViewTemplate(vell::ApplicationResources(), IDD_GRAPH_VIEW, {
    "", 233, 253, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {VELL_GRAPH_CONTROL_CLASS, "", IDC_GRAPH_CONTROL, kControlStyle, 7, 7, 219, 239},
    }});

// The item ids here must match kPaneItems. The template positions hold only until InitLayout moves
// the controls' widgets into the splitter, which then places them.
const vell::DialogResource kSplitterTemplate(vell::ApplicationResources(), IDD_SPLITTER_GRAPH_VIEW, {
    "", 310, 243, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {VELL_GRAPH_CONTROL_CLASS, "", 1036, kControlStyle, 7, 7, 144, 112},
        {VELL_GRAPH_CONTROL_CLASS, "", 1025, kControlStyle, 158, 7, 145, 112},
        {VELL_GRAPH_CONTROL_CLASS, "", 1026, kControlStyle, 7, 125, 143, 111},
        {VELL_GRAPH_CONTROL_CLASS, "", 1027, kControlStyle, 158, 125, 145, 111},
    }});

// A captioned popup with a sizing frame, so the user can resize it and SingleGraphForm::OnSize
// refits the graph.
const vell::DialogResource kQuickViewTemplate(vell::ApplicationResources(), IDD_QUICK_GRAPHS_VIEW, {
    "Quick View", 254, 236, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, "MS Sans Serif", 8, {
        {VELL_GRAPH_CONTROL_CLASS, "", IDC_GRAPH_CONTROL, kControlStyle, 5, 4, 245, 227},
    }});

// Pane i + 1 binds to kPaneItems[i]: by the template's positions pane 1 is top left, 2 top right,
// 3 bottom left and 4 bottom right. This matches the row * 2 + column index that InitLayout uses.
constexpr int kPaneItems[CUIF_SplitterGraphView::PaneCount] = {1036, 1025, 1026, 1027};

// A minimised size fails this test, so the layout that was kept is left alone until the form is
// restored.
bool KeepsLayout(UINT nType)
{
    return nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED;
}

} // namespace

// --- a form of one graph ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SingleGraphForm, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

SingleGraphForm::SingleGraphForm(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

SingleGraphForm::~SingleGraphForm() = default;

void SingleGraphForm::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // This binding makes the control's own window, which FitGraphToForm hands to the keeper.
    DDX_GraphControl(pDX, IDC_GRAPH_CONTROL, m_wndGraph);
}

void SingleGraphForm::FitGraphToForm()
{
    // A second call replaces the earlier keeper with a new one.
    m_pResize = std::make_unique<CUI_WndFlexResize>(m_wndGraph.GetControlWnd(), this);
    m_pResize->FitToParent();
}

void SingleGraphForm::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // Sizes that arrive before FitGraphToForm (keeper still null) or while there is no control
    // window are skipped.
    if (m_pResize && m_wndGraph.GetControlWnd() && KeepsLayout(nType))
        m_pResize->FitToParent();
}

// --- graph view page -----------------------------------------------------------------------------

CUIF_GraphView::CUIF_GraphView(CWnd* pParent) : SingleGraphForm(IDD_GRAPH_VIEW, pParent) {}

CUIF_GraphView::~CUIF_GraphView() = default;

BOOL CUIF_GraphView::OnInitDialog()
{
    // The base init runs the data exchange, so the control has its window before FitGraphToForm
    // needs it.
    SingleGraphForm::OnInitDialog();
    FitGraphToForm();
    // A page made inside the project window leaves the focus where it is, with the layout view.
    return FALSE;
}

DWORD CUIF_GraphView::GetViewID() const
{
    return static_cast<IExtObject*>(m_pView)->GetID();
}

void CUIF_GraphView::FillGraphs()
{
    // Without a view nothing is filled and the control keeps its curves.
    if (!m_pView)
        return;
    CDWordArray ids;
    vell::graphs::ViewIds(*m_pView, ids);
    // Uses the default options; RefreshGraphs instead sets removeAllFirst and updateExternal.
    vell::graphs::FillGraphControl(m_wndGraph, vell::ServedSystemManager(m_pSystemManager), ids, m_pView->GetName(), {});
}

void CUIF_GraphView::RefreshGraphs()
{
    // With no view a refresh leaves the curves in place and only switches the control's group mode
    // on.
    if (!m_pView) {
        m_wndGraph.SetGroupMode(TRUE);
        return;
    }
    CDWordArray ids;
    vell::graphs::ViewIds(*m_pView, ids);
    vell::graphs::FillGraphControl(m_wndGraph, vell::ServedSystemManager(m_pSystemManager), ids, m_pView->GetName(),
                                   {.removeAllFirst = true, .updateExternal = true});
}

void CUIF_GraphView::RemoveGraph(DWORD graphID)
{
    m_wndGraph.RemoveCurveFromDWORD(static_cast<long>(graphID));
    // Redraws at once, so the removed curve goes from the screen without waiting for another
    // update.
    m_wndGraph.RedrawControl();
}

// --- splitter page -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUIF_SplitterGraphView, CDialog)
    ON_WM_SIZE()
END_MESSAGE_MAP()

// A vertical splitter of two rows, each a horizontal splitter of two panes. The rows' bars move
// together, so the four panes stay a grid. Qt owns the widgets through the form's window; the
// pointers go null with them.
struct CUIF_SplitterGraphView::Splitter {
    // A child of the form's widget; it holds both rows.
    QPointer<QSplitter> outer;
    // Index 0 is the top row (panes 1 and 2), index 1 the bottom row (panes 3 and 4).
    QPointer<QSplitter> rows[2];

    // Covers the rectangle and places the panes now. Qt lays a hidden splitter out only when it
    // shows; the form's windows expect their new places at once, as after MoveWindow.
    void Cover(int width, int height)
    {
        // A negative size is clamped to 0 before the geometry is set.
        outer->setGeometry(0, 0, std::max(width, 0), std::max(height, 0));
        for (QSplitter* splitter : {outer.data(), rows[0].data(), rows[1].data()}) {
            // Qt lays out a visible splitter through its own resize event; a hidden one is sent a
            // resize event here so that it places its children now.
            if (!splitter || splitter->isVisible())
                continue;
            QResizeEvent resized(splitter->size(), splitter->size());
            QCoreApplication::sendEvent(splitter, &resized);
        }
    }
};

CUIF_SplitterGraphView::CUIF_SplitterGraphView(CWnd* pParent) : CDialog(IDD_SPLITTER_GRAPH_VIEW, pParent) {}

CUIF_SplitterGraphView::~CUIF_SplitterGraphView() = default;

void CUIF_SplitterGraphView::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Pane index i binds to item kPaneItems[i], so the controls' order follows the pane numbers.
    for (int pane = 0; pane < PaneCount; ++pane)
        DDX_GraphControl(pDX, kPaneItems[pane], m_wndPane[pane]);
}

BOOL CUIF_SplitterGraphView::OnInitDialog()
{
    // The base init runs the exchange first, so the pane controls have their windows before
    // InitLayout reads their widgets.
    CDialog::OnInitDialog();
    InitLayout();
    return FALSE;
}

void CUIF_SplitterGraphView::InitLayout()
{
    QWidget* form = GetWidget();
    // Nothing is built without a form widget. A live splitter is never built twice, but if Qt has
    // deleted it (outer went null) it is built again.
    if (!form || (m_pSplitter && m_pSplitter->outer))
        return;
    auto splitter = std::make_unique<Splitter>();
    // Parented to the form, so Qt deletes it with the form's window and the QPointers go null.
    splitter->outer = new QSplitter(Qt::Vertical, form);
    for (int row = 0; row < 2; ++row) {
        auto* cells = new QSplitter(Qt::Horizontal, splitter->outer);
        splitter->outer->addWidget(cells);
        // Rows are added in order, so row is also the child's index here and both rows get equal
        // stretch.
        splitter->outer->setStretchFactor(row, 1);
        for (int column = 0; column < 2; ++column) {
            // A pane whose control could not be made stays out; the other panes fill its place.
            CWnd* control = m_wndPane[row * 2 + column].GetControlWnd();
            // addWidget reparents the control's widget into this row's splitter.
            if (control && control->GetWidget())
                cells->addWidget(control->GetWidget());
        }
        // Equal stretch only for the cells that were actually added; a row may hold fewer than
        // two.
        for (int index = 0; index < cells->count(); ++index)
            cells->setStretchFactor(index, 1);
        splitter->rows[row] = cells;
    }
    // A bar drag in either row copies its sizes to the other row, but only when both rows hold the
    // same number of panes. A row missing a pane therefore moves on its own. The lambda lives as
    // long as the other row.
    for (int row = 0; row < 2; ++row) {
        QSplitter* moved = splitter->rows[row];
        QSplitter* other = splitter->rows[1 - row];
        QObject::connect(moved, &QSplitter::splitterMoved, other, [moved, other] {
            if (other->count() == moved->count())
                other->setSizes(moved->sizes());
        });
    }
    m_pSplitter = std::move(splitter);

    // Halves to start with; the splitter takes its bars' room from them alike.
    CRect client;
    GetClientRect(&client);
    const int height = client.Height();
    const int width = client.Width();
    // Shown first, then covered so the splitters have their full size, then halved, then covered
    // again so the halves are laid out at once.
    m_pSplitter->outer->show();
    m_pSplitter->Cover(width, height);
    // The odd pixel goes to the second half: a height of 301 gives rows of 150 and 151 before the
    // bar's room is taken from them alike.
    m_pSplitter->outer->setSizes({height / 2, height - height / 2});
    for (QSplitter* cells : m_pSplitter->rows) {
        // Only a row that holds both panes is halved; a row with one pane gives that pane the
        // whole width.
        if (cells->count() == 2)
            cells->setSizes({width / 2, width - width / 2});
    }
    m_pSplitter->Cover(width, height);
}

void CUIF_SplitterGraphView::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A minimised form keeps the bars where the user left them.
    if (m_pSplitter && m_pSplitter->outer && KeepsLayout(nType))
        m_pSplitter->Cover(cx, cy);
}

CVellich_DesignGraphView* CUIF_SplitterGraphView::GetPaneControl(int pane)
{
    // Pane numbers start at 1, so pane 1 is m_wndPane[0]; a number outside 1 to PaneCount gives
    // null.
    return IsPane(pane) ? &m_wndPane[pane - 1] : nullptr;
}

void CUIF_SplitterGraphView::ClearPane(int pane)
{
    if (!IsPane(pane))
        return;
    CVellich_DesignGraphView& control = m_wndPane[pane - 1];
    control.RemoveAllCurves();
    control.SetTitle("");
    control.RedrawControl();
}

namespace {

// The record of the panes in the project's document; null without one.
CDS_SplitterView* SplitterRecordOf(CDS_SystemManager* systemManager)
{
    // The document must implement IProjectDocument; any other document, or no system manager,
    // gives null.
    auto* document = systemManager != nullptr ? dynamic_cast<IProjectDocument*>(systemManager->GetDocument()) : nullptr;
    return document != nullptr ? document->GetSplitterView() : nullptr;
}

} // namespace

void CUIF_SplitterGraphView::SetPaneView(int pane, CDS_View* view)
{
    if (!IsPane(pane))
        return;
    // Without a project or a splitter record the view is not recorded.
    if (CDS_SplitterView* record = SplitterRecordOf(vell::ServedSystemManager(m_pSystemManager)))
        record->SetGraph(pane, view);
}

CDS_View* CUIF_SplitterGraphView::GetPaneView(int pane) const
{
    // Reads the view back from the project's splitter record, not from the page.
    CDS_SplitterView* record = SplitterRecordOf(vell::ServedSystemManager(m_pSystemManager));
    return record != nullptr ? record->GetGraph(pane) : nullptr;
}

DWORD CUIF_SplitterGraphView::GetPaneViewID(int pane) const
{
    CDS_SplitterView* record = SplitterRecordOf(vell::ServedSystemManager(m_pSystemManager));
    // 0 stands for no record as well; RestorePanes takes 0 to mean the pane has no view.
    return record != nullptr ? record->GetGraphId(pane) : 0;
}

void CUIF_SplitterGraphView::Fill(int pane, bool refresh)
{
    CDS_View* view = GetPaneView(pane);
    // With no recorded view, or no record at all, the pane keeps what it shows.
    if (!view)
        return;
    CDWordArray ids;
    vell::graphs::ViewIds(*view, ids);
    // Curves are removed by tag before the view's ids are added. The refresh flag sets only
    // updateExternal, which is the one difference between FillPane and RefreshPane.
    vell::graphs::FillGraphControl(m_wndPane[pane - 1], vell::ServedSystemManager(m_pSystemManager), ids, view->GetName(),
                                   {.removeByTagFirst = true, .updateExternal = refresh});
}

void CUIF_SplitterGraphView::FillPane(int pane)
{
    Fill(pane, false);
}

void CUIF_SplitterGraphView::RefreshPane(int pane)
{
    Fill(pane, true);
}

void CUIF_SplitterGraphView::RefreshAllPanes()
{
    // Pane numbers run from 1, matching IsPane.
    for (int pane = 1; pane <= PaneCount; ++pane)
        RefreshPane(pane);
}

void CUIF_SplitterGraphView::RemovePaneGraph(int pane, DWORD graphID)
{
    if (!IsPane(pane))
        return;
    m_wndPane[pane - 1].RemoveCurveFromDWORD(static_cast<long>(graphID));
    m_wndPane[pane - 1].RedrawControl();
}

void CUIF_SplitterGraphView::SetPaneTitle(int pane, LPCTSTR title)
{
    if (!IsPane(pane))
        return;
    m_wndPane[pane - 1].SetTitle(title);
    m_wndPane[pane - 1].RedrawControl();
}

void CUIF_SplitterGraphView::RestorePanes()
{
    CDS_SystemManager* systemManager = vell::ServedSystemManager(m_pSystemManager);
    // Without a project no pane is touched.
    if (!systemManager)
        return;
    for (int pane = 1; pane <= PaneCount; ++pane) {
        const DWORD id = GetPaneViewID(pane);
        if (id == 0)
            continue;
        // The recorded id is resolved in this project. An id whose object is gone or is not a view
        // is skipped, and that pane stays as it was.
        auto* view = dynamic_cast<CDS_View*>(systemManager->GetObjectFromID(id));
        if (!view)
            continue;
        SetPaneView(pane, view);
        // The active child frame is looked up again for each pane. It hears of the view only when
        // it implements ISplitterPaneFrame; otherwise only the record is set.
        if (auto* frame = dynamic_cast<ISplitterPaneFrame*>(systemManager->GetActiveChildFrame()))
            frame->SetSplitterPaneView(pane, view);
    }
}

// --- quick view ----------------------------------------------------------------------------------

CUID_QuickGraphsView::CUID_QuickGraphsView(CWnd* pParent) : SingleGraphForm(IDD_QUICK_GRAPHS_VIEW, pParent) {}

CUID_QuickGraphsView::~CUID_QuickGraphsView() = default;

DWORD CUID_QuickGraphsView::GetNextGraphID(POSITION& position) const
{
    DWORD key = 0;
    DWORD value = 0;
    // Each key and its value are the same id, so the key is enough. GetNextAssoc moves the
    // position on and sets it to null after the last entry.
    m_GraphIds.GetNextAssoc(position, key, value);
    return key;
}

BOOL CUID_QuickGraphsView::OnInitDialog()
{
    SingleGraphForm::OnInitDialog();
    FitGraphToForm();
    // The fill comes after the fit, because it needs the control's window from the exchange.
    FillGraph();
    return TRUE;
}

void CUID_QuickGraphsView::FillGraph()
{
    CDWordArray ids;
    // Ids come in the map's order, not in the order AddGraph received them; an id added twice
    // appears once.
    for (POSITION position = GetStartPosition(); position != nullptr;)
        ids.Add(GetNextGraphID(position));
    // Reads the controls into their members before the fill.
    UpdateData(TRUE);
    // The caption from SetCaption names the graph; this fill turns tagWithId off, unlike the page
    // fills.
    vell::graphs::FillGraphControl(m_wndGraph, vell::ServedSystemManager(m_pSystemManager), ids, m_strCaption, {.tagWithId = false});
}
