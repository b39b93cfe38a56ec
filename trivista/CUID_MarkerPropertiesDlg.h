// The marker's properties: caption, position, lines and colour.
#pragma once

#include "trivista/CColorStatic.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

namespace trivista {

inline constexpr UINT IDD_MARKER_PROPERTIES = 224;

// The caller fills the members before DoModal and reads them back after IDOK. m_crColour is the
// only member taken from the swatch, and only on OK.
class CUID_MarkerPropertiesDlg : public CDialog {
public:
    enum : UINT {
        // The X, Y and Z ids are passed together to the shared coordinate-row helpers.
        IDC_X = 203,
        IDC_Y = 204,
        IDC_Z = 205,
        IDC_LABEL = 206,
        IDC_DRAW_LINES = 207,
        IDC_SWATCH = 208,
    };

    explicit CUID_MarkerPropertiesDlg(CWnd* parent = nullptr);

    static vell::DialogTemplate Template();
    INT_PTR DoModal() override;

    CString m_strLabel;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    BOOL m_bDrawLines = FALSE;
    COLORREF m_crColour = 0;
    CColorStatic m_Swatch;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace trivista
