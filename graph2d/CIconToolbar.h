// The tool palette of the graph view: a small window without caption that pops up centred on the
// mouse, shows one icon per palette tool in a grid with the active tool shaded, selects the tool the
// user clicks and hides again on any choice, click outside, right-button release or key.
#pragma once

#include "platform/qt/Wnd.h"

namespace graph2d {

class CDS_UserToolMgr;
class CVELL2dGraphControlCtrl;

class CIconToolbar : public CWnd {
public:
    static constexpr int kCellPitch = 34;
    static constexpr int kCellSize = 35;
    static constexpr int kMargin = 4;
    static constexpr COLORREF kActiveCellColour = RGB(200, 200, 210);
    static constexpr COLORREF kCellFrameColour = RGB(200, 200, 200);

    CIconToolbar() = default;
    ~CIconToolbar() override;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    void SetToolManager(CDS_UserToolMgr* tools) { m_tools = tools; }
    // A hidden pop-up tool window owned by the parent's window.
    BOOL Create(CWnd* parent);
    // Shows the palette centred on (x, y) in screen coordinates (moved onto the screen where it would
    // leave it), without activating it, and takes the mouse so that a click outside reaches it too,
    // and the keys, so that any key closes it.
    void PopupAt(int x, int y);
    void Hide();

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const;
    CSize GetPaletteSize() const;

protected:
    void OnPaint() override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    void CloseWithoutChoice();

    CVELL2dGraphControlCtrl* m_control = nullptr;
    int m_rows = 3;
    CDS_UserToolMgr* m_tools = nullptr;
    CWnd* m_parent = nullptr;
};

} // namespace graph2d
