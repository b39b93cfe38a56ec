// The region's properties: colour, pattern style and spacing, and its two corners.
#pragma once

#include "trivista/CColorStatic.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

namespace trivista {

inline constexpr UINT IDD_REGION_PROPERTIES = 227;

// The caller fills the members, runs DoModal and on IDOK reads back the colour, style, corners and
// spacing. The colour and the style are taken from the swatch and the list only in OnOK.
class CUID_RegionPropertiesDlg : public CDialog {
public:
    enum : UINT {
        IDC_TOP_X = 203,
        IDC_TOP_Y = 204,
        IDC_TOP_Z = 205,
        IDC_BOTTOM_X = 208,
        IDC_BOTTOM_Y = 209,
        IDC_BOTTOM_Z = 210,
        IDC_STYLE = 280,
        IDC_SPACING = 282,
        IDC_SWATCH = 283,
    };

    explicit CUID_RegionPropertiesDlg(CWnd* parent = nullptr);

    static vell::DialogTemplate Template();
    INT_PTR DoModal() override;

    COLORREF m_crColour = 0;
    // An index into Dots, Lines, Invert, Logo; the default 1 is Lines.
    int m_nStyle = 1;
    double m_dTopX = 0.0;
    double m_dTopY = 0.0;
    double m_dTopZ = 0.0;
    double m_dBottomX = 0.0;
    double m_dBottomY = 0.0;
    double m_dBottomZ = 0.0;
    // Validated to 0 to 10 on reading.
    short m_nSpacing = 0;
    CColorStatic m_Swatch;
    // Bound to IDC_STYLE during the exchange.
    CComboBox m_StyleList;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace trivista
