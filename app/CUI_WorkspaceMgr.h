// The program's workspace manager: the main frame's placement, dock state and title under a
// workspace name. The title is stored without the active project's name.
#pragma once

#include "platform/qt/SECWorkspaceManagerEx.h"

class CUI_WorkspaceMgr : public SECWorkspaceManagerEx {
    DECLARE_DYNCREATE(CUI_WorkspaceMgr)
public:
    // The only name the program saves under.
    static constexpr const char* DefaultWorkspace = "DefaultWorkspace";

protected:
    // The window text up to (not including) the first " - ".
    CString StoredTitle(const CString& strWindowText) const override;
};
