// The properties dialog of a rectangle on a layout: its colour and whether it is filled.
#pragma once

#include "app/ColorSwatchDialog.h"
#include "model/CDS_Rectangle.h"

class CUID_PropertiesRect
    : public vell::ColorSwatchDialogOf<CDS_Rectangle, &CDS_Rectangle::IsFilled, &CDS_Rectangle::SetFilled> {
public:
    static constexpr UINT IDD = 298;
    static constexpr UINT IDC_COLOR_SWATCH = 1220;
    static constexpr UINT IDC_COLOR_BUTTON = 1221;
    static constexpr UINT IDC_FLAG = 1218;

    explicit CUID_PropertiesRect(CWnd* pParent = nullptr);
};
