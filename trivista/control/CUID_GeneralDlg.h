// The General settings dialog: the engine choice and four start-up settings, read from and written
// to the control's registry key. The engine start shows it when no drawing engine could be made.
#pragma once

#include "trivista/CColorStatic.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

namespace trivista {

inline constexpr UINT IDD_TRIVISTA_GENERAL = 229;

class CUID_GeneralDlg : public CDialog {
public:
    enum : UINT {
        IDC_ENGINE = 260,
        IDC_BACKGROUND_SWATCH = 208,
        IDC_BACKGROUND_PLACEHOLDER = 266,
        IDC_CHILD_INFO = 242,
        IDC_AUTOHIDE_LEGEND = 223,
        IDC_SHOW_TOOLTIPS = 243,
        IDC_DONT_ANIMATE = 224,
        IDC_ANIMATION = 302,
        IDC_FIXED_ASPECT = 305,
    };

    explicit CUID_GeneralDlg(CWnd* parent = nullptr);

    // The shared template of this dialog and the General property page.
    static vell::DialogTemplate Template();
    // Adds the value names of the registry subkey "Engine" to the list, in the registry's order.
    static void AddEngineNames(CWnd* list);
    // Runs with the control module's resources, wherever it is called from.
    INT_PTR DoModal() override;

    int m_bChildInfoWindow = 0;
    int m_bAutoHideLegend = 0;
    int m_bShowToolTips = 0;
    COLORREF m_BackgroundColor = 0;
    CComboBox m_EngineList;
    CColorStatic m_Swatch;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace trivista
