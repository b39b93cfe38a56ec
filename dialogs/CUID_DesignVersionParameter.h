// Adds a global parameter to a design version, or edits one the user added: opened from the
// design-version parameters dialog. The design version keeps the parameter's record and offers the
// parameter to its scripts by name.
#pragma once

#include "dialogs/AddParameterDialog.h"

class CDS_DesignVersion;

class CUID_DesignVersionParameter : public AddParameterDialog {
public:
    static constexpr UINT IDD = 308;
    static constexpr const char* kCaption = "Add Parameter";
    // A new parameter is offered in the modes Normal and Sweep only.
    static constexpr LONG kNewParameterModes = 5;

    // nMode 0 adds, 1 edits *ppParam. After IDOK in add mode *ppParam holds the new parameter (not
    // counted: its manager keeps it) and the current object identifier its identifier; the slot
    // keeps its value when no parameter was made. nCategory is the 1-based category to preselect.
    // Owner and slot may be null.
    CUID_DesignVersionParameter(CWnd* pParent, int nMode, CDS_DesignVersion* pOwner, IParameter** ppParam,
                                int nCategory);

    CDS_DesignVersion* m_pOwner = nullptr;

    // The number of the last proposed name, shared by every dialog of this class.
    static int s_nDefaultNameCounter;

protected:
    IExtObjectMgr* OwnerParameters() override;
    bool OwnerTakesParameters() override;
    void KeepRecord(DWORD id, std::unique_ptr<PARAMETER> record) override;
    LONG NewParameterModes() const override { return kNewParameterModes; }
    bool IsUserDefined(IParameter* parameter) override;
};
