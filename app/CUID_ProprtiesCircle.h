// The properties dialog of a circle on a layout: its colour and whether it is filled.
#pragma once

#include "app/ColorSwatchDialog.h"

class CDS_Circle;

class CUID_ProprtiesCircle : public vell::ColorSwatchDialog {
public:
    static constexpr UINT IDD = 300;
    static constexpr UINT IDC_COLOR_SWATCH = 1222;
    static constexpr UINT IDC_COLOR_BUTTON = 1223;
    static constexpr UINT IDC_FLAG = 1218;

    explicit CUID_ProprtiesCircle(CWnd* pParent = nullptr);

    // Not owned: the object belongs to its layout and outlives the dialog.
    CDS_Circle* m_pObject = nullptr;

protected:
    BOOL ReadObject(COLORREF& color, BOOL& flag) const override;
    void WriteObject(COLORREF color, BOOL flag) override;
};
