/*
 * Drives an external 2D graph control through its dispatch interface and fills it with curves
 * taken from the project's graph objects. Each wrapper method maps to one dispatch id and goes
 * through CallControl, which returns nothing, or a default result, when no control is attached or
 * the call throws. ExchangeControl attaches a wrapper to its dialog item only the first time, and
 * only when the control's class object can be obtained. FillGraphControl walks a list of
 * identifiers and turns each graph into one or more curves through AddCurve. AddCurve adds the
 * data, tags it and advances a CurveColours shared across the whole fill; the fill then sets axis
 * titles and the title and redraws.
 */
#include "browser/CVELL2dGraphControl.h"

#include "framework/IExtObject.h"
#include "framework/IGraph.h"
#include "framework/ObjectID.h"
#include "model/CDS_ColorGen.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/WinApp.h"

IMPLEMENT_DYNCREATE(CVELL2dGraphControl, CWnd)
IMPLEMENT_DYNCREATE(CVellich_DesignGraphView, CVELL2dGraphControl)

namespace {

// Dispatch ids of the control's members that the application calls.
constexpr DISPID kAxisXBottomTitle = 2;
constexpr DISPID kAxisYLeftTitle = 4;
constexpr DISPID kTitle = 10;
constexpr DISPID kRemoveAllCurves = 27;
constexpr DISPID kRemoveCurveFromDWORD = 28;
constexpr DISPID kSetCurveDWORD = 33;
constexpr DISPID kSetGroupMode = 47;
constexpr DISPID kAddMultiCurveData = 89;
constexpr DISPID kSetPreviewMode = 95;

} // namespace

// The class name and creation context are ignored: the control is always created from
// CLSID_VELL2dGraphControl.
BOOL CVELL2dGraphControl::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                                 UINT nID, void*)
{
    return CreateControl(CLSID_VELL2dGraphControl, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CVELL2dGraphControl::SetAxisXBottomTitle(LPCTSTR title)
{
    vell::graphs::CallControl<void>(*this, kAxisXBottomTitle, DISPATCH_PROPERTYPUT, title);
}

void CVELL2dGraphControl::SetAxisYLeftTitle(LPCTSTR title)
{
    vell::graphs::CallControl<void>(*this, kAxisYLeftTitle, DISPATCH_PROPERTYPUT, title);
}

void CVELL2dGraphControl::SetTitle(LPCTSTR title)
{
    vell::graphs::CallControl<void>(*this, kTitle, DISPATCH_PROPERTYPUT, title);
}

BOOL CVELL2dGraphControl::RemoveAllCurves()
{
    // With no control attached, or when the call throws a dispatch error, CallControl yields a
    // default bool, so the result is FALSE.
    return vell::graphs::CallControl<bool>(*this, kRemoveAllCurves, DISPATCH_METHOD) ? TRUE : FALSE;
}

BOOL CVELL2dGraphControl::RemoveCurveFromDWORD(long nCurveDWORD)
{
    // The long is cast to LONG so that the argument type passed to the dispatch call is fixed
    // whatever width long has.
    return vell::graphs::CallControl<bool>(*this, kRemoveCurveFromDWORD, DISPATCH_METHOD,
                                           static_cast<LONG>(nCurveDWORD))
               ? TRUE
               : FALSE;
}

BOOL CVELL2dGraphControl::SetCurveDWORD(LPCTSTR strCurveSignature, long nCurveDWORD)
{
    return vell::graphs::CallControl<bool>(*this, kSetCurveDWORD, DISPATCH_METHOD, strCurveSignature,
                                           static_cast<LONG>(nCurveDWORD))
               ? TRUE
               : FALSE;
}

void CVELL2dGraphControl::SetGroupMode(BOOL bGroupMode)
{
    vell::graphs::CallControl<void>(*this, kSetGroupMode, DISPATCH_METHOD, vell::AsBool{bGroupMode});
}

BOOL CVELL2dGraphControl::AddMultiCurveData(LPCTSTR strCurveSignature, double* pDataX, double* pDataY,
                                            long nCurveSize, BOOL bHide, BOOL bWithAxisYLeft, BOOL bWithAxisXBottom,
                                            short nLineStyle, long nLineColor, LONG* pSizeArray, long nSizeArraySize,
                                            long nGroupNumber)
{
    // The argument order must match the control's method for this dispatch id. The data pointers
    // are only passed on, and the result is FALSE when no control is attached.
    return vell::graphs::CallControl<bool>(*this, kAddMultiCurveData, DISPATCH_METHOD, strCurveSignature, pDataX,
                                           pDataY, static_cast<LONG>(nCurveSize), vell::AsBool{bHide},
                                           vell::AsBool{bWithAxisYLeft}, vell::AsBool{bWithAxisXBottom}, nLineStyle,
                                           static_cast<LONG>(nLineColor), pSizeArray,
                                           static_cast<LONG>(nSizeArraySize), static_cast<LONG>(nGroupNumber))
               ? TRUE
               : FALSE;
}

void CVELL2dGraphControl::SetPreviewMode(BOOL bPreviewOn)
{
    vell::graphs::CallControl<void>(*this, kSetPreviewMode, DISPATCH_METHOD, vell::AsBool{bPreviewOn});
}

void CVELL2dGraphControl::RedrawControl()
{
    // Does nothing when the control has no window. UpdateWindow paints at once what Invalidate
    // marked, instead of waiting for the next paint message.
    if (CWnd* window = GetControlWnd()) {
        window->Invalidate();
        window->UpdateWindow();
    }
}

void DDX_GraphControl(CDataExchange* pDX, int nIDC, CVELL2dGraphControl& control)
{
    vell::graphs::ExchangeControl(pDX, nIDC, control, CLSID_VELL2dGraphControl);
}

void vell::graphs::ExchangeControl(CDataExchange* pDX, int nIDC, CWnd& wrapper, REFCLSID clsid)
{
    // The wrapper holds no window of its own, so the plain exchange would make the control anew.
    if (wrapper.GetControlDispatch())
        return;
    IUnknown* factory = nullptr;
    // Only probes that the class can be loaded in-process; the factory itself is not used. When
    // the probe fails, the dialog item is left as the template made it.
    if (FAILED(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, reinterpret_cast<void**>(&factory))))
        return;
    factory->Release();
    DDX_Control(pDX, nIDC, wrapper);
}

CDocument* GetActiveFrameDocument()
{
    // dynamic_cast yields null when the main window is not a frame, and each later step checks for
    // null, so any missing link gives null.
    auto* mainFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = mainFrame != nullptr ? mainFrame->GetActiveFrame() : nullptr;
    return frame != nullptr ? frame->GetActiveDocument() : nullptr;
}

namespace vell::graphs {

namespace {

// Curve colours of one fill: black first, then around the hue wheel.
class CurveColours {
public:
    // Seven hue-wheel colours. Advance walks the index 1 to 6 and then back to 0, so the first
    // curve takes the initial m_colour and the eighth takes GetColor(0). The group number grows by
    // one per curve: curves 1, 2 and 8 get groups 0, 1 and 7.
    CurveColours()
    {
        m_generator.SetStartColor(0);
        m_generator.SetEndColor(0xC8C8C8);
        m_generator.SetCount(7);
        m_generator.SetMode(CDS_ColorGen::ModeHueWheel);
    }
    COLORREF Current() const { return m_colour; }
    int Group() const { return m_group; }
    void Advance()
    {
        if (++m_index > 6)
            m_index = 0;
        m_colour = m_generator.GetColor(m_index);
        ++m_group;
    }

private:
    CDS_ColorGen m_generator;
    COLORREF m_colour = 0;
    int m_index = 0;
    int m_group = 0;
};

void AddCurve(CVELL2dGraphControl& control, IGraph& graph, const CString& legend, DWORD tag, CurveColours& colours)
{
    // Each curve is visible, drawn against the left Y and bottom X axes with line style 0, and
    // uses the colour and group of the current CurveColours step.
    control.AddMultiCurveData(legend, graph.GetXData(), graph.GetYData(), graph.GetPointCount(), FALSE, TRUE, TRUE, 0,
                              static_cast<long>(colours.Current()), graph.GetSizeArray(),
                              graph.GetSizeArrayCount(), colours.Group());
    // The control tags every piece just added, so a split graph leaves whole when curves are
    // removed by tag, and a graph of the same legend keeps its own curves.
    control.SetCurveDWORD(legend, static_cast<long>(tag));
    // Advances only after both calls, so the tag and the data of one curve share one colour and
    // group.
    colours.Advance();
}

CString DesignVersionName(CDS_SystemManager& systemManager, DWORD id)
{
    // Gives an empty name when the identifier belongs to no design version.
    CDS_DesignVersion* designVersion = systemManager.GetDesignVersionFromID(id);
    return designVersion != nullptr ? static_cast<IExtObject*>(designVersion)->GetName() : CString();
}

} // namespace

void ViewIds(CDS_View& view, CDWordArray& ids)
{
    // Cleared first so that the array holds only this view's identifiers, in the order the view
    // iterates them.
    ids.RemoveAll();
    for (POSITION position = view.GetStartPosition(); position != nullptr;)
        ids.Add(view.GetNextId(position));
}

void FillGraphControl(CVELL2dGraphControl& control, CDS_SystemManager* systemManager, const CDWordArray& ids,
                      const CString& title, const FillVariant& variant)
{
    // A fresh CurveColours per fill, so every fill starts its colours and group numbers from the
    // same point.
    CurveColours colours;
    CString xTitle;
    CString yTitle;
    // Group mode is switched on before any removal or addition in this fill.
    control.SetGroupMode(TRUE);
    if (variant.removeAllFirst)
        control.RemoveAllCurves();
    for (INT_PTR at = 0; at < ids.GetSize(); ++at) {
        const DWORD id = ids[at];
        // GetObjectIDKind takes no argument, so the global identifier must be set before it is
        // called.
        g_dwObjectID = id;
        const EObjectKind kind = GetObjectIDKind();
        if (kind != OBJECT_KIND_GRAPH && kind != OBJECT_KIND_EXTERNAL_GRAPH)
            continue;
        // A graph that left the project meanwhile is passed over; the rest still get drawn.
        IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
        if (object == nullptr)
            continue;
        // With tagWithId off, every curve gets tag 0, so the tag no longer tells graphs apart.
        const DWORD tag = variant.tagWithId ? id : 0;
        if (kind == OBJECT_KIND_GRAPH) {
            IExtObject* component = systemManager->GetComponentFromID(id);
            IGraph* graph = nullptr;
            // The interface taken here is released after the iteration loop; a failed query skips
            // the graph before anything is added.
            if (FAILED(object->QueryInterface(IID_IGraph, reinterpret_cast<void**>(&graph))) || graph == nullptr)
                continue;
            xTitle = graph->GetXAxisTitle();
            yTitle = graph->GetYAxisTitle();
            const CString designVersion = DesignVersionName(*systemManager, id);
            const CString graphName = object->GetName();
            const CString componentName = component != nullptr ? component->GetName() : CString();
            // SetCurrentIteration is changed for each curve, so the iteration the object had
            // before is kept and restored after the loop.
            const int remembered = object->GetCurrentIteration();
            // Removes the curves tagged with this identifier, whatever tagWithId says for the
            // curves added next.
            if (variant.removeByTagFirst)
                control.RemoveCurveFromDWORD(static_cast<long>(id));
            for (int i = 0; i < object->GetIterationCount(); ++i) {
                CString legend;
                // For design version "DV1", component "Amp", graph "Gain" and iteration 0, this
                // gives "DV1 Amp [ 1 ] Gain ". Iterations are shown 1-based.
                legend.Format("%s %s %s %d %s %s ", static_cast<LPCTSTR>(designVersion),
                              static_cast<LPCTSTR>(componentName), "[", i + 1, "]", static_cast<LPCTSTR>(graphName));
                object->SetCurrentIteration(i);
                AddCurve(control, *graph, legend, tag, colours);
            }
            graph->Release();
            object->SetCurrentIteration(remembered);
        } else {
            auto* graph = dynamic_cast<IGraph*>(object);
            if (graph == nullptr)
                continue;
            xTitle = graph->GetXAxisTitle();
            yTitle = graph->GetYAxisTitle();
            CString legend;
            // Gives, for example, "DV1: Gain ". An external graph adds one curve, with no
            // iteration number in its legend.
            legend.Format("%s: %s ", static_cast<LPCTSTR>(DesignVersionName(*systemManager, id)),
                          static_cast<LPCTSTR>(object->GetName()));
            if (variant.removeByTagFirst)
                control.RemoveCurveFromDWORD(static_cast<long>(id));
            // Refreshes the external graph's data before its arrays are read for the curve.
            if (variant.updateExternal)
                graph->Update();
            AddCurve(control, *graph, legend, tag, colours);
        }
    }
    // The axis titles come from the last graph drawn; when no identifier yields a graph, both
    // titles are set empty.
    control.SetAxisXBottomTitle(xTitle);
    control.SetAxisYLeftTitle(yTitle);
    control.SetTitle(title);
    control.RedrawControl();
}

} // namespace vell::graphs
