// The properties dialog of a line on a layout: its colour and whether it ends in an arrow head.
#pragma once

#include "app/ColorSwatchDialog.h"
#include "model/CDS_Line.h"

class CUID_PropertiesLine
    : public vell::ColorSwatchDialogOf<CDS_Line, &CDS_Line::HasArrowHead, &CDS_Line::SetArrowHead> {
public:
    static constexpr UINT IDD = 301;
    static constexpr UINT IDC_COLOR_SWATCH = 1220;
    static constexpr UINT IDC_COLOR_BUTTON = 1221;
    static constexpr UINT IDC_FLAG = 1226;

    explicit CUID_PropertiesLine(CWnd* pParent = nullptr);
};
