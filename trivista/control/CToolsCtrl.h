// A strip button of the control's title strip: a square child that shows a picture, lights up under
// the mouse, opens its menu below itself when clicked, can be dragged along the strip with the right
// button, and tells its parent about clicks and moves with notification messages (wParam its id).
#pragma once

#include "platform/base/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Wnd.h"

#include <memory>

class CArchive;
class CMenu;

namespace trivista {

// Notifications to the parent.
inline constexpr UINT WM_TOOLSCTRL_DRAGSTART = WM_USER + 0x62;
inline constexpr UINT WM_TOOLSCTRL_MOVED = WM_USER + 0x63;
inline constexpr UINT WM_TOOLSCTRL_LDBLCLK = WM_USER + 0x64;
inline constexpr UINT WM_TOOLSCTRL_MDBLCLK = WM_USER + 0x65;
inline constexpr UINT WM_TOOLSCTRL_RDBLCLK = WM_USER + 0x66;
inline constexpr UINT WM_TOOLSCTRL_CLICKED = WM_USER + 0x67;

class CToolsCtrl : public CWnd {
    DECLARE_SERIAL(CToolsCtrl)
public:
    // The flat look of the title strip: a face with the picture, a frame only under the mouse.
    static constexpr DWORD kFlatStrip = 12;
    static constexpr DWORD kStateDisabled = 1;
    static constexpr DWORD kStateEnabled = 2;
    // Which way the user may drag the button.
    static constexpr DWORD kDragBoth = 0;
    static constexpr DWORD kDragHorizontal = 1;
    static constexpr DWORD kDragVertical = 2;
    // When the menu opens.
    static constexpr DWORD kMenuOnHover = 1;
    static constexpr DWORD kMenuOnClick = 2;
    static constexpr const char* kRecordTag = "ToolsCtrl";

    // What the archive keeps of a button. Rectangles are in the parent's client coordinates.
    struct Record {
        CString tag = kRecordTag;
        DWORD stripFlags = kFlatStrip;
        DWORD state = kStateEnabled;
        CString caption = "A";
        RECT rect{0, 0, 0, 0};
        DWORD dragLimitsSet = 0;
        RECT dragLimits{0, 0, 0, 0};
        DWORD menuMode = kMenuOnClick;

        // Field by field in the archive's order; Read throws the archive's exceptions on a short or
        // bad archive and leaves the button alone.
        void Write(CArchive& ar) const;
        void Read(CArchive& ar);
    };

    CToolsCtrl();
    ~CToolsCtrl() override;

    BOOL Create(DWORD exStyle, DWORD style, DWORD stripFlags, const RECT& rect, CWnd* parent, UINT id, UINT bitmapId);
    BOOL SetCaption(CString text);
    // 0, 1 and 2; anything else is refused and changes nothing.
    BOOL SetStripMode(int mode);
    // Only once, with menu mode 1 or 2 and a menu resource that loads.
    BOOL SetMenu(UINT menuId, int menuMode);
    UINT GetCtrlId() const { return m_nId; }

    // Writes the record, or reads one and places the button by it; only while the window exists.
    void Serialize(CArchive& ar) override;
    Record GetRecord() const;
    // Takes the record's fields and moves the button to its rectangle.
    void ApplyRecord(const Record& record);

    BOOL IsHover() const { return m_bHover; }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsDragging() const { return m_bDragging; }
    DWORD GetState() const { return m_dwState; }
    void SetState(DWORD state) { m_dwState = state; }
    DWORD GetStripMode() const { return m_dwStripMode; }
    const CString& GetCaption() const { return m_strCaption; }
    CMenu* GetMenu() const { return m_pMenu.get(); }
    HBITMAP GetBitmap() const { return m_hBitmap; }
    void SetDragLimits(const RECT& limits);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDblClk(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnDestroy() override;

private:
    enum class DragPhase { Start, Move, End };

    BOOL IsEnabledState() const { return m_dwState == kStateEnabled; }
    BOOL ContainsScreenPoint(CPoint screenPoint) const;
    void Notify(UINT message);
    void OpenMenu();
    void TrackHover(CPoint screenPoint, UINT flags);
    // Right-button dragging.
    void BeginDrag(CPoint point);
    void EndDrag(CPoint point);
    // Where the button goes for the mouse at the screen point, kept inside the limits; in screen
    // coordinates.
    CRect ConstrainedRect(CPoint screenPoint) const;
    void DrawDragFeedback(CPoint screenPoint, DragPhase phase);
    void LoadKeyedBitmap(UINT bitmapId);
    void FreeResources();

    BOOL m_bHover = FALSE;
    DWORD m_dwStripFlags = kFlatStrip;
    DWORD m_dwState = kStateEnabled;
    DWORD m_dwStripMode = kDragVertical;
    CString m_strCaption = "A";
    BOOL m_bDragging = FALSE;
    BOOL m_bDragLimitsSet = FALSE;
    RECT m_rcDragLimits{0, 0, 0, 0};
    RECT m_rcWindow{0, 0, 0, 0};
    RECT m_rcLastDrag{0, 0, 0, 0};
    POINT m_ptGrab{0, 0};
    UINT m_nId = 0;
    BOOL m_bHasMenu = FALSE;
    DWORD m_dwMenuMode = kMenuOnClick;
    std::unique_ptr<CMenu> m_pMenu;
    CWnd* m_pParent = nullptr;
    BOOL m_bPressed = FALSE;
    HBITMAP m_hBitmap = nullptr;
};

} // namespace trivista
