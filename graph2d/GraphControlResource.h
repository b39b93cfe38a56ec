// Resource ids of the 2D graph control's server library.
#pragma once

#include "platform/base/WinTypes.h"

namespace graph2d {

// Strings: the type names the factories register and the property page's caption.
constexpr UINT IDS_VELL2DGRAPHCONTROL = 1;
constexpr UINT IDS_VELL2DGRAPHCONTROL_PPG = 2;
constexpr UINT IDS_VELL2DGRAPHCONTROL_PPG_CAPTION = 200;
// What the user reads when a print job cannot start.
constexpr UINT AFX_IDP_FAILED_TO_START_PRINT = 61702;

// Dialogs.
constexpr UINT IDD_ABOUTBOX_VELL2DGRAPHCONTROL = 1;
constexpr UINT IDD_PROPPAGE_VELL2DGRAPHCONTROL = 200;

// The tool-box bitmap; the about box shows it as the control's icon.
constexpr UINT IDB_VELL2DGRAPHCONTROL = 1;

// Items of the about box and the page.
constexpr UINT IDC_ABOUT_ICON = 1000;
constexpr UINT IDC_ABOUT_TEXT = 1001;
constexpr UINT IDC_PROPPAGE_TEXT = 1002;

} // namespace graph2d
