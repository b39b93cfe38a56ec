/*
 * Starts and stops the control's drawing engine and restarts it when the display changes. Start
 * takes the engine's class id from the registry, creates the engine in process and hands its 2D
 * and 3D sides to the control's views. If creation fails, it loops through the general dialog
 * until an id works or the user gives up. Restart keeps the data and visible ranges across Stop
 * and StartAndBind. On failure it leaves views, data sets and scene objects bound to no engine.
 * One window-procedure hook, shared by every listed engine, passes display-change messages to each
 * of them, and an engine restarts only when size or colour depth really changed.
 */
#include "trivista/control/CUI_TrivistaEngine.h"

#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CRegistryKey.h"
#include "trivista/ComError.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/base/KernelObjects.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"
#include "platform/com/Com.h"
#include "platform/qt/WindowHooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace trivista {

namespace {

// The engines of the controls that hear display changes, in creation order, and the one hook for them. The lock
// may be entered again by its holder: a restart may create or destroy a control on the same thread.
std::vector<CUI_TrivistaEngine*> g_HookedControls;
std::recursive_mutex g_HookLock;
// Set by the first InstallDisplayHook that succeeds and cleared only when the list of engines
// becomes empty.
HHOOK g_hDisplayHook = nullptr;

// Entries are not checked for duplicates: an engine added twice is listed twice, and each
// RemoveHookedControl call takes out one entry.
void AddHookedControl(CUI_TrivistaEngine* control)
{
    std::lock_guard lock(g_HookLock);
    g_HookedControls.push_back(control);
}

void RemoveHookedControl(CUI_TrivistaEngine* control)
{
    std::lock_guard lock(g_HookLock);
    const auto found = std::find(g_HookedControls.begin(), g_HookedControls.end(), control);
    if (found != g_HookedControls.end())
        g_HookedControls.erase(found);
}

LRESULT DisplayChangeHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0)
        return CallNextHookEx(g_hDisplayHook, code, wParam, lParam);
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // For this message wParam is the new colour depth in bits per pixel, and lParam packs the
    // width in its low word and the height in its high word.
    if (message && message->message == WM_DISPLAYCHANGE) {
        std::lock_guard lock(g_HookLock);
        // The count is read anew at every step: a restart may change the list.
        for (std::size_t i = 0; i < g_HookedControls.size(); ++i)
            g_HookedControls[i]->OnDisplayChange(message->wParam, message->lParam);
    }
    // An HC_ACTION call ends here with 0; any other non-negative code goes on to the next hook.
    if (code == HC_ACTION)
        return 0;
    return CallNextHookEx(g_hDisplayHook, code, wParam, lParam);
}

// The engine start's own failures: the message is shown before, the caller reports the error.
struct EngineStartError {};

} // namespace

namespace trivista_control {
// How many controls hear display changes; for tests.
std::size_t HookedControlCount()
{
    std::lock_guard lock(g_HookLock);
    return g_HookedControls.size();
}
bool DisplayHookInstalled()
{
    std::lock_guard lock(g_HookLock);
    return g_hDisplayHook != nullptr;
}
} // namespace trivista_control

// The hook is created only once, for the thread that first asks. An engine is listed only while a
// hook exists, so a failed SetWindowsHookEx leaves it unlisted and deaf to display changes.
void CUI_TrivistaEngine::InstallDisplayHook()
{
    bool hooked = false;
    {
        std::lock_guard lock(g_HookLock);
        if (!g_hDisplayHook)
            g_hDisplayHook = SetWindowsHookEx(WH_CALLWNDPROC, &DisplayChangeHookProc, nullptr, GetCurrentThreadId());
        hooked = g_hDisplayHook != nullptr;
    }
    if (hooked)
        AddHookedControl(this);
}

// The hook comes off only when the last listed engine leaves. The second lock is taken after the
// removal's own lock has been released.
void CUI_TrivistaEngine::RemoveDisplayHook()
{
    RemoveHookedControl(this);
    std::lock_guard lock(g_HookLock);
    if (g_HookedControls.empty() && g_hDisplayHook) {
        UnhookWindowsHookEx(g_hDisplayHook);
        g_hDisplayHook = nullptr;
    }
}

// Throws EngineStartError when the user cancels the dialog, picks no engine, or the engine has no
// 2D side. A 3D side that fails does not throw; it only leaves m_pVellDraw3D null.
void CUI_TrivistaEngine::Start()
{
    CTrivistaCtrlApp& app = CTrivistaCtrlApp::Instance();
    CRegistryKey root;
    root.Open(CString());
    CString identifier = root.GetString("Engine");
    // With no stored id, the registered engine names are read in order. The loop stops at
    // "DirectX" or at the last name. For names "A", "B" it ends with "B". A name longer than the
    // 50-char buffer makes RegEnumValue fail, which also ends the loop.
    if (identifier.IsEmpty()) {
        CRegistryKey engines;
        CString chosen;
        if (engines.Open(CString("Engine"))) {
            // No system here is of the old NT family: the DirectX engine is the one wanted.
            const CString wanted = "DirectX";
            for (DWORD index = 0;; ++index) {
                char name[50] = {};
                DWORD size = sizeof(name);
                if (RegEnumValue(engines.GetKey(), index, name, &size, nullptr, nullptr, nullptr, nullptr)
                    != ERROR_SUCCESS)
                    break;
                chosen = name;
                if (chosen == wanted)
                    break;
            }
        }
        root.SetString("EngineName", chosen);
        // The engines key maps each name to its class id string; nothing was found when chosen
        // stayed empty.
        identifier = chosen.IsEmpty() ? CString() : engines.GetString(chosen);
        root.SetString("Engine", identifier);
        engines.Close();
    }

    // Each pass tries the current id. A failure shows the message and the general dialog, then
    // reads the Engine value again.
    for (;;) {
        CLSID clsid{};
        HRESULT hr = E_FAIL;
        if (!identifier.IsEmpty() && SUCCEEDED(CLSIDFromString(identifier.GetString(), &clsid)))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVellDraw,
                                  reinterpret_cast<void**>(&m_pVellDraw));
        if (SUCCEEDED(hr) && m_pVellDraw)
            break;
        // Clears whatever a failed creation left, so a later throw leaves no engine pointer
        // behind.
        m_pVellDraw = nullptr;
        ::MessageBox(m_control.GetSafeHwnd(), app.LoadString(IDS_ENGINE_NOT_INITIALIZED), nullptr, MB_OK);
        m_control.BeginModalState();
        const INT_PTR answer = m_control.m_GeneralDlg.DoModal();
        m_control.EndModalState();
        if (answer != IDOK) {
            root.Close();
            throw EngineStartError{};
        }
        root.Open(CString());
        identifier = root.GetString("Engine");
        if (identifier.IsEmpty()) {
            root.Close();
            ::MessageBox(m_control.GetSafeHwnd(), app.LoadString(IDS_SELECT_ENGINE), nullptr, MB_OK);
            throw EngineStartError{};
        }
    }
    m_strEngineName = root.GetString("EngineName");
    root.Close();

    // The engine is initialized before the views receive it. Each side is then initialized with
    // its own view's window handle, narrowed to LONG.
    m_pVellDraw->Initialize();
    m_control.m_2DView.SetEngine(&m_control, m_pVellDraw);
    m_control.m_3DView.SetEngine(&m_control, m_pVellDraw);
    m_pVellDraw->GetVellDraw2D(&m_pVellDraw2D);
    if (!m_pVellDraw2D) {
        ::MessageBox(m_control.GetSafeHwnd(), app.LoadString(IDS_ENGINE_NOT_INSTANTIATED), nullptr, MB_OK);
        throw EngineStartError{};
    }
    m_pVellDraw2D->Initialize(static_cast<LONG>(reinterpret_cast<LONG_PTR>(m_control.m_2DView.GetSafeHwnd())));
    // The palette's colours go to the engine only once the control has finished creating.
    if (!m_control.m_bCreating) {
        std::vector<ULONG> colours(static_cast<std::size_t>(std::max(0, m_control.m_Palette.GetCount())));
        for (std::size_t i = 0; i < colours.size(); ++i)
            colours[i] = m_control.m_Palette.GetColor(static_cast<UINT>(i));
        m_pVellDraw->SetPalette(colours.data(), static_cast<ULONG>(colours.size()));
    }
    m_pVellDraw2D->SetBackgroundColor(m_control.m_Settings.m_BackgroundColor);
    const PlotBands& bands = m_control.m_2DView.bands;
    m_pVellDraw2D->SetClippingRect(tagRECT{bands.left, bands.top, 50, bands.bottom});

    m_pVellDraw->GetVellDraw3D(&m_pVellDraw3D);
    // An engine without a 3D side counts as a 3D device that did not start.
    if (!m_pVellDraw3D
        || m_pVellDraw3D->Initialize(static_cast<LONG>(reinterpret_cast<LONG_PTR>(m_control.m_3DView.GetSafeHwnd())))
               != S_OK) {
        ::MessageBox(m_control.GetSafeHwnd(), CUI_TrivistaCtrl::kNo3DDeviceText, nullptr, MB_OK);
        // The 3D side that failed Initialize is released here; the control then runs with the 2D
        // side only.
        if (m_pVellDraw3D)
            m_pVellDraw3D->Release();
        m_pVellDraw3D = nullptr;
    } else {
        m_pVellDraw3D->SetBackgroundColor(m_control.m_Settings.m_BackgroundColor);
        m_pVellDraw3D->ToggleGrid(m_control.m_bGrid);
        // The logarithmic z scale is on only when m_ZDisplayMode is 1.
        m_pVellDraw3D->LogZScale(m_control.m_Settings.m_ZDisplayMode == 1 ? TRUE : FALSE);
    }
}

// Both sides are released before the engine, which is shut down before its own release. Every
// pointer is nulled, so a second Stop does nothing.
void CUI_TrivistaEngine::Stop()
{
    if (m_pVellDraw2D) {
        m_pVellDraw2D->Release();
        m_pVellDraw2D = nullptr;
    }
    if (m_pVellDraw3D) {
        m_pVellDraw3D->Release();
        m_pVellDraw3D = nullptr;
    }
    if (m_pVellDraw) {
        m_pVellDraw->Shutdown();
        m_pVellDraw->Release();
        m_pVellDraw = nullptr;
    }
}

// Throws as Start does; the data sets and object manager are rebound only after a start that
// succeeded.
void CUI_TrivistaEngine::StartAndBind()
{
    Start();
    m_control.m_GraphObjects.Rebind(m_pVellDraw, &m_control);
    m_control.m_ObjectManager.Rebind(&m_control, m_pVellDraw, &m_control.m_2DView.colorBarRect,
                                     &m_control.m_Palette);
}

void CUI_TrivistaEngine::Forget3D()
{
    if (!m_pVellDraw3D)
        return;
    m_pVellDraw3D->Release();
    m_pVellDraw3D = nullptr;
}

// Example: 0x80040205 gives "IDispatch error #5". 0x80040200 makes the difference 0 and falls
// through to "Unknown error 0x80040200".
CString CUI_TrivistaEngine::ErrorText(HRESULT hr)
{
    // The platform keeps no message table: every code takes the fallback texts.
    CString text;
    const auto code = static_cast<unsigned long>(hr);
    if (code >= 0x80040200UL && code <= 0x8004FFFFUL && ((code & 0xFFFF) - 0x200) != 0) {
        text.Format("IDispatch error #%d", static_cast<int>((code & 0xFFFF) - 0x200));
        return text;
    }
    text.Format("Unknown error 0x%0lX", code);
    return text;
}

// Both ranges are read while the old engine still runs and are put back once the new one is bound.
// FALSE means the control is now without any engine.
BOOL CUI_TrivistaEngine::Restart()
{
    tagVertex dataMin{};
    tagVertex dataMax{};
    tagVertex visibleMin{};
    tagVertex visibleMax{};
    m_control.GetDataRange(&dataMin, &dataMax);
    m_control.GetVisibleRange(&visibleMin, &visibleMax);
    Stop();
    // Catches EngineStartError and any other exception thrown by the start or the rebinding.
    try {
        StartAndBind();
    } catch (...) {
        // As at window creation: the device is unavailable and the control stays without engine,
        // its data sets and scene objects bound to none.
        Stop();
        m_control.m_2DView.SetEngine(&m_control, nullptr);
        m_control.m_3DView.SetEngine(&m_control, nullptr);
        m_control.m_GraphObjects.Rebind(nullptr, &m_control);
        m_control.m_ObjectManager.Rebind(&m_control, nullptr, &m_control.m_2DView.colorBarRect,
                                         &m_control.m_Palette);
        return FALSE;
    }
    m_control.SetDataRange(dataMin, dataMax);
    m_control.SetVisibleRange(visibleMin, visibleMax);
    m_control.SetViewMode(0, 0, 0);
    // The view shows the stopped engine's last picture until the new one draws a frame of its own.
    m_control.SetRedrawNeeded();
    m_control.Redraw(TRUE);
    // Marks the control modified, so its container sees that its state changed.
    m_control.SetModifiedFlag(TRUE);
    return TRUE;
}

// Records the desktop's size and depth that OnDisplayChange compares against.
void CUI_TrivistaEngine::RememberDisplay()
{
    m_nScreenWidth = vell::DesktopDeviceCaps(HORZRES);
    m_nScreenHeight = vell::DesktopDeviceCaps(VERTRES);
    m_nBitsPerPixel = vell::DesktopDeviceCaps(BITSPIXEL);
}

// Example: with 1920×1080 at 32 bits remembered, a message for the same values returns at once.
// One for 1280×1024 stores the new values and restarts the engine.
void CUI_TrivistaEngine::OnDisplayChange(WPARAM bitsPerPixel, LPARAM size)
{
    const int width = LOWORD(static_cast<DWORD>(size));
    const int height = HIWORD(static_cast<DWORD>(size));
    if (static_cast<int>(bitsPerPixel) == m_nBitsPerPixel && height == m_nScreenHeight && width == m_nScreenWidth)
        return;
    m_nBitsPerPixel = static_cast<int>(bitsPerPixel);
    m_nScreenWidth = width;
    m_nScreenHeight = height;
    // Nobody waits for this call: the failure reaches the container through the Error event.
    if (!Restart())
        m_control.FireError(CUI_TrivistaCtrl::CTL_E_DEVICEUNAVAILABLE, CUI_TrivistaCtrl::kDeviceUnavailableText);
}

} // namespace trivista
