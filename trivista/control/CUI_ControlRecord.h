// The control's own record in its archive (a .3do graph file, the container's saved state): the
// properties field by field, then the records of the palette, the data sets, the scene objects, the
// labels' settings when the scene has labels, the optional windows, then the camera. A load reads
// all of it into a CUI_ControlRecord before any of it reaches the control, so an archive that ends
// early or holds nonsense changes nothing.
#pragma once

#include "RUX/IVellDraw.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_Object.h"
#include "trivista/CGD_Palette.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/control/CToolsCtrl.h"
#include "trivista/control/CUIW_LegendWindow.h"
#include "trivista/control/CUI_TrivistaSettings.h"
#include "trivista/control/CUI_WindowSet.h"
#include "platform/base/CString.h"

#include <memory>
#include <optional>
#include <vector>

class CArchive;

namespace trivista {

// The fields from the format mark to the window flags: the settings rows' values in the parts of the
// record their rows give, between the control's own fields.
struct CUI_ControlFields {
    // Written, and read without being checked.
    static constexpr double kFormatMark = 1.053;

    double formatMark = kFormatMark;
    LONG viewMode = 1;
    CUI_SettingValues settings;
    BOOL showAxis = TRUE;
    CString metaFileName;
    BOOL showCursor = TRUE;
    BOOL fixedAspectRatio = FALSE;
    CUI_WindowSet windows;

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
    // Copies the values the record carries, and only those.
    static void CopyRecorded(const CUI_SettingValues& from, CUI_SettingValues& to);
};

// Where the camera stands, what it looks at and its roll.
struct CUI_CameraFields {
    static constexpr ULONGLONG kBytes = 52;
    tagVertex position{0.0, 0.0, 0.0, 0};
    tagVertex centre{0.0, 0.0, 0.0, 0};
    float roll = 0.0f;

    void Write(CArchive& ar) const;
    void Read(CArchive& ar);
};

// All a load reads, held until the whole archive has been read.
struct CUI_ControlRecord {
    CUI_ControlFields fields;
    CGD_Palette palette;
    // Null when the archive was read without its data sets.
    std::unique_ptr<CGD_GraphObjectList> sets;
    // With their labels' settings already in them when the archive had the label record.
    std::vector<std::unique_ptr<CGD_Object>> objects;
    // The window records and the camera are there only when the writer had the windows and a 3D
    // engine: each is known by its tag or, for the camera, by the bytes left.
    std::optional<InfoWndRecord> infoWindow;
    std::optional<LegendRecord> legend;
    std::optional<CToolsCtrl::Record> legendButton;
    std::optional<CToolsCtrl::Record> menuButton;
    std::optional<CUI_CameraFields> camera;
};

// Reads the control's record from `bytes` (everything of the archive after the framework's own
// records) into a new `record`, with the data-set record when `withData` is set. Raises the archive
// exception when the record ends early or cannot be right; rectangles come back kept on the screen.
void ReadControlRecord(std::vector<BYTE>& bytes, BOOL withData, CUI_ControlRecord& record);

} // namespace trivista
