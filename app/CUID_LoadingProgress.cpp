/*
 * Shows start-up progress in a modeless window. The picture is drawn by painting code and
 * registered as bitmap resources. Status, detail, range and position setters update their controls
 * and repaint at once. Every update also goes to an optional static trace, and while a trace is
 * set, the pause after each position is only recorded, not slept.
 */
#include "app/CUID_LoadingProgress.h"

#include "app/Resources.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

namespace {

using Dlg = CUID_LoadingProgress;

const vell::DialogResource kLoadingTemplate(vell::ApplicationResources(), Dlg::IDD, {
    "Vellichord 1.0 Loading...", 319, 198, DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION,
    "MS Sans Serif", 8, {
        {"STATIC", "", Dlg::IDC_PICTURE, SS_BITMAP | SS_CENTERIMAGE, 0, 0, 319, 150},
        {"STATIC", "", Dlg::IDC_STATUS, SS_LEFT | SS_NOPREFIX, 8, 154, 303, 10},
        {"STATIC", "", Dlg::IDC_DETAIL, SS_LEFT | SS_NOPREFIX, 8, 166, 303, 10},
        {"msctls_progress32", "", Dlg::IDC_PROGRESS, WS_BORDER, 8, 180, 303, 10},
    }});

// Deep blue with a signal running through it, and the product's name.
void PaintSplash(QPainter& painter, int width, int height, bool withName)
{
    // The vertical gradient fills every pixel, so the image's unset starting contents never show.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(0x12, 0x2A, 0x4E));
    sky.setColorAt(1.0, QColor(0x1F, 0x5C, 0x8F));
    painter.fillRect(QRect(0, 0, width, height), sky);

    painter.setRenderHint(QPainter::Antialiasing);
    const double baseline = height * 0.70;
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath trace;
        // The three traces shrink in amplitude, shorten in period, fade and thin. At height 244
        // the first swings 24.4 pixels about a baseline at 170.8, the last 12.2. Their alphas are
        // 220, 150 and 80, and their pen widths 2.5, 1.9 and 1.3.
        const double amplitude = height * (0.10 - 0.025 * wave);
        const double period = width / (2.5 + wave);
        trace.moveTo(0, baseline);
        // One sample every 2 pixels; at width 558 the last sample lands on x = 558.
        for (int x = 0; x <= width; x += 2)
            trace.lineTo(x, baseline - amplitude * std::sin(2 * std::numbers::pi * x / period + wave));
        QColor ink(0xF2, 0xA5, 0x3A);
        ink.setAlpha(220 - 70 * wave);
        painter.setPen(QPen(ink, 2.5 - 0.6 * wave));
        painter.drawPath(trace);
    }
    if (!withName)
        return;
    QFont title("Sans Serif");
    // At height 244 the title is 40 pixels high, in a band from y 30 to 91. The subtitle is 15
    // pixels high, in the next 30-pixel band.
    title.setPixelSize(std::max(12, height / 6));
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, height / 8, width, height / 4), Qt::AlignCenter, "Vellichord Nimb");
    QFont subtitle("Sans Serif");
    subtitle.setPixelSize(std::max(9, height / 16));
    painter.setFont(subtitle);
    painter.setPen(QColor(0xD6, 0xE4, 0xF0));
    painter.drawText(QRect(0, height / 8 + height / 4, width, height / 8), Qt::AlignCenter,
                     "Communication system design and simulation");
}

vell::PixelBuffer DrawPicture(int width, int height, bool withName)
{
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    PaintSplash(painter, width, height, withName);
    // Painting must end before the image's pixels are read.
    painter.end();
    return PixelsOfImage(image);
}

// The picture control's size at the template font's usual units.
constexpr int kSplashWidth = 558;
constexpr int kSplashHeight = 244;

vell::PixelBuffer DrawSplash()
{
    return DrawPicture(kSplashWidth, kSplashHeight, true);
}

vell::PixelBuffer DrawTemplatePicture()
{
    return DrawPicture(kSplashWidth, kSplashHeight, false);
}

// The template's placeholder picture has no name; the splash picture adds the name and caption
// text.
const vell::BitmapResource kTemplatePicture(vell::ApplicationResources(), Dlg::IDB_TEMPLATE_PICTURE, &DrawTemplatePicture);
const vell::BitmapResource kSplashPicture(vell::ApplicationResources(), Dlg::IDB_SPLASH_NIMB, &DrawSplash);

CUID_LoadingProgress::Trace& TheTrace()
{
    // A function-local static exists from its first use, whichever static initialiser calls first.
    static CUID_LoadingProgress::Trace trace;
    return trace;
}

void Record(const CString& entry)
{
    if (TheTrace())
        TheTrace()(entry);
}

} // namespace

CUID_LoadingProgress::CUID_LoadingProgress(CWnd* pParent) : CDialog(IDD, pParent) {}

CUID_LoadingProgress::~CUID_LoadingProgress()
{
    // The window is modeless, so its destruction is left to the object's end.
    DestroyWindow();
}

CUID_LoadingProgress::Trace CUID_LoadingProgress::SetTrace(Trace trace)
{
    // Returns the trace that was set before, so a test can put it back when done.
    return std::exchange(TheTrace(), std::move(trace));
}

void CUID_LoadingProgress::Wait(DWORD milliseconds)
{
    // With a trace set, the wait is only recorded and returns at once.
    if (TheTrace()) {
        CString entry;
        entry.Format("wait %u", static_cast<unsigned>(milliseconds));
        TheTrace()(entry);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL CUID_LoadingProgress::Create()
{
    return CDialog::Create(IDD, nullptr);
}

void CUID_LoadingProgress::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PICTURE, m_ctlPicture);
    DDX_Control(pDX, IDC_PROGRESS, m_ctlProgress);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_DETAIL, m_strDetail);
}

void CUID_LoadingProgress::ShowPictureAndTitle()
{
    SetWindowText(kCaption);
    if (!m_bitmap.LoadBitmap(IDB_SPLASH_NIMB))
        AfxMessageBox(kBitmapFailed);
    // The handle is kept in m_hBitmap as well as in m_bitmap, which owns the bitmap.
    m_hBitmap = m_bitmap;
    m_ctlPicture.SetBitmap(m_hBitmap);
}

void CUID_LoadingProgress::SetStatus(const CString& text)
{
    Record("status " + text);
    m_strStatus = text;
    // The old detail is cleared before the exchange, so it never shows under a new status.
    m_strDetail.Empty();
    UpdateData(FALSE);
    // Start-up keeps the user-interface thread busy, so the window is repainted now rather than on
    // a later event.
    UpdateWindow();
}

void CUID_LoadingProgress::SetDetail(const CString& text)
{
    Record("detail " + text);
    m_strDetail = text;
    UpdateData(FALSE);
    UpdateWindow();
}

void CUID_LoadingProgress::SetRange(short lower, short upper)
{
    CString entry;
    // Traced as, for example, "range 0 1".
    entry.Format("range %d %d", lower, upper);
    Record(entry);
    m_ctlProgress.SetRange(lower, upper);
}

void CUID_LoadingProgress::SetPosition(int position)
{
    CString entry;
    entry.Format("position %d", position);
    Record(entry);
    m_ctlProgress.SetPos(position);
    UpdateWindow();
    // Each position costs kPositionWait milliseconds, or only a "wait 20" entry while a trace is
    // set.
    Wait(kPositionWait);
}
