// The properties dialog of a circle on a layout: its colour and whether it is filled.
#pragma once

#include "app/ColorSwatchDialog.h"
#include "model/CDS_Circle.h"

class CUID_ProprtiesCircle
    : public vell::ColorSwatchDialogOf<CDS_Circle, &CDS_Circle::IsFilled, &CDS_Circle::SetFilled> {
public:
    static constexpr UINT IDD = 300;
    static constexpr UINT IDC_COLOR_SWATCH = 1222;
    static constexpr UINT IDC_COLOR_BUTTON = 1223;
    static constexpr UINT IDC_FLAG = 1218;

    explicit CUID_ProprtiesCircle(CWnd* pParent = nullptr);
};
