/*
 * Runs a tool panel docked along one side of the 3D view: three picture pads steer the camera,
 * four buttons and an icon list keep saved camera views, and a close button hides the panel. Each
 * pad works out which zone of its picture the mouse is over, swaps pictures for hover and press,
 * and sends zone codes to the panel's OnPadCommand, which drives the bound draw interface and then
 * has the host redraw. Saved views live as NavigatorView records in m_Views, and each list item's
 * data points at its record, so items and records are always deleted together. Bind must come
 * first: without a draw interface, pad commands and the add, update and restore steps do nothing.
 * Dragging the panel with the mouse docks it to the side of the view nearest the cursor.
 */
#include "trivista/control/CUIW_NavigatorWnd.h"

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/IGraphHost.h"
#include "trivista/WindowUtils.h"
#include "trivista/control/CUIW_ViewWnd.h"
#include "trivista/control/ControlPictures.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/DragDetect.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SysColors.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace trivista {

namespace {

// Pad zones in pad pixels: the centre square and the bands around it.
constexpr int kZoneLow = 14;
constexpr int kZoneHigh = 34;
// Side of the square add, remove, update, clear and close buttons.
constexpr int kButtonSize = 15;
// Distance between saved-view icons along the list: item n sits at 2 + 66·n, so item 2 sits at
// 134.
constexpr int kItemPitch = 66;
constexpr int kIconSpacing = 72;
// COLORREF values of the view list's background and text, with red in the low byte.
constexpr COLORREF kListBackground = 0x969696;
constexpr COLORREF kListText = 0xFFFF80;
// Picture indexes of a pad's set.
constexpr int kNormal = 0;
// Hover pictures run left, top, right, bottom from kHoverLeft, which is how OnMouseMove and
// ShowHover reach them by offset.
constexpr int kHoverLeft = 1;
constexpr int kHoverCentre = 5;
constexpr int kHoverBottomLeft = 6;
constexpr int kHoverBottomRight = 7;
// Pressed pictures follow the same order from kPressedLeft. The preset pad has no pictures at 8 to
// 12, so pressing it never changes what it shows.
constexpr int kPressedLeft = 8;
constexpr int kPressedCentre = 12;

// Both ends are inclusive, so (14, 34) counts as centre. Callers test the centre first, then the
// left and right bands, so corner pixels belong to the left or right band.
bool InCentre(CPoint point)
{
    return point.x >= kZoneLow && point.x <= kZoneHigh && point.y >= kZoneLow && point.y <= kZoneHigh;
}

// Every pixel of the picture's top-left colour takes the button face, so the pads sit on the panel.
void ReplaceBackground(HBITMAP picture)
{
    // Nothing changes when the picture has no pixel data.
    const std::shared_ptr<vell::BitmapData> data = vell::BitmapOf(picture);
    if (!data || data->pixels.IsEmpty())
        return;
    vell::PixelBuffer& pixels = data->pixels;
    // The top-left pixel sets the colour, so any other pixel of that same colour inside the
    // picture is replaced as well.
    const vell::Pixel background = pixels.At(0, 0);
    const vell::Pixel face = vell::ColorToPixel(GetSysColor(COLOR_BTNFACE));
    std::replace(pixels.Pixels().begin(), pixels.Pixels().end(), background, face);
}

} // namespace

// ---- pads -----------------------------------------------------------------------------------

CImageStatic::CImageStatic() = default;

// The window goes first, as Show may have handed it one of these pictures. std::exchange nulls
// each handle once it has been deleted.
CImageStatic::~CImageStatic()
{
    if (GetSafeHwnd())
        DestroyWindow();
    for (HBITMAP& picture : m_pictures)
        if (picture)
            ::DeleteObject(std::exchange(picture, nullptr));
}

// Thirteen picture IDs, indexed like the picture constants above, with 0 meaning no picture. Kind
// bits are tested preset first, then move, then rotate; a kind with none of these bits gets no
// pictures.
CImageStatic::PictureIds CImageStatic::PicturesOf(DWORD kind)
{
    if (kind & kPresetPad)
        return {254, 260, 255, 257, 256, 261, 259, 258, 0, 0, 0, 0, 0};
    if (kind & kMovePad)
        return {243, 244, 245, 246, 247, 248, 0, 0, 250, 251, 252, 249, 253};
    if (kind & kRotatePad)
        return {297, 295, 287, 296, 288, 289, 0, 0, 292, 294, 293, 290, 291};
    return {};
}

BOOL CImageStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* owner, UINT id, DWORD kind)
{
    // The preset pad's zones all answer the left button.
    m_kind = kind == kPresetPad ? kPresetPad | 0x1F : kind;
    // A null owner (any parent that is not a navigator panel) means the pad still shows pictures
    // but sends no commands.
    m_pOwner = dynamic_cast<CUIW_NavigatorWnd*>(owner);
    if (!CStatic::Create(text, style | SS_BITMAP | SS_NOTIFY, rect, owner, id))
        return FALSE;
    LoadPictures();
    Show(kNormal);
    return TRUE;
}

void CImageStatic::LoadPictures()
{
    // Handles from an earlier load are freed before being replaced, so LoadPictures can run again.
    m_ids = PicturesOf(m_kind);
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_pictures[i])
            ::DeleteObject(m_pictures[i]);
        m_pictures[i] = m_ids[i] ? trivista::LoadControlPicture(m_ids[i]) : nullptr;
        if (m_pictures[i])
            ReplaceBackground(m_pictures[i]);
    }
}

void CImageStatic::Show(int index)
{
    const auto at = static_cast<std::size_t>(index);
    // An index with no picture leaves the current one in place rather than blanking the pad.
    if (at >= m_pictures.size() || !m_pictures[at])
        return;
    // m_shown keeps the resource ID of the picture now displayed.
    m_shown = m_ids[at];
    SetBitmap(m_pictures[at]);
}

bool CImageStatic::Enabled(DWORD zoneBit, bool rightButton) const
{
    // Right-button permissions are the same zone bits shifted up by kRightButtonShift.
    return (m_kind & (rightButton ? zoneBit << kRightButtonShift : zoneBit)) != 0;
}

void CImageStatic::StopTimer(UINT_PTR id)
{
    // Any ID other than kHoverTimer is taken as the repeat timer. A stored -1 means the timer is
    // not running, so stopping twice is harmless.
    UINT_PTR& timer = id == kHoverTimer ? m_hoverTimer : m_repeatTimer;
    if (timer == static_cast<UINT_PTR>(-1))
        return;
    KillTimer(id);
    timer = static_cast<UINT_PTR>(-1);
}

void CImageStatic::OnMouseMove(UINT nFlags, CPoint point)
{
    // While a button is held, the pressed picture must stay, so hover handling is skipped.
    if (nFlags & (MK_LBUTTON | MK_RBUTTON))
        return;
    StopTimer(kHoverTimer);
    // A zone lights on hover if either button may use it.
    const auto lit = [this](DWORD zone) { return Enabled(zone, false) || Enabled(zone, true); };
    const bool preset = (m_kind & kPresetPad) != 0;
    int picture = kNormal;
    // Example: on the preset pad, point (5, 40) falls in the left band below kZoneHigh and shows
    // kHoverBottomLeft; on the move pad the same point shows kHoverLeft.
    if (InCentre(point) && lit(kCentreZone))
        picture = kHoverCentre;
    else if (point.x < kZoneLow && lit(kLeftZone))
        picture = preset && point.y > kZoneHigh ? kHoverBottomLeft : kHoverLeft;
    else if (point.x > kZoneHigh && lit(kRightZone))
        picture = preset && point.y > kZoneHigh ? kHoverBottomRight : kHoverLeft + 2;
    else if (point.y < kZoneLow && lit(kTopZone))
        picture = kHoverLeft + 1;
    else if (point.y > kZoneHigh && lit(kBottomZone))
        picture = kHoverLeft + 3;
    Show(picture);
    // The hover timer is needed only while a hover picture shows; OnTimer uses it to notice that
    // the cursor has left.
    if (picture != kNormal)
        m_hoverTimer = SetTimer(kHoverTimer, kHoverMs);
}

void CImageStatic::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Move and rotate pads repeat while held. The preset pad sends one command on the left press,
    // without a pressed picture and without checking zone bits.
    if (!(m_kind & kPresetPad)) {
        Press(nFlags, point, false);
        return;
    }
    int code = kStateNone;
    if (InCentre(point))
        code = kStateCentre;
    else if (point.x < kZoneLow)
        code = point.y > kZoneHigh ? kStateBottomLeft : kStateLeft;
    else if (point.x > kZoneHigh)
        code = point.y > kZoneHigh ? kStateBottomRight : kStateRight;
    else if (point.y < kZoneLow)
        code = kStateTop;
    else if (point.y > kZoneHigh)
        code = kStateBottom;
    if (code != kStateNone && m_pOwner)
        m_pOwner->OnPadCommand(static_cast<UINT>(GetDlgCtrlID()), code);
}

void CImageStatic::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The preset pad ignores the right button.
    if (!(m_kind & kPresetPad))
        Press(nFlags, point, true);
}

// The state code is the button's base code plus the zone's code, so each zone yields one code per
// button. No command is sent here: the first arrives when the repeat timer fires, then one per
// kRepeatMs.
void CImageStatic::Press(UINT, CPoint point, bool rightButton)
{
    StopTimer(kRepeatTimer);
    const int offset = rightButton ? kStateRightButtonLeft : kStateLeft;
    int picture = -1;
    if (InCentre(point) && Enabled(kCentreZone, rightButton)) {
        m_state = rightButton ? kStateRightButtonCentre : kStateCentre;
        picture = kPressedCentre;
    } else if (point.x < kZoneLow && Enabled(kLeftZone, rightButton)) {
        m_state = offset + kStateLeft;
        picture = kPressedLeft;
    } else if (point.x > kZoneHigh && Enabled(kRightZone, rightButton)) {
        m_state = offset + kStateRight;
        picture = kPressedLeft + 2;
    } else if (point.y < kZoneLow && Enabled(kTopZone, rightButton)) {
        m_state = offset + kStateTop;
        picture = kPressedLeft + 1;
    } else if (point.y > kZoneHigh && Enabled(kBottomZone, rightButton)) {
        m_state = offset + kStateBottom;
        picture = kPressedLeft + 3;
    } else {
        m_state = kStateNone;
        return;
    }
    Show(picture);
    m_repeatTimer = SetTimer(kRepeatTimer, kRepeatMs);
}

void CImageStatic::OnLButtonUp(UINT, CPoint)
{
    Release();
}

void CImageStatic::OnRButtonUp(UINT, CPoint)
{
    Release();
}

void CImageStatic::Release()
{
    // The hover picture of the zone just pressed is shown, since the cursor is still over it.
    StopTimer(kRepeatTimer);
    ShowHover(m_state);
    m_state = kStateNone;
}

void CImageStatic::ShowHover(int state)
{
    switch (state) {
    case kStateBottomLeft:
        Show(kHoverBottomLeft);
        return;
    case kStateBottomRight:
        Show(kHoverBottomRight);
        return;
    case kStateNone:
        Show(kNormal);
        return;
    default:
        // Left, top, right, bottom and centre, for either button.
        Show(kHoverLeft + (state >= kStateRightButtonLeft ? state - kStateRightButtonLeft : state));
        return;
    }
}

void CImageStatic::OnTimer(UINT_PTR nIDEvent)
{
    CPoint cursor;
    GetCursorPos(&cursor);
    CRect pad;
    GetWindowRect(&pad);
    // Both timers poll the cursor. Leaving the pad stops both and restores the normal picture, so
    // a held button dragged off the pad stops repeating.
    if (!pad.PtInRect(cursor)) {
        StopTimer(kHoverTimer);
        StopTimer(kRepeatTimer);
        Show(kNormal);
        return;
    }
    // Only the repeat timer sends commands; the hover timer merely polls.
    if (nIDEvent == kRepeatTimer && m_pOwner)
        m_pOwner->OnPadCommand(static_cast<UINT>(GetDlgCtrlID()), m_state);
}

BOOL CImageStatic::OnEraseBkgnd(CDC*)
{
    // Returning TRUE marks the background as erased without painting it, leaving the area to the
    // bitmap.
    return TRUE;
}

void CImageStatic::OnDestroy()
{
    // Timers are stopped while the window still exists, as KillTimer needs it.
    StopTimer(kHoverTimer);
    StopTimer(kRepeatTimer);
    CStatic::OnDestroy();
}

// ---- the panel --------------------------------------------------------------------------------

CUIW_NavigatorWnd::CUIW_NavigatorWnd() = default;

CUIW_NavigatorWnd::~CUIW_NavigatorWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

void CUIW_NavigatorWnd::Bind(CUIW_3DViewWnd* view, IVellDraw3D* draw3D)
{
    m_pView = view;
    m_pDraw3D = draw3D;
}

IGraphHost* CUIW_NavigatorWnd::Host() const
{
    return m_pView ? m_pView->Host() : nullptr;
}

void CUIW_NavigatorWnd::MarkAndRedraw()
{
    if (IGraphHost* host = Host()) {
        host->SetRedrawNeeded();
        host->Redraw(TRUE);
    }
}

// Any ID other than the rotate or preset pad gives the move pad.
CImageStatic& CUIW_NavigatorWnd::Pad(UINT id)
{
    return id == IDC_ROTATE_PAD ? m_RotatePad : id == IDC_PRESET_PAD ? m_PresetPad : m_MovePad;
}

int CUIW_NavigatorWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Clipping keeps the panel's background fill from painting over its children.
    ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    // Children are created at placeholder rectangles; Layout puts them in place.
    const CRect pad(0, 0, kPadSize, kPadSize);
    m_MovePad.Create("", kChild, pad, this, IDC_MOVE_PAD, kMovePadKind);
    m_RotatePad.Create("", kChild, pad, this, IDC_ROTATE_PAD, kRotatePadKind);
    m_PresetPad.Create("", kChild, pad, this, IDC_PRESET_PAD, kPresetPadKind);
    const CRect button(0, 0, kButtonSize, kButtonSize);
    m_AddButton.Create("+", kChild | BS_PUSHBUTTON, button, this, IDC_ADD_VIEW);
    m_RemoveButton.Create("-", kChild | BS_PUSHBUTTON, button, this, IDC_REMOVE_VIEW);
    m_UpdateButton.Create("\xC3\xB7", kChild | BS_PUSHBUTTON, button, this, IDC_UPDATE_VIEW);
    m_ClearButton.Create("=", kChild | BS_PUSHBUTTON, button, this, IDC_CLEAR_VIEWS);
    m_ViewList.Create(kChild | WS_BORDER | LVS_ICON | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(0, 0, 90, 90), this,
                      IDC_VIEWS);
    m_ViewList.SetBkColor(kListBackground);
    m_ViewList.SetTextColor(kListText);
    m_ViewList.SetTextBkColor(GetSysColor(COLOR_MENU));
    m_ViewList.SetIconSpacing(kIconSpacing, kIconSpacing);
    // One image list, growing by 20, serves both icon sizes of the view list.
    m_Images.Create(kSnapshotSize, kSnapshotSize, ILC_COLOR24 | ILC_MASK, 20, 20);
    m_ViewList.SetImageList(&m_Images, LVSIL_NORMAL);
    m_ViewList.SetImageList(&m_Images, LVSIL_SMALL);
    // The close button stays at this spot; Layout never moves it.
    m_CloseButton.Create("X", kChild | BS_PUSHBUTTON, CRect(1, 1, 1 + kButtonSize, 1 + kButtonSize), this, IDC_CLOSE);
    return 0;
}

void CUIW_NavigatorWnd::OnDestroy()
{
    // Records go first. The image list is detached from the list control before it is emptied and
    // deleted, so the control does not keep a deleted list.
    m_Views.clear();
    if (m_ViewList.GetSafeHwnd()) {
        m_ViewList.SetImageList(nullptr, LVSIL_NORMAL);
        m_ViewList.SetImageList(nullptr, LVSIL_SMALL);
    }
    m_Images.Remove(-1);
    m_Images.DeleteImageList();
    CWnd::OnDestroy();
}

BOOL CUIW_NavigatorWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // This is the same face colour ReplaceBackground gives the pads' backgrounds, so they blend
    // into the panel.
    pDC->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// Right-clicks on the panel bring no menu and are not passed on.
void CUIW_NavigatorWnd::OnContextMenu(CWnd*, CPoint) {}

void CUIW_NavigatorWnd::RepaintAll()
{
    Invalidate(TRUE);
    // Only direct children are invalidated along with the panel.
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        child->Invalidate(TRUE);
}

BOOL CUIW_NavigatorWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only button clicks are handled here; other notifications go to the base class.
    if (HIWORD(static_cast<DWORD>(wParam)) != BN_CLICKED)
        return CWnd::OnCommand(wParam, lParam);
    switch (LOWORD(static_cast<DWORD>(wParam))) {
    case IDC_ADD_VIEW:
        AddView();
        return TRUE;
    case IDC_REMOVE_VIEW:
        RemoveView();
        return TRUE;
    case IDC_UPDATE_VIEW:
        UpdateView();
        return TRUE;
    case IDC_CLEAR_VIEWS:
        ClearViews();
        return TRUE;
    case IDC_CLOSE:
        // Close only hides the panel; its windows and saved views stay.
        ShowWindow(SW_HIDE);
        return TRUE;
    default:
        return CWnd::OnCommand(wParam, lParam);
    }
}

BOOL CUIW_NavigatorWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_VIEWS && header->code == NM_DBLCLK) {
        // The view restored is the selected one; with no selection, RestoreView gets -1 and does
        // nothing.
        RestoreView(SelectedItem());
        *pResult = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

// ---- camera commands ------------------------------------------------------------------------

void CUIW_NavigatorWnd::OnPadCommand(UINT padId, int code)
{
    if (!m_pDraw3D)
        return;
    // Steps come from m_steps by fixed index: 0 for x moves, 1 for turns, 2 for y moves, 4 for z
    // moves.
    const double moveX = m_steps[0];
    const double turn = m_steps[1];
    const double moveY = m_steps[2];
    const double moveZ = m_steps[4];
    // Move pad: codes 0/7 move along -x, 2/9 along +x, 1/8 along +z, 3/10 along -z, 4 along -y and
    // 11 along +y.
    if (padId == IDC_MOVE_PAD) {
        switch (code) {
        case 0:
        case 7:
            m_pDraw3D->Move(-moveX, 0.0, 0.0);
            break;
        case 2:
        case 9:
            m_pDraw3D->Move(moveX, 0.0, 0.0);
            break;
        case 1:
        case 8:
            m_pDraw3D->Move(0.0, 0.0, moveZ);
            break;
        case 3:
        case 10:
            m_pDraw3D->Move(0.0, 0.0, -moveZ);
            break;
        case 4:
            m_pDraw3D->Move(0.0, -moveY, 0.0);
            break;
        case 11:
            m_pDraw3D->Move(0.0, moveY, 0.0);
            break;
        default:
            return;
        }
    } else if (padId == IDC_ROTATE_PAD) {
        switch (code) {
        case 0:
            m_pDraw3D->RotateWorld(-turn, 0.0);
            break;
        case 2:
            m_pDraw3D->RotateWorld(turn, 0.0);
            break;
        case 1:
            m_pDraw3D->RotateWorld(0.0, -turn);
            break;
        case 3:
            m_pDraw3D->RotateWorld(0.0, turn);
            break;
        default:
            return;
        }
    } else if (padId == IDC_PRESET_PAD) {
        // Preset codes 0 to 6 select a viewpoint; anything else, or an unknown pad, returns before
        // the redraw.
        if (code < 0 || code > 6)
            return;
        PresetView(code);
    } else {
        return;
    }
    MarkAndRedraw();
}

void CUIW_NavigatorWnd::PresetView(int code)
{
    IGraphHost* host = Host();
    if (!host)
        return;
    tagVertex min{};
    tagVertex max{};
    host->GetDataRange(&min, &max);
    // Home resets the camera before the new position and centre are set.
    m_pDraw3D->Home();
    // d is the data box's extent and c its centre; the camera lands on an axis through c, two
    // extents beyond a face. Example: a box from 0 to 10 on each axis gives c = (5,5,5); code 0
    // puts the camera at (5,-20,5), code 4 at the diagonal (20,20,20).
    const tagVertex d{max.x - min.x, max.y - min.y, max.z - min.z, 0};
    const tagVertex c{min.x + 0.5 * d.x, min.y + 0.5 * d.y, min.z + 0.5 * d.z, 0};
    tagVertex camera = c;
    switch (code) {
    case 0:
        camera.y = min.y - 2 * d.y;
        break;
    case 1:
        camera.z = max.z + 2 * d.z;
        break;
    case 2:
        camera.x = min.x - 2 * d.x;
        break;
    case 3:
        camera.z = min.z - 2 * d.z;
        break;
    case 4:
        camera = {max.x + d.x, max.y + d.y, max.z + d.z, 0};
        break;
    case 5:
        camera.x = max.x + 2 * d.x;
        break;
    case 6:
        camera.y = max.y + 2 * d.y;
        break;
    default:
        return;
    }
    m_pDraw3D->SetCamPos(camera);
    m_pDraw3D->SetCamCoi(c);
}

// ---- saved views ------------------------------------------------------------------------------

void CUIW_NavigatorWnd::CaptureView(NavigatorView& view) const
{
    // m_pDraw3D must be set; callers check it before calling.
    m_pDraw3D->GetCamPos(&view.position);
    m_pDraw3D->GetCamCoi(&view.centre);
    m_pDraw3D->GetVisibleRange(&view.visibleMin, &view.visibleMax);
    m_pDraw3D->GetGraphAngles(&view.angles[0], &view.angles[1], &view.angles[2]);
    m_pDraw3D->GetArray(view.matrix);
    m_pDraw3D->GetCamRoll(&view.roll);
    IGraphHost* host = Host();
    CGD_GraphObjectList* sets = host ? host->GetGraphObjectList() : nullptr;
    // The active set is recorded so RestoreView can reactivate it; it is null without a host or
    // set list.
    view.set = sets ? sets->GetActive() : nullptr;
}

HBITMAP CUIW_NavigatorWnd::SnapshotView() const
{
    IGraphHost* host = Host();
    if (!host)
        return nullptr;
    // The snapshot is taken from whichever view, 3D or 2D, the host shows now.
    CWnd* source = CWnd::FromHandle(host->Is3DView() ? host->Get3DViewHwnd() : host->Get2DViewHwnd());
    if (!source || !source->GetSafeHwnd())
        return nullptr;
    // What the view shows beside the panel.
    CRect shown;
    source->GetClientRect(&shown);
    // The panel's thickness is cut from its side so the picture shows only the view beside it.
    switch (m_nSide) {
    case kTop:
        shown.top += kThickness;
        break;
    case kLeft:
        shown.left += kThickness;
        break;
    case kBottom:
        shown.bottom -= kThickness;
        break;
    case kRight:
        shown.right -= kThickness;
        break;
    default:
        break;
    }
    if (shown.Width() <= 0 || shown.Height() <= 0)
        return nullptr;
    CClientDC screen(source);
    CDC large;
    CDC small;
    large.CreateCompatibleDC(&screen);
    small.CreateCompatibleDC(&screen);
    CBitmap largeBitmap;
    CBitmap smallBitmap;
    // The view is stretched to 200×200 first, then shrunk to the icon size. COLORONCOLOR drops
    // pixels rather than blending them.
    largeBitmap.CreateCompatibleBitmap(&screen, 200, 200);
    smallBitmap.CreateCompatibleBitmap(&screen, kSnapshotSize, kSnapshotSize);
    CBitmap* oldLarge = large.SelectObject(&largeBitmap);
    CBitmap* oldSmall = small.SelectObject(&smallBitmap);
    large.StretchBlt(0, 0, 200, 200, &screen, shown.left, shown.top, shown.Width(), shown.Height(), SRCCOPY);
    small.SetStretchBltMode(COLORONCOLOR);
    small.StretchBlt(0, 0, kSnapshotSize, kSnapshotSize, &large, 0, 0, 200, 200, SRCCOPY);
    // The old bitmaps are selected back before the small one is detached; the caller owns the
    // returned handle.
    large.SelectObject(oldLarge);
    small.SelectObject(oldSmall);
    return static_cast<HBITMAP>(smallBitmap.Detach());
}

void CUIW_NavigatorWnd::AddView()
{
    if (!m_pDraw3D || !m_ViewList.GetSafeHwnd())
        return;
    int image = -1;
    // The CBitmap takes the snapshot and frees it at the end of the block. Without a snapshot the
    // item gets image -1, meaning no picture.
    if (HBITMAP snapshot = SnapshotView()) {
        CBitmap picture;
        picture.Attach(snapshot);
        image = m_Images.Add(&picture, GetSysColor(COLOR_WINDOW));
    }
    // The record is added before the item so its address can go into the item data; if the insert
    // fails, the record is dropped again.
    NavigatorView& view = m_Views.emplace_back();
    CaptureView(view);
    const int item = m_ViewList.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_ViewList.GetItemCount(), "", 0, 0,
                                           image, reinterpret_cast<LPARAM>(&view));
    if (item < 0) {
        m_Views.pop_back();
        return;
    }
    ArrangeItems();
}

int CUIW_NavigatorWnd::SelectedItem() const
{
    // In this single-selection list, this is the selected item, or -1.
    return m_ViewList.GetSafeHwnd() ? m_ViewList.GetNextItem(-1, LVNI_SELECTED) : -1;
}

NavigatorView* CUIW_NavigatorWnd::RecordOf(int item) const
{
    return reinterpret_cast<NavigatorView*>(m_ViewList.GetItemData(item));
}

void CUIW_NavigatorWnd::DeleteItemAndRecord(int item)
{
    // The record pointer is read before the item goes, then its element is found by address in
    // m_Views.
    const NavigatorView* record = RecordOf(item);
    m_ViewList.DeleteItem(item);
    m_Views.remove_if([record](const NavigatorView& view) { return &view == record; });
}

void CUIW_NavigatorWnd::RemoveView()
{
    const int item = SelectedItem();
    if (item < 0)
        return;
    // Its picture stays in the image list: other items keep their image numbers.
    DeleteItemAndRecord(item);
    ArrangeItems();
}

void CUIW_NavigatorWnd::UpdateView()
{
    const int item = SelectedItem();
    if (item < 0 || !m_pDraw3D)
        return;
    // The item's current image index is read first so its picture can be replaced in place.
    LVITEM row{};
    row.mask = LVIF_IMAGE;
    row.iItem = item;
    m_ViewList.GetItem(&row);
    if (HBITMAP snapshot = SnapshotView()) {
        CBitmap picture;
        picture.Attach(snapshot);
        // An item without a valid image, such as one added without a snapshot, gets a new image
        // appended, and its new index is written back below.
        if (row.iImage >= 0 && row.iImage < m_Images.GetImageCount())
            m_Images.Replace(row.iImage, &picture, nullptr);
        else
            row.iImage = m_Images.Add(&picture, GetSysColor(COLOR_WINDOW));
    }
    // The camera data is captured again even when no new snapshot could be made.
    if (NavigatorView* record = RecordOf(item))
        CaptureView(*record);
    m_ViewList.SetItem(item, 0, LVIF_IMAGE, nullptr, row.iImage, 0, 0, 0);
}

void CUIW_NavigatorWnd::RestoreView(int item)
{
    if (!m_pDraw3D || item < 0 || item >= m_ViewList.GetItemCount())
        return;
    const NavigatorView* record = RecordOf(item);
    if (!record)
        return;
    // Home first, then position, centre, visible range, matrix and roll, in that order.
    m_pDraw3D->Home();
    m_pDraw3D->SetCamPos(record->position);
    m_pDraw3D->SetCamCoi(record->centre);
    IGraphHost* host = Host();
    if (host)
        host->SetVisibleRange(record->visibleMin, record->visibleMax);
    float matrix[16];
    std::copy(std::begin(record->matrix), std::end(record->matrix), matrix);
    m_pDraw3D->SetArray(matrix);
    m_pDraw3D->SetCamRoll(record->roll);
    // The set saved with the view becomes active again, if one was recorded.
    if (record->set && host)
        if (CGD_GraphObjectList* sets = host->GetGraphObjectList())
            sets->SetActiveSet(record->set);
    MarkAndRedraw();
}

void CUIW_NavigatorWnd::ClearViews()
{
    // Item images stay in the image list.
    if (m_ViewList.GetSafeHwnd())
        m_ViewList.DeleteAllItems();
    m_Views.clear();
}

void CUIW_NavigatorWnd::RemoveViewsOfSet(CGD_GraphObject* set)
{
    if (!set)
        return;
    // Walking backward keeps the indexes still to be visited valid as items are deleted. Removing
    // a set's views keeps RestoreView from reactivating a set that is gone.
    for (int item = m_ViewList.GetItemCount() - 1; item >= 0; --item) {
        const NavigatorView* record = RecordOf(item);
        if (record && record->set == set)
            DeleteItemAndRecord(item);
    }
    ArrangeItems();
}

void CUIW_NavigatorWnd::ArrangeItems()
{
    if (!m_ViewList.GetSafeHwnd())
        return;
    // Top and bottom panels lay the icons out in a row, with the horizontal scroll bar; left and
    // right panels lay them out in a column, with the vertical one.
    const bool across = m_nSide == kTop || m_nSide == kBottom;
    for (int item = 0; item < m_ViewList.GetItemCount(); ++item) {
        const int along = 2 + kItemPitch * item;
        m_ViewList.SetItemPosition(item, across ? CPoint(along, 0) : CPoint(0, along));
    }
    m_ViewList.ShowScrollBar(SB_HORZ, across);
    m_ViewList.ShowScrollBar(SB_VERT, !across);
}

// ---- layout and dragging -----------------------------------------------------------------------

CRect CUIW_NavigatorWnd::PanelOn(int side, int width, int height, int thickness)
{
    // A strip of the given thickness along one side of the view; an unknown side counts as left.
    // Example: bottom, 400×300, thickness 100 gives (0, 200, 400, 300).
    switch (side) {
    case kTop:
        return CRect(0, 0, width, thickness);
    case kBottom:
        return CRect(0, height - thickness, width, height);
    case kRight:
        return CRect(width - thickness, 0, width, height);
    case kLeft:
    default:
        return CRect(0, 0, thickness, height);
    }
}

void CUIW_NavigatorWnd::Layout()
{
    // Needs both the panel and the view windows; otherwise nothing is moved.
    if (!GetSafeHwnd() || !m_pView || !m_pView->GetSafeHwnd())
        return;
    CRect view;
    m_pView->GetClientRect(&view);
    const int width = view.Width();
    const int height = view.Height();
    m_rcPanel = PanelOn(m_nSide, width, height, kThickness);
    MoveWindow(&m_rcPanel, TRUE);
    CButton* buttons[] = {&m_AddButton, &m_RemoveButton, &m_UpdateButton, &m_ClearButton};
    CImageStatic* pads[] = {&m_MovePad, &m_RotatePad, &m_PresetPad};
    // Pads sit at 4, 60 and 120 along the panel and are centred across it. Buttons form a line
    // across it at 175, and the list takes the length from 205 on, never below zero.
    constexpr int kPadPlaces[] = {4, 60, 120};
    constexpr int kButtonPlaces[] = {11, 29, 47, 65};
    const bool upright = m_nSide == kLeft || m_nSide == kRight;
    for (int i = 0; i < 3; ++i) {
        if (upright) {
            pads[i]->MoveWindow(4, kPadPlaces[i], kPadSize, kPadSize, TRUE);
            CenterWindowHorz(pads[i], TRUE);
        } else {
            pads[i]->MoveWindow(kPadPlaces[i], 4, kPadSize, kPadSize, TRUE);
            CenterWindowVert(pads[i], TRUE);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (upright)
            buttons[i]->MoveWindow(kButtonPlaces[i], 175, kButtonSize, kButtonSize, TRUE);
        else
            buttons[i]->MoveWindow(175, kButtonPlaces[i], kButtonSize, kButtonSize, TRUE);
    }
    if (upright)
        m_ViewList.MoveWindow(5, 205, 90, std::max(0, height - 205), TRUE);
    else
        m_ViewList.MoveWindow(200, 5, std::max(0, width - 205), 90, TRUE);
    ArrangeItems();
}

int CUIW_NavigatorWnd::NearestSide(CPoint point, int width, int height)
{
    // Distances to top, bottom, left and right; a tie goes to the earlier side. Example: point
    // (50, 120) in 400×300 gives 120, 180, 50, 350, so left.
    const int distances[] = {point.y, height - point.y, point.x, width - point.x};
    const int sides[] = {kTop, kBottom, kLeft, kRight};
    int nearest = 0;
    for (int i = 1; i < 4; ++i)
        if (distances[i] < distances[nearest])
            nearest = i;
    return sides[nearest];
}

void CUIW_NavigatorWnd::DrawOutline(const CRect& outline)
{
    CClientDC dc(m_pView);
    // A focus rectangle inverts what is beneath it, so drawing it twice restores the view.
    dc.DrawFocusRect(&outline);
}

void CUIW_NavigatorWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A click that does not become a drag is handled as a normal click.
    if (!::DragDetect(GetSafeHwnd(), point)) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    BeginDrag();
}

void CUIW_NavigatorWnd::BeginDrag()
{
    if (!m_pView || !m_pView->GetSafeHwnd())
        return;
    // Capture keeps mouse messages coming when the cursor leaves the panel. The drag side starts
    // at the current side, so dropping without a change keeps it.
    SetCapture();
    m_bDragging = TRUE;
    m_nDragSide = m_nSide;
    DrawOutline(m_rcPanel);
}

void CUIW_NavigatorWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    // The cursor goes from panel coordinates to view coordinates, where the sides are measured.
    ClientToScreen(&point);
    m_pView->ScreenToClient(&point);
    TrackDrag(point);
}

void CUIW_NavigatorWnd::TrackDrag(CPoint inView)
{
    if (!m_bDragging)
        return;
    CRect view;
    m_pView->GetClientRect(&view);
    const int side = NearestSide(inView, view.Width(), view.Height());
    // The outline's thickness is the current panel's smaller dimension. During the drag, m_rcPanel
    // holds the outline now drawn, so the next step can erase it.
    const CRect outline = PanelOn(side, view.Width(), view.Height(), std::min(m_rcPanel.Width(), m_rcPanel.Height()));
    // An unchanged outline is neither erased nor redrawn, which avoids flicker.
    if (outline == m_rcPanel)
        return;
    // Drawn twice, an outline takes itself away.
    DrawOutline(m_rcPanel);
    DrawOutline(outline);
    m_rcPanel = outline;
    m_nDragSide = side;
}

void CUIW_NavigatorWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    EndDrag();
}

void CUIW_NavigatorWnd::EndDrag()
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    // Capture is released only if this panel still holds it.
    if (GetCapture() == this)
        ReleaseCapture();
    const CRect outline = m_rcPanel;
    // The last outline is erased before Layout rebuilds m_rcPanel for the new side.
    DrawOutline(outline);
    m_nSide = m_nDragSide;
    Layout();
    // The view is told the outline's size, and the outline's area is repainted.
    m_pView->OnViewSize(outline.Width(), outline.Height());
    m_pView->InvalidateRect(&outline, TRUE);
}

} // namespace trivista
