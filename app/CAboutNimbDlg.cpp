/*
 * Builds the About box from a template held in code, draws its picture into the program's bitmap
 * resources and fills its texts and links when the dialog opens. The template's controls are bound
 * to members by DoDataExchange. OnInitDialog first lets the base class run that exchange, then
 * sets the four links and the four text members, and finally pushes the texts into the controls
 * with UpdateData(FALSE). The picture is loaded by resource id from the bitmap registered here.
 */
#include "app/CAboutNimbDlg.h"

#include "app/Resources.h"
#include "app/CVellich_DesignApp.h"
#include "dialogs/ModalDialogResource.h"
#include "platform/gdi/BitmapResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Static.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

using Dlg = CAboutNimbDlg;

// The link controls are read-only, left-aligned edits that scroll sideways; DoDataExchange binds a
// CHLinkCtrl to each of them.
constexpr DWORD kLinkStyle = ES_LEFT | ES_READONLY | ES_AUTOHSCROLL;

// The picture control uses IDC_STATIC, and no other control in this template does, so OnInitDialog
// can find it by that id.
const vell::ModalDialogResource<Dlg> kAboutTemplate("About", 316, 228, {
    {"STATIC", "", IDC_STATIC, SS_BITMAP | SS_CENTERIMAGE, 7, 7, 302, 64},
    {"STATIC", "", Dlg::IDC_PRODUCT_NAME, SS_CENTER | SS_NOPREFIX, 7, 78, 302, 12},
    {"STATIC", "", Dlg::IDC_MAKER_NAME, SS_LEFT | SS_NOPREFIX, 14, 98, 140, 10},
    {"STATIC", "", Dlg::IDC_ADDRESS, SS_LEFT | SS_NOPREFIX, 14, 110, 140, 30},
    {"STATIC", "", Dlg::IDC_PHONE_FAX, SS_LEFT | SS_NOPREFIX, 14, 144, 140, 20},
    {"EDIT", "", Dlg::IDC_MAIL_LINK, kLinkStyle, 166, 110, 140, 10},
    {"EDIT", "", Dlg::IDC_SUPPORT_LINK, kLinkStyle, 166, 124, 140, 10},
    {"EDIT", "", Dlg::IDC_WEB_LINK, kLinkStyle, 166, 138, 140, 10},
    {"EDIT", "", Dlg::IDC_LICENSE_LINK, kLinkStyle, 14, 178, 200, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 252, 204, 56, 14},
}, DS_CENTER);

// A band of the splash's colours: a modulated carrier over a constellation of dots.
vell::PixelBuffer DrawAboutPicture()
{
    // The band is 452 by 100 pixels, so its centre line, where the carrier starts, lies at y = 50.
    constexpr int width = 452;
    constexpr int height = 100;
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient band(0, 0, width, 0);
    band.setColorAt(0.0, QColor(0x12, 0x2A, 0x4E));
    band.setColorAt(1.0, QColor(0x1F, 0x5C, 0x8F));
    painter.fillRect(image.rect(), band);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xD6, 0xE4, 0xF0));
    // A 4 by 4 grid of dots of radius 3, spaced 16 apart, with centres from (24, 26) to (72, 74).
    for (int i = 0; i < 4; ++i)
        for (int q = 0; q < 4; ++q)
            painter.drawEllipse(QPointF(24 + 16 * i, 26 + 16 * q), 3, 3);
    QPainterPath carrier;
    carrier.moveTo(110, height / 2.0);
    // The path runs from x = 110 to x = 440, one vertex per pixel.
    for (int x = 110; x <= width - 12; ++x) {
        // The envelope swings between 0 and 1 with a period of 160 pixels, and the carrier has a
        // period of 18 pixels and a swing of up to 30 pixels. At x = 150 the envelope is 0.5 + 0.5
        // * sin(pi / 2) = 1, so the swing is at its full 30 pixels.
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * (x - 110) / 160.0);
        carrier.lineTo(x, height / 2.0 - 30 * envelope * std::sin(2 * std::numbers::pi * (x - 110) / 18.0));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xF2, 0xA5, 0x3A), 2));
    painter.drawPath(carrier);
    // Painting is ended before the image is converted, so the conversion sees every stroke.
    painter.end();
    return PixelsOfImage(image);
}

// Registers DrawAboutPicture under IDB_ABOUT_PICTURE; m_picture.LoadBitmap in OnInitDialog looks
// it up by that id.
const vell::BitmapResource kAboutPicture(vell::ApplicationResources(), Dlg::IDB_ABOUT_PICTURE, &DrawAboutPicture);

} // namespace

CAboutNimbDlg::CAboutNimbDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CAboutNimbDlg::~CAboutNimbDlg() = default;

CString CAboutNimbDlg::LicensePagePath()
{
    return CVellich_DesignApp::GetAppDirectory() + "/" + kLicenseFile;
}

void CAboutNimbDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The DDX_Text calls below move the texts in whichever direction pDX asks; the DDX_Control
    // calls bind the link controls to their edits.
    DDX_Control(pDX, IDC_LICENSE_LINK, m_ctlLicenseLink);
    DDX_Control(pDX, IDC_MAIL_LINK, m_ctlMailLink);
    DDX_Control(pDX, IDC_SUPPORT_LINK, m_ctlSupportLink);
    DDX_Control(pDX, IDC_WEB_LINK, m_ctlWebLink);
    DDX_Text(pDX, IDC_PRODUCT_NAME, m_strProductName);
    DDX_Text(pDX, IDC_MAKER_NAME, m_strMakerName);
    DDX_Text(pDX, IDC_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_PHONE_FAX, m_strPhoneFax);
}

BOOL CAboutNimbDlg::OnInitDialog()
{
    // The base class already runs an exchange here, while the text members are still empty; the
    // UpdateData(FALSE) at the end is what shows them.
    CDialog::OnInitDialog();
    CString target;
    // Each mail link opens a "mailto:" target but shows only the bare address.
    target.Format("mailto:%s", kMailAddress);
    m_ctlMailLink.SetLink(target, kMailAddress, TRUE);
    target.Format("mailto:%s", kSupportAddress);
    m_ctlSupportLink.SetLink(target, kSupportAddress, TRUE);
    m_ctlWebLink.SetLink(kWebAddress, kWebAddress, TRUE);
    m_strAddress = kAddress;
    m_strPhoneFax = kPhoneFax;
    m_strProductName = kProductName;
    m_strMakerName = kMakerName;
    m_ctlLicenseLink.SetLink(LicensePagePath(), kLicenseText, TRUE);
    // The template's picture control has no id of its own: it is the dialog's only unnamed control.
    if (auto* picture = dynamic_cast<CStatic*>(GetDlgItem(IDC_STATIC)); picture && m_picture.LoadBitmap(IDB_ABOUT_PICTURE))
        picture->SetBitmap(m_picture);
    UpdateData(FALSE);
    return TRUE;
}
