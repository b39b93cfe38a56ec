/*
 * Fills the Active Display dialog's list with one row per display of the plot, in display order,
 * each with a small picture of where that display's X and Y axes lie. It preselects the plot's
 * active display, and OK makes the selected row the active one. The four pictures are drawn into
 * pixel buffers at start-up and added to an image list in which magenta pixels are transparent.
 * ImageOfAxes maps an axis placement to one of these pictures.
 */
#include "graph2d/CUID_ActiveDisplay.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/qt/ListCtrl.h"

namespace graph2d {

namespace {

constexpr int kIconSize = 16;
// The pixels left at this colour become transparent, because each bitmap is added to the image
// list with it as the mask colour.
constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// Images 0 to 3 (icons 264, 265, 267 and 266): a frame with its two axes drawn bold where the
// display has them.
vell::PixelBuffer DrawAxesIcon(bool xTop, bool yRight)
{
    vell::PixelBuffer pixels(kIconSize, kIconSize, vell::ColorToPixel(kMaskColour));
    const vell::Pixel frame = vell::ColorToPixel(RGB(192, 192, 192));
    const vell::Pixel axis = vell::ColorToPixel(RGB(0, 0, 128));
    const vell::Pixel curve = vell::ColorToPixel(RGB(0, 160, 0));
    for (int i = 1; i < kIconSize - 1; ++i) {
        pixels.At(i, 1) = pixels.At(i, kIconSize - 2) = frame;
        pixels.At(1, i) = pixels.At(kIconSize - 2, i) = frame;
    }
    // With the 16-pixel icon, the X axis is a two-pixel band on rows 1 and 2 when it is at the
    // top, and on rows 13 and 14 otherwise; the Y axis sits on columns 13 and 14 when it is on the
    // right, and on columns 1 and 2 otherwise.
    const int xRow = xTop ? 1 : kIconSize - 3;
    const int yColumn = yRight ? kIconSize - 3 : 1;
    for (int i = 1; i < kIconSize - 1; ++i) {
        pixels.At(i, xRow) = pixels.At(i, xRow + 1) = axis;
        pixels.At(yColumn, i) = pixels.At(yColumn + 1, i) = axis;
    }
    // A rising diagonal from (4, 12) to (11, 5), since y = 12 - (x - 4).
    for (int x = 4; x < kIconSize - 4; ++x)
        pixels.At(x, kIconSize - 4 - (x - 4)) = curve;
    return pixels;
}

} // namespace

CUID_ActiveDisplay::CUID_ActiveDisplay(CGD_2DGraph* plot, CWnd* parent) : CDialog(IDD, parent), m_pPlot(plot) {}

CListCtrl& CUID_ActiveDisplay::List() const
{
    return *static_cast<CListCtrl*>(GetDlgItem(IDC_DISPLAY_LIST));
}

int CUID_ActiveDisplay::ImageOfAxes(int xPosition, int yPosition)
{
    const bool left = yPosition == CGD_Axis::Left;
    const bool right = yPosition == CGD_Axis::Right;
    if (xPosition == CGD_Axis::Bottom && left)
        return 0;
    if (xPosition == CGD_Axis::Top && left)
        return 1;
    if (xPosition == CGD_Axis::Bottom && right)
        return 2;
    if (xPosition == CGD_Axis::Top && right)
        return 3;
    return -1;
}

BOOL CUID_ActiveDisplay::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_images.Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 4, 0);
    // The images are added in ImageOfAxes order: {false, false} is image 0 bottom-left, {true,
    // false} 1 top-left, {false, true} 2 bottom-right and {true, true} 3 top-right.
    for (const auto& [xTop, yRight] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        CBitmap bitmap;
        bitmap.Attach(vell::CreateBitmapFromPixels(DrawAxesIcon(xTop, yRight)));
        m_images.Add(&bitmap, kMaskColour);
    }
    CListCtrl& list = List();
    list.SetImageList(&m_images, LVSIL_SMALL);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
    const int active = m_pPlot->GetActiveDisplayIndex();
    // The image is not reset for each row, so a display that ImageOfAxes cannot place (-1) keeps
    // the previous row's picture, or picture 0 if it is the first row.
    int image = 0;
    for (int i = 0; i < m_pPlot->GetDisplayCount(); ++i) {
        const CGD_2DGraphDisplay* display = m_pPlot->GetDisplayAt(i);
        const int placed = ImageOfAxes(display->GetXAxis()->GetPosition(), display->GetYAxis()->GetPosition());
        if (placed >= 0)
            image = placed;
        CString text;
        // Rows are numbered by position from 0, so a row's index is the display index that OnOK
        // passes back.
        text.Format(i == active ? "Display %d (Active)" : "Display %d", i);
        list.InsertItem(i, text, image);
    }
    // When the active index is negative or out of range, no row is preselected.
    if (active >= 0 && active < m_pPlot->GetDisplayCount())
        list.SetItemState(active, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    return TRUE;
}

void CUID_ActiveDisplay::OnOK()
{
    // GetNextItem returns -1 when no row is selected, and the active display then stays as it was.
    const int chosen = List().GetNextItem(-1, LVNI_SELECTED);
    if (chosen >= 0)
        m_pPlot->SetActiveDisplay(chosen);
    CDialog::OnOK();
}

} // namespace graph2d
