// The resources of the control's property pages: the registration names and captions of all six pages
// and the 3DView page's template (the General page shares the General dialog's template 229).
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/base/WinTypes.h"

namespace trivista {

// Registration names of the pages' classes.
inline constexpr UINT IDS_TRIVISTA_PPG = 2;
inline constexpr UINT IDS_XAXIS_PPG = 4;
inline constexpr UINT IDS_YAXIS_PPG = 5;
inline constexpr UINT IDS_ZAXIS_PPG = 6;
inline constexpr UINT IDS_INFO_PPG = 7;
inline constexpr UINT IDS_3DVIEW_PPG = 8;
// The pages' captions.
inline constexpr UINT IDS_TRIVISTA_PPG_CAPTION = 200;
inline constexpr UINT IDS_XAXIS_PPG_CAPTION = 202;
inline constexpr UINT IDS_YAXIS_PPG_CAPTION = 203;
inline constexpr UINT IDS_ZAXIS_PPG_CAPTION = 204;
inline constexpr UINT IDS_INFO_PPG_CAPTION = 205;
inline constexpr UINT IDS_3DVIEW_PPG_CAPTION = 206;

inline constexpr UINT IDD_PROPPAGE_3DVIEW = 241;

// What every page gives as its help.
inline constexpr const char* kPropPageHelpDoc = "Names to appear in the control";
inline constexpr const char* kPropPageHelpFile = "TRIVISTA CONTROL.HLP";

// Registers the resources in the module; once, from the module's resources.
void AddPropPageResources(vell::ResourceModule& module);

} // namespace trivista
