// The control's parts that are not here yet, each with as much behaviour as the control needs of it
// now: the strips are plain windows, the font cache is empty and the General dialog asks the
// message-box service whether to take the preferred installed engine.
#pragma once

#include "RUX/IVellDraw.h"
#include "trivista/CGD_ToolManager.h"
#include "platform/base/CString.h"
#include "platform/qt/Wnd.h"

#include <vector>

class CArchive;
class CGD_GraphObject;
class CGD_GraphObjectList;
class CGD_Object;
class CUIW_InfoWnd;
class CUIW_3DViewWnd;
struct IGraphHost;

// A strip of buttons; a plain child for now, with the record the control's archive keeps of it.
class CToolsCtrl : public CWnd {
public:
    static constexpr const char* kRecordTag = "ToolsCtrl";

    // What the archive keeps of a button. Rectangles are in the parent's client coordinates.
    struct Record {
        CString tag = kRecordTag;
        DWORD stripFlags = 12;
        DWORD state = 2;
        CString caption;
        RECT rect{0, 0, 0, 0};
        DWORD dragLimitsSet = 0;
        RECT dragLimits{0, 0, 0, 0};
        DWORD menuMode = 2;

        // Field by field in the archive's order; Read raises the archive's exceptions on a short
        // archive and leaves the button alone.
        void Write(CArchive& ar) const;
        void Read(CArchive& ar);
    };

    BOOL Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id, const char* caption);
    // Writes the record, or reads one and places the button by it; only while the window exists.
    void Serialize(CArchive& ar) override;
    Record GetRecord() const;
    // Takes the record's fields and moves the button to its rectangle.
    void ApplyRecord(const Record& record);

private:
    Record m_record;
};

// Which of the control's optional windows are shown.
class CUI_WindowSet {
public:
    BOOL title = TRUE;
    BOOL infoBar = TRUE;
    BOOL infoWindow = TRUE;
    BOOL legend = TRUE;
    BOOL navigator = TRUE;
};

