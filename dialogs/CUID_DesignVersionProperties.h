// The name, author, date and description of a design version. The caller fills the members and
// reads them back after OK; the dialog changes nothing in the model. The date keeps its status: a
// null or invalid date comes back as it went in unless the user picks a date.
#pragma once

#include "platform/base/COleDateTime.h"
#include "platform/base/CString.h"
#include "platform/qt/DateTimeCtrl.h"
#include "platform/qt/Dialog.h"

class CUID_DesignVersionProperties : public CDialog {
public:
    static constexpr UINT IDD = 287;
    static constexpr UINT IDC_DATE = 1044;
    static constexpr UINT IDC_DESCRIPTION = 1046;
    static constexpr UINT IDC_NAME = 1051;
    static constexpr UINT IDC_AUTHOR = 1202;

    explicit CUID_DesignVersionProperties(CWnd* pParent = nullptr);

    // Puts the date control in the place of the date field and shows the date.
    BOOL OnInitDialog() override;

    CString m_strName;
    CString m_strAuthor;
    COleDateTime m_Date{0.0};
    SECDateTimeCtrl m_DateCtrl;
    CString m_strDescription;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // The user changed the date: the member takes the control's date and status.
    void OnDateTimeChange(NMHDR* pNotifyStruct, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()
};

namespace vell {
// Runs the dialog on the four values, which it changes in place on OK; the dialog's answer.
INT_PTR RunDesignVersionPropertiesDialog(CString& name, CString& author, COleDateTime& created,
                                         CString& description);
} // namespace vell
