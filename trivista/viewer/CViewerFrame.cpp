#include "trivista/viewer/CViewerFrame.h"

#include "trivista/control/TrivistaIds.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/UiServices.h"
#include "platform/base/TextEncoding.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/OleControl.h"
#include "platform/qt/WinApp.h"
#include "platform/storage/IPersistFile.h"

namespace trivista {

namespace {

// The control's members the viewer calls.
constexpr DISPID kDispidGraphEngine = 4;
constexpr DISPID kDispidSetData = 500;
constexpr DISPID kDispidGetGraphMode = 503;
constexpr DISPID kDispidSetGraphMode = 504;
constexpr DISPID kDispidGetXRange = 509;
constexpr DISPID kDispidGetYRange = 510;
constexpr DISPID kDispidGetZRange = 511;
constexpr DISPID kDispidMarkers = 607;
constexpr DISPID kDispidLabels = 609;
// Members of the Markers and Labels collections and of their objects.
constexpr DISPID kDispidCollectionAdd = 5;
constexpr DISPID kDispidMarkerCaption = 2;
constexpr DISPID kDispidLabelMoveText = 8;
// GraphMode values: a solid 3D surface, a 2D colour map.
constexpr long kSolidSurface = 1;
constexpr long kColourMap = 4;

constexpr const char* kTitle = "Trivista Viewer";
// Wide enough for the control's longest hint line. The DirectX engine, a new registry's, scales the
// scene with the 3D view's wider side, so a view much wider than tall pushes the highest and lowest
// axis labels out; at this height both engines show the whole scene with a band of space around it.
constexpr int kDefaultWidth = 1040;
constexpr int kDefaultHeight = 900;
constexpr UINT kViewerMenu = 30001;

} // namespace

BEGIN_MESSAGE_MAP(CViewerFrame, CFrameWnd)
    ON_COMMAND(ID_VIEWER_OPEN, OnFileOpen)
    ON_COMMAND(ID_VIEWER_EXIT, OnExit)
    ON_COMMAND_RANGE(ID_VIEWER_ENGINE_OPENGL, ID_VIEWER_ENGINE_DIRECTX, OnEngine)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEWER_ENGINE_OPENGL, ID_VIEWER_ENGINE_DIRECTX, OnUpdateEngine)
    ON_COMMAND_RANGE(ID_VIEWER_VIEW_2D, ID_VIEWER_VIEW_3D, OnView)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEWER_VIEW_2D, ID_VIEWER_VIEW_3D, OnUpdateView)
    ON_COMMAND(ID_VIEWER_ADD_MARKER, OnAddMarker)
    ON_COMMAND(ID_VIEWER_ADD_LABEL, OnAddLabel)
    ON_COMMAND(ID_VIEWER_CONTROL_PROPERTIES, OnControlProperties)
END_MESSAGE_MAP()

BOOL CViewerFrame::CreateViewer()
{
    if (!Create(nullptr, kTitle, WS_OVERLAPPEDWINDOW, CRect(0, 0, kDefaultWidth, kDefaultHeight)))
        return FALSE;
    BuildMenu();
    return MakeControl();
}

BOOL CViewerFrame::MakeControl()
{
    if (CWnd* shown = GetDlgItem(AFX_IDW_PANE_FIRST))
        shown->DestroyWindow();
    m_control.ReleaseDispatch();
    m_nextLabel = 1;
    IDispatch* dispatch = nullptr;
    CRect client;
    GetClientRect(&client);
    // The pane id: the frame's layout gives the control what the menu bar leaves.
    if (!vell::CreateControlWindowIn(CLSID_Trivista, "Trivista", WS_CHILD | WS_VISIBLE, client, this,
                                     AFX_IDW_PANE_FIRST, &dispatch)
        || !dispatch) {
        if (dispatch)
            dispatch->Release();
        AfxMessageBox("The 3D graph control is not registered: run scripts/run-viewer, or register "
                      "Trivista.so with vregsvr.",
                      MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    m_control.AttachDispatch(dispatch, true);
    RecalcLayout();
    return TRUE;
}

void CViewerFrame::BuildMenu()
{
    // Menus loaded through the frame's actions deliver their commands to the frame.
    static const vell::MenuResource menu(vell::ApplicationResources(), kViewerMenu, {
        vell::MenuPopup("&File", {vell::MenuCommand("&Open...", ID_VIEWER_OPEN), vell::MenuSeparator(),
                                  vell::MenuCommand("E&xit", ID_VIEWER_EXIT)}),
        vell::MenuPopup("&Engine", {vell::MenuCommand("&OpenGL", ID_VIEWER_ENGINE_OPENGL),
                                    vell::MenuCommand("&DirectX", ID_VIEWER_ENGINE_DIRECTX)}),
        vell::MenuPopup("&View", {vell::MenuCommand("&2D", ID_VIEWER_VIEW_2D), vell::MenuCommand("&3D", ID_VIEWER_VIEW_3D)}),
        vell::MenuPopup("&Objects", {vell::MenuCommand("Add &Marker", ID_VIEWER_ADD_MARKER),
                                     vell::MenuCommand("Add &Label", ID_VIEWER_ADD_LABEL), vell::MenuSeparator(),
                                     vell::MenuCommand("Control &Properties...", ID_VIEWER_CONTROL_PROPERTIES)}),
    });
    if (Actions().LoadMenu(m_menu, kViewerMenu))
        SetMenu(&m_menu);
}

BOOL CViewerFrame::OpenDataFile(const CString& path)
{
    vell::ComPtr<ITrivistaDataObject> data;
    if (FAILED(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                                data.ReleaseAndGetVoidAddressOf()))) {
        AfxMessageBox("The data object is not registered: register Trivdata.so with vregsvr.", MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    vell::ComPtr<IPersistFile> file;
    const std::u16string name = vell::Utf16FromUtf8(path.GetString());
    HRESULT hr = data->QueryInterface(IID_IPersistFile, file.ReleaseAndGetVoidAddressOf());
    if (SUCCEEDED(hr))
        hr = file->Load(name.c_str(), 0);
    if (FAILED(hr)) {
        // The data object names the file and the cause; a code alone tells the user nothing.
        CString text;
        vell::ComPtr<IErrorInfo> info;
        vell::Bstr description;
        if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK && info
            && SUCCEEDED(info->GetDescription(description.Receive())))
            text = description.ToString();
        if (text.IsEmpty())
            text.Format("%s cannot be read as a data file (error 0x%08X).", path.GetString(), static_cast<unsigned>(hr));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The control draws every data object it is given, and has no call that takes one back: a file
    // opened over another gets a control of its own, in the view and style the shown one had.
    long mode = -1;
    if (m_bShowsFile) {
        try {
            mode = m_control.InvokeHelper<long>(kDispidGetGraphMode, DISPATCH_METHOD);
        } catch (const vell::DispatchException&) {
        }
        m_bShowsFile = FALSE;
        if (!MakeControl()) {
            SetWindowText(kTitle);
            return FALSE;
        }
    }
    CallControl([&] { m_control.InvokeHelper(kDispidSetData, DISPATCH_METHOD, static_cast<IUnknown*>(data.get())); });
    m_bShowsFile = TRUE;
    if (mode >= 0)
        CallControl([&] { m_control.InvokeHelper(kDispidSetGraphMode, DISPATCH_METHOD, mode); });
    CString title;
    const int slash = path.ReverseFind('/');
    title.Format("%s - %s", kTitle, slash >= 0 ? path.Mid(slash + 1).GetString() : path.GetString());
    SetWindowText(title);
    return TRUE;
}

template <class Call>
void CViewerFrame::CallControl(Call call)
{
    if (!m_control.GetDispatch())
        return;
    try {
        call();
    } catch (const vell::DispatchException& error) {
        CString text = error.description;
        if (text.IsEmpty())
            text.Format("The control refused the call (error 0x%08X).", static_cast<unsigned>(error.scode));
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CViewerFrame::OnFileOpen()
{
    CFileDialog dialog(TRUE, "tvx", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Trivista Data Files (*.tvx)|*.tvx|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() == IDOK)
        OpenDataFile(dialog.GetPathName());
}

void CViewerFrame::OnExit()
{
    PostMessage(WM_CLOSE);
}

void CViewerFrame::OnEngine(UINT id)
{
    CallControl([&] { m_control.SetProperty(kDispidGraphEngine, id == ID_VIEWER_ENGINE_OPENGL ? "OpenGL" : "DirectX"); });
}

void CViewerFrame::OnUpdateEngine(CCmdUI* pCmdUI)
{
    CString engine;
    try {
        if (m_control.GetDispatch())
            engine = m_control.GetProperty<CString>(kDispidGraphEngine);
    } catch (const vell::DispatchException&) {
    }
    pCmdUI->Enable(m_control.GetDispatch() != nullptr);
    pCmdUI->SetRadio(engine == (pCmdUI->m_nID == ID_VIEWER_ENGINE_OPENGL ? "OpenGL" : "DirectX"));
}

void CViewerFrame::OnView(UINT id)
{
    CallControl([&] {
        m_control.InvokeHelper(kDispidSetGraphMode, DISPATCH_METHOD, id == ID_VIEWER_VIEW_3D ? kSolidSurface : kColourMap);
    });
}

void CViewerFrame::OnUpdateView(CCmdUI* pCmdUI)
{
    long mode = -1;
    try {
        if (m_control.GetDispatch())
            mode = m_control.InvokeHelper<long>(kDispidGetGraphMode, DISPATCH_METHOD);
    } catch (const vell::DispatchException&) {
    }
    pCmdUI->Enable(m_control.GetDispatch() != nullptr);
    const bool in3D = mode >= 0 && mode <= 2;
    pCmdUI->SetRadio(mode >= 0 && in3D == (pCmdUI->m_nID == ID_VIEWER_VIEW_3D));
}

CViewerFrame::DataRanges CViewerFrame::Ranges() const
{
    DataRanges ranges{};
    m_control.InvokeHelper<bool>(kDispidGetXRange, DISPATCH_METHOD, &ranges.x[0], &ranges.x[1]);
    m_control.InvokeHelper<bool>(kDispidGetYRange, DISPATCH_METHOD, &ranges.y[0], &ranges.y[1]);
    m_control.InvokeHelper<bool>(kDispidGetZRange, DISPATCH_METHOD, &ranges.z[0], &ranges.z[1]);
    return ranges;
}

// Adding an object does not draw the scene again; the calls on the new object that follow do.
void CViewerFrame::OnAddMarker()
{
    CallControl([&] {
        const auto [x, y, z] = Ranges();
        vell::DispatchDriver markers(m_control.GetProperty<IDispatch*>(kDispidMarkers), true);
        vell::DispatchDriver marker(markers.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD,
                                                                     (x[0] + x[1]) / 2, (y[0] + y[1]) / 2,
                                                                     (z[0] + z[1]) / 2),
                                    true);
        if (marker.GetDispatch())
            marker.SetProperty(kDispidMarkerCaption, "Centre");
    });
}

void CViewerFrame::OnAddLabel()
{
    CallControl([&] {
        const auto [x, y, z] = Ranges();
        // Each label goes to another quarter of the data, so that they do not cover each other; its
        // text stands above its point, at the top of the value range.
        const int n = m_nextLabel++;
        const double ax = x[0] + (x[1] - x[0]) * (n % 2 ? 0.25 : 0.75);
        const double ay = y[0] + (y[1] - y[0]) * ((n / 2) % 2 ? 0.75 : 0.25);
        const double az = (z[0] + z[1]) / 2;
        CString caption;
        caption.Format("Label %d", n);
        vell::DispatchDriver labels(m_control.GetProperty<IDispatch*>(kDispidLabels), true);
        vell::DispatchDriver label(labels.InvokeHelper<IDispatch*>(kDispidCollectionAdd, DISPATCH_METHOD, caption, ax,
                                                                   ay, az),
                                   true);
        if (label.GetDispatch())
            label.InvokeHelper<bool>(kDispidLabelMoveText, DISPATCH_METHOD, ax, ay, z[1]);
    });
}

void CViewerFrame::OnControlProperties()
{
    vell::ComPtr<IVellControl> control;
    if (!m_control.GetDispatch()
        || FAILED(m_control.GetDispatch()->QueryInterface(IID_IVellControl, control.ReleaseAndGetVoidAddressOf())))
        return;
    control->DoVerb(OLEIVERB_PROPERTIES, GetSafeHwnd());
}

void CViewerFrame::PostNcDestroy()
{
    // The control's reference goes before the window object does; the program ends with its window.
    m_control.ReleaseDispatch();
    CFrameWnd::PostNcDestroy();
}

} // namespace trivista
