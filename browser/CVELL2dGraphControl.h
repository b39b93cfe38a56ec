// The application's side of the 2D graph control: the wrapper that calls the control through its
// dispatch interface, the window class every graph page holds, and the fill that draws the graphs of
// a set of identifiers as curves. The application only pushes curves, tags and titles: it never
// reads anything back from the control.
#pragma once

#include "platform/base/CArray.h"
#include "platform/com/DispatchDriver.h"
#include "platform/qt/Wnd.h"

class CDataExchange;
class CDocument;
class CDS_SystemManager;
class CDS_View;

// {E3FC7F13-DA19-11D3-BB9F-C2895A000000}
inline constexpr CLSID CLSID_VELL2dGraphControl{
    0xE3FC7F13, 0xDA19, 0x11D3, {0xBB, 0x9F, 0xC2, 0x89, 0x5A, 0x00, 0x00, 0x00}};

class CVELL2dGraphControl : public CWnd {
    DECLARE_DYNCREATE(CVELL2dGraphControl)
public:
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;

    // Virtual so that a recording stand-in can take the calls in tests.
    virtual void SetAxisXBottomTitle(LPCTSTR title);
    virtual void SetAxisYLeftTitle(LPCTSTR title);
    virtual void SetTitle(LPCTSTR title);
    virtual BOOL RemoveAllCurves();
    virtual BOOL RemoveCurveFromDWORD(long nCurveDWORD);
    virtual BOOL SetCurveDWORD(LPCTSTR strCurveSignature, long nCurveDWORD);
    virtual void SetGroupMode(BOOL bGroupMode);
    virtual BOOL AddMultiCurveData(LPCTSTR strCurveSignature, double* pDataX, double* pDataY, long nCurveSize,
                                   BOOL bHide, BOOL bWithAxisYLeft, BOOL bWithAxisXBottom, short nLineStyle,
                                   long nLineColor, LONG* pSizeArray, long nSizeArraySize, long nGroupNumber);
    virtual void SetPreviewMode(BOOL bPreviewOn);
    // Invalidates and updates the control's window at once.
    virtual void RedrawControl();

};

class CVellich_DesignGraphView : public CVELL2dGraphControl {
    DECLARE_DYNCREATE(CVellich_DesignGraphView)
};

namespace vell::graphs {

// Calls a member of the control `wrapper` holds. A missing or failing control leaves its window
// empty rather than ending the program: the application tests no result of its controls.
template <class R, class... A>
R CallControl(const CWnd& wrapper, DISPID dispid, WORD flags, const A&... args)
{
    if constexpr (std::is_void_v<R>) {
        if (!wrapper.GetControlDispatch())
            return;
        try {
            wrapper.InvokeHelper<void>(dispid, flags, args...);
        } catch (const vell::DispatchException&) {
        }
    } else {
        if (!wrapper.GetControlDispatch())
            return R{};
        try {
            return wrapper.InvokeHelper<R>(dispid, flags, args...);
        } catch (const vell::DispatchException&) {
            return R{};
        }
    }
}

// Attaches `wrapper` to the control item `nIDC` that the template made, once: later exchanges keep
// the control and what it shows. Without the control's library the template's placeholder stays.
void ExchangeControl(CDataExchange* pDX, int nIDC, CWnd& wrapper, REFCLSID clsid);

} // namespace vell::graphs

// Attaches the wrapper to the control item `nIDC` the template made, once: later exchanges keep the
// control and its curves.
void DDX_GraphControl(CDataExchange* pDX, int nIDC, CVELL2dGraphControl& control);

// The document active in the main window's active frame, or null.
CDocument* GetActiveFrameDocument();

namespace vell::graphs {

// How a fill differs between the graph page, the splitter panes and the quick view.
struct FillVariant {
    // Takes every curve away after group mode is on (graph page refresh).
    bool removeAllFirst = false;
    // Takes the graph's tagged curves away before its curves go in (splitter panes).
    bool removeByTagFirst = false;
    // Brings external graphs' data up to date before drawing them (refreshes).
    bool updateExternal = false;
    // Tags curves with their graph's identifier; otherwise with 0 (quick view).
    bool tagWithId = true;
};

// Draws the graphs named by `ids` into the control: one curve per sweep iteration of a component
// graph, one per external graph; then the axis titles of the last graph drawn, `title` and a redraw.
// An identifier that no longer resolves is passed over.
void FillGraphControl(CVELL2dGraphControl& control, CDS_SystemManager* systemManager, const CDWordArray& ids,
                      const CString& title, const FillVariant& variant);
// The identifiers of a view in its own order.
void ViewIds(CDS_View& view, CDWordArray& ids);

} // namespace vell::graphs
