// Adds a parameter to a subsystem, or edits one the user added to it: opened from the component
// properties dialog. Only subsystems take new parameters; the component keeps the record of each.
#pragma once

#include "dialogs/AddParameterDialog.h"

struct IComponent;

class CUID_Parameter : public AddParameterDialog {
public:
    static constexpr UINT IDD = 304;
    static constexpr const char* kCaption = "Add parameter";

    // nMode 0 adds, 1 edits *ppParam. After IDOK in add mode *ppParam holds the new parameter (not
    // counted: its manager keeps it) and the current object identifier its identifier; the slot
    // keeps its value when no parameter was made (an owner that is no subsystem). nCategory is the
    // 1-based category to preselect. Owner and slot may be null.
    CUID_Parameter(CWnd* pParent, int nMode, IComponent* pOwner, IParameter** ppParam, int nCategory);

    IComponent* m_pOwner = nullptr;

    // The number of the last proposed name, shared by every dialog of this class.
    static int s_nDefaultNameCounter;

protected:
    IExtObjectMgr* OwnerParameters() override;
    bool OwnerTakesParameters() override;
    void KeepRecord(DWORD id, std::unique_ptr<PARAMETER> record) override;
    LONG NewParameterModes() const override { return 0; }
    bool IsUserDefined(IParameter* parameter) override;
};
