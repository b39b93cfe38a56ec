// The control's info window: the small text window in which the scene objects and tools publish
// read-outs. Each writer owns sections (a title row and its lines) kept in one list in ascending
// order of section type; the window shows the types of its show mask, painted from one off-screen
// bitmap with a vertical scroll bar. It lives as an owned tool window above the control (floating)
// or as a child the control lays out beside its views (docked), draws its own caption with close,
// dock and transparency buttons, and can turn transparent, leaving only the frame and the glyphs.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Wnd.h"

#include <QObject>

#include <memory>
#include <vector>

class CArchive;

namespace trivista {

struct IGraphHost;

// The info window's settings as the control's archive holds them, after the tag.
struct InfoWndRecord {
    BOOL docked = TRUE;
    BOOL visible = TRUE;
    COLORREF textColor = 0xFAFAFA;
    COLORREF backColor = 0;
    UINT showMask = 0xFFFFFFFF;
    BOOL transparent = FALSE;
    BOOL createdAsChild = FALSE;
    BOOL visibleAgain = TRUE;
    RECT normal{0, 0, 0, 0};
    // The font's description: the face, pitch and family, height, width, escapement, underline,
    // italic, character set and weight.
    CString faceName = "Arial";
    BYTE pitchAndFamily = 0x20;
    LONG height = -11;
    LONG width = 0;
    LONG escapement = 0;
    BYTE underline = 0;
    BYTE italic = 0;
    BYTE charSet = 0;
    LONG weight = 400;
};

// One row of the list; sections and lines are both entries.
struct InfoEntry {
    UINT type = 0;
    BOOL section = FALSE;
    int lineCount = 0;
    CString text;
    COLORREF colour = 0;
    BOOL visible = TRUE;
};

class CUIW_InfoWnd : public CWnd {
    DECLARE_SERIAL(CUIW_InfoWnd)
public:
    // The caption buttons (the pressed-button member).
    enum CaptionButton : int { kNoButton = 0, kCloseButton = 1, kDockButton = 2, kTransparencyButton = 3 };

    CUIW_InfoWnd();
    ~CUIW_InfoWnd() override;
    CUIW_InfoWnd(const CUIW_InfoWnd&) = delete;
    CUIW_InfoWnd& operator=(const CUIW_InfoWnd&) = delete;

    // ---- for the control ----
    // An owned top-level window titled "Info" with the style plus a vertical scroll bar.
    BOOL CreateOwned(DWORD exStyle, DWORD style, int x, int y, int cx, int cy, HWND parent, UINT id,
                     LPVOID param = nullptr);
    // A child window titled "Info" with the style plus a vertical scroll bar.
    BOOL CreateChild(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetHost(IGraphHost* host) { m_pHost = host; }
    IGraphHost* GetHost() const { return m_pHost; }
    // Stores the mask and shows the sections of its types.
    void SetShowMask(UINT mask);
    using CWnd::SetFont;
    // Replaces the font; TRUE.
    BOOL SetFont(const LOGFONT* font);
    void SetTransparent(BOOL on);
    BOOL IsTransparent() const { return m_bTransparent; }
    void SetDocked(BOOL docked);
    BOOL IsDocked() const { return m_bDocked; }
    // Made by CreateChild; only such a window can dock.
    BOOL IsChildWindow() const { return m_bCreatedAsChild; }
    BOOL IsInfoVisible() const { return m_bVisible; }
    // Lays the bitmap out anew from the entries, the font and the colours and repaints.
    void Relayout();
    // Lays the window out now if rows came or went since its last layout.
    void EnsureLayout() const;
    // Builds the window region of the transparent window from the page shown.
    void UpdateWindowRegion();
    // Reads the stored settings; TRUE when a stored position was applied.
    BOOL LoadSettings();
    // Writes the window's normal-position rectangle unless it equals `compare`.
    void SavePosition(const RECT& compare);
    void Serialize(CArchive& ar) override;

    // ---- for the writers ----
    // Inserts the title before the first row of a greater type; always TRUE.
    BOOL AddSection(UINT type, CString title, POSITION* section, COLORREF colour);
    // Appends a line to the section, tabs shown as three blanks; FALSE for an unknown section.
    BOOL AddLine(POSITION section, CString text, COLORREF colour);
    // Line 0 is the title. FALSE, changing nothing, while the window is transparent and a mouse
    // message waits, for an unknown section, a line outside 0..line count or an unchanged text.
    BOOL SetLine(POSITION section, int line, CString text, COLORREF colour);
    // FALSE for an unknown section.
    BOOL RemoveSection(POSITION section);

    // The settings record of the control's archive: tag "InfoWnd", then the fields of InfoWndRecord;
    // written and read only while the window exists.
    static constexpr const char* kRecordTag = "InfoWnd";
    InfoWndRecord GetRecord() const;
    static void WriteRecord(CArchive& ar, const InfoWndRecord& record);
    // The fields after the tag; raises the archive exception when the data ends first.
    static InfoWndRecord ReadRecordBody(CArchive& ar);
    // Takes a record read earlier: flags, colours and mask as read, the font, the normal position.
    void ApplyRecord(const InfoWndRecord& record);

    // ---- what the window holds, for its readers and tests ----
    const CList<InfoEntry>& Entries() const { return m_entries; }
    // The title and lines of a section, empty for an unknown one.
    std::vector<CString> Section(POSITION section) const;
    CSize GetBitmapSize() const
    {
        EnsureLayout();
        return CSize(m_nBitmapWidth, m_nBitmapHeight);
    }
    int GetContentHeight() const
    {
        EnsureLayout();
        return m_nContentHeight;
    }
    int GetScrollMax() const
    {
        EnsureLayout();
        return m_nScrollMax;
    }
    int GetScrollOffset() const
    {
        EnsureLayout();
        return m_nScrollOffset;
    }
    int GetRowHeight() const
    {
        EnsureLayout();
        return m_nRowHeight;
    }
    int GetPressedButton() const { return m_nPressedButton; }
    // The caption buttons in window coordinates, as last painted.
    CRect GetButtonRect(int button) const;
    HRGN GetWindowRegion() const
    {
        EnsureLayout();
        return m_hRegion;
    }
    const CDC& GetMemoryDC() const
    {
        EnsureLayout();
        return m_MemDC;
    }
    LOGFONT GetLogFont() const;

    COLORREF m_TextColor = 0;
    COLORREF m_BackColor = 0;
    UINT m_ShowMask = 0xFFFFFFFF;

    // The registry values that switch the section types, in bit order.
    static constexpr UINT kPositionType = 0x01;
    static constexpr UINT kMarkerType = 0x02;
    static constexpr UINT kTracerType = 0x04;
    static constexpr UINT kDiffTracerType = 0x08;
    static constexpr UINT kRegionType = 0x10;
    static constexpr UINT kZoomType = 0x20;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcActivate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnMoving(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitSizeMove(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL FinishCreation();
    BOOL IsSection(POSITION section) const;
    // The row `line` rows below the section's title (the section's lines are contiguous).
    POSITION RowAt(POSITION section, int line) const;
    // Rows shown above the section's title.
    int VisibleRowsBefore(POSITION section) const;
    void CreateDefaultFont();
    // Rows came or went, or the font or transparency changed: the window is laid out once for the
    // whole batch (a saved state sets them all), when it is next painted, asked for its sizes or
    // scrolled, or on the event loop's next turn.
    void RequestLayout();
    void DropBitmap();
    void DrawEntries();
    void RedrawRow(int row, const CString& text);
    void ApplyDockedStyle();
    void DrawCaptionButtons();
    void DrawButton(int button, BOOL pressed);
    // The button under a point in window coordinates; the dock button only for a child window.
    int ButtonAt(CPoint window) const;
    // A client point in window coordinates.
    CPoint ClientToWindowPoint(CPoint client) const;
    void ScrollTo(int pos);
    void UpdateOffset();
    CRect NormalRect() const;
    void SetVisibleFlag(BOOL visible);

    int m_nPressedButton = kNoButton;
    BOOL m_bPressedDrawn = FALSE;
    BOOL m_bDocked = TRUE;
    BOOL m_bVisible = TRUE;
    IGraphHost* m_pHost = nullptr;
    CList<InfoEntry> m_entries;
    BOOL m_bCreating = TRUE;
    BOOL m_bLayoutPending = FALSE;
    BOOL m_bLayoutQueued = FALSE;
    // The queued layout goes with the window object.
    QObject m_layoutQueue;
    CRect m_rcClose;
    CRect m_rcTransparent;
    CRect m_rcDock;
    CDC m_MemDC;
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nBitmapWidth = 0;
    int m_nBitmapHeight = 0;
    HRGN m_hRegion = nullptr;
    int m_nScrollMax = 0;
    BOOL m_bScrolled = FALSE;
    int m_nScrollOffset = 0;
    int m_nContentHeight = 0;
    int m_nRowHeight = 0;
    std::unique_ptr<CFont> m_pFont;
    // The font without smoothing that the transparent window draws with: its glyphs are the window's
    // only pixels, so a softened edge would vanish.
    std::unique_ptr<CFont> m_pSharpFont;
    // Opaque until the settings say otherwise; a window never created draws nothing either way.
    BOOL m_bTransparent = FALSE;
    BOOL m_bCreatedAsChild = FALSE;
};

} // namespace trivista
