// STAND-IN until the mouse tools are built: it knows its control.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

class CVELL2dGraphControlCtrl;

class CDS_UserToolMgr : public CObject {
public:
    CDS_UserToolMgr() = default;
    CDS_UserToolMgr(const CDS_UserToolMgr&) = delete;
    CDS_UserToolMgr& operator=(const CDS_UserToolMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
};
