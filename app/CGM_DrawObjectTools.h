// The drawing-object tools: circles, rectangles, lines, text labels and bitmaps. Each draws a
// decorative object by dragging its rectangle with the left button. While the button is held, the
// outline follows the cursor as an inverting frame on the view's back buffer (the circle adds the
// ellipse, the line its line); at the release the tool makes the object by its kind name, gives it
// the dragged rectangle in layout units, lists it on the active sheet and records the addition for
// undo. The label tool first asks for the label's text, the bitmap tool first for an image file.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

class CDC;
struct IExtObject;

// The cursor every drawing-object tool shows over the sheet.
inline constexpr UINT IDC_DRAW_OBJECT_CURSOR = 303;

// What the five tools share: the press, the tracking and the release. A tool names its object kind
// and its minimum size, and adds its own outline, its own question before the object is made and its
// own finishing of the new object.
class CGM_DrawObjectTool : public CGM_PlainTool {
public:
    // A rectangle narrower or lower than this many device pixels makes no object.
    static constexpr int MinimumSize = 5;

    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    // With the left button held, the outline follows the cursor.
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    // The drawing cursor over the client area (TRUE); FALSE elsewhere.
    BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) override;

protected:
    CGM_DrawObjectTool(const char* kindName, int minimumSize);

    // The tool's own outline beside the frame, drawn (inverting) as the cursor moves to `cursor`;
    // the frame alone by default.
    virtual void TrackOutline(CDC& dc, CPoint cursor);
    // Called at the press, after the anchor is set.
    virtual void BeginOutline() {}
    // Before the object is made: FALSE stops the release (the bitmap tool's file dialog).
    virtual BOOL BeforeCreate(CWnd* pView);
    // The new object, named, before it gets its rectangle: FALSE discards it (the label's text
    // left empty, an image that does not load).
    virtual BOOL FinishObject(CWnd* pView, IExtObject* pObject);

    // Device pixels: the normalised rectangle from the press point to the last cursor position, and
    // the one the frame on the screen shows.
    CRect m_rect;
    CRect m_rectLast;
    // The press point.
    int m_nAnchorX = 0;
    int m_nAnchorY = 0;

private:
    void DrawDragFrame(CDC& dc);
    // Makes, lists and records the object; the drag frame is gone by then.
    void CreateObject(CWnd* pView);

    const char* m_pszKindName;
    int m_nMinimumSize;
};

class CGM_CircleTool : public CGM_DrawObjectTool {
public:
    CGM_CircleTool();

protected:
    void TrackOutline(CDC& dc, CPoint cursor) override;
    void BeginOutline() override { m_bShown = 0; }

private:
    // An ellipse outline is on the screen, inscribed in m_rectLast.
    int m_bShown = 0;
};

class CGM_RectTool : public CGM_DrawObjectTool {
public:
    CGM_RectTool();
};

class CGM_LineTool : public CGM_DrawObjectTool {
public:
    CGM_LineTool();

    // Which diagonal of its rectangle a line drawn from `anchor` to `end` follows, and where it
    // ends: one of the line object's LINE_DIRECTION_ values (device coordinates, y downwards).
    static LONG Direction(CPoint anchor, CPoint end);

protected:
    void TrackOutline(CDC& dc, CPoint cursor) override;
    void BeginOutline() override;
    BOOL FinishObject(CWnd* pView, IExtObject* pObject) override;

private:
    int m_nEndX = 0;
    int m_nEndY = 0;
    // A line from the anchor to the end is on the screen.
    int m_bShown = 0;
};

class CGM_LabelTool : public CGM_DrawObjectTool {
public:
    CGM_LabelTool();

protected:
    // The label's properties dialog; a label left without text is not made.
    BOOL FinishObject(CWnd* pView, IExtObject* pObject) override;
};

class CGM_BitmapTool : public CGM_DrawObjectTool {
public:
    // The open dialog's filter.
    static constexpr const char* FileFilter = "Jpeg images (*.jpg; *.jpeg)|*.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp|"
                                              "PC Exchange (*.pcx)|*.pcx|All Files (*.*)|*.*||";

    CGM_BitmapTool();

protected:
    // Asks for the image file.
    BOOL BeforeCreate(CWnd* pView) override;
    // Loads the chosen file; "Invalid Image File" when it cannot.
    BOOL FinishObject(CWnd* pView, IExtObject* pObject) override;

private:
    CString m_strFileName;
};
