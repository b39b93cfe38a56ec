// An icon in the desktop's notification area that reports the user's clicks to a window: each
// click arrives as the callback message, wParam the icon's id and lParam the mouse message
// (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, ...), posted as the desktop's
// notification area posts it. A desktop without a notification area has no tray icons: Create
// answers FALSE there, and IsAvailable says so beforehand.
//
// GUI thread only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CWnd;

namespace vell {

// What the user did with the icon, as the notification area reports it.
enum class TrayActivation { Click, DoubleClick, ContextClick, MiddleClick };

// The mouse messages the callback carries for an activation, in the order they are posted. A double
// click follows the click that began it, so the window sees down, up, double click, up.
std::vector<UINT> TrayMouseMessages(TrayActivation activation);

// The notification area's side of one icon: the desktop's by default, a stand-in in tests.
class TrayHost {
public:
    virtual ~TrayHost() = default;
    // The picture is copied; the caller keeps the handle.
    virtual void SetIcon(HICON icon) = 0;
    virtual void SetToolTip(const CString& tip) = 0;
    virtual void SetVisible(bool visible) = 0;

    // Set by the tray icon; the host calls it for each activation.
    std::function<void(TrayActivation)> onActivated;
};

// Makes the host of a new tray icon; null when the desktop has no notification area.
using TrayHostFactory = std::function<std::unique_ptr<TrayHost>()>;
// Replaces the factory (an empty one brings back the desktop's) and returns the one it replaced.
TrayHostFactory SetTrayHostFactory(TrayHostFactory factory);

} // namespace vell

class SECTrayIcon {
public:
    SECTrayIcon();
    // Takes the icon out of the notification area.
    ~SECTrayIcon();
    SECTrayIcon(const SECTrayIcon&) = delete;
    SECTrayIcon& operator=(const SECTrayIcon&) = delete;

    // TRUE when the desktop has a notification area to put icons in.
    static BOOL IsAvailable();

    // Makes the icon for pNotifyWnd, hidden until Show. FALSE without a notification area, without
    // a window, or when the icon exists already.
    BOOL Create(CWnd* pNotifyWnd, UINT uCallbackMessage, LPCTSTR lpszTip, HICON hIcon, UINT uID);
    BOOL IsCreated() const { return m_host != nullptr; }

    // These answer FALSE before Create and after Remove.
    BOOL SetIcon(HICON hIcon);
    BOOL SetTooltipText(LPCTSTR lpszTip);
    const CString& GetTooltipText() const { return m_strTip; }
    BOOL Show();
    BOOL Hide();
    BOOL IsVisible() const { return m_bVisible; }

    // Takes the icon out of the notification area for good; Create makes a new one.
    void Remove();

private:
    void Activated(vell::TrayActivation activation) const;
    // Makes a change to the icon; FALSE, with nothing changed, when there is no icon.
    BOOL ChangeIcon(const std::function<void(vell::TrayHost& host)>& change);

    std::unique_ptr<vell::TrayHost> m_host;
    HWND m_hWndNotify = nullptr;
    UINT m_uCallbackMessage = 0;
    UINT m_uID = 0;
    CString m_strTip;
    BOOL m_bVisible = FALSE;
};
