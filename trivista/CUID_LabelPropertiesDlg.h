// The label's properties: text, anchor point, the appended coordinates' format and, through the font
// dialog, the font and its colour.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"

namespace trivista {

inline constexpr UINT IDD_LABEL_PROPERTIES = 244;

class CUID_LabelPropertiesDlg : public CDialog {
public:
    enum : UINT {
        IDC_APPEND_COORDINATES = 232,
        IDC_TEXT = 217,
        IDC_X = 230,
        IDC_Y = 229,
        IDC_Z = 231,
        IDC_NUMBER_STYLE = 309,
        IDC_FONT = 234,
    };

    explicit CUID_LabelPropertiesDlg(CWnd* parent = nullptr);

    static vell::DialogTemplate Template();
    INT_PTR DoModal() override;

    BOOL m_bAppendCoordinates = FALSE;
    CString m_strText;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    int m_nNumberStyle = 0;
    COLORREF m_crTextColor = 0;
    LOGFONT m_Font{};
    BOOL m_bFontChanged = FALSE;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnFont();
};

} // namespace trivista
