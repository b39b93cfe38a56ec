// The properties dialog of a rectangle on a layout: its colour and whether it is filled.
#pragma once

#include "app/ColorSwatchDialog.h"

class CDS_Rectangle;

class CUID_PropertiesRect : public vell::ColorSwatchDialog {
public:
    static constexpr UINT IDD = 298;
    static constexpr UINT IDC_COLOR_SWATCH = 1220;
    static constexpr UINT IDC_COLOR_BUTTON = 1221;
    static constexpr UINT IDC_FLAG = 1218;

    explicit CUID_PropertiesRect(CWnd* pParent = nullptr);

    // Not owned: the object belongs to its layout and outlives the dialog.
    CDS_Rectangle* m_pObject = nullptr;

protected:
    BOOL ReadObject(COLORREF& color, BOOL& flag) const override;
    void WriteObject(COLORREF color, BOOL flag) override;
};
