/*
 * Turns a short list of base colours, each a colour at a percent position, into a colour table by
 * straight-line interpolation between neighbours. It stretches that table onto an off-screen bar
 * bitmap and hangs a marker triangle under the bar for each base colour. Every change goes through
 * Refresh, which rebuilds the table, then the bar, then the markers, repaints that strip, sends
 * the table to the owner and stores the palette in a process-wide record that the next dialog
 * starts from. A second process-wide record names the dialog and base colour a mouse drag holds;
 * replacing, inserting or removing base colours clears it, as do a drag-less mouse move and a
 * dialog's destruction.
 */
#include "trivista/control/CUID_ColorsDlg.h"

#include "trivista/control/ControlResources.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Menu.h"
#include "platform/qt/PaintDC.h"

#include <algorithm>
#include <utility>

namespace trivista {

namespace {

// The palette of the last refresh in any dialog of the process: the next dialog starts from it.
struct RememberedPalette {
    // Stored as given; OnInitDialog clamps it to the table size.
    int colorCount = 0;
    // Empty means nothing is remembered, and OnInitDialog then opens on the rainbow palette.
    std::vector<CBaseColor> baseColors;
};
RememberedPalette& Remembered()
{
    // A function-local static, built on first use and shared by every dialog in the process.
    static RememberedPalette palette;
    return palette;
}

// The base colour being dragged: the dialog the drag started in and the colour's place in its list,
// kept up to date as the list is sorted under it. A dialog going away ends its drag.
struct DragRecord {
    // Only compared with `this` here, so a drag started in one dialog is invisible to the others.
    const CUID_ColorsDlg* dialog = nullptr;
    // Null dialog with -1 is the "no drag" state that `Drag() = {}` restores.
    int index = -1;
};
DragRecord& Drag()
{
    static DragRecord record;
    return record;
}

// The type list's texts, in the order of CUID_ColorsDlg::PaletteType.
constexpr const char* kPaletteTypeTexts[] = {
    "Rainbow palette", "Gray scale palette", "Custom palette", "Inverse Rainbow",
    "Inverse Gray scale", "Banded Gray scale", "Banded Rainbow",
};

// Base(25, 0x00, 0xFF, 0xFF), for example, gives cyan at 25 percent.
CBaseColor Base(int position, int red, int green, int blue)
{
    return {RGB(red, green, blue), position};
}

// Each pair is (position, level), with red, green and blue all equal to the level: {100, 0xFF} is
// white at 100 percent.
std::vector<CBaseColor> Grey(std::initializer_list<std::pair<int, int>> levels)
{
    std::vector<CBaseColor> colours;
    for (const auto& [position, level] : levels)
        colours.push_back(Base(position, level, level, level));
    return colours;
}

} // namespace

// ---- markers ----------------------------------------------------------------------------------

void CColorMarker::Draw(CDC& dc, BOOL editable) const
{
    // The old pen is put back after drawing, so the caller's DC keeps its pen.
    CPen pen(PS_SOLID, 1, editable ? colour : kGrey);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(x, y);
    dc.LineTo(x - 5, y + 9);
    dc.LineTo(x + 5, y + 9);
    dc.LineTo(x, y);
    dc.SelectObject(old);
}

BOOL CColorMarker::HitTest(int px, int py)
{
    // The box runs from x-5 to x+4 and from y to y+9, the triangle's footprint; a point at (x+5,
    // y) misses.
    hit = px >= x - 5 && px < x + 5 && py >= y && py < y + 10;
    return hit;
}

// ---- the dialog -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CUID_ColorsDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_PALETTE_TYPE, OnPaletteTypeChange)
    ON_COMMAND(ID_MODIFY_COLOR, OnModifyColor)
    ON_COMMAND(ID_DELETE_COLOR, OnDeleteColor)
    ON_COMMAND(ID_ADD_COLOR, OnAddColor)
    ON_COMMAND(ID_EQUAL_DISTANCE, OnEqualDistance)
END_MESSAGE_MAP()

CUID_ColorsDlg::CUID_ColorsDlg(CWnd* owner) : CDialog(IDD_COLORS, owner), m_pOwner(owner) {}

CUID_ColorsDlg::~CUID_ColorsDlg()
{
    // Without this, a later mouse move in another dialog could see a drag record naming a
    // destroyed dialog.
    if (Drag().dialog == this)
        Drag() = {};
}

std::vector<CBaseColor> CUID_ColorsDlg::StandardBaseColors(int type)
{
    // Every list is in ascending position order, which AddBaseColor's sorted insert and
    // BuildColorTable's segment widths rely on.
    switch (type) {
    case kRainbow:
        return {Base(0, 0x00, 0x00, 0xFF), Base(25, 0x00, 0xFF, 0xFF), Base(50, 0x00, 0xFF, 0x00),
                Base(75, 0xFF, 0xFF, 0x00), Base(100, 0xFF, 0x00, 0x00)};
    case kInverseRainbow:
        return {Base(0, 0xFF, 0x00, 0x00), Base(25, 0xFF, 0xFF, 0x00), Base(50, 0x00, 0xFF, 0x00),
                Base(75, 0x00, 0xFF, 0xFF), Base(100, 0x00, 0x00, 0xFF)};
    case kGrayScale:
        return Grey({{0, 0x00}, {100, 0xFF}});
    case kInverseGrayScale:
        return Grey({{0, 0xFF}, {100, 0x00}});
    case kBandedGrayScale:
        // The banded palettes end at 104, so with 2048 colours they write about 2130 entries, past
        // the count but inside the 3300-entry table.
        return Grey({{0, 0x00},  {4, 0x36},  {7, 0x00},  {10, 0x46}, {13, 0x00}, {17, 0x56}, {20, 0x00},
                     {23, 0x66}, {26, 0x09}, {29, 0x76}, {32, 0x19}, {35, 0x86}, {38, 0x29}, {42, 0x96},
                     {45, 0x39}, {48, 0xA6}, {51, 0x49}, {55, 0xB6}, {57, 0x59}, {60, 0xC6}, {63, 0x69},
                     {67, 0xD6}, {70, 0x7A}, {72, 0xE5}, {75, 0x8A}, {78, 0xF5}, {81, 0x9A}, {84, 0xFF},
                     {87, 0xAA}, {90, 0xFF}, {93, 0xBA}, {96, 0xFF}, {98, 0xCA}, {100, 0xDE}, {104, 0xFF}});
    case kBandedRainbow:
        return {Base(0, 0x00, 0x00, 0xFF),   Base(3, 0x32, 0x32, 0xFF),   Base(6, 0x00, 0x00, 0xB4),
                Base(9, 0x32, 0x32, 0xFF),   Base(12, 0x00, 0x00, 0x94),  Base(15, 0x32, 0x32, 0xE9),
                Base(18, 0x00, 0x00, 0x74),  Base(21, 0x32, 0x36, 0xC9),  Base(24, 0x00, 0x00, 0x54),
                Base(27, 0x32, 0x6B, 0xA9),  Base(30, 0x00, 0x20, 0x32),  Base(33, 0x32, 0xA0, 0x89),
                Base(36, 0x00, 0x55, 0x14),  Base(39, 0x31, 0xD7, 0x66),  Base(42, 0x00, 0x8B, 0x00),
                Base(45, 0x32, 0xFF, 0x49),  Base(48, 0x00, 0xC0, 0x00),  Base(51, 0x47, 0xFF, 0x31),
                Base(54, 0x00, 0xCC, 0x00),  Base(57, 0x87, 0xFF, 0x31),  Base(60, 0x3F, 0xCC, 0x00),
                Base(63, 0xC7, 0xFF, 0x31),  Base(66, 0x80, 0xCD, 0x00),  Base(69, 0xFF, 0xFF, 0x32),
                Base(72, 0xC0, 0xCD, 0x00),  Base(75, 0xFF, 0xFF, 0x32),  Base(78, 0xCC, 0x95, 0x00),
                Base(81, 0xFF, 0xDD, 0x31),  Base(84, 0xCC, 0x55, 0x00),  Base(87, 0xFF, 0x9A, 0x32),
                Base(90, 0xCC, 0x15, 0x00),  Base(93, 0xFF, 0x5A, 0x32),  Base(96, 0xCC, 0x00, 0x00),
                Base(100, 0xDE, 0x00, 0x00), Base(104, 0xFF, 0x00, 0x00)};
    // Custom and unknown types give an empty list; OnPaletteTypeChange never asks for Custom.
    default:
        return {};
    }
}

void CUID_ColorsDlg::InterpolateColors(COLORREF from, COLORREF to, int k, std::span<COLORREF> out)
{
    // Also keeps the per-step division below from dividing by zero.
    if (k <= 0)
        return;
    const double start[3] = {GetRValue(from) / 255.0, GetGValue(from) / 255.0, GetBValue(from) / 255.0};
    const double end[3] = {GetRValue(to) / 255.0, GetGValue(to) / 255.0, GetBValue(to) / 255.0};
    double step[3];
    for (int c = 0; c < 3; ++c)
        step[c] = (end[c] - start[c]) / k;
    // A segment near the table's end writes only the entries that fit.
    const std::size_t count = std::min(static_cast<std::size_t>(k), out.size());
    for (std::size_t j = 0; j < count; ++j) {
        int component[3];
        for (int c = 0; c < 3; ++c)
            component[c] = static_cast<int>((static_cast<double>(j) * step[c] + start[c]) * 255 + 0.5) & 0xFF;
        out[j] = RGB(component[0], component[1], component[2]);
    }
}

void CUID_ColorsDlg::ForgetRememberedPalette()
{
    // The next OnInitDialog then takes the rainbow branch.
    Remembered() = {};
}

void CUID_ColorsDlg::PrefillColors(std::span<const COLORREF> colours)
{
    // A loaded palette may hold any number of colours; the table keeps what fits.
    const std::size_t count = std::min(colours.size(), m_ColorTable.size());
    // Entries past the copied ones keep their earlier values.
    std::copy_n(colours.begin(), count, m_ColorTable.begin());
}

INT_PTR CUID_ColorsDlg::DoModal()
{
    // Makes the control module's resources current for the length of the modal run, so the
    // template is found whoever calls.
    const ControlResourceScope resources;
    return CDialog::DoModal();
}

BOOL CUID_ColorsDlg::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    // Set before the window exists, so OnOK, OnCancel and PostNcDestroy take the modeless path.
    m_bModeless = TRUE;
    // Without a parent, the owner given to the constructor stays.
    if (pParentWnd)
        m_pOwner = pParentWnd;
    const ControlResourceScope resources;
    return CDialog::Create(nIDTemplate, pParentWnd);
}

void CUID_ColorsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Binds m_PaletteTypeList to the dialog's combo box, so the AddString and SetCurSel calls in
    // OnInitDialog reach that control.
    DDX_Control(pDX, IDC_PALETTE_TYPE, m_PaletteTypeList);
}

BOOL CUID_ColorsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    // The bar spans the client width less 10-pixel margins and is 70 tall: a 400-wide client gives
    // 10 to 390, 380 pixels wide.
    m_rcBar = CRect(kBarMargin, kBarMargin, client.Width() - kBarMargin, kBarMargin + kBarHeight);
    {
        CClientDC dc(this);
        // Frees any bitmap from an earlier initialisation before making one the bar's size.
        m_BarBitmap.DeleteObject();
        m_BarBitmap.CreateCompatibleBitmap(&dc, m_rcBar.Width(), m_rcBar.Height());
    }
    // Added in PaletteType order, so a list index equals its type.
    for (const char* text : kPaletteTypeTexts)
        m_PaletteTypeList.AddString(text);

    const RememberedPalette& remembered = Remembered();
    // A remembered palette always reopens as Custom and editable, whichever type produced it.
    if (!remembered.baseColors.empty()) {
        m_nPaletteType = kCustom;
        m_bEditable = TRUE;
        // The table has room for so many colours, whatever was remembered.
        m_nColorCount = std::clamp(remembered.colorCount, 0, kTableSize);
        m_BaseColors = remembered.baseColors;
    } else {
        // The colour count keeps its default of 2048 here.
        m_nPaletteType = kRainbow;
        m_bEditable = FALSE;
        m_BaseColors = StandardBaseColors(kRainbow);
    }
    m_PaletteTypeList.SetCurSel(m_nPaletteType);
    // Order matters: the bar is painted from the table, and the markers need the bar rectangle.
    BuildColorTable();
    RenderBar();
    RebuildMarkers();
    return TRUE;
}

void CUID_ColorsDlg::BuildColorTable()
{
    const int count = std::clamp(m_nColorCount, 0, kTableSize);
    std::size_t next = 0;
    for (std::size_t i = 0; i + 1 < m_BaseColors.size(); ++i) {
        const CBaseColor& from = m_BaseColors[i];
        const CBaseColor& to = m_BaseColors[i + 1];
        // The segment's share of the count, rounded: rainbow at 2048 colours gives 25 * 2048 *
        // 0.01 = 512 entries for each of its four segments, 2048 in all.
        const int k = static_cast<int>((to.position - from.position) * count * 0.01 + 0.5);
        // Base colours at equal positions, or out of order, add no entries.
        if (k <= 0)
            continue;
        // Palettes that end past 100 write a few entries beyond the count; the table's end stops them.
        InterpolateColors(from.colour, to.colour, k, std::span(m_ColorTable).subspan(next));
        // Clamped so the next subspan never starts past the table's end.
        next = std::min(next + static_cast<std::size_t>(k), m_ColorTable.size());
    }
}

void CUID_ColorsDlg::RenderBar()
{
    const int count = std::clamp(m_nColorCount, 0, kTableSize);
    // With no window, no colours or no width nothing is drawn, and the bitmap keeps its last
    // picture.
    if (!GetSafeHwnd() || count == 0 || m_rcBar.Width() <= 0)
        return;
    CClientDC dc(this);
    CDC strip;
    CBitmap stripBitmap;
    strip.CreateCompatibleDC(&dc);
    // One pixel column per table entry, stretched to the bar's width below.
    stripBitmap.CreateCompatibleBitmap(&dc, count, m_rcBar.Height());
    CBitmap* oldStrip = strip.SelectObject(&stripBitmap);
    for (int i = 0; i < count; ++i)
        strip.FillSolidRect(i, 0, 1, m_rcBar.Height(), m_ColorTable[static_cast<std::size_t>(i)]);
    CDC bar;
    bar.CreateCompatibleDC(&dc);
    CBitmap* oldBar = bar.SelectObject(&m_BarBitmap);
    // COLORONCOLOR drops columns instead of blending them when 2048 entries shrink into a few
    // hundred pixels.
    bar.SetStretchBltMode(COLORONCOLOR);
    bar.StretchBlt(0, 0, m_rcBar.Width(), m_rcBar.Height(), &strip, 0, 0, count, m_rcBar.Height(), SRCCOPY);
    bar.SelectObject(oldBar);
    strip.SelectObject(oldStrip);
}

void CUID_ColorsDlg::RebuildMarkers()
{
    m_Markers.clear();
    for (const CBaseColor& base : m_BaseColors) {
        CColorMarker marker;
        marker.colour = base.colour;
        marker.position = base.position;
        // With a 380-wide bar at left 10, position 25 gives 380 * 0.25 + 10 + 0.5 = 105.5, so x =
        // 105.
        marker.x = static_cast<int>(m_rcBar.Width() * base.position * 0.01 + m_rcBar.left + 0.5);
        // The apex sits on the bar's bottom edge, so the triangle hangs below the bar.
        marker.y = m_rcBar.bottom;
        m_Markers.push_back(marker);
    }
}

void CUID_ColorsDlg::Refresh()
{
    BuildColorTable();
    RenderBar();
    RebuildMarkers();
    if (GetSafeHwnd()) {
        CRect strip;
        GetClientRect(&strip);
        // The top 90 pixels cover the bar (10 to 80) and the markers (down to 89).
        strip.bottom = kRepaintHeight;
        InvalidateRect(&strip, TRUE);
        UpdateWindow();
    }
    // The table pointer addresses this dialog's own array, so it stays valid only while the dialog
    // lives.
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(WM_COLORS_CHANGED, static_cast<WPARAM>(m_nColorCount),
                              reinterpret_cast<LPARAM>(m_ColorTable.data()));
    // Stored on every refresh, standard palettes included, so the next dialog opens on these
    // colours as Custom.
    Remembered() = {m_nColorCount, m_BaseColors};
}

void CUID_ColorsDlg::OnPaint()
{
    CPaintDC dc(this);
    CDC bar;
    bar.CreateCompatibleDC(&dc);
    CBitmap* old = bar.SelectObject(&m_BarBitmap);
    // Painting only copies the bitmap that RenderBar drew.
    dc.BitBlt(m_rcBar.left, m_rcBar.top, m_rcBar.Width(), m_rcBar.Height(), &bar, 0, 0, SRCCOPY);
    bar.SelectObject(old);
    for (const CColorMarker& marker : m_Markers)
        marker.Draw(dc, m_bEditable);
}

int CUID_ColorsDlg::PositionAt(int x) const
{
    if (x < m_rcBar.left)
        return 0;
    if (x > m_rcBar.right || m_rcBar.Width() <= 0)
        return 100;
    // With a 380-wide bar at left 10, x = 200 gives 190 * 100 / 380 + 0.5 = 50.5, so 50.
    return static_cast<int>((x - m_rcBar.left) * 100.0 / m_rcBar.Width() + 0.5);
}

COLORREF CUID_ColorsDlg::ColorAt(int x, int y) const
{
    const int count = std::clamp(m_nColorCount, 0, kTableSize);
    if (!m_rcBar.PtInRect(CPoint(x, y)) || count == 0)
        return RGB(0, 0, 0);
    // The middle of the bar at 2048 colours gives index 1024; rounding near the right edge can
    // reach `count`, which the min below pulls back.
    const int index = static_cast<int>(static_cast<double>(x - m_rcBar.left) / m_rcBar.Width() * count + 0.5);
    return m_ColorTable[static_cast<std::size_t>(std::min(index, count - 1))];
}

int CUID_ColorsDlg::MarkerAt(CPoint point)
{
    // The first hit wins; markers after it keep their old `hit` value.
    for (std::size_t i = 0; i < m_Markers.size(); ++i) {
        if (m_Markers[i].HitTest(point.x, point.y))
            return static_cast<int>(i);
    }
    return -1;
}

int CUID_ColorsDlg::DraggedIndex() const
{
    // A drag that belongs to another dialog reads as -1 here.
    return Drag().dialog == this ? Drag().index : -1;
}

void CUID_ColorsDlg::SetBaseColors(std::vector<CBaseColor> colours)
{
    // A replaced list invalidates any dragged index into the old one.
    m_BaseColors = std::move(colours);
    if (Drag().dialog == this)
        Drag() = {};
}

void CUID_ColorsDlg::OnPaletteTypeChange()
{
    const int type = m_PaletteTypeList.GetCurSel();
    // Also rejects -1, which GetCurSel gives when nothing is selected.
    if (type < kRainbow || type > kBandedRainbow)
        return;
    m_nPaletteType = type;
    // Choosing Custom keeps the current base colours and makes them editable.
    if (type == kCustom) {
        m_bEditable = TRUE;
    } else {
        SetBaseColors(StandardBaseColors(type));
        m_bEditable = FALSE;
    }
    Refresh();
}

BOOL CUID_ColorsDlg::ChooseColor(COLORREF initial, COLORREF& chosen)
{
    // CC_RGBINIT opens the system dialog on `initial`, and CC_FULLOPEN shows its custom-colour
    // part at once.
    CColorDialog dialog(initial, CC_FULLOPEN | CC_RGBINIT, this);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.GetColor();
    return TRUE;
}

void CUID_ColorsDlg::ModifyBaseColor(int index)
{
    // An out-of-range index, such as an unset m_nChosenColor of -1, does nothing.
    if (index < 0 || index >= static_cast<int>(m_BaseColors.size()))
        return;
    COLORREF chosen = 0;
    if (!ChooseColor(m_BaseColors[static_cast<std::size_t>(index)].colour, chosen))
        return;
    m_BaseColors[static_cast<std::size_t>(index)].colour = chosen;
    Refresh();
}

bool CUID_ColorsDlg::TakeEditingClick(CPoint point)
{
    m_ptMouse = point;
    return m_bEditable != FALSE;
}

void CUID_ColorsDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (!TakeEditingClick(point)) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (const int index = MarkerAt(point); index >= 0) {
        ModifyBaseColor(index);
        return;
    }
    // Off the markers but on the bar, the click adds a colour there, using the point
    // TakeEditingClick stored.
    if (m_rcBar.PtInRect(point))
        OnAddColor();
}

void CUID_ColorsDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!TakeEditingClick(point)) {
        CDialog::OnRButtonDown(nFlags, point);
        return;
    }
    CMenu menu;
    {
        // The resource scope covers only the menu load.
        const ControlResourceScope resources;
        if (!menu.LoadMenu(IDR_COLORS_MENU))
            return;
    }
    CMenu* popup = nullptr;
    if (const int index = MarkerAt(point); index >= 0) {
        // Kept for the Modify and Delete commands, which arrive after the menu has closed.
        m_nChosenColor = index;
        popup = menu.GetSubMenu(0);
        // Two base colours are the least a palette has.
        if (popup && m_BaseColors.size() < 3)
            popup->DeleteMenu(ID_DELETE_COLOR, MF_BYCOMMAND);
    } else if (m_rcBar.PtInRect(point)) {
        popup = menu.GetSubMenu(1);
    }
    if (!popup)
        return;
    CPoint screen = point;
    // TrackPopupMenu takes screen coordinates.
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_CENTERALIGN | TPM_VCENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CUID_ColorsDlg::OnModifyColor()
{
    if (m_bEditable)
        ModifyBaseColor(m_nChosenColor);
}

void CUID_ColorsDlg::OnDeleteColor()
{
    if (m_bEditable)
        RemoveBaseColor(m_nChosenColor);
}

void CUID_ColorsDlg::RemoveBaseColor(int index)
{
    const int count = static_cast<int>(m_BaseColors.size());
    // With fewer than three, a removal would leave fewer than the two a palette needs.
    if (count < 3 || index < 0 || index >= count)
        return;
    if (Drag().dialog == this)
        Drag() = {};
    m_BaseColors.erase(m_BaseColors.begin() + index);
    // A removed end makes its neighbour the new end, moved to 0 or 100 so the table still covers
    // the bar: dropping rainbow's last colour moves its 75 entry to 100.
    if (index == 0)
        m_BaseColors.front().position = 0;
    if (index == count - 1)
        m_BaseColors.back().position = 100;
    Refresh();
}

void CUID_ColorsDlg::OnAddColor()
{
    if (!m_bEditable)
        return;
    // The cap is kMaxBaseColors, 33.
    if (m_BaseColors.size() == kMaxBaseColors) {
        ::MessageBox(GetSafeHwnd(), kMaxBaseColorsText, nullptr, MB_OK);
        return;
    }
    COLORREF chosen = 0;
    // The colour dialog opens on the bar's colour under the click.
    if (!ChooseColor(ColorAt(m_ptMouse.x, m_ptMouse.y), chosen))
        return;
    AddBaseColor(chosen, PositionAt(m_ptMouse.x));
    Refresh();
}

void CUID_ColorsDlg::AddBaseColor(COLORREF colour, int position)
{
    if (Drag().dialog == this)
        Drag() = {};
    const CBaseColor added{colour, position};
    // With fewer than two, the colour is appended without sorting.
    if (m_BaseColors.size() < 2) {
        m_BaseColors.push_back(added);
        return;
    }
    // Inserted before the first larger position, so it goes after any equal ones and the list
    // stays sorted.
    const auto after = std::find_if(m_BaseColors.begin(), m_BaseColors.end(),
                                    [position](const CBaseColor& base) { return base.position > position; });
    m_BaseColors.insert(after, added);
}

void CUID_ColorsDlg::OnEqualDistance()
{
    const std::size_t count = m_BaseColors.size();
    if (!m_bEditable || count < 2)
        return;
    // Five colours give spacing 25: 0, 25, 50, 75, 100; four give 0, 33, 67, 100.
    const double spacing = 100.0 / static_cast<double>(count - 1);
    for (std::size_t i = 0; i < count; ++i)
        m_BaseColors[i].position = static_cast<int>(static_cast<double>(i) * spacing + 0.5);
    Refresh();
}

void CUID_ColorsDlg::DragTo(int index, int x)
{
    // PositionAt clamps the mouse to 0 to 100.
    m_BaseColors[static_cast<std::size_t>(index)].position = PositionAt(x);
    // An exchange sort that carries the dragged colour's index along, so that the drag keeps its own
    // base colour even where another has the same colour.
    const std::size_t count = m_BaseColors.size();
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (m_BaseColors[i].position <= m_BaseColors[j].position)
                continue;
            std::swap(m_BaseColors[i], m_BaseColors[j]);
            if (index == static_cast<int>(i))
                index = static_cast<int>(j);
            else if (index == static_cast<int>(j))
                index = static_cast<int>(i);
        }
    }
    // The next mouse move continues with the same base colour at its new index.
    Drag() = {this, index};
    Refresh();
}

void CUID_ColorsDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    m_ptMouse = point;
    const bool leftDown = (nFlags & MK_LBUTTON) != 0;
    // A running drag continues wherever the mouse goes while the left button is down.
    if (const int dragged = DraggedIndex(); leftDown && dragged >= 0) {
        DragTo(dragged, point.x);
        return;
    }
    if (leftDown && m_bEditable) {
        const int index = MarkerAt(point);
        // The ends of the bar stay where they are.
        if (index > 0 && index + 1 < static_cast<int>(m_BaseColors.size())) {
            DragTo(index, point.x);
            return;
        }
    }
    // Any other move, including one after the button is released, ends the drag.
    Drag() = {};
    CDialog::OnMouseMove(nFlags, point);
}

void CUID_ColorsDlg::OnOK()
{
    // A modal run ends normally; a modeless one goes through CloseModeless.
    if (!m_bModeless) {
        CDialog::OnOK();
        return;
    }
    CloseModeless();
}

void CUID_ColorsDlg::OnCancel()
{
    // As in OnOK: only the modeless run goes through CloseModeless.
    if (!m_bModeless) {
        CDialog::OnCancel();
        return;
    }
    CloseModeless();
}

void CUID_ColorsDlg::CloseModeless()
{
    // The owner hears of the end while the window still exists.
    if (m_pOwner && m_pOwner->GetSafeHwnd())
        m_pOwner->SendMessage(WM_COLORS_CLOSED, 0, 0);
    DestroyWindow();
}

void CUID_ColorsDlg::OnDestroy()
{
    // Covers windows destroyed without CloseModeless, such as when the owner goes.
    if (Drag().dialog == this)
        Drag() = {};
    CDialog::OnDestroy();
}

void CUID_ColorsDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    // This comes after the base call, the last use of the object; modal dialogs belong to their
    // caller.
    if (m_bModeless)
        delete this;
}

} // namespace trivista
