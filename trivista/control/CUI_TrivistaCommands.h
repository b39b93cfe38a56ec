// The 3D graph control's commands: the View, data and tool commands of its menu, accelerators and
// strips with their update handlers, and the window set the View commands show and hide. The control
// hands every command to this object before its own table.
#pragma once

#include "trivista/control/CUI_WindowSet.h"
#include "platform/qt/CmdTarget.h"

#include <memory>

namespace trivista {

class CUI_TrivistaCtrl;

class CUI_TrivistaCommands final : public CCmdTarget {
public:
    explicit CUI_TrivistaCommands(CUI_TrivistaCtrl& control);
    CUI_TrivistaCommands(const CUI_TrivistaCommands&) = delete;
    CUI_TrivistaCommands& operator=(const CUI_TrivistaCommands&) = delete;
    ~CUI_TrivistaCommands() override;

    // ---- the window set ----
    // A snapshot of the shown windows into `out`, or into the control's own record when null.
    void SaveWindowSet(CUI_WindowSet* out);
    // Shows and hides the windows as the record says; null: the control's own record, which a first
    // call only creates. Does not lay out.
    void RestoreWindowSet(const CUI_WindowSet* set);
    // The windows of the mask shown or hidden, and the control laid out again.
    void ShowWindows(long wndWindows, BOOL bVisible);
    long GetWindowsVisible();
    void SetWindowsVisible(long windows);
    const CUI_WindowSet* OwnWindowSet() const { return m_pWindowSet.get(); }

    // ---- commands ----
    // The control menu as a popup under the menu strip, or at the control's corner without one.
    void OnControlMenu();
    void OnLoadData();
    void OnSaveData();
    void OnExternalResampling();
    void OnToolCommand(UINT id);
    void OnViewMode(UINT id);
    void OnViewTitle();
    void OnViewInfoWindow();
    void OnViewLegend();
    void OnViewNavigator();
    void OnViewMaximize();
    void OnViewStatusBar();

    // ---- update handlers ----
    void OnUpdateNeedsData(CCmdUI* pCmdUI);
    void OnUpdateGridLegend(CCmdUI* pCmdUI);
    void OnUpdateViewMode(CCmdUI* pCmdUI);
    void OnUpdateViewTitle(CCmdUI* pCmdUI);
    void OnUpdateViewInfoWindow(CCmdUI* pCmdUI);
    void OnUpdateViewLegend(CCmdUI* pCmdUI);
    void OnUpdateViewNavigator(CCmdUI* pCmdUI);
    void OnUpdateViewMaximize(CCmdUI* pCmdUI);
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    // Shows or hides the title strip and both buttons.
    void ShowTitleStrip(BOOL show);

    CUI_TrivistaCtrl& m_control;
    std::unique_ptr<CUI_WindowSet> m_pWindowSet;
};

} // namespace trivista
