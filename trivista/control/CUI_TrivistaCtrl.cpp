/*
 * Implements the ActiveX 3D graph control: a static class factory registers and creates it,
 * OnCreate builds its child windows (legend and menu buttons, legend, info window, title and hint
 * strips, 2D and 3D views) and starts the drawing engine, and OnDestroy clears the graph state
 * again. Layout runs from OnSize or SwitchView into SetViewMode, which measures the title and hint
 * bars, places the children through PlaceChildWindows, then has the 2D and 3D engines update
 * before objects are rendered. Redraw and OnDraw share m_bRedrawNeeded, which decides when graph
 * surfaces are built again. The visible range is kept in m_VisibleRange as x, y and z minimum and
 * maximum pairs and pushed to both engines and the graph objects.
 */
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_Axis.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/CoCollection.h"
#include "trivista/ComError.h"
#include "trivista/ToolPictures.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/CUI_SettingRows.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/PaintDC.h"

#include <algorithm>

// ---- the factory ----------------------------------------------------------------------------

namespace trivista {

// The one static factory object; the constructor hands it to COleControl, and UpdateRegistry takes
// its address to find the module path.
CUI_TrivistaCtrl::CUI_TrivistaCtrlFactory CUI_TrivistaCtrl::factory;

CUI_TrivistaCtrl::CUI_TrivistaCtrlFactory::CUI_TrivistaCtrlFactory()
    : COleObjectFactory(CTrivistaCtrlApp::Instance(), CLSID_Trivista, kTrivistaProgId)
{
}

IUnknown* CUI_TrivistaCtrl::CUI_TrivistaCtrlFactory::CreateObject()
{
    // The cast picks the IDispatch base of the new control, so the returned IUnknown pointer is
    // unambiguous.
    return static_cast<IDispatch*>(new CUI_TrivistaCtrl);
}

// Registering and unregistering use the same registration record, so both touch exactly the same
// class id, ProgID, type library and control keys.
BOOL CUI_TrivistaCtrl::CUI_TrivistaCtrlFactory::UpdateRegistry(BOOL bRegister)
{
    vell::ControlKeys keys;
    keys.miscStatus = kTrivistaMiscStatus;
    keys.toolboxBitmapId = IDB_TRIVISTA;
    keys.version = kTrivistaTypeLibVersion;
    const CString typeName = CTrivistaCtrlApp::Instance().LoadString(IDS_TRIVISTA);
    const CString path = vell::ModulePath(&factory);
    // The class is registered for the apartment threading model, with the control keys filled in
    // just above.
    const vell::ClassRegistration registration{
        CLSID_Trivista, typeName, kTrivistaProgId, nullptr, "Apartment", path, &LIBID_MYTRIVISTACONTROLLib,
        false,          &keys};
    return bRegister ? RegisterControlClass(registration) : UnregisterControlClass(registration);
}

// ---- construction and the framework's questions -------------------------------------------

CUI_TrivistaCtrl::CUI_TrivistaCtrl() : COleControl(factory)
{
    // Binds the control to its dispatch interface and its event interface before any property or
    // event is used.
    InitializeIIDs(&DIID__DTrivista, &DIID__DTrivistaEvents);
    SetAutomationTypeLibLoader(&CUI_TrivistaCtrl::LoadTypeLib);
    // Settings are loaded here, before any window exists, because OnCreate places the legend,
    // buttons and info window from them.
    m_Settings.Load();
    SetInitialSize(600, 400);
}

// The engine is stopped only after the window is gone, so OnDestroy's removal of the display hook
// has already run.
CUI_TrivistaCtrl::~CUI_TrivistaCtrl()
{
    // A container may release the object while its window still stands.
    if (GetSafeHwnd())
        DestroyWindow();
    m_Engine.Stop();
}

CLSID CUI_TrivistaCtrl::GetControlClassID() const
{
    return CLSID_Trivista;
}

std::vector<CLSID> CUI_TrivistaCtrl::GetPropPageIDs() const
{
    return {CLSID_TrivistaGeneralPage, CLSID_TrivistaXAxisPage, CLSID_TrivistaYAxisPage,
            CLSID_TrivistaZAxisPage,   CLSID_TrivistaInfoPage,  CLSID_Trivista3DViewPage};
}

// Adds the no-flicker activation flag to whatever the base class already reports.
DWORD CUI_TrivistaCtrl::GetControlFlags() const
{
    // An activating click must not make the engine draw the scene again.
    return COleControl::GetControlFlags() | kControlFlagNoFlickerActivate;
}

// Only the version is exchanged here; the exchanged value and the default are the same constant,
// so old and new streams load alike.
void CUI_TrivistaCtrl::DoPropExchange(CPropExchange* pPX)
{
    DWORD version = 0x00010000;
    pPX->ExchangeVersion(version, 0x00010000, TRUE);
    COleControl::DoPropExchange(pPX);
}

// The flag is set even without a window; the window is disabled only when one exists, and
// EndModalState mirrors this.
void CUI_TrivistaCtrl::BeginModalState()
{
    m_bModalState = TRUE;
    if (GetSafeHwnd())
        EnableWindow(FALSE);
}

void CUI_TrivistaCtrl::EndModalState()
{
    m_bModalState = FALSE;
    if (GetSafeHwnd())
        EnableWindow(TRUE);
}

// ---- window creation and destruction ------------------------------------------------------

int CUI_TrivistaCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Clip-children is forced before the base creates the window, so painting the control never
    // draws over its child views and strips.
    lpCreateStruct->style |= WS_CLIPCHILDREN;
    if (COleControl::OnCreate(lpCreateStruct) == -1)
        return -1;

    // The stock GUI font's logical height gives the text height used for layout thresholds and
    // axis bands.
    LOGFONT font{};
    ::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    {
        CClientDC dc(this);
        // Converts the point-based height to pixels, rounding half away from zero: lfHeight -11 at
        // 96 dpi gives (-1056 - 36) / 72 = -15 after truncation, so m_nTextHeight is 15.
        m_nTextHeight = -static_cast<int>((static_cast<long long>(font.lfHeight) * dc.GetDeviceCaps(LOGPIXELSY)
                                           + (font.lfHeight < 0 ? -36 : 36))
                                          / 72);
    }
    {
        // Measured as the engines measure the axes' texts.
        CDC dc;
        // A memory DC compatible with the screen; the bands are left as they were if it cannot be
        // made.
        if (dc.CreateCompatibleDC(nullptr))
            m_2DView.bands = CGD_Axis::MeasureBands(dc, m_nTextHeight);
    }

    {
        // The resource scope lives only for the strip's creation, where the strip's bitmap is
        // loaded.
        const ControlResourceScope resources;
        m_LegendStrip.Create(WS_EX_TOPMOST, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CToolsCtrl::kFlatStrip,
                             CRect(m_Settings.m_ptLegendStrip, SIZE{25, 25}), this, kLegendStripId, IDB_LEGEND_STRIP);
        m_LegendStrip.SetStripMode(CToolsCtrl::kDragHorizontal);
        m_LegendStrip.SetCaption("L");
    }
    // The legend is created at the stored rectangle, then given its hide, direction and anchor
    // settings before its stored visibility is applied.
    m_Legend.Create(m_Settings.m_rcLegend, CUIW_LegendWindow::IDD, this);
    m_Legend.m_FastHide = m_Settings.m_bFastHideLegend;
    m_Legend.m_MoveDirection = static_cast<int>(m_Settings.MoveDirection);
    m_Legend.SetAutoHide(m_Settings.m_bAutoHideLegend, FALSE);
    m_Legend.SetAnchor(m_Settings.m_rcLegend.left, m_Settings.m_rcLegend.top);
    m_Legend.SetVisible(m_Settings.m_bLegendVisible);
    // The setting chooses between an info window inside the control and an owned top-level one;
    // both start at 100 by 500 pixels.
    if (m_Settings.m_bChildInfoWindow)
        m_InfoWnd.CreateChild(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CAPTION | WS_THICKFRAME,
                              CRect(0, 0, 100, 500), this, kInfoWindowId);
    else
        m_InfoWnd.CreateOwned(0, WS_CAPTION | WS_THICKFRAME, 0, 0, 100, 500, GetSafeHwnd(), 0);
    m_InfoWnd.SetHost(this);
    // The info window's own settings are read only after it exists and knows its host.
    m_Settings.LoadInfoWindow();
    {
        const ControlResourceScope resources;
        m_MenuStrip.Create(WS_EX_TOPMOST, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CToolsCtrl::kFlatStrip,
                           CRect(m_Settings.m_ptMenuStrip, SIZE{25, 25}), this, kMenuStripId, IDB_MENU_STRIP);
        m_MenuStrip.SetMenu(IDR_CONTROL_MENU, CToolsCtrl::kMenuOnClick);
        m_MenuStrip.SetStripMode(CToolsCtrl::kDragHorizontal);
        m_MenuStrip.SetCaption("M");
    }
    // The accelerators come from the control's resource module, not from the host's.
    m_hAccel = LoadAccelerators(CTrivistaCtrlApp::Instance().Resources().Handle(), IDR_ACCELERATORS);
    CFont* guiFont = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    // The title static is centred both ways and shares the stock GUI font with the hint text.
    m_TitleText.Create("TITLE", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_CENTERIMAGE | SS_CENTER,
                       CRect(0, 0, 10, 10), this, kTitleTextId);
    m_TitleText.SetFont(guiFont, TRUE);
    // The buttons stand on the title strip, above it.
    for (CToolsCtrl* strip : {&m_LegendStrip, &m_MenuStrip}) {
        if (strip->GetSafeHwnd())
            strip->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    m_HintText.Create("Info bar", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                      this, kHintTextId);
    m_HintText.SetFont(guiFont, TRUE);
    // The 2D view is made without WS_VISIBLE, and the 3D view with it, so the control starts
    // showing the 3D view.
    m_2DView.Create(nullptr, nullptr, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 10, 10), this,
                    k2DViewId);
    m_3DView.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 10, 10),
                    this, k3DViewId);
    m_pCurrentView = &m_3DView;
    m_hCursor = LoadStandardCursor(IDC_ARROW);
    // The tool manager needs the finished child windows, so it is set up after all of them.
    m_ToolManager.Init(this);
    // The stored choice, not this control's member: a missing one, or a key that cannot be opened,
    // leaves tooltips on.
    if (CUI_TrivistaSettings::Stored(setting::ShowToolTips) != 0)
        m_ToolManager.EnableToolTips();
    else
        m_ToolManager.DisableToolTips();
    m_Palette.SetHost(this);
    m_Palette.SetStandardPalette(0);

    // Engine start failures become control errors: dispatch errors pass through unchanged, engine
    // COM errors carry the engine's text, and framework exceptions are deleted before the generic
    // device-unavailable error is raised.
    try {
        m_Engine.StartAndBind();
    } catch (const vell::DispatchException&) {
        throw;
    } catch (const trivista::ComError& error) {
        ThrowError(CTL_E_DEVICEUNAVAILABLE, CUI_TrivistaEngine::ErrorText(error.Error()));
    } catch (CException* error) {
        error->Delete();
        ThrowError(CTL_E_DEVICEUNAVAILABLE);
    } catch (...) {
        ThrowError(CTL_E_DEVICEUNAVAILABLE);
    }

    // The legend gets the graph object list only now, after the engine that renders those objects
    // has started.
    m_Legend.SetGraphObjectList(&m_GraphObjects, this);
    if (m_3DView.GetSafeHwnd()) {
        // Each setting row with a non-negative navigator step copies its stored value into that
        // slot of the 3D navigator.
        for (const CUI_SettingRow* row : kSettingRows) {
            if (row->navigatorStep >= 0)
                m_3DView.Navigator().m_steps[row->navigatorStep] = ValueOf<double>(m_Settings, *row);
        }
    }
    // The axes are refreshed once the engine exists, so they are laid out with the engine's
    // measures.
    RefreshAxis("X");
    RefreshAxis("Y");
    RefreshAxis("Z");
    // SwitchView is called only when the engine for the stored mode exists; with mode 1 and the 3D
    // view already current it just redraws.
    if ((m_nViewMode == 0 && m_Engine.Draw2D()) || (m_nViewMode == 1 && m_Engine.Draw3D()))
        SwitchView(m_nViewMode);
    m_Engine.InstallDisplayHook();
    m_Engine.RememberDisplay();
    // Cleared last, so code that checks m_bCreating sees creation as running until every step
    // above is done.
    m_bCreating = FALSE;
    return 0;
}

void CUI_TrivistaCtrl::OnDestroy()
{
    // The display hook is removed before the base class destroys the window.
    m_Engine.RemoveDisplayHook();
    COleControl::OnDestroy();
    // The active tool is reset before the objects it may point at are removed, and the copied data
    // set is cleared before the graph objects go.
    m_ToolManager.ResetTool();
    m_ObjectManager.RemoveAll();
    m_pCopyDataSet = nullptr;
    m_GraphObjects.RemoveAll();
}

// A size equal to the last laid-out one is ignored; sizes too small for the text skip layout and
// leave m_szLastSize untouched.
void CUI_TrivistaCtrl::OnSize(UINT nType, int cx, int cy)
{
    COleControl::OnSize(nType, cx, cy);
    if (cx == m_szLastSize.cx && cy == m_szLastSize.cy)
        return;
    // With a text height of 15 the client must be at least 65 by 25 pixels; m_szLastSize is
    // updated only after SetViewMode, which the aspect ratio code compares against.
    if (cx >= m_nTextHeight + 50 && cy >= m_nTextHeight + 10) {
        SetViewMode(cx, cy, 0);
        m_szLastSize = CSize(cx, cy);
    }
}

// The control takes tabs, all keys and characters, so a dialog host does not use them for its own
// navigation.
UINT CUI_TrivistaCtrl::OnGetDlgCode()
{
    return COleControl::OnGetDlgCode() | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

void CUI_TrivistaCtrl::OnContextMenu(CWnd*, CPoint pos)
{
    // The context menu position is passed straight to the tool manager's selection, with 0 as the
    // last argument.
    m_ToolManager.SelectTool(pos.x, pos.y, 0);
}

// ---- layout and views ---------------------------------------------------------------------

void CUI_TrivistaCtrl::SwitchView(int mode)
{
    // A target is chosen only when the mode differs from the current view and that engine exists;
    // otherwise the view stays but a full redraw still follows.
    CUIW_ViewWnd* target = nullptr;
    if (mode == 0 && m_pCurrentView != &m_2DView && m_Engine.Draw2D())
        target = &m_2DView;
    else if (mode == 1 && m_pCurrentView != &m_3DView && m_Engine.Draw3D())
        target = &m_3DView;
    if (target) {
        m_nViewMode = mode;
        if (m_pCurrentView && m_pCurrentView->GetSafeHwnd())
            m_pCurrentView->ShowWindow(SW_HIDE);
        if (target->GetSafeHwnd())
            target->ShowWindow(SW_SHOW);
        m_pCurrentView = target;
        // Zero sizes make SetViewMode read the client rectangle and update both engines for the
        // new view.
        SetViewMode(0, 0, 0);
        if (mode == 1 && m_Engine.Draw3D())
            m_Engine.Draw3D()->Update(0);
        // The title names the view ("... - 2Dview"), so it follows the switch.
        if (CGD_GraphObject* active = m_GraphObjects.GetActive())
            m_Legend.SetTitle(active->GetName());
    }
    // Set before Redraw so that the 3D path rebuilds the graph surfaces for the newly shown view.
    m_bRedrawNeeded = TRUE;
    Redraw(TRUE);
}

void CUI_TrivistaCtrl::AdjustForAspectRatio(int cx, int cy)
{
    // A collapsed client has no aspect to keep; the range stays as it is until the size comes back.
    if (cx <= 0 || cy <= 0 || m_szLastSize.cx <= 0 || m_szLastSize.cy <= 0)
        return;
    // Example: from 800 by 600 (1.333) to 1000 by 600 (1.667), a y range 0..100 gets min.y = 100 *
    // 0.333 / 1.667 = 20; the reverse change cuts max.x from 100 to 80.
    const double rOld = static_cast<double>(m_szLastSize.cx) / m_szLastSize.cy;
    const double rNew = static_cast<double>(cx) / cy;
    tagVertex min{};
    tagVertex max{};
    GetVisibleRange(&min, &max);
    if (rNew > rOld)
        min.y = min.y + (max.y - min.y) * (rNew - rOld) / rNew;
    else
        max.x = max.x - (max.x - min.x) * (rOld - rNew) / rOld;
    SetVisibleRange(min, max);
}

// The width is at least 150 pixels: a docked window 120 pixels wide still reserves a 150-pixel
// column.
int CUI_TrivistaCtrl::DockedInfoWidth() const
{
    // The info window takes a column of its own only while it is a shown, docked child.
    if (!m_InfoWnd.GetSafeHwnd() || !m_Settings.m_bInfoVisible || !m_Settings.m_bInfoDocked
        || !m_InfoWnd.IsChildWindow())
        return 0;
    CRect rect;
    m_InfoWnd.GetWindowRect(&rect);
    return std::max(150, rect.Width());
}

void CUI_TrivistaCtrl::PlaceChildWindows(int cx, int cy, int top, int bars)
{
    const int infoW = DockedInfoWidth();
    if (infoW > 0)
        m_InfoWnd.MoveWindow(cx - infoW, 0, infoW, cy);
    // A child info window floats, or lies transparent, over the views made after it.
    if (m_InfoWnd.GetSafeHwnd() && m_InfoWnd.IsChildWindow())
        m_InfoWnd.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // A transparent docked info window lies over the views, so they keep the full client width;
    // the title and hint still stop at the column.
    const int viewWidth = (infoW > 0 && m_InfoWnd.IsTransparent()) ? cx : cx - infoW;
    // The views are made last, so they would stack above the legend and the buttons made before
    // them; they lie beneath every other child, so that a pinned legend shows over them.
    for (CUIW_ViewWnd* view : {static_cast<CUIW_ViewWnd*>(&m_2DView), static_cast<CUIW_ViewWnd*>(&m_3DView)}) {
        if (!view->GetSafeHwnd())
            continue;
        // Both views get the same rectangle below the title and above the hint, whichever is
        // shown.
        view->MoveWindow(0, top, viewWidth, cy - bars);
        view->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (m_TitleText.GetSafeHwnd())
        m_TitleText.MoveWindow(0, 0, cx - infoW, 25);
    if (m_HintText.GetSafeHwnd())
        m_HintText.MoveWindow(0, cy - 15, cx - infoW, 15);

    // The button further right keeps the outer slot; a button stays where the user put it unless the
    // shrinking client pushes it past its slot.
    if (m_MenuStrip.GetSafeHwnd() && m_LegendStrip.GetSafeHwnd()) {
        // Button positions are compared in client coordinates, the same frame as the slots and the
        // remembered points.
        auto clientRect = [this](CWnd& window) {
            CRect rect;
            window.GetWindowRect(&rect);
            ScreenToClient(&rect);
            return rect;
        };
        // Ties go to the legend button, which then keeps the outer slot.
        const bool legendOuter = clientRect(m_LegendStrip).right >= clientRect(m_MenuStrip).right;
        // With a 400-pixel client and no docked column, the outer slot starts at 375 and the inner
        // at 350.
        const int outer = cx - infoW - 25;
        const int inner = cx - infoW - 50;
        auto place = [&](CWnd& button, const POINT& remembered, int slot) {
            const CRect current = clientRect(button);
            // A button is forced into its slot when it now reaches past the slot's right edge or
            // its remembered x lies beyond the slot; the remembered y is kept either way.
            if (current.right > slot + 25 || remembered.x > slot)
                button.MoveWindow(slot, remembered.y, 25, 25);
            else
                button.MoveWindow(remembered.x, remembered.y, 25, 25);
        };
        place(m_MenuStrip, m_Settings.m_ptMenuStrip, legendOuter ? inner : outer);
        place(m_LegendStrip, m_Settings.m_ptLegendStrip, legendOuter ? outer : inner);
    }

    // A pinned legend is kept inside the client; with a docked info window it stays put.
    if (infoW == 0 && m_Legend.GetSafeHwnd()) {
        CRect current;
        m_Legend.GetWindowRect(&current);
        ScreenToClient(&current);
        int x = current.left;
        int y = current.top;
        // Example: in a 300-pixel client a 100-pixel legend whose right edge is at 350 is moved to
        // x = 200.
        if (current.right > cx || m_Settings.m_rcLegend.left + current.Width() > cx)
            x = cx - current.Width();
        if (current.top > cy || m_Settings.m_rcLegend.top + current.Height() > cy)
            y = cy - current.Height();
        // When no clamp applied, the legend returns to its remembered corner rather than staying
        // where it currently lies.
        if (x == current.left && y == current.top) {
            x = m_Settings.m_rcLegend.left;
            y = m_Settings.m_rcLegend.top;
        }
        m_Legend.PlaceShown(x, y, current.Width(), current.Height(), m_Legend.IsWindowVisible());
    }
}

// engineUpdate 0 updates both engines, 1 only the engine of the current view, and any other value
// neither; the title adds 25 pixels on top and the hint 15 at the bottom when visible.
void CUI_TrivistaCtrl::SetViewMode(int cx, int cy, int engineUpdate)
{
    if (!GetSafeHwnd())
        return;
    const int top = (m_TitleText.GetSafeHwnd() && (m_TitleText.GetStyle() & WS_VISIBLE)) ? 25 : 0;
    const int bars = top + ((m_HintText.GetSafeHwnd() && (m_HintText.GetStyle() & WS_VISIBLE)) ? 15 : 0);
    // Zero sizes mean the current client rectangle, as SwitchView and the window set code call it.
    if (cx == 0 && cy == 0) {
        CRect client;
        GetClientRect(&client);
        cx = client.right;
        cy = client.bottom;
    }
    if (m_bFixedAspectRatio)
        AdjustForAspectRatio(cx, cy);
    PlaceChildWindows(cx, cy, top, bars);

    if (m_Engine.Draw2D() && (engineUpdate == 0 || (engineUpdate == 1 && m_nViewMode == 0))) {
        m_Engine.Draw2D()->Update(0);
        m_Engine.Draw2D()->ClearLayout();
    }
    if (m_Engine.Draw3D() && (engineUpdate == 0 || (engineUpdate == 1 && m_nViewMode == 1))) {
        // A nonzero result from the 3D update drops the 3D engine, falls back to the 2D view when
        // 3D was current, and reports it in a message box.
        if (m_Engine.Draw3D()->Update(0) != 0) {
            m_Engine.Forget3D();
            if (m_nViewMode == 1)
                SwitchView(0);
            ::MessageBox(GetSafeHwnd(), "ERROR! 3D mode should be disabled.", nullptr, MB_OK);
        } else {
            m_Engine.Draw3D()->ClearLayout(1);
        }
    }
    // Graph objects and other objects are drawn after the engines have updated their layouts.
    m_GraphObjects.RenderAll();
    m_ObjectManager.DrawAll();
    // The buttons are invalidated last, since they stand over the views just redrawn.
    if (m_MenuStrip.GetSafeHwnd())
        m_MenuStrip.Invalidate(TRUE);
    if (m_LegendStrip.GetSafeHwnd())
        m_LegendStrip.Invalidate(TRUE);
}

// ---- drawing ------------------------------------------------------------------------------

void CUI_TrivistaCtrl::OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid)
{
    // A pending rebuild is consumed here only while a 2D engine exists; the strips and hint are
    // invalidated on every paint.
    COleControl::OnDraw(pdc, rcBounds, rcInvalid);
    if (m_bRedrawNeeded && m_Engine.Draw2D()) {
        m_bRedrawNeeded = FALSE;
        Redraw(TRUE);
    }
    if (m_MenuStrip.GetSafeHwnd())
        m_MenuStrip.Invalidate(TRUE);
    if (m_LegendStrip.GetSafeHwnd())
        m_LegendStrip.Invalidate(TRUE);
    if (m_HintText.GetSafeHwnd())
        m_HintText.Invalidate(TRUE);
}

void CUI_TrivistaCtrl::Redraw(BOOL full)
{
    // In 2D the objects and graphs are drawn on every call, and the layout is cleared first only
    // for a full redraw.
    if (m_nViewMode == 0) {
        if (full && m_Engine.Draw2D())
            m_Engine.Draw2D()->ClearLayout();
        m_ObjectManager.DrawAll();
        m_GraphObjects.RenderAll();
        if (m_Engine.Draw2D())
            m_Engine.Draw2D()->Redraw();
    } else {
        if (full && m_Engine.Draw3D()) {
            // The 3D layout is cleared with the pending flag, and the graph surfaces are rebuilt
            // only when a rebuild is pending or the engine is OpenGL.
            m_Engine.Draw3D()->ClearLayout(m_bRedrawNeeded);
            // Only the OpenGL engine loses the built surfaces with every cleared frame.
            if (m_bRedrawNeeded || m_Engine.Name() == "OpenGL") {
                m_GraphObjects.RenderAll();
                m_bRedrawNeeded = FALSE;
            }
        }
        m_ObjectManager.DrawAll();
        if (m_Engine.Draw3D())
            m_Engine.Draw3D()->Redraw();
    }
    // Runs after either path, so a transparent info window always shows the new picture under it.
    RepaintAroundInfoWindow();
}

void CUI_TrivistaCtrl::RepaintAroundInfoWindow()
{
    // A transparent info window shows what lies under it: both are painted again.
    if (!m_InfoWnd.GetSafeHwnd() || !m_InfoWnd.IsTransparent() || !m_InfoWnd.IsWindowVisible())
        return;
    m_InfoWnd.Invalidate(TRUE);
    CRect info;
    m_InfoWnd.GetWindowRect(&info);
    const auto overlaps = [&info](const CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        CRect common;
        return common.IntersectRect(&rect, &info) != FALSE;
    };
    // Only visible siblings whose screen rectangle intersects the info window are invalidated.
    const std::initializer_list<CWnd*> around{&m_HintText, &m_TitleText, &m_LegendStrip, &m_MenuStrip, &m_Legend};
    for (CWnd* window : around) {
        if (window->GetSafeHwnd() && window->IsWindowVisible() && overlaps(*window))
            window->Invalidate(TRUE);
    }
    // The navigator is repainted only while the 3D view is current and overlaps the info window.
    if (m_3DView.GetSafeHwnd() && Is3DView() == 1 && overlaps(m_3DView))
        m_3DView.RepaintNavigator();
}

// ---- host operations ----------------------------------------------------------------------

void CUI_TrivistaCtrl::ToggleInfoWindow()
{
    // The flag is flipped and stored even without an info window; the layout is redone only when
    // the window is docked, as only then it takes a column.
    m_Settings.m_bInfoVisible = !m_Settings.m_bInfoVisible;
    m_Settings.Store(setting::InfoVisible);
    if (!m_InfoWnd.GetSafeHwnd())
        return;
    m_InfoWnd.ShowWindow(m_Settings.m_bInfoVisible ? SW_SHOW : SW_HIDE);
    if (m_Settings.m_bInfoDocked)
        SetViewMode(0, 0, 0);
}

void CUI_TrivistaCtrl::ToggleLegend()
{
    // With auto-hide the toggle does not flip visibility; it anchors the legend at the bottom
    // centre of the legend button.
    if (m_Settings.m_bAutoHideLegend) {
        CRect strip;
        if (m_LegendStrip.GetSafeHwnd()) {
            m_LegendStrip.GetWindowRect(&strip);
            ScreenToClient(&strip);
        }
        m_Legend.SetAnchor((strip.left + strip.right) / 2, strip.bottom);
        return;
    }
    // A hidden legend window is re-anchored at its remembered corner instead of having the new
    // flag applied.
    m_Settings.m_bLegendVisible = !m_Settings.m_bLegendVisible;
    if (m_Legend.GetSafeHwnd() && !m_Legend.IsWindowVisible())
        m_Legend.SetAnchor(m_Settings.m_rcLegend.left, m_Settings.m_rcLegend.top);
    else
        m_Legend.SetVisible(m_Settings.m_bLegendVisible);
}

void CUI_TrivistaCtrl::SetLegendOffset(RECT rect)
{
    m_Settings.m_ptInfoWnd = {rect.left, rect.top};
}

// Without auto-hide the whole rectangle is kept as given.
void CUI_TrivistaCtrl::SetLegendRect(int left, int top, int right, int bottom)
{
    if (!m_Settings.m_bAutoHideLegend) {
        m_Settings.m_rcLegend = {left, top, right, bottom};
        return;
    }
    // Auto-hide keeps the place and takes only the size.
    m_Settings.m_rcLegend.right = m_Settings.m_rcLegend.left - left + right;
    m_Settings.m_rcLegend.bottom = m_Settings.m_rcLegend.top - top + bottom;
}

void CUI_TrivistaCtrl::SetSystemCursor(UINT cursorId)
{
    // With the cursor hidden, neither the remembered cursor nor the current one changes.
    if (!m_bShowCursor)
        return;
    m_hCursor = LoadStandardCursor(cursorId);
    ::SetCursor(m_hCursor);
}

void CUI_TrivistaCtrl::SetResourceCursor(UINT resourceId)
{
    if (!m_bShowCursor)
        return;
    // The tools' cursors are drawn pictures; other ids name the desktop's shapes.
    const HCURSOR tool = LoadToolCursor(resourceId & 0xFFFF);
    // Only the low 16 bits name the cursor; a missing tool picture falls back to the standard
    // cursor of that id.
    m_hCursor = tool ? tool : LoadStandardCursor(resourceId & 0xFFFF);
    ::SetCursor(m_hCursor);
}

void CUI_TrivistaCtrl::ToggleGrid()
{
    // One flag drives all six major and minor grid settings, so they always agree after a toggle.
    m_bGrid = !m_bGrid;
    m_Settings.m_ShowXMajorGrid = m_Settings.m_ShowYMajorGrid = m_Settings.m_ShowZMajorGrid = m_bGrid;
    m_Settings.m_ShowXMinorGrid = m_Settings.m_ShowYMinorGrid = m_Settings.m_ShowZMinorGrid = m_bGrid;
    // Every axis row is reported as changed, so each axis takes up its new grid setting.
    for (int axis = 0; axis < 3; ++axis)
        m_Settings.Changed(AxisRow(axis, AxisSetting::MajorGrid));
    for (int axis = 0; axis < 3; ++axis)
        m_Settings.Changed(AxisRow(axis, AxisSetting::MinorGrid));
    if (m_Engine.Draw3D())
        m_Engine.Draw3D()->ToggleGrid(m_bGrid);
    Redraw(TRUE);
}

void CUI_TrivistaCtrl::ToggleMesh()
{
    // The mesh flag is passed to every graph object; no redraw is asked for here.
    m_bMesh = !m_bMesh;
    m_GraphObjects.SetDrawMode(m_bMesh);
}

CGD_Axis* CUI_TrivistaCtrl::FindAxis(int component)
{
    // The axes sit at (1, 0, 0), (0, 1, 0) and (0, 0, 1): the first whose coordinate is set.
    for (CGD_Object* object = m_ObjectManager.FindObject("CGD_Axis"); object;
         object = m_ObjectManager.FindNextObject("CGD_Axis", object)) {
        // Returns the first CGD_Axis whose coordinate for the component is nonzero, or null when
        // none has one.
        const double coordinate = component == 0 ? object->GetX() : component == 1 ? object->GetY() : object->GetZ();
        if (coordinate != 0.0)
            return static_cast<CGD_Axis*>(object);
    }
    return nullptr;
}

void CUI_TrivistaCtrl::RefreshAxis(CString name)
{
    // Names other than X, Y and Z, or a manager without axes, return at once.
    const int component = name == "X" ? 0 : name == "Y" ? 1 : name == "Z" ? 2 : -1;
    CGD_Object* const first = component < 0 ? nullptr : m_ObjectManager.FindObject("CGD_Axis");
    if (!first)
        return;
    // The axes stand first, so the walk meets the one of that direction before any other object; it
    // stops after one round, as a list where nothing stands off that plane would wrap for ever.
    CGD_Object* object = first;
    for (;;) {
        const double coordinate = component == 0 ? object->GetX() : component == 1 ? object->GetY() : object->GetZ();
        if (coordinate != 0.0)
            break;
        // The walk follows GetNextObject from the first axis, so it also passes objects that are
        // not axes.
        object = m_ObjectManager.GetNextObject(object);
        if (!object || object == first)
            return;
    }
    // The found axis is updated, then a rebuild is marked, the control is flagged modified, and
    // the control is invalidated.
    object->Update();
    SetRedrawNeeded();
    SetModifiedFlag(TRUE);
    InvalidateControl(nullptr, TRUE);
}

void CUI_TrivistaCtrl::SetXAxisLabel(LPCTSTR text)
{
    // The three label setters differ only in the axis index passed: 0 for x, 1 for y, 2 for z.
    PutAxisLabel(0, text);
}

void CUI_TrivistaCtrl::SetYAxisLabel(LPCTSTR text)
{
    PutAxisLabel(1, text);
}

void CUI_TrivistaCtrl::SetZAxisLabel(LPCTSTR text)
{
    PutAxisLabel(2, text);
}

void CUI_TrivistaCtrl::FireDataSelect(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax)
{
    // Selection events are sent only while data selection is enabled; otherwise the call does
    // nothing.
    if (m_bDataSelectEnabled)
        FireEvent(kDispidDataSelect, xmin, xmax, ymin, ymax, zmin, zmax);
}

void CUI_TrivistaCtrl::FireDataCellMouseOver(double x, double y, double z, BOOL select, CString& tip)
{
    BSTR text = nullptr;
    FireEvent(kDispidDataCellMouseOver, x, y, z, vell::AsBool{select}, &text);
    // The handler may fill the string; if it does, its text is copied into tip and the BSTR freed,
    // and if not, tip keeps its value.
    if (text) {
        tip = vell::StringFromBstr(text);
        SysFreeString(text);
    }
}

// Returns the flag the engine reports; in 2D the z value comes from GetValueAtPoint rather than
// from the engine.
int CUI_TrivistaCtrl::ScreenToData(int x, int y, tagVertex* out, BOOL presetZ, BOOL useZ)
{
    int flag = 0;
    if (m_nViewMode == 0) {
        if (m_Engine.Draw2D()) {
            m_Engine.Draw2D()->ScreenToData(tagPOINT{x, y}, out, &flag);
            out->z = GetValueAtPoint(x, y);
        }
    } else if (m_Engine.Draw3D()) {
        // With presetZ the point is first set on the lowest z of the data range, which the engine
        // may then use.
        if (presetZ) {
            tagVertex min{};
            tagVertex max{};
            m_Engine.Draw3D()->GetDataRange(&min, &max);
            out->z = min.z;
        }
        m_Engine.Draw3D()->ScreenToData(tagPOINT{x, y}, out, useZ, &flag);
    }
    return flag;
}

// Returns kNoValue when the engine or active object is missing, or when the engine throws a
// framework or COM error.
double CUI_TrivistaCtrl::GetValueAtPoint(int x, int y)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    tagVertex v{0.0, 0.0, 0.0, 0};
    int flag = 0;
    try {
        if (m_nViewMode == 1) {
            if (!active || !m_Engine.Draw3D())
                return kNoValue;
            m_Engine.Draw3D()->ScreenToData(tagPOINT{x, y}, &v, FALSE, &flag);
            return active->GetValueAt(v.x, v.y);
        }
        if (!m_Engine.Draw2D())
            return kNoValue;
        if (active) {
            m_Engine.Draw2D()->ScreenToData(tagPOINT{x, y}, &v, &flag);
            return active->GetValueAt(v.x, v.y);
        }
        // Without an active object a point in the colour bar maps linearly to z: bar from 100 to
        // 300, y = 250 and z range 0..10 give 10 * 50 / 200 = 2.5.
        const RECT& bar = m_2DView.colorBarRect;
        // The bottom edge is excluded, and equal top and bottom skip the bar, so the division
        // never divides by zero.
        if (x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom && bar.bottom != bar.top) {
            tagVertex min{};
            tagVertex max{};
            m_Engine.Draw2D()->GetDataRange(&min, &max);
            return min.z + (max.z - min.z) * (bar.bottom - y) / (bar.bottom - bar.top);
        }
        // Outside the bar the pixel's colour is turned back into a scaled z; kNoValue remains when
        // the engine supplies none.
        m_Engine.Draw2D()->ScreenToData(tagPOINT{x, y}, &v, &flag);
        double value = kNoValue;
        m_Engine.Draw2D()->GetScaledZValueForColor(v.color, &value);
        return value;
    } catch (CException* error) {
        error->Delete();
    } catch (const trivista::ComError&) {
    }
    return kNoValue;
}

void CUI_TrivistaCtrl::GetVisibleRange(tagVertex* min, tagVertex* max)
{
    // m_VisibleRange holds x minimum, x maximum, y minimum, y maximum, z minimum and z maximum in
    // that order.
    min->x = m_VisibleRange[0];
    max->x = m_VisibleRange[1];
    min->y = m_VisibleRange[2];
    max->y = m_VisibleRange[3];
    min->z = m_VisibleRange[4];
    max->z = m_VisibleRange[5];
}

void CUI_TrivistaCtrl::GetVisibleRangeXY(double* xmin, double* xmax, double* ymin, double* ymax)
{
    *xmin = m_VisibleRange[0];
    *xmax = m_VisibleRange[1];
    *ymin = m_VisibleRange[2];
    *ymax = m_VisibleRange[3];
}

void CUI_TrivistaCtrl::ResetZoom()
{
    // Rebuilds the two corners from the stored range and pushes them to both engines; the graph
    // objects receive only x and y.
    const tagVertex min{m_VisibleRange[0], m_VisibleRange[2], m_VisibleRange[4], 0};
    const tagVertex max{m_VisibleRange[1], m_VisibleRange[3], m_VisibleRange[5], 0};
    if (m_Engine.Draw2D())
        m_Engine.Draw2D()->SetViewRect(min, max);
    if (m_Engine.Draw3D())
        m_Engine.Draw3D()->SetVisibleRange(min, max);
    m_GraphObjects.SetVisibleRange(m_VisibleRange[0], m_VisibleRange[1], m_VisibleRange[2], m_VisibleRange[3]);
}

void CUI_TrivistaCtrl::SetVisibleRange(tagVertex a, tagVertex b)
{
    // Each axis is ordered on its own, so the two corners may be given in any order.
    m_VisibleRange[0] = std::min(a.x, b.x);
    m_VisibleRange[1] = std::max(a.x, b.x);
    m_VisibleRange[2] = std::min(a.y, b.y);
    m_VisibleRange[3] = std::max(a.y, b.y);
    m_VisibleRange[4] = std::min(a.z, b.z);
    m_VisibleRange[5] = std::max(a.z, b.z);
    ResetZoom();
}

void CUI_TrivistaCtrl::SetZoomRange(double xmin, double xmax, double ymin, double ymax)
{
    // The values are stored as given, without ordering, and z keeps its stored range.
    m_VisibleRange[0] = xmin;
    m_VisibleRange[1] = xmax;
    m_VisibleRange[2] = ymin;
    m_VisibleRange[3] = ymax;
    // The 2D view rectangle takes its corners top-left first, so y maximum goes with x minimum;
    // the 3D engine takes minimum and maximum corners.
    if (m_Engine.Draw2D())
        m_Engine.Draw2D()->SetViewRect(tagVertex{xmin, ymax, m_VisibleRange[4], 0},
                                   tagVertex{xmax, ymin, m_VisibleRange[5], 0});
    if (m_Engine.Draw3D())
        m_Engine.Draw3D()->SetVisibleRange(tagVertex{xmin, ymin, m_VisibleRange[4], 0},
                                       tagVertex{xmax, ymax, m_VisibleRange[5], 0});
    m_GraphObjects.SetVisibleRange(xmin, xmax, ymin, ymax);
}

void CUI_TrivistaCtrl::GetDataRange(tagVertex* min, tagVertex* max)
{
    // Only x, y and z are copied; the colour fields of min and max stay as they were.
    tagVertex lo{};
    tagVertex hi{};
    m_GraphObjects.GetRange(&lo, &hi);
    min->x = lo.x;
    min->y = lo.y;
    min->z = lo.z;
    max->x = hi.x;
    max->y = hi.y;
    max->z = hi.z;
}

void CUI_TrivistaCtrl::SetDataRange(tagVertex min, tagVertex max)
{
    if (m_Engine.Draw2D())
        m_Engine.Draw2D()->SetDataRange(min, max);
    if (m_Engine.Draw3D())
        m_Engine.Draw3D()->SetDataRange(min, max);
}

void CUI_TrivistaCtrl::SetPaletteBarState(BOOL show)
{
    // The palette bar state goes to the z axis only, and nothing happens without one.
    if (CGD_Axis* axis = FindAxis(2))
        axis->m_nPaletteBarState = show;
}

void CUI_TrivistaCtrl::SetSecantPlane(double position)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    // Without an active graph object there is no plane to set and no redraw.
    if (!active)
        return;
    active->SetSecantPlane(position);
    SetRedrawNeeded();
    Redraw(TRUE);
}

void CUI_TrivistaCtrl::EnableDataTools()
{
    // The same four tool commands as DisableDataTools are switched on.
    for (UINT command : {32902u, 32903u, 32904u, 32905u})
        m_ToolManager.EnableTool(command);
}

void CUI_TrivistaCtrl::DisableDataTools()
{
    for (UINT command : {32902u, 32903u, 32904u, 32905u})
        m_ToolManager.DisableTool(command);
}

void CUI_TrivistaCtrl::SetInfoDocked(BOOL docked)
{
    m_Settings.m_bInfoDocked = docked;
    m_Settings.Changed(setting::InfoDocked);
}

void CUI_TrivistaCtrl::SetInfoTransparent(BOOL on)
{
    m_Settings.m_bInfoTransparent = on;
    m_Settings.Changed(setting::InfoTransparent);
}

void CUI_TrivistaCtrl::ShowInfoWindow(BOOL show)
{
    m_Settings.m_bInfoVisible = show;
    m_Settings.Store(setting::InfoVisible);
}

// ---- Caption ------------------------------------------------------------------------------

BSTR CUI_TrivistaCtrl::GetCaption()
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    // Without an active graph object the caption is an empty string.
    return vell::AllocSysString(active ? active->GetName() : CString());
}

void CUI_TrivistaCtrl::SetCaption(LPCTSTR text)
{
    CGD_GraphObject* active = m_GraphObjects.GetActive();
    // Without an active object or its data object the caption is silently left as it is.
    if (!active || !active->DataObject())
        return;
    BSTR name = vell::AllocSysString(CString(text));
    const HRESULT hr = active->DataObject()->put_Name(name);
    // The BSTR is freed before the result is checked, so a failure raised below leaks nothing.
    SysFreeString(name);
    if (FAILED(hr))
        ThrowDataObjectError(hr, CString());
}

} // namespace trivista
