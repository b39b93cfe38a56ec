// The properties dialog of a line on a layout: its colour and whether it ends in an arrow head.
#pragma once

#include "app/ColorSwatchDialog.h"

class CDS_Line;

class CUID_PropertiesLine : public vell::ColorSwatchDialog {
public:
    static constexpr UINT IDD = 301;
    static constexpr UINT IDC_COLOR_SWATCH = 1220;
    static constexpr UINT IDC_COLOR_BUTTON = 1221;
    static constexpr UINT IDC_FLAG = 1226;

    explicit CUID_PropertiesLine(CWnd* pParent = nullptr);

    // Not owned: the object belongs to its layout and outlives the dialog.
    CDS_Line* m_pObject = nullptr;

protected:
    BOOL ReadObject(COLORREF& color, BOOL& flag) const override;
    void WriteObject(COLORREF color, BOOL flag) override;
};
