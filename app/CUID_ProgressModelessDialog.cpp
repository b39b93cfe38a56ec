/*
 * Builds the progress window's dialog template and draws its two pictures and its animation strip
 * with Qt, then implements the progress sink on top of them. Pictures reach the window either
 * through LoadKeptBitmap, which keeps one loaded picture alive in m_bitmap, or straight from
 * ShowProgress's caller. ShowProgress and ShowProgressBitmap show the progress bar, while
 * ShowProgressAnimation hides the bar and plays the animation in its place. HideProgress closes
 * the animation and hides the window, and m_bVisible follows whichever of these calls ran last.
 */
#include "app/CUID_ProgressModelessDialog.h"

#include "app/Resources.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

using Dlg = CUID_ProgressModelessDialog;

// The animation (rows 21 to 35) and the progress bar (rows 22 to 34) take nearly the same place,
// which is why ShowProgressAnimation hides the bar before it shows the animation.
const vell::DialogResource kProgressTemplate(vell::ApplicationResources(), Dlg::IDD, {
    "", 186, 44, WS_POPUP | WS_BORDER | DS_SETFONT, "MS Sans Serif", 8, {
        {"STATIC", "", Dlg::IDC_PICTURE, SS_BITMAP | SS_CENTERIMAGE, 7, 7, 28, 30},
        {"STATIC", "Update...", Dlg::IDC_TEXT, SS_LEFT | SS_NOPREFIX, 44, 8, 135, 10},
        {"SysAnimate32", "", Dlg::IDC_ANIMATION, ACS_CENTER | ACS_TRANSPARENT, 44, 21, 135, 14, 0, true},
        {"msctls_progress32", "", Dlg::IDC_PROGRESS, WS_BORDER, 44, 22, 135, 12},
    }});

constexpr int kPictureSide = 32;
constexpr int kFrameSide = 16;
const QColor kInk(0x2B, 0x57, 0x9A);
const QColor kAccent(0xE8, 0x8A, 0x1A);

// Renders one image on an opaque light grey background with antialiasing. The painter is ended
// before the pixels are taken, so all of the drawing has reached the image.
template <class Paint>
vell::PixelBuffer Draw(int width, int height, Paint paint)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    painter.end();
    return PixelsOfImage(image);
}

// Getting ready: a clock face.
vell::PixelBuffer DrawStartPicture()
{
    return Draw(kPictureSide, kPictureSide, [](QPainter& painter) {
        painter.setPen(QPen(kInk, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(3, 3, 26, 26));
        painter.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16, 16), QPointF(16, 8));
        painter.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16, 16), QPointF(22, 19));
    });
}

// Working: a signal trace over a small bar chart.
vell::PixelBuffer DrawDefaultPicture()
{
    return Draw(kPictureSide, kPictureSide, [](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        // Four bars 5 px wide at x = 4, 10, 16 and 22, each standing on row 29; the tallest, 24
        // high, reaches up to row 5.
        const int heights[] = {10, 18, 14, 24};
        for (int i = 0; i < 4; ++i)
            painter.drawRect(QRectF(4 + 6 * i, 29 - heights[i], 5, heights[i]));
        QPainterPath trace;
        trace.moveTo(2, 14);
        // The sine has a period of 14 px, so x from 2 to 30 spans two periods, and y swings
        // between 6 and 18 around 12.
        for (int x = 2; x <= 30; ++x)
            trace.lineTo(x, 12 - 6 * std::sin((x - 2) * std::numbers::pi / 7));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(kAccent, 2));
        painter.drawPath(trace);
    });
}

// Eight frames of a dot running round a ring.
vell::PixelBuffer DrawAnimationStrip()
{
    // With 7 as the last frame, the strip holds 8 frames of 16 by 16, which makes it 128 px wide.
    const int frames = Dlg::kProgressAnimationLastFrame + 1;
    return Draw(kFrameSide * frames, kFrameSide, [frames](QPainter& painter) {
        for (int frame = 0; frame < frames; ++frame) {
            const QPointF centre(kFrameSide * frame + kFrameSide / 2.0, kFrameSide / 2.0);
            painter.setPen(QPen(kInk, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, 5.5, 5.5);
            // Frame k puts the dot k/8 of a turn from the top: frame 0 sits above the centre and
            // frame 2 to its right, so the dot runs clockwise.
            const double angle = 2 * std::numbers::pi * frame / frames;
            painter.setPen(Qt::NoPen);
            painter.setBrush(kAccent);
            painter.drawEllipse(centre + QPointF(5.5 * std::sin(angle), -5.5 * std::cos(angle)), 2.5, 2.5);
        }
    });
}

// Each id is tied to the function that draws its image.
const vell::BitmapResource kStartPicture(vell::ApplicationResources(), Dlg::IDB_PROGRESS_START, &DrawStartPicture);
const vell::BitmapResource kDefaultPicture(vell::ApplicationResources(), Dlg::IDB_PROGRESS_DEFAULT, &DrawDefaultPicture);
const vell::BitmapResource kAnimation(vell::ApplicationResources(), Dlg::IDR_PROGRESS_ANIMATION, &DrawAnimationStrip);

} // namespace

CUID_ProgressModelessDialog::CUID_ProgressModelessDialog(CWnd* pParent) : CDialog(IDD, pParent) {}

CUID_ProgressModelessDialog::~CUID_ProgressModelessDialog() = default;

void CUID_ProgressModelessDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ANIMATION, m_ctlAnimation);
    DDX_Control(pDX, IDC_PROGRESS, m_ctlProgress);
    DDX_Control(pDX, IDC_PICTURE, m_ctlPicture);
    DDX_Text(pDX, IDC_TEXT, m_strText);
}

BOOL CUID_ProgressModelessDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Nothing is on view yet; the first show call sets the flag.
    m_bVisible = 0;
    // Positions run from 0 to 100, and the bar starts half full.
    m_ctlProgress.SetRange(0, 100);
    m_ctlProgress.SetPos(50);
    m_strText = "Initializing...";
    SetDlgItemText(IDC_TEXT, m_strText);
    // If the start picture can't be loaded, the control is left without a picture.
    if (const HBITMAP picture = LoadKeptBitmap(IDB_PROGRESS_START))
        m_ctlPicture.SetBitmap(picture);
    return TRUE;
}

HBITMAP CUID_ProgressModelessDialog::LoadKeptBitmap(UINT id)
{
    CBitmap loaded;
    if (!loaded.LoadBitmap(id))
        return nullptr;
    // The picture control keeps the handle of what it shows: the previous picture may go, as the
    // caller puts this one in its place.
    m_bitmap.DeleteObject();
    // Detach hands the handle over, so the local CBitmap's destructor doesn't free the picture
    // that is now shown.
    m_bitmap.Attach(loaded.Detach());
    return m_bitmap;
}

void CUID_ProgressModelessDialog::ShowProgress(HBITMAP bitmap, int position, const CString& text)
{
    // The caller's bitmap is not stored in m_bitmap, so a picture kept earlier stays alive until
    // the next LoadKeptBitmap.
    if (bitmap)
        m_ctlPicture.SetBitmap(bitmap);
    m_ctlProgress.SetPos(position);
    SetProgressText(text);
    m_ctlProgress.EnableWindow(TRUE);
    m_ctlProgress.ShowWindow(SW_SHOW);
    ShowWindow(SW_SHOW);
    m_bVisible = 1;
    // Invalidate and UpdateWindow paint at once instead of waiting for the message queue.
    Invalidate();
    UpdateWindow();
}

void CUID_ProgressModelessDialog::ShowProgressBitmap(UINT bitmapResource, int position, const CString& text)
{
    // A picture that fails to load gives null, and ShowProgress then keeps the picture already
    // shown.
    ShowProgress(LoadKeptBitmap(bitmapResource == 0 ? IDB_PROGRESS_DEFAULT : bitmapResource), position, text);
}

void CUID_ProgressModelessDialog::ShowProgressAnimation(UINT animationResource, int lastFrame, int position,
                                                        const CString& text)
{
    // The bar is hidden below, but it still gets the new position.
    SetProgressPos(position);
    SetProgressText(text);
    m_ctlProgress.ShowWindow(SW_HIDE);
    m_ctlProgress.EnableWindow(FALSE);
    m_ctlAnimation.EnableWindow(TRUE);
    m_ctlAnimation.ShowWindow(SW_SHOW);
    m_ctlAnimation.Open(animationResource);
    // A repeat count of -1 plays frames 0 to lastFrame over and over until the animation is closed
    // or another one is opened.
    m_ctlAnimation.Play(0, static_cast<UINT>(lastFrame), static_cast<UINT>(-1));
    ShowWindow(SW_SHOW);
    m_bVisible = 1;
}

void CUID_ProgressModelessDialog::SetProgressPos(int position)
{
    m_ctlProgress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(position));
}

void CUID_ProgressModelessDialog::SetProgressText(const CString& text)
{
    m_strText = text;
    SetDlgItemText(IDC_TEXT, m_strText);
}

void CUID_ProgressModelessDialog::HideProgress()
{
    // Closing stops and unloads the animation; the next ShowProgressAnimation opens it again.
    m_ctlAnimation.Close();
    ShowWindow(SW_HIDE);
    m_bVisible = 0;
}
