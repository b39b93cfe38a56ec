// The Navigator panel: a strip along one edge of the 3D view that steers the camera. Its move and
// rotate pads move the camera while a button is held on them, its preset pad jumps to fixed views
// around the data, and a row of saved views (each a snapshot) brings a camera back with a double
// click. The panel can be dragged to another edge. Every camera change goes to the engine's 3D
// side and is followed by a redraw through the control.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/Button.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/Static.h"

#include <array>
#include <list>
#include <memory>

namespace trivista {

class CGD_GraphObject;
class CUIW_3DViewWnd;
class CUIW_NavigatorWnd;
struct IGraphHost;

// A 48 x 48 bitmap pad whose zones react to the mouse: hovering shows a zone lit, pressing an arrow
// or the centre repeats the zone's command while the button is held on the pad.
class CImageStatic : public CStatic {
public:
    // Kind bits: the zones that react to the left button, to the right button, and the picture set.
    static constexpr DWORD kLeftZone = 0x1;
    static constexpr DWORD kTopZone = 0x2;
    static constexpr DWORD kRightZone = 0x4;
    static constexpr DWORD kBottomZone = 0x8;
    static constexpr DWORD kCentreZone = 0x10;
    static constexpr DWORD kRightButtonShift = 8;
    static constexpr DWORD kPresetPad = 0x2000;
    static constexpr DWORD kMovePad = 0x4000;
    static constexpr DWORD kRotatePad = 0x8000;
    // Zone states: left-button zones, then the right button's.
    enum ZoneState : int {
        kStateLeft = 0,
        kStateTop = 1,
        kStateRight = 2,
        kStateBottom = 3,
        kStateCentre = 4,
        kStateBottomLeft = 5,
        kStateBottomRight = 6,
        kStateRightButtonLeft = 7,
        kStateRightButtonCentre = 11,
        kStateNone = 12,
    };
    static constexpr UINT_PTR kHoverTimer = 1;
    static constexpr UINT kHoverMs = 100;
    static constexpr UINT_PTR kRepeatTimer = 2;
    // A held pad repeats at one pace on every machine, however fast timers could fire.
    static constexpr UINT kRepeatMs = 15;

    CImageStatic();
    ~CImageStatic() override;
    CImageStatic(const CImageStatic&) = delete;
    CImageStatic& operator=(const CImageStatic&) = delete;

    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* owner, UINT id, DWORD kind);
    using CStatic::Create;

    DWORD Kind() const { return m_kind; }
    int State() const { return m_state; }
    // The picture shown now, as its resource id; 0 before creation.
    UINT ShownPicture() const { return m_shown; }

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

private:
    // The pictures of the pad's set, in the order: normal; hover left, top, right, bottom, centre,
    // bottom-left, bottom-right; pressed left, top, right, bottom, centre. 0 where the set has none.
    using PictureIds = std::array<UINT, 13>;
    static PictureIds PicturesOf(DWORD kind);
    void LoadPictures();
    void Show(int index);
    void ShowHover(int state);
    void Press(UINT nFlags, CPoint point, bool rightButton);
    void Release();
    void StopTimer(UINT_PTR id);
    bool Enabled(DWORD zoneBit, bool rightButton) const;

    DWORD m_kind = 0;
    int m_state = kStateNone;
    std::array<HBITMAP, 13> m_pictures{};
    PictureIds m_ids{};
    UINT m_shown = 0;
    UINT_PTR m_hoverTimer = static_cast<UINT_PTR>(-1);
    UINT_PTR m_repeatTimer = static_cast<UINT_PTR>(-1);
    CUIW_NavigatorWnd* m_pOwner = nullptr;
};

// One saved camera.
struct NavigatorView {
    tagVertex position{};
    tagVertex centre{};
    tagVertex visibleMin{};
    tagVertex visibleMax{};
    double angles[3] = {};
    float roll = 0.0f;
    float matrix[16] = {};
    // The set that was active, not owned; null when none was.
    CGD_GraphObject* set = nullptr;
};

class CUIW_NavigatorWnd : public CWnd {
public:
    static constexpr UINT IDC_MOVE_PAD = 114;
    static constexpr UINT IDC_ROTATE_PAD = 116;
    static constexpr UINT IDC_PRESET_PAD = 117;
    static constexpr UINT IDC_ADD_VIEW = 118;
    static constexpr UINT IDC_REMOVE_VIEW = 119;
    static constexpr UINT IDC_UPDATE_VIEW = 120;
    static constexpr UINT IDC_CLEAR_VIEWS = 121;
    static constexpr UINT IDC_VIEWS = 122;
    static constexpr UINT IDC_CLOSE = 123;
    static constexpr DWORD kMovePadKind = 0x501F;
    static constexpr DWORD kRotatePadKind = 0x800F;
    static constexpr DWORD kPresetPadKind = 0x2000;
    // Docking sides.
    enum Side : int { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };
    // The panel's thickness across its side.
    static constexpr int kThickness = 100;
    static constexpr int kSnapshotSize = 64;

    CUIW_NavigatorWnd();
    ~CUIW_NavigatorWnd() override;
    CUIW_NavigatorWnd(const CUIW_NavigatorWnd&) = delete;
    CUIW_NavigatorWnd& operator=(const CUIW_NavigatorWnd&) = delete;

    // Called by the 3D view whenever it gets an engine; both are borrowed.
    void Bind(CUIW_3DViewWnd* view, IVellDraw3D* draw3D);
    // Places the panel along its side of the 3D view and its parts inside it.
    void Layout();
    void RepaintAll();
    void ClearViews();
    // Drops every saved view taken while `set` was active.
    void RemoveViewsOfSet(CGD_GraphObject* set);
    // A pad's zone command; nothing without an engine.
    void OnPadCommand(UINT padId, int code);

    // The saved-view buttons and the list's double click.
    void AddView();
    void RemoveView();
    void UpdateView();
    void RestoreView(int item);

    // Dragging the panel to another side: a drag the system recognised begins it, every mouse move
    // tracks it, the release ends it on the side nearest the pointer.
    void BeginDrag();
    void TrackDrag(CPoint inView);
    void EndDrag();
    // The edge of the view's client area nearest the point; ties go to top, bottom, left, right.
    static int NearestSide(CPoint point, int width, int height);

    IVellDraw3D* Draw3D() const { return m_pDraw3D; }
    int Side() const { return m_nSide; }
    void SetSide(int side) { m_nSide = side; }
    const CRect& PanelRect() const { return m_rcPanel; }
    const std::list<NavigatorView>& Views() const { return m_Views; }
    CListCtrl& ViewList() { return m_ViewList; }
    CImageStatic& Pad(UINT id);
    BOOL IsDragging() const { return m_bDragging; }

    // X move, rotation, Y move, (unused), Z move, (unused).
    double m_steps[6] = {0.2, 0.05, 0.2, 0.05, 0.2, 0.1};

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    IGraphHost* Host() const;
    void MarkAndRedraw();
    void PresetView(int code);
    void CaptureView(NavigatorView& view) const;
    // A new 64 x 64 bitmap of what the view shows beside the panel; null when it cannot be made.
    HBITMAP SnapshotView() const;
    void ArrangeItems();
    // The panel's rectangle on `side` of a W x H view.
    static CRect PanelOn(int side, int width, int height, int thickness);
    void DrawOutline(const CRect& outline);
    int SelectedItem() const;
    NavigatorView* RecordOf(int item) const;
    void DeleteItemAndRecord(int item);

    IVellDraw3D* m_pDraw3D = nullptr;
    CImageStatic m_MovePad;
    CImageStatic m_RotatePad;
    CImageStatic m_PresetPad;
    CButton m_AddButton;
    CButton m_RemoveButton;
    CButton m_UpdateButton;
    CButton m_ClearButton;
    CListCtrl m_ViewList;
    CImageList m_Images;
    CButton m_CloseButton;
    int m_nSide = kLeft;
    std::list<NavigatorView> m_Views;
    CRect m_rcPanel{0, 0, 100, 100};
    CUIW_3DViewWnd* m_pView = nullptr;
    BOOL m_bDragging = FALSE;
    int m_nDragSide = kLeft;
};

} // namespace trivista
