// The graph's dialogs as a test scripts them: each entry runs the test's function on the dialog's
// members and answers what it returns, IDCANCEL when the test gave none. Every dialog opened is
// counted by its resource id.
#pragma once

#include "graph2d/GraphDialogs.h"

#include <functional>
#include <map>

namespace graph2d {

class ScriptedGraphDialogs final : public IGraphDialogs {
public:
    template <typename Dialog>
    using Script = std::function<int(Dialog&)>;

    Script<CUID_CurveSelectionDialog> curveSelection;
    Script<CUID_LabelDlg> label;
    Script<CUID_LabelPropertiesDlg> labelProperties;
    Script<CUID_Marker> marker;
    Script<CUID_Region> region;
    Script<CUID_RegionToolProperties> regionTool;
    Script<CUID_InfoWindowPropDialog> infoWindow;
    std::map<UINT, int>* opened = nullptr;

    int DoCurveSelection(CVELL2dGraphControlCtrl*, CUID_CurveSelectionDialog& d) override
    {
        return Run(IDD_CURVE_SELECTION, curveSelection, d);
    }
    int DoLabel(CVELL2dGraphControlCtrl*, CUID_LabelDlg& d) override { return Run(IDD_LABEL, label, d); }
    int DoLabelProperties(CVELL2dGraphControlCtrl*, CUID_LabelPropertiesDlg& d) override
    {
        return Run(IDD_LABEL_PROPERTIES, labelProperties, d);
    }
    int DoMarker(CVELL2dGraphControlCtrl*, CUID_Marker& d) override { return Run(IDD_MARKER_PROPERTIES, marker, d); }
    int DoRegion(CVELL2dGraphControlCtrl*, CUID_Region& d) override { return Run(IDD_REGION_PROPERTIES, region, d); }
    int DoRegionToolProperties(CVELL2dGraphControlCtrl*, CUID_RegionToolProperties& d) override
    {
        return Run(IDD_REGION_TOOL_PROPERTIES, regionTool, d);
    }
    int DoInfoWindowProperties(CVELL2dGraphControlCtrl*, CUID_InfoWindowPropDialog& d) override
    {
        return Run(IDD_INFO_WINDOW_PROPERTIES, infoWindow, d);
    }

private:
    template <typename Dialog>
    int Run(UINT id, const Script<Dialog>& script, Dialog& dialog)
    {
        if (opened)
            ++(*opened)[id];
        return script ? script(dialog) : IDCANCEL;
    }
};

} // namespace graph2d
