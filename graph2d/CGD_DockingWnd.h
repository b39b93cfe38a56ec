// The floating windows of the graph view (info window, legend, status window, tool tip) are not
// windows of the window system: they are rectangles the view draws onto its own picture. The base
// gives each a caption bar with a close and a dock button, lets the floating-window tool move it by
// its caption and resize it by its edges, and keeps it docked in the view's right-hand column or
// floating where the user left it.
#pragma once

#include "graph2d/CDS_GraphObject.h"

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CFont.h"

namespace graph2d {

class CCustomGraphView;

// A 15-by-15 picture button on a caption bar; it remembers where it was last drawn for its hit test.
class CGD_DockerButton : public CObject {
public:
    static constexpr int kSize = 15;

    BOOL LoadBitmap(UINT resourceId);
    void SetSize(int width, int height);
    void Draw(CDC* dc, int x, int y);
    // Inside (x, y, x + width, y + height) of the last drawn position.
    BOOL HitTest(int x, int y) const;

private:
    int m_width = 0;
    int m_height = 0;
    CBitmap m_bitmap;
    int m_x = 0;
    int m_y = 0;
};

class CGD_DockingWnd : public CDS_GraphObject {
public:
    // Caption button pictures in the control's module.
    static constexpr UINT IDB_CLOSE_BUTTON = 305;
    static constexpr UINT IDB_DOCK_BUTTON = 306;

    // What HitTestPart finds under a point.
    enum Part { kOutside = 0, kTopEdge = 1, kLeftEdge = 2, kRightEdge = 3, kBottomEdge = 4, kBody = 5, kCaption = 6 };

    static constexpr int kCaptionHeight = 15;
    static constexpr int kEdgeBand = 5;

    CGD_DockingWnd();
    ~CGD_DockingWnd() override = default;

    // CDS_GraphObject
    BOOL GetRegion(CRgn* region) override;
    int GetCursorId() const override;
    void OnLButtonDown(CWnd* view, UINT keyFlags, int x, int y) override;
    BOOL DrawDragFeedback(CDC* dc, int x, int y, int startX, int startY) override;
    BOOL Highlight(CDC* dc, BOOL highlight) override { return FALSE; }
    BOOL OnEndDrag(int startX, int startY, int endX, int endY) override { return FALSE; }
    void ShowProperties() override {}
    BOOL HitTest(int x, int y) override;

    virtual void DrawCaption(CDC* dc, const CString& caption, BOOL active);
    // Also asks the view to lay its floating windows out again.
    virtual void SetVisible(BOOL visible);
    virtual BOOL IsVisible() const { return m_visible; }

    void SetDocked(BOOL docked);
    BOOL IsDocked() const { return m_docked; }
    void SetPosition(int x, int y);
    CPoint GetPosition() const { return CPoint(m_x, m_y); }
    void SetWindowRect(int left, int top, int right, int bottom);
    void SetWindowRect(const CRect& rect) { SetWindowRect(rect.left, rect.top, rect.right, rect.bottom); }
    CRect GetWindowRect() const { return m_windowRect; }
    void SetCaption(const CString& caption) { m_caption = caption; }
    CString GetCaption() const { return m_caption; }
    void SetResizable(BOOL resizable) { m_resizable = resizable; }
    BOOL IsResizable() const { return m_resizable; }
    int GetHitPart() const { return m_hitPart; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    int HitTestPart(int x, int y);
    // Moves the edge or the whole window the last hit test found; FALSE when it found none of them.
    BOOL ResizeOrMove(int dx, int dy);
    // A diagonal move undocks; a straight one leaves the window docked, and the next layout puts it back.
    void MoveWindowBy(int dx, int dy);

protected:
    CCustomGraphView* GetView() const;
    void RefreshCaptionRect();
    CFont* GetCaptionFont() { return &m_captionFont; }
    void SetHasCloseButton(BOOL has) { m_hasCloseButton = has; }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    void SetVisibleFlag(BOOL visible) { m_visible = visible; }

private:
    CString m_caption;
    BOOL m_hasCloseButton = TRUE;
    CGD_DockerButton m_dockButton;
    CGD_DockerButton m_closeButton;
    CRect m_captionRect{0, 0, 0, 0};
    int m_hitPart = kOutside;
    BOOL m_resizable = FALSE;
    int m_height = 0;
    int m_width = 0;
    int m_x = 0;
    int m_y = 0;
    BOOL m_docked = TRUE;
    CRect m_windowRect{0, 0, 0, 0};
    BOOL m_visible = FALSE;
    CFont m_captionFont;
};

// A docking window with one line of text; its subclasses draw it.
class CGD_MessageWnd : public CGD_DockingWnd {
public:
    CGD_MessageWnd();
    BOOL Draw(CDC* dc) override { return TRUE; }
    void SetText(const CString& text) { m_text = text; }
    CString GetText() const { return m_text; }

protected:
    // With the caption font selected into dc (the caller restores it): the window rectangle from
    // the position, as large as the text plus the margins.
    CRect FitToText(CDC* dc, int extraWidth, int extraHeight);

private:
    CString m_text;
};

// The select tool's tool tip: a yellow box just larger than its text, without caption.
class CGD_DCBasedToolTip : public CGD_MessageWnd {
public:
    CGD_DCBasedToolTip();
    BOOL Draw(CDC* dc) override;
    // Only the flag: showing or hiding the tip does not lay the view out again.
    void SetVisible(BOOL visible) override { SetVisibleFlag(visible); }
};

} // namespace graph2d
