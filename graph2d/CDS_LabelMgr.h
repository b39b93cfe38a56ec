// Labels: pieces of text anchored at a data position of one display, written with the escapes of
// the graph's titles, moved with the mouse and kept in the control's state.
#pragma once

#include "graph2d/CDS_GraphObject.h"
#include "graph2d/CGD_Label.h"
#include "graph2d/GraphObjectMgr.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <string_view>
#include <vector>

class CDC;

namespace graph2d {

class CGD_2DGraphDisplay;
class CVELL2dGraphControlCtrl;

class CDS_Label : public CDS_GraphObject {
public:
    // One piece of the text drawn in one font.
    struct Run {
        CString text;
        LabelRunMode mode;
        bool operator==(const Run&) const = default;
    };
    // The runs of a label text: an escape word switches the mode of the runs after it; any other
    // backslash is dropped with the character after it (a backslash at the very end alone). Empty
    // runs are left out.
    static std::vector<Run> SplitRuns(std::string_view text);
    // The text a label dialog asks for: as entered, or followed by the position's coordinates.
    static CString ComposeText(const CString& text, BOOL appendCoordinates, double x, double y);

    CDS_Label();
    ~CDS_Label() override = default;

    void SetText(const CString& text) { m_text = text; }
    CString GetText() const { return m_text; }
    BOOL SetPosition(double x, double y);
    void MoveBy(double dx, double dy);
    // The normal font from `font`; the small font at 4/9 of its height; the symbol font keeps its
    // face and takes the height.
    void SetFont(const LOGFONT& font);
    LOGFONT GetLogFont() const;
    // Returns the previous colour.
    COLORREF SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_colour; }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetDisplayId(int id) { m_displayId = id; }
    int GetDisplayId() const { return m_displayId; }
    // The extent of the whole raw text in the normal font, as the last drawing measured it.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    LOGFONT GetSmallLogFont() const;

    void Serialize(CArchive& ar) override;
    CString GetInfoText() const override;
    int GetCursorId() const override;
    BOOL DrawDragFeedback(CDC* dc, int x, int y, int startX, int startY) override;
    BOOL Draw(CDC* dc) override;
    BOOL Highlight(CDC* dc, BOOL highlight) override;
    BOOL OnEndDrag(int startX, int startY, int endX, int endY) override;
    void ShowProperties() override;
    BOOL HitTest(int x, int y) override;

private:
    CGD_2DGraphDisplay* Display() const;
    // FALSE when the label's display does not exist.
    BOOL PixelPosition(int* px, int* py) const;
    // The text box at the pixel position; FALSE when the display does not exist.
    BOOL Box(CRect* box) const;
    void DrawIn(CDC* dc, COLORREF colour);

    double m_x = 0.0;
    double m_y = 0.0;
    int m_id = 0;
    CString m_text = "Label";
    COLORREF m_colour = 0;
    int m_displayId = -1;
    CFont m_normalFont;
    CFont m_smallFont;
    CFont m_symbolFont;
    int m_width = 5;
    int m_height = 5;
};

class CDS_LabelMgr : public GraphObjectMgr<CDS_Label> {
public:
    CDS_LabelMgr() = default;
    ~CDS_LabelMgr() override = default;

    CDS_Label* CreateLabel() const { return NewItem(); }
    // Takes ownership and gives the next id; FALSE and no change for null.
    BOOL AddLabel(CDS_Label* label);
    CDS_Label* FindLabel(int id) const;
    CDS_Label* GetLabel(int index) const { return At(index); }
    int GetLabelCount() const { return Count(); }
    // Remove and delete the first label with the id.
    BOOL RemoveLabel(int id);
    // Deletes every label; the ids go on from where they were.
    using GraphObjectMgr::RemoveAll;
    CDS_Label* HitTest(int x, int y) { return LastHit(x, y); }
    void Serialize(CArchive& ar) override;

private:
    int m_nextId = 0;
};

} // namespace graph2d
