// A control bar: a child window of a frame that the frame places around its pane window in
// RecalcLayout. Fixed bars (the status bar, later tool bars) stand along their aligned side at the
// size CalcFixedLayout asks for; docking bars (SECControlBar) stand at a side by row and column, or
// float in a small tool window of their own.
//
// A bar's visibility is the one its owner gives it (ShowWindow, ShowControlBar, the close box):
// IsVisible answers it also while the frame itself is hidden.
#pragma once

#include "platform/qt/Wnd.h"

#include <memory>

class CFrameWnd;
class QWidget;

namespace vell {
class BarWatcher;
class FloatWindow;
} // namespace vell

// Bar styles: the sides a bar may stand at (and is aligned to), its borders, and how it floats.
constexpr DWORD CBRS_FLOATING = 0x0001;
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_NOALIGN = 0x0000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;

namespace vell {

// Where a docking bar stands: a side (AFX_IDW_DOCKBAR_TOP ... _BOTTOM), the row counted from the
// frame's edge inwards, the column along the edge, its share of the row's length (shares of a row are
// taken relative to each other) and its size across the edge (the row is as thick as its thickest bar).
struct DockPlace {
    UINT side = 0;
    int row = 0;
    int column = 0;
    double share = 1.0;
    int size = 150;
};

} // namespace vell

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle);
    // The sides the bar may dock at (CBRS_ALIGN_*); 0 keeps it where it is.
    void EnableDocking(DWORD dwDockStyle);
    DWORD m_dwDockStyle = 0;

    BOOL IsFloating() const { return m_bFloating ? TRUE : FALSE; }
    // Shown by its owner (also while the frame is hidden).
    BOOL IsVisible() const;
    CFrameWnd* GetDockingFrame() const { return m_pDockSite; }
    CFrameWnd* m_pDockSite = nullptr;

    // The bar's size across its side (bHorz: a bar along the top or bottom, whose height counts).
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    // The idle-time update of the bar's items through pTarget's command route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    // Docking bars stand by DockPlace, others as fixed strips along their aligned side.
    virtual bool IsDockingBar() const { return false; }
    // A docked bar's length along its side when it has one of its own (a tool bar is as long as its
    // buttons); 0 when it takes its share of the row.
    virtual int FixedLength(BOOL bHorz) const
    {
        (void)bHorz;
        return 0;
    }
    // The least length a bar that takes its share of the row is given while the row is long enough
    // (a bar whose content is no use any smaller); 0 when any share will do.
    virtual int MinimumLength(BOOL bHorz) const
    {
        (void)bHorz;
        return 0;
    }

    // Commands and notifications of the bar's controls go to the bar's own tables first, then to
    // the frame that owns the bar.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Where the bar docks, or docked last before it floated.
    const vell::DockPlace& DockPlacement() const { return m_dock; }
    // The floating tool window's rectangle (screen coordinates), kept while the bar is docked.
    CRect FloatRect() const;

protected:
    // Creates the bar as a child of the frame pParentWnd and registers it there.
    BOOL CreateBar(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID);
    void OnDestroy() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DWORD m_dwBarStyle = 0;

    // The frame's docking calls.
    void DockAt(const vell::DockPlace& place);
    void FloatAt(const CRect& screenRect);

private:
    friend class CFrameWnd;
    friend class vell::BarWatcher;
    friend class vell::FloatWindow;
    void VisibilityChanged();
    void FloatWindowClosed();

    vell::DockPlace m_dock;
    bool m_bFloating = false;
    CRect m_rcFloat;
    vell::FloatWindow* m_pFloatWindow = nullptr;
    // Owned here, not by the widget: the widget may outlive the bar.
    std::unique_ptr<vell::BarWatcher> m_pWatcher;
};
