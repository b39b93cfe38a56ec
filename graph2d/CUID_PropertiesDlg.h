// "Properties": the graph's eight pages on a tab window. The view fills the pages' data before
// DoModal and applies them after OK; OK also has the Curve page write its copies back.
#pragma once

#include "graph2d/CUI_PropertyPages.h"
#include "platform/qt/SEC3DTabWnd.h"

#include <array>

namespace graph2d {

class CVELL2dGraphControlCtrl;

class CUID_PropertiesDlg : public CDialog {
public:
    static constexpr UINT IDD = 212;
    static constexpr UINT IDC_TAB_WINDOW = 59648;
    static constexpr DWORD kTabWindowStyle = 0x50010710;
    static constexpr int kTabCount = 8;

    explicit CUID_PropertiesDlg(CVELL2dGraphControlCtrl* owner, CWnd* parent = nullptr);
    ~CUID_PropertiesDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    SEC3DTabWnd& GetTabWnd() { return m_tabWnd; }

    CVELL2dGraphControlCtrl* m_pOwner;
    CUI_AxisTAB m_xAxisPage;
    CUI_AxisTAB m_yAxisPage;
    CUI_CurveTAB m_curvePage;
    CUI_FontsTAB m_fontsPage;
    CUI_GridTAB m_gridPage;
    CUI_LegendTab m_legendPage;
    CUI_GeneralTAB m_generalPage;
    UI_LABELTAB m_labelPage;

private:
    SEC3DTabWnd m_tabWnd;
    std::array<HICON, kTabCount> m_icons{};
};

} // namespace graph2d
