// The control's parts that are not here yet, each with as much behaviour as the control needs of it
// now: the legend keeps its rows, the strips and the Navigator are plain windows, the font cache is
// empty and the General dialog asks the message-box service whether to take the preferred installed
// engine.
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

// The legend's settings as the control's archive holds them, after the tag.
struct LegendRecord {
    BOOL visible = FALSE;
    BOOL autoHide = FALSE;
    BOOL fastHide = FALSE;
    int moveDirection = 5;
    int width = 80;
    int height = 100;
    int left = 100;
    int top = 100;
};

// The legend: one row per data set, in the order added; adding a row makes its set active.
class CUIW_LegendWindow : public CWnd {
public:
    BOOL Create(const RECT& rect, CWnd* parent);
    void SetGraphObjectList(CGD_GraphObjectList* list) { m_list = list; }
    void AddItem(CGD_GraphObject* set);
    // Deletes the set's row and the set.
    void RemoveItem(CGD_GraphObject* set);
    // Deletes every row; the sets stay.
    void RemoveAllItems() { m_rows.clear(); }
    void SetVisible(BOOL visible);
    void SetAnchor(int, int) {}
    void SetAutoHide(BOOL autoHide, BOOL) { m_bAutoHide = autoHide; }
    const std::vector<CGD_GraphObject*>& Rows() const { return m_rows; }

    // The record of the control's archive: tag "LegendWnd", then the fields of LegendRecord.
    static constexpr const char* kRecordTag = "LegendWnd";
    void Serialize(CArchive& ar) override;
    LegendRecord GetRecord() const;
    static void WriteRecord(CArchive& ar, const LegendRecord& record);
    // The fields after the tag; raises the archive exception when the data ends first.
    static LegendRecord ReadRecordBody(CArchive& ar);
    // Takes a record read earlier: the flags, the size and the anchor; the move direction stays.
    void ApplyRecord(const LegendRecord& record);

    BOOL m_FastHide = FALSE;
    int m_MoveDirection = 5;

private:
    CGD_GraphObjectList* m_list = nullptr;
    std::vector<CGD_GraphObject*> m_rows;
    BOOL m_bAutoHide = FALSE;
    int m_nWidth = 80;
    int m_nHeight = 100;
    int m_nAnchorX = 100;
    int m_nAnchorY = 100;
};

// The Navigator panel of the 3D view: hidden, keeps its steps and binding.
class CUIW_NavigatorWnd : public CWnd {
public:
    void Bind(CUIW_3DViewWnd* view, IVellDraw3D* draw3D)
    {
        m_view = view;
        m_draw3D = draw3D;
    }
    void RepaintAll() { ++m_repaints; }
    void ClearViews() {}
    void RemoveViewsOfSet(CGD_GraphObject*) {}
    void Layout() {}
    int Repaints() const { return m_repaints; }
    IVellDraw3D* Draw3D() const { return m_draw3D; }

    // X translation, X rotation, Y translation, Y rotation, Z translation, Z rotation.
    double m_steps[6] = {};

private:
    CUIW_3DViewWnd* m_view = nullptr;
    IVellDraw3D* m_draw3D = nullptr;
    int m_repaints = 0;
};

