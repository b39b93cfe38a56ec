/*
 * Keeps an ordered list of titled sections and their lines, and shows the visible ones in a
 * scrollable window by drawing every row into one off-screen bitmap that painting copies from at
 * the scroll offset. Writers add, change and remove rows by section POSITION. A change to the
 * list, font or transparency only marks a layout as pending; the next paint, size query, scroll or
 * queued event-loop turn then runs Relayout once, which sizes the bitmap, sets the scroll range
 * and draws every row. A changed line is redrawn in place without a layout. In transparent mode
 * rows are drawn black on white, and the window region is cut from the shown page so that only the
 * frame and the glyph pixels remain. Settings and position are read from the registry at creation
 * and written back after a move or size; the caption buttons are drawn and hit-tested here, and
 * their actions are reported to the host.
 */
#include "trivista/CUIW_InfoWnd.h"

#include "trivista/CRegistryKey.h"
#include "trivista/IGraphHost.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SysColors.h"

#include <QTimer>

#include <algorithm>

namespace trivista {

// Registers the class with the archive machinery for dynamic creation, at schema 1.
IMPLEMENT_SERIAL(CUIW_InfoWnd, CWnd, 1)

namespace {

// Transparent mode draws glyphs in kBlack on kWhite, and UpdateWindowRegion treats every pixel
// that is not kBlack as background.
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDefaultTextColor = 0xFAFAFA;
// The x offset of every row's text in the bitmap, used by both DrawEntries and RedrawRow.
constexpr int kTextLeft = 5;
// The smallest window that dragging may produce, applied in OnGetMinMaxInfo.
constexpr int kMinTrackWidth = 100;
constexpr int kMinTrackHeight = 200;
// Registry reads that return this value count as absent, and the caller's default applies.
constexpr DWORD kMissing = 0xFFFFFFFF;
// A stored font can ask for rows far taller or wider than any screen; the bitmap keeps within these
// sides and this area (64 MB) and cuts the rest, as a window of that size would.
constexpr long long kMaxBitmapWidth = 4096;
constexpr long long kMaxBitmapHeight = 16384;
// This is 16,777,216 pixels, so at the widest bitmap of 4096 the height is cut to 16777216 / 4096
// = 4096 rows.
constexpr long long kMaxBitmapPixels = 1LL << 24;

// Widths are measured in characters, so tabs become blanks before the text is stored, e.g. "a\tb"
// becomes "a   b", five characters long.
CString BlanksForTabs(CString text)
{
    text.Replace("\t", "   ");
    return text;
}

// The registry values that switch the section types, in bit order.
struct MaskValue {
    const char* name;
    UINT bit;
};
// A value of exactly 1 sets its bit; any other value, absent included, leaves the type hidden.
constexpr MaskValue kMaskValues[] = {
    {"CurrPosVisible", CUIW_InfoWnd::kPositionType}, {"MarkerVisible", CUIW_InfoWnd::kMarkerType},
    {"RegionVisible", CUIW_InfoWnd::kRegionType},    {"TracerVisible", CUIW_InfoWnd::kTracerType},
    {"DiffTracerVisible", CUIW_InfoWnd::kDiffTracerType}, {"ZoomVisible", CUIW_InfoWnd::kZoomType},
};

// The polygon of a rectangle, for the region built from many of them.
void AppendRectangle(std::vector<POINT>& points, const RECT& rect)
{
    // Four corners in order around the rectangle, matching the count of 4 per polygon that
    // UpdateWindowRegion passes.
    points.push_back({rect.left, rect.top});
    points.push_back({rect.right, rect.top});
    points.push_back({rect.right, rect.bottom});
    points.push_back({rect.left, rect.bottom});
}

} // namespace

BEGIN_MESSAGE_MAP(CUIW_InfoWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
    ON_MESSAGE(WM_NCPAINT, OnNcPaint)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
    ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ON_MESSAGE(WM_MOVING, OnMoving)
    ON_MESSAGE(WM_EXITSIZEMOVE, OnExitSizeMove)
END_MESSAGE_MAP()

CUIW_InfoWnd::CUIW_InfoWnd() = default;

// The window is destroyed while the members its handlers use still exist, and only then is the
// memory DC released.
CUIW_InfoWnd::~CUIW_InfoWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
    m_MemDC.DeleteDC();
}

// ---- creation -------------------------------------------------------------------------------

BOOL CUIW_InfoWnd::CreateOwned(DWORD exStyle, DWORD style, int x, int y, int cx, int cy, HWND parent, UINT id,
                               LPVOID param)
{
    // Only a window made by CreateChild can dock; ButtonAt and DrawButton read this flag.
    m_bCreatedAsChild = FALSE;
    // Every creation is a topmost tool window: it stays above its owner and out of the task bar.
    if (!CreateEx(exStyle | WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "Info", (style & ~WS_CHILD) | WS_VSCROLL, x, y,
                  cx, cy, parent, id, param))
        return FALSE;
    // Runs the shared steps only after the native window exists, because they set the scroll
    // range, position and style on it.
    return FinishCreation();
}

BOOL CUIW_InfoWnd::CreateChild(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    m_bCreatedAsChild = TRUE;
    // Adds the same topmost tool-window extended styles as an owned window, plus WS_CHILD.
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "Info", style | WS_CHILD | WS_VSCROLL, rect, parent, id))
        return FALSE;
    return FinishCreation();
}

BOOL CUIW_InfoWnd::FinishCreation()
{
    // The order matters: transparency is reset before LoadSettings reads it, and the font must
    // exist before the single Relayout below measures rows.
    UseDrawnFrame();
    m_bTransparent = FALSE;
    SetScrollRange(SB_VERT, 0, m_nScrollMax, FALSE);
    LoadSettings();
    if (!m_pFont)
        CreateDefaultFont();
    // While m_bCreating is set, RequestLayout and Relayout return at once, so the settings and
    // font calls above cause no layouts; this line and the next lay the window out exactly once.
    m_bCreating = FALSE;
    Relayout();
    return TRUE;
}

void CUIW_InfoWnd::CreateDefaultFont()
{
    // The fallback when no stored font was applied; the negative height asks for a character
    // height rather than a cell height.
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, 0x20, "Arial");
}

LOGFONT CUIW_InfoWnd::GetLogFont() const
{
    // A zero-filled LOGFONT comes back when the window has no font.
    LOGFONT font{};
    if (m_pFont)
        m_pFont->GetLogFont(&font);
    return font;
}

// ---- settings -------------------------------------------------------------------------------

BOOL CUIW_InfoWnd::LoadSettings()
{
    CRegistryKey key;
    key.Open(CString());
    // The mask is rebuilt from the registry alone; bits set before are dropped.
    m_ShowMask = 0;
    for (const MaskValue& value : kMaskValues) {
        if (key.GetDWord(value.name) == 1)
            m_ShowMask |= value.bit;
    }
    const DWORD text = key.GetDWord("TextColor");
    // Absent colours fall back to a fixed near-white text and the system button-face background.
    m_TextColor = text == kMissing ? kDefaultTextColor : text;
    const DWORD back = key.GetDWord("InfoBackgroundColor");
    m_BackColor = back == kMissing ? ::GetSysColor(COLOR_BTNFACE) : back;
    const DWORD transparent = key.GetDWord("Transparent");
    // Any stored value other than zero turns the flag on.
    m_bTransparent = transparent == kMissing ? FALSE : static_cast<BOOL>(transparent);
    const DWORD visible = key.GetDWord("Visible");
    m_bVisible = visible == kMissing ? TRUE : static_cast<BOOL>(visible);

    // A record of another length, or a face without its terminator, is not a font we wrote.
    LOGFONT font{};
    DWORD read = 0;
    // The stored font is applied only when a font already exists and the record read back is
    // exactly one LOGFONT long.
    if (m_pFont && key.GetBinary("Font", &font, sizeof(font), &read) == 1 && read == sizeof(font)
        && std::memchr(font.lfFaceName, '\0', sizeof(font.lfFaceName)) != nullptr)
        SetFont(&font);

    // The window counts as docked unless all four edges are stored; a stored rectangle makes it
    // floating and places it at once.
    m_bDocked = TRUE;
    const DWORD top = key.GetDWord("InfoTop");
    const DWORD bottom = key.GetDWord("InfoBottom");
    const DWORD left = key.GetDWord("InfoLeft");
    const DWORD right = key.GetDWord("InfoRight");
    if (top == kMissing || bottom == kMissing || left == kMissing || right == kMissing)
        return FALSE;
    m_bDocked = FALSE;
    const auto x = static_cast<int>(left);
    const auto y = static_cast<int>(top);
    // The size is taken from the stored edges, e.g. left 100 and right 350 give a width of 250;
    // the stored Visible flag decides whether the window is shown or hidden.
    SetWindowPos(nullptr, x, y, static_cast<int>(right) - x, static_cast<int>(bottom) - y,
                 SWP_NOZORDER | SWP_NOACTIVATE | (m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    return TRUE;
}

CRect CUIW_InfoWnd::NormalRect() const
{
    // Screen coordinates for an owned window, and coordinates in the parent's client area for a
    // child, matching the frame that SetWindowPos uses in LoadSettings.
    CRect rect;
    GetWindowRect(&rect);
    if ((GetStyle() & WS_CHILD) && GetParent())
        GetParent()->ScreenToClient(&rect);
    return rect;
}

void CUIW_InfoWnd::SavePosition(const RECT& compare)
{
    const CRect rect = NormalRect();
    // An unchanged rectangle causes no registry write.
    if (rect == CRect(compare))
        return;
    CRegistryKey key;
    if (!key.Open(CString()))
        return;
    key.SetDWord("InfoTop", static_cast<DWORD>(rect.top));
    key.SetDWord("InfoBottom", static_cast<DWORD>(rect.bottom));
    key.SetDWord("InfoLeft", static_cast<DWORD>(rect.left));
    key.SetDWord("InfoRight", static_cast<DWORD>(rect.right));
}

// ---- the list -------------------------------------------------------------------------------

BOOL CUIW_InfoWnd::IsSection(POSITION section) const
{
    // Walks the whole list, so a POSITION that names no entry yields FALSE instead of being
    // dereferenced; a POSITION that names a line, not a title, also yields FALSE.
    if (!section)
        return FALSE;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        const POSITION here = pos;
        const InfoEntry& entry = m_entries.GetNext(pos);
        if (here == section)
            return entry.section;
    }
    return FALSE;
}

// Steps forward without bounds checks; callers keep `line` within 0..lineCount, which stays inside
// the list because a section's lines directly follow its title.
POSITION CUIW_InfoWnd::RowAt(POSITION section, int line) const
{
    POSITION row = section;
    for (int i = 0; i < line; ++i) {
        POSITION next = row;
        m_entries.GetNext(next);
        row = next;
    }
    return row;
}

// Counts visible rows up to, but not including, the section's title, e.g. a visible two-line
// section ahead of it gives 3.
int CUIW_InfoWnd::VisibleRowsBefore(POSITION section) const
{
    int rows = 0;
    for (POSITION pos = m_entries.GetHeadPosition(); pos && pos != section;) {
        if (m_entries.GetNext(pos).visible)
            ++rows;
    }
    return rows;
}

void CUIW_InfoWnd::SetShowMask(UINT mask)
{
    m_ShowMask = mask;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        InfoEntry& entry = m_entries.GetNext(pos);
        // Titles and lines both carry their section's type, so a whole section is shown or hidden
        // together.
        entry.visible = (entry.type & mask) != 0;
    }
    RequestLayout();
}

BOOL CUIW_InfoWnd::AddSection(UINT type, CString title, POSITION* section, COLORREF colour)
{
    // The fields in order: type, a title marker, no lines yet, the text, the colour, and
    // visibility taken from the current mask.
    const InfoEntry entry{type, TRUE, 0, std::move(title), colour, (type & m_ShowMask) != 0};
    POSITION pos = m_entries.GetHeadPosition();
    // The new title goes after every row whose type is the same or lower, so sections of one type
    // keep their order of addition; e.g. with types 1,2,2,4, a new type 2 goes before the 4.
    while (pos && m_entries.GetAt(pos).type <= type)
        m_entries.GetNext(pos);
    const POSITION added = pos ? m_entries.InsertBefore(pos, entry) : m_entries.AddTail(entry);
    if (section)
        *section = added;
    RequestLayout();
    return TRUE;
}

BOOL CUIW_InfoWnd::AddLine(POSITION section, CString text, COLORREF colour)
{
    if (!IsSection(section))
        return FALSE;
    InfoEntry& head = m_entries.GetAt(section);
    // Inserts after the section's last line, or after the title when lineCount is 0; the line
    // takes the section's type and visibility so that it stays contiguous and is shown or hidden
    // with it.
    m_entries.InsertAfter(RowAt(section, head.lineCount),
                          InfoEntry{head.type, FALSE, 0, BlanksForTabs(std::move(text)), colour, head.visible});
    ++head.lineCount;
    RequestLayout();
    return TRUE;
}

BOOL CUIW_InfoWnd::SetLine(POSITION section, int line, CString text, COLORREF colour)
{
    // A transparent window rebuilds its region for every row: the mouse goes first.
    if (m_bTransparent && vell::MouseMessageWaits())
        return FALSE;
    if (!IsSection(section) || line < 0 || line > m_entries.GetAt(section).lineCount)
        return FALSE;
    InfoEntry& entry = m_entries.GetAt(RowAt(section, line));
    text = BlanksForTabs(std::move(text));
    // Text is compared after the tab expansion, so an unchanged text costs no redraw, and a
    // colour-only change is not stored.
    if (entry.text == text)
        return FALSE;
    entry.text = std::move(text);
    entry.colour = colour;
    if (entry.visible)
        RedrawRow(VisibleRowsBefore(section) + line, entry.text);
    return TRUE;
}

BOOL CUIW_InfoWnd::RemoveSection(POSITION section)
{
    if (!IsSection(section))
        return FALSE;
    const int lines = m_entries.GetAt(section).lineCount;
    // Each removal slides the next line into the slot just after the title, so removing at offset
    // 1 lineCount times clears them all before the title goes.
    for (int i = 0; i < lines; ++i)
        m_entries.RemoveAt(RowAt(section, 1));
    m_entries.RemoveAt(section);
    RequestLayout();
    return TRUE;
}

std::vector<CString> CUIW_InfoWnd::Section(POSITION section) const
{
    std::vector<CString> rows;
    if (!IsSection(section))
        return rows;
    POSITION pos = section;
    const int lines = m_entries.GetAt(section).lineCount;
    // The title plus lineCount lines, so lineCount + 1 texts, stopping early only if the list
    // ends.
    for (int i = 0; i <= lines && pos; ++i)
        rows.push_back(m_entries.GetNext(pos).text);
    return rows;
}

// ---- layout and drawing ---------------------------------------------------------------------

BOOL CUIW_InfoWnd::SetFont(const LOGFONT* font)
{
    auto made = std::make_unique<CFont>();
    // A null or failed font keeps the current one; a layout is still requested and TRUE is
    // returned.
    if (font && made->CreateFontIndirect(font))
        m_pFont = std::move(made);
    RequestLayout();
    return TRUE;
}

void CUIW_InfoWnd::RequestLayout()
{
    // An uncreated window is laid out when its creation ends.
    if (!GetSafeHwnd() || m_bCreating)
        return;
    // Any number of changes before the queued turn share one layout: the pending flag is set each
    // time, but only one single-shot is queued.
    m_bLayoutPending = TRUE;
    if (m_bLayoutQueued)
        return;
    m_bLayoutQueued = TRUE;
    // Tied to m_layoutQueue as its context object, so the callback is dropped if the window object
    // is destroyed first.
    QTimer::singleShot(0, &m_layoutQueue, [this] {
        m_bLayoutQueued = FALSE;
        EnsureLayout();
    });
}

void CUIW_InfoWnd::EnsureLayout() const
{
    // const getters call this, so the cast lets them finish a pending layout before they report
    // sizes.
    if (m_bLayoutPending)
        const_cast<CUIW_InfoWnd*>(this)->Relayout();
}

void CUIW_InfoWnd::Relayout()
{
    // Cleared first: UpdateWindowRegion, called below, would otherwise see the flag and call
    // Relayout again.
    m_bLayoutPending = FALSE;
    if (!GetSafeHwnd() || m_bCreating)
        return;
    m_MemDC.DeleteDC();
    CClientDC windowDC(this);
    // Without a memory DC there is nothing to draw into, so the bitmap is dropped and the window
    // stays blank until the next layout.
    if (!m_MemDC.CreateCompatibleDC(&windowDC)) {
        DropBitmap();
        return;
    }
    CFont* font = m_pFont.get();
    // In transparent mode the same face is recreated without antialiasing; if that fails, the
    // normal font is used.
    if (m_pFont && m_bTransparent) {
        LOGFONT sharp = GetLogFont();
        sharp.lfQuality = NONANTIALIASED_QUALITY;
        m_pSharpFont = std::make_unique<CFont>();
        if (m_pSharpFont->CreateFontIndirect(&sharp))
            font = m_pSharpFont.get();
    }
    if (font) {
        windowDC.SelectObject(font);
        m_MemDC.SelectObject(font);
    }
    TEXTMETRIC metrics{};
    m_MemDC.GetTextMetrics(&metrics);
    // Row height is the font height plus its external leading, e.g. 13 + 1 = 14, kept between 1
    // and kMaxBitmapHeight.
    const long long rowHeight = static_cast<long long>(metrics.tmHeight) + metrics.tmExternalLeading;
    m_nRowHeight = static_cast<int>(std::clamp(rowHeight, 1LL, kMaxBitmapHeight));

    CRect client;
    GetClientRect(&client);
    if (m_entries.IsEmpty()) {
        m_nBitmapWidth = client.Width();
        m_nBitmapHeight = client.Height();
        m_nContentHeight = 0;
    } else {
        int longest = 0;
        for (POSITION pos = m_entries.GetHeadPosition(); pos;)
            longest = std::max(longest, m_entries.GetNext(pos).text.GetLength());
        // Width is estimated from the widest glyph, not measured: a longest text of 20 characters
        // and a max char width of 8 give 8 * (20 + 5) = 200.
        const long long contentWidth = std::max(0LL, static_cast<long long>(metrics.tmMaxCharWidth)) * (longest + 5);
        // One spare row below the entries, e.g. 10 entries at 14 give 154.
        const long long contentHeight = static_cast<long long>(m_nRowHeight) * (m_entries.GetCount() + 1);
        m_nContentHeight = static_cast<int>(std::min(contentHeight, kMaxBitmapHeight));
        m_nBitmapWidth = static_cast<int>(std::max<long long>(std::min(contentWidth, kMaxBitmapWidth), client.Width()));
        m_nBitmapHeight = std::max(m_nContentHeight, client.Height());
        // Caps the height so that width * height stays within kMaxBitmapPixels; at a width of 200
        // the cap is 83,886, so a height of 154 stands.
        const long long tallest = std::max(1LL, kMaxBitmapPixels / std::max(m_nBitmapWidth, 1));
        m_nBitmapHeight = static_cast<int>(std::min<long long>(m_nBitmapHeight, tallest));
        m_nContentHeight = std::min(m_nContentHeight, m_nBitmapHeight);
    }
    // A client without height has no pages to scroll through.
    m_nScrollMax = 0;
    // One scroll position per client page the bitmap exceeds, e.g. 154 / 100 = 1; a bitmap exactly
    // one page tall keeps 0.
    if (client.Height() > 0 && m_nBitmapHeight != client.Height())
        m_nScrollMax = m_nBitmapHeight / client.Height();
    SetScrollRange(SB_VERT, 0, m_nScrollMax, TRUE);
    // The scroll bar may have come or gone: the bitmap covers the client area as it is now.
    GetClientRect(&client);
    m_nBitmapWidth = std::max(m_nBitmapWidth, client.Width());
    m_nBitmapHeight = std::max(m_nBitmapHeight, client.Height());

    auto bitmap = std::make_unique<CBitmap>();
    // At least 1x1, so an empty or zero-size client still gets a bitmap.
    if (!bitmap->CreateCompatibleBitmap(&windowDC, std::max(m_nBitmapWidth, 1), std::max(m_nBitmapHeight, 1))) {
        DropBitmap();
        return;
    }
    // The new bitmap is selected before m_pBitmap releases the old one, so no bitmap is freed
    // while selected into the DC.
    m_MemDC.SelectObject(bitmap.get());
    m_pBitmap = std::move(bitmap);
    DrawEntries();
    if (m_bTransparent)
        UpdateWindowRegion();
    Invalidate();
}

// Without a bitmap the window shows nothing of its rows, and every path that draws or reads the
// bitmap checks for it.
void CUIW_InfoWnd::DropBitmap()
{
    m_MemDC.DeleteDC();
    m_pBitmap.reset();
    Invalidate();
}

void CUIW_InfoWnd::DrawEntries()
{
    // Fills the whole bitmap, not just the rows, so a page past the last row shows plain
    // background.
    const COLORREF back = m_bTransparent ? kWhite : m_BackColor;
    m_MemDC.FillSolidRect(0, 0, m_nBitmapWidth, m_nBitmapHeight, back);
    m_MemDC.SetBkColor(back);
    m_MemDC.SetBkMode(OPAQUE);
    int row = 0;
    // Rows below the bitmap's cut draw nothing: a tall font costs no more than the bitmap holds.
    const int rowsHeld = m_nBitmapHeight / std::max(m_nRowHeight, 1) + 1;
    for (POSITION pos = m_entries.GetHeadPosition(); pos && row < rowsHeld;) {
        const InfoEntry& entry = m_entries.GetNext(pos);
        if (!entry.visible)
            continue;
        // A colour of 0 means the window's text colour; transparent mode forces black so that the
        // region builder finds the glyphs.
        COLORREF colour = entry.colour != 0 ? entry.colour : m_TextColor;
        if (m_bTransparent)
            colour = kBlack;
        m_MemDC.SetTextColor(colour);
        m_MemDC.TextOut(kTextLeft, row * m_nRowHeight, entry.text);
        ++row;
    }
}

void CUIW_InfoWnd::RedrawRow(int row, const CString& text)
{
    // A pending layout runs first, because it redraws every row and rebuilds the bitmap this row
    // is drawn into.
    EnsureLayout();
    if (!GetSafeHwnd() || !m_pBitmap)
        return;
    const COLORREF back = m_bTransparent ? kWhite : m_BackColor;
    // Clears the row's whole width first, so a shorter new text leaves none of the old one behind.
    m_MemDC.FillSolidRect(0, row * m_nRowHeight, m_nBitmapWidth, m_nRowHeight, back);
    m_MemDC.SetBkColor(back);
    m_MemDC.SetTextColor(m_bTransparent ? kBlack : m_TextColor);
    m_MemDC.TextOut(kTextLeft, row * m_nRowHeight, text);
    // A hidden window keeps the bitmap current but skips the region rebuild and the repaint.
    if (!IsWindowVisible())
        return;
    if (m_bTransparent)
        UpdateWindowRegion();
    Invalidate(FALSE);
}

void CUIW_InfoWnd::UpdateWindowRegion()
{
    if (!GetSafeHwnd())
        return;
    // A pending layout builds the region itself.
    if (m_bLayoutPending) {
        Relayout();
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Keeps the shown page inside the bitmap, e.g. an offset of 80 with a client of 100 and a
    // bitmap of 154 becomes 54.
    if (m_nScrollOffset + client.Height() > m_nBitmapHeight)
        m_nScrollOffset = std::max(0, m_nBitmapHeight - client.Height());
    const CPoint origin = ClientOrigin();

    // What is not black on the page shown is background; equal runs of neighbouring rows merge.
    std::vector<RECT> background;
    if (m_entries.IsEmpty() || !m_pBitmap) {
        background.push_back(client);
    } else {
        // Scans the shown page row by row, starting at the scroll offset, and collects runs of
        // pixels that are not black.
        const std::shared_ptr<vell::BitmapData> bits = vell::BitmapOf(static_cast<HBITMAP>(m_pBitmap->GetSafeHandle()));
        const vell::PixelBuffer& pixels = bits->pixels;
        const int width = std::min(client.Width(), pixels.Width());
        std::vector<std::size_t> previousRow;
        for (int y = 0; y < client.Height() && m_nScrollOffset + y < pixels.Height(); ++y) {
            const vell::Pixel* row = pixels.Row(m_nScrollOffset + y);
            std::vector<std::size_t> thisRow;
            for (int x = 0; x < width;) {
                if (vell::PixelToColor(row[x]) == kBlack) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < width && vell::PixelToColor(row[x]) != kBlack)
                    ++x;
                // A run with the same left and right as a run in the row above extends that
                // rectangle by one row; otherwise it starts a new one-row rectangle.
                const auto same = std::find_if(previousRow.begin(), previousRow.end(), [&](std::size_t index) {
                    return background[index].left == start && background[index].right == x;
                });
                if (same != previousRow.end()) {
                    background[*same].bottom = y + 1;
                    thisRow.push_back(*same);
                } else {
                    thisRow.push_back(background.size());
                    background.push_back(RECT{start, y, x, y + 1});
                }
            }
            previousRow = std::move(thisRow);
        }
    }
    std::vector<POINT> points;
    points.reserve(background.size() * 4);
    for (RECT rect : background) {
        // Rectangles are in client coordinates; the client origin moves them into the window
        // coordinates that the region uses.
        OffsetRect(&rect, origin.x, origin.y);
        AppendRectangle(points, rect);
    }
    const std::vector<INT> counts(background.size(), 4);
    CRgn backRegion;
    // No background at all gives an empty region, so the XOR below leaves the whole window.
    if (background.empty())
        backRegion.CreateRectRgn(0, 0, 0, 0);
    else
        backRegion.CreatePolyPolygonRgn(points.data(), counts.data(), static_cast<int>(counts.size()), WINDING);

    CRect window;
    GetWindowRect(&window);
    const RECT frame = vell::FrameInsets(GetStyle());
    // The scroll bar's width is added only while the content fills the client and there is a page
    // to scroll to.
    const int bar = m_nContentHeight >= client.Height() && m_nScrollMax > 0 ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    CRgn whole;
    whole.CreateRectRgn(0, 0, client.right + frame.left + frame.right + bar, client.bottom + frame.top + frame.bottom);
    CRgn region;
    region.CreateRectRgn(0, 0, 0, 0);
    // XOR removes the background from the whole window, leaving the frame, the scroll bar strip
    // and the glyph pixels.
    region.CombineRgn(&whole, &backRegion, RGN_XOR);
    // The window owns the region from here on.
    m_hRegion = static_cast<HRGN>(region.Detach());
    SetWindowRgn(m_hRegion, TRUE);
}

void CUIW_InfoWnd::OnPaint()
{
    EnsureLayout();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The region already limits the transparent window to the glyph pixels, so one fill in the
    // text colour paints every glyph.
    if (m_bTransparent) {
        dc.FillSolidRect(&client, m_TextColor);
        return;
    }
    if (m_pBitmap)
        dc.BitBlt(0, 0, client.Width(), client.Height(), &m_MemDC, 0, m_nScrollOffset, SRCCOPY);
}

BOOL CUIW_InfoWnd::OnEraseBkgnd(CDC*)
{
    // The bitmap covers the whole client area.
    return TRUE;
}

// ---- scrolling and size ---------------------------------------------------------------------

void CUIW_InfoWnd::UpdateOffset()
{
    EnsureLayout();
    CRect client;
    GetClientRect(&client);
    const int page = client.Height();
    // The offset is one client height per scroll position, kept inside the content, e.g. position
    // 2 with a page of 100 gives 200, cut to 154 - 100 = 54.
    const int product = GetScrollPos(SB_VERT) * page;
    if (product <= 0) {
        m_nScrollOffset = 0;
        return;
    }
    m_nScrollOffset = std::max(0, std::min(product, m_nContentHeight - page));
}

void CUIW_InfoWnd::ScrollTo(int pos)
{
    EnsureLayout();
    // Positions outside 0..m_nScrollMax are ignored, so line and page steps stop at the ends.
    if (pos < 0 || pos > m_nScrollMax)
        return;
    SetScrollPos(SB_VERT, pos, TRUE);
    m_bScrolled = TRUE;
    UpdateOffset();
    if (m_bTransparent)
        UpdateWindowRegion();
    Invalidate(FALSE);
}

void CUIW_InfoWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    EnsureLayout();
    const int pos = GetScrollPos(SB_VERT);
    // A page is a tenth of the range, at least 1 below ten positions, e.g. 25 gives 2 and 5 gives
    // 1.
    const int page = std::max(m_nScrollMax / 10, m_nScrollMax < 10 ? 1 : 0);
    switch (nSBCode) {
    case SB_LINEUP:
        ScrollTo(pos - 1);
        return;
    case SB_LINEDOWN:
        ScrollTo(pos + 1);
        return;
    case SB_PAGEUP:
        ScrollTo(pos - page);
        return;
    case SB_PAGEDOWN:
        ScrollTo(pos + page);
        return;
    case SB_THUMBPOSITION:
        ScrollTo(static_cast<int>(nPos));
        return;
    default:
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
}

void CUIW_InfoWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    EnsureLayout();
    if (m_bCreating || !m_pBitmap)
        return;
    // Heights of 5 or less leave the scroll range alone; otherwise there is one position per
    // client height of content, with a page size of 1.
    if (cy > 5) {
        m_nScrollMax = m_nContentHeight / cy;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, m_nScrollMax, 1, 0, 0};
        SetScrollInfo(SB_VERT, &info, TRUE);
        UpdateOffset();
    }
    CRect client;
    GetClientRect(&client);
    // A client that still fits the bitmap needs only a new region; a larger one needs a bigger
    // bitmap and so a full layout.
    if (client.Width() <= m_nBitmapWidth && client.Height() <= m_nBitmapHeight) {
        if (m_bTransparent)
            UpdateWindowRegion();
        return;
    }
    Relayout();
}

// ---- transparency and docking ---------------------------------------------------------------

void CUIW_InfoWnd::SetTransparent(BOOL on)
{
    m_bTransparent = on;
    if (GetSafeHwnd()) {
        // Leaving transparency drops the region and restores the docked look that the caption
        // buttons required while transparent.
        if (!on) {
            SetWindowRgn(nullptr, TRUE);
            m_hRegion = nullptr;
            if (m_bDocked)
                ApplyDockedStyle();
        }
    }
    // Turning transparency on needs no extra step here: Relayout builds the region.
    RequestLayout();
}

void CUIW_InfoWnd::SetDocked(BOOL docked)
{
    m_bDocked = docked;
    ApplyDockedStyle();
}

void CUIW_InfoWnd::ApplyDockedStyle()
{
    if (!GetSafeHwnd())
        return;
    // Only a docked, opaque window loses its caption, frame and topmost tool-window styles; a
    // transparent one keeps them so that its frame and buttons stay usable.
    if (m_bDocked && !m_bTransparent) {
        ModifyStyle(WS_CAPTION | WS_THICKFRAME, 0, SWP_FRAMECHANGED);
        ModifyStyleEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, 0, SWP_FRAMECHANGED);
    } else {
        ModifyStyle(0, WS_CAPTION | WS_THICKFRAME, SWP_FRAMECHANGED);
        ModifyStyleEx(0, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE, SWP_FRAMECHANGED);
    }
}

// ---- the frame and its buttons --------------------------------------------------------------

CRect CUIW_InfoWnd::GetButtonRect(int button) const
{
    switch (button) {
    case kCloseButton:
        // Rectangles are those computed by the last DrawCaptionButtons, and are empty before the
        // first frame paint.
        return m_rcClose;
    case kDockButton:
        return m_rcDock;
    case kTransparencyButton:
        return m_rcTransparent;
    default:
        return CRect();
    }
}

LRESULT CUIW_InfoWnd::OnNcHitTest(WPARAM, LPARAM)
{
    // The whole client area drags the window.
    const LRESULT hit = Default();
    // Other non-client hits, such as borders, pass through unchanged.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

LRESULT CUIW_InfoWnd::OnNcPaint(WPARAM, LPARAM)
{
    // The default frame is painted first, and the buttons are drawn over it.
    Default();
    DrawCaptionButtons();
    return 0;
}

LRESULT CUIW_InfoWnd::OnNcActivate(WPARAM, LPARAM)
{
    const LRESULT result = Default();
    DrawCaptionButtons();
    return result;
}

void CUIW_InfoWnd::DrawCaptionButtons()
{
    const DWORD style = GetStyle();
    // Without a full caption there is no band to draw buttons in.
    if ((style & WS_CAPTION) != WS_CAPTION)
        return;
    CRect window;
    GetWindowRect(&window);
    const int frameX = GetSystemMetrics(SM_CXFRAME);
    const int frameY = GetSystemMetrics(SM_CYFRAME);
    const int buttonW = GetSystemMetrics(SM_CXSMSIZE);
    const bool sizing = (style & WS_THICKFRAME) != 0;
    CRect band(sizing ? frameX : 0, sizing ? frameY : 0, window.Width() - (sizing ? frameX : 0), 0);
    band.bottom = band.top + GetSystemMetrics(SM_CYSMSIZE) + 3;
    if (style & WS_SYSMENU)
        band.left += buttonW + GetSystemMetrics(SM_CXBORDER);
    // The room the desktop keeps for its own caption buttons, none of which this window has.
    band.right += 23;
    // Buttons sit right to left: close, then dock, then transparency, each buttonW wide; e.g. a
    // band right of 319, frameX 4 and buttonW 16 give close 279..295, dock 263..279 and
    // transparency 247..263.
    m_rcClose = CRect(band.right - 4 - frameX - 2 * buttonW, band.top + 1, band.right - 4 - frameX - buttonW,
                      band.bottom - 4);
    m_rcDock = m_rcClose;
    m_rcDock.OffsetRect(-buttonW, 0);
    m_rcTransparent = m_rcDock;
    m_rcTransparent.OffsetRect(-buttonW, 0);
    for (int button : {kCloseButton, kDockButton, kTransparencyButton})
        DrawButton(button, m_nPressedButton == button && m_bPressedDrawn);
}

void CUIW_InfoWnd::DrawButton(int button, BOOL pressed)
{
    if ((GetStyle() & WS_CAPTION) != WS_CAPTION)
        return;
    CWindowDC dc(this);
    CRect rect = GetButtonRect(button);
    switch (button) {
    case kCloseButton:
        DrawFrameControl(&dc, &rect, DFC_CAPTION, DFCS_CAPTIONCLOSE | (pressed ? DFCS_PUSHED : 0));
        return;
    case kDockButton: {
        // Dock and transparency look pushed while their state is on; while held, they show the
        // state a release would give.
        const BOOL shown = pressed ? !m_bDocked : m_bDocked;
        DrawFrameControl(&dc, &rect, DFC_SCROLL,
                         DFCS_SCROLLRIGHT | (shown ? DFCS_PUSHED : 0) | (m_bCreatedAsChild ? 0 : DFCS_INACTIVE));
        return;
    }
    case kTransparencyButton: {
        const BOOL shown = pressed ? !m_bTransparent : m_bTransparent;
        DrawFrameControl(&dc, &rect, DFC_CAPTION, DFCS_CAPTIONRESTORE | (shown ? DFCS_PUSHED : 0));
        return;
    }
    default:
        return;
    }
}

int CUIW_InfoWnd::ButtonAt(CPoint window) const
{
    // Checked in the order close, transparency, dock; the dock button counts only on a child
    // window.
    if (m_rcClose.PtInRect(window))
        return kCloseButton;
    if (m_rcTransparent.PtInRect(window))
        return kTransparencyButton;
    if (m_bCreatedAsChild && m_rcDock.PtInRect(window))
        return kDockButton;
    return kNoButton;
}

CPoint CUIW_InfoWnd::ClientToWindowPoint(CPoint client) const
{
    const CPoint origin = ClientOrigin();
    return CPoint(client.x + origin.x, client.y + origin.y);
}

LRESULT CUIW_InfoWnd::OnNcLButtonDown(WPARAM, LPARAM lParam)
{
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    // The screen point goes to client and then to window coordinates, the space the button
    // rectangles use.
    ScreenToClient(&point);
    const int button = ButtonAt(ClientToWindowPoint(point));
    if (button == kNoButton)
        return Default();
    m_nPressedButton = button;
    m_bPressedDrawn = TRUE;
    DrawButton(button, TRUE);
    // Capture brings the following moves and the release here as client messages.
    SetCapture();
    return 0;
}

void CUIW_InfoWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() != this || m_nPressedButton == kNoButton) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // A move with the left button up means the release was missed, so the press is dropped and the
    // frame repainted.
    if (!(nFlags & MK_LBUTTON)) {
        ReleaseCapture();
        m_nPressedButton = kNoButton;
        m_bPressedDrawn = FALSE;
        RedrawFrame();
        return;
    }
    const BOOL inside = GetButtonRect(m_nPressedButton).PtInRect(ClientToWindowPoint(point));
    // The button is redrawn only when the pointer crosses its edge.
    if (inside == m_bPressedDrawn)
        return;
    m_bPressedDrawn = inside;
    DrawButton(m_nPressedButton, inside);
}

void CUIW_InfoWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    // Acts on the button under the release point.
    const int button = ButtonAt(ClientToWindowPoint(point));
    m_nPressedButton = kNoButton;
    m_bPressedDrawn = FALSE;
    const HWND self = GetSafeHwnd();
    switch (button) {
    case kCloseButton:
        ShowWindow(SW_HIDE);
        SetVisibleFlag(FALSE);
        if (m_pHost)
            m_pHost->SetViewMode(0, 0, 0);
        break;
    case kTransparencyButton:
        SetTransparent(!m_bTransparent);
        if (m_pHost)
            m_pHost->SetViewMode(0, 0, 0);
        break;
    case kDockButton: {
        const BOOL docked = !m_bDocked;
        SetDocked(docked);
        RedrawFrame();
        if (m_pHost)
            m_pHost->SetInfoDocked(docked);
        break;
    }
    default:
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // If the host's calls destroyed the window or reused its handle, the handle no longer maps to
    // this object and nothing is redrawn.
    if (CWnd::FromHandle(self) == this)
        RedrawFrame();
}

LRESULT CUIW_InfoWnd::OnNcLButtonDblClk(WPARAM, LPARAM)
{
    CRegistryKey key;
    CRect stored;
    // The stored edges are read before the host's properties call, so SavePosition afterwards
    // writes only if the window has moved.
    if (key.Open(CString())) {
        stored.top = static_cast<LONG>(key.GetDWord("InfoTop"));
        stored.bottom = static_cast<LONG>(key.GetDWord("InfoBottom"));
        stored.left = static_cast<LONG>(key.GetDWord("InfoLeft"));
        stored.right = static_cast<LONG>(key.GetDWord("InfoRight"));
    }
    key.Close();
    if (m_pHost)
        m_pHost->ShowInfoProperties();
    if (GetSafeHwnd())
        SavePosition(stored);
    return 0;
}

LRESULT CUIW_InfoWnd::OnSysCommand(WPARAM wParam, LPARAM)
{
    // The low four bits of a system command are masked off before it is compared.
    const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
    if (command == SC_MOVE && m_bDocked) {
        // Moving a docked window undocks it, restyles it and tells the host.
        SetDocked(FALSE);
        if (m_pHost)
            m_pHost->SetInfoDocked(FALSE);
    } else if (command == SC_SIZE && m_bDocked) {
        // Sizing clears the docked flag without restyling, and the host is asked to update its
        // view.
        m_bDocked = FALSE;
        if (m_pHost)
            m_pHost->SetViewMode(0, 0, 0);
    }
    return Default();
}

LRESULT CUIW_InfoWnd::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
        // Only the minimum tracking size is set; every other limit stays as the system filled it.
        info->ptMinTrackSize.x = kMinTrackWidth;
        info->ptMinTrackSize.y = kMinTrackHeight;
    }
    return 0;
}

LRESULT CUIW_InfoWnd::OnMoving(WPARAM, LPARAM lParam)
{
    if (m_pHost && lParam)
        m_pHost->SetLegendOffset(*reinterpret_cast<const RECT*>(lParam));
    return 0;
}

LRESULT CUIW_InfoWnd::OnExitSizeMove(WPARAM, LPARAM)
{
    // An empty rectangle never equals a real window, so the end of any move or size writes the
    // position.
    SavePosition(CRect());
    return 0;
}

// ---- showing --------------------------------------------------------------------------------

void CUIW_InfoWnd::SetVisibleFlag(BOOL visible)
{
    // The host hears only of real changes.
    if (m_bVisible == visible)
        return;
    m_bVisible = visible;
    if (m_pHost)
        m_pHost->ShowInfoWindow(visible);
}

void CUIW_InfoWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // Only the window's own showing counts, not its parent's.
    if (m_bCreating)
        return;
    // The style is read after the base handler, so the flag follows the window's own WS_VISIBLE
    // bit.
    SetVisibleFlag((GetStyle() & WS_VISIBLE) != 0);
}

} // namespace trivista
