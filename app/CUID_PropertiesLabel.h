// The properties dialog of a text label on a layout: its text, font and text colour.
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Dialog.h"

class CDS_TextLabel;

class CUID_PropertiesLabel : public CDialog {
public:
    static constexpr UINT IDD = 302;
    static constexpr UINT IDC_FONT_BUTTON = 1227;
    static constexpr UINT IDC_LABEL_TEXT = 1229;

    explicit CUID_PropertiesLabel(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Not owned: the label belongs to its layout and outlives the dialog.
    CDS_TextLabel* m_pLabel = nullptr;
    COLORREF m_textColor = RGB(0, 0, 0);
    LOGFONT m_logFont{};
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // "Font...": the font dialog on the dialog's font and text colour.
    void OnFontButton();

    DECLARE_MESSAGE_MAP()
};
