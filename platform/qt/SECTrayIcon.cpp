/*
 * Puts an icon in the desktop's notification area through a TrayHost and turns its activations
 * into the mouse messages a window's callback message expects. MakeTrayHost takes the host from
 * the installed factory when one is set, else a QSystemTrayIcon host when the desktop has a tray.
 * SetIcon, SetTooltipText, Show and Hide return FALSE until Create has made a host; Remove drops
 * it, so Create may run again.
 */
#include "platform/qt/SECTrayIcon.h"

#include "platform/qt/QtIcons_p.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SECTrayIcon_p.h"
#include "platform/qt/Wnd.h"

#include <QSystemTrayIcon>

#include <utility>

namespace vell {
namespace {

class DesktopTrayHost : public TrayHost {
public:
    DesktopTrayHost()
    {
        // The connection's context is m_icon itself, so the lambda that captures this goes away
        // with the host; unknown reasons and an unset onActivated are ignored.
        QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             const std::optional<TrayActivation> activation = TrayActivationFromQt(reason);
                             if (activation && onActivated)
                                 onActivated(*activation);
                         });
    }
    void SetIcon(HICON icon) override { m_icon.setIcon(IconToQIcon(icon)); }
    void SetToolTip(const CString& tip) override { m_icon.setToolTip(ToQString(tip)); }
    void SetVisible(bool visible) override { m_icon.setVisible(visible); }

private:
    QSystemTrayIcon m_icon;
};

// A function-local static, so the factory exists on first use whatever the order of static
// initialization.
TrayHostFactory& Factory()
{
    static TrayHostFactory factory;
    return factory;
}

std::unique_ptr<TrayHost> MakeTrayHost()
{
    // An installed factory is used even where the desktop has no system tray.
    if (Factory())
        return Factory()();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    return std::make_unique<DesktopTrayHost>();
}

} // namespace

std::optional<TrayActivation> TrayActivationFromQt(int reason)
{
    switch (static_cast<QSystemTrayIcon::ActivationReason>(reason)) {
    case QSystemTrayIcon::Trigger:
        return TrayActivation::Click;
    case QSystemTrayIcon::DoubleClick:
        return TrayActivation::DoubleClick;
    case QSystemTrayIcon::Context:
        return TrayActivation::ContextClick;
    case QSystemTrayIcon::MiddleClick:
        return TrayActivation::MiddleClick;
    case QSystemTrayIcon::Unknown:
        return std::nullopt;
    }
    // Reached for a value outside the enum.
    return std::nullopt;
}

// Each activation becomes a press then a release; a double click sends WM_LBUTTONDBLCLK then
// WM_LBUTTONUP, as the second click of a pair does.
std::vector<UINT> TrayMouseMessages(TrayActivation activation)
{
    switch (activation) {
    case TrayActivation::Click:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP};
    case TrayActivation::DoubleClick:
        return {WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    case TrayActivation::ContextClick:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP};
    case TrayActivation::MiddleClick:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP};
    }
    return {};
}

// Returns the previous factory so a caller can restore it; an empty factory brings back the
// desktop host.
TrayHostFactory SetTrayHostFactory(TrayHostFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

} // namespace vell

SECTrayIcon::SECTrayIcon() = default;

SECTrayIcon::~SECTrayIcon() = default;

BOOL SECTrayIcon::IsAvailable()
{
    // Makes a host only to test for one and drops it, so an installed factory is called here too.
    return vell::MakeTrayHost() ? TRUE : FALSE;
}

BOOL SECTrayIcon::Create(CWnd* pNotifyWnd, UINT uCallbackMessage, LPCTSTR lpszTip, HICON hIcon, UINT uID)
{
    // A second Create on a live icon fails, and the window must already have its handle.
    if (m_host || !pNotifyWnd || !pNotifyWnd->GetSafeHwnd())
        return FALSE;
    std::unique_ptr<vell::TrayHost> host = vell::MakeTrayHost();
    if (!host)
        return FALSE;
    m_host = std::move(host);
    m_hWndNotify = pNotifyWnd->GetSafeHwnd();
    m_uCallbackMessage = uCallbackMessage;
    m_uID = uID;
    m_strTip = lpszTip ? lpszTip : "";
    m_bVisible = FALSE;
    // Capturing this holds because the host is this icon's member and is destroyed by Remove or
    // with the icon.
    m_host->onActivated = [this](vell::TrayActivation activation) { Activated(activation); };
    m_host->SetIcon(hIcon);
    m_host->SetToolTip(m_strTip);
    // The icon starts hidden until Show.
    m_host->SetVisible(false);
    return TRUE;
}

BOOL SECTrayIcon::ChangeIcon(const std::function<void(vell::TrayHost& host)>& change)
{
    if (!m_host)
        return FALSE;
    change(*m_host);
    return TRUE;
}

BOOL SECTrayIcon::SetIcon(HICON hIcon)
{
    return ChangeIcon([hIcon](vell::TrayHost& host) { host.SetIcon(hIcon); });
}

BOOL SECTrayIcon::SetTooltipText(LPCTSTR lpszTip)
{
    return ChangeIcon([this, lpszTip](vell::TrayHost& host) {
        m_strTip = lpszTip ? lpszTip : "";
        host.SetToolTip(m_strTip);
    });
}

BOOL SECTrayIcon::Show()
{
    return ChangeIcon([this](vell::TrayHost& host) {
        m_bVisible = TRUE;
        host.SetVisible(true);
    });
}

BOOL SECTrayIcon::Hide()
{
    return ChangeIcon([this](vell::TrayHost& host) {
        m_bVisible = FALSE;
        host.SetVisible(false);
    });
}

void SECTrayIcon::Remove()
{
    // Destroying the host takes the icon off the tray and stops further activations.
    m_host.reset();
    m_bVisible = FALSE;
    m_hWndNotify = nullptr;
}

void SECTrayIcon::Activated(vell::TrayActivation activation) const
{
    // Posted, as the desktop's notification area does: the window's handler may remove this icon.
    for (UINT mouseMessage : vell::TrayMouseMessages(activation))
        ::PostMessage(m_hWndNotify, m_uCallbackMessage, static_cast<WPARAM>(m_uID), static_cast<LPARAM>(mouseMessage));
}
