// The About box: the product's picture and name, the maker's name, address, telephone and fax, two
// e-mail links, the web site and the page of licence notices for the software of other makers.
#pragma once

#include "app/CHLinkCtrl.h"
#include "platform/gdi/CBitmap.h"
#include "platform/qt/Dialog.h"

class CAboutNimbDlg : public CDialog {
public:
    static constexpr UINT IDD = 334;
    static constexpr UINT IDB_ABOUT_PICTURE = 336;
    static constexpr UINT IDC_LICENSE_LINK = 1282;
    static constexpr UINT IDC_MAIL_LINK = 1311;
    static constexpr UINT IDC_SUPPORT_LINK = 1313;
    static constexpr UINT IDC_WEB_LINK = 1312;
    static constexpr UINT IDC_PRODUCT_NAME = 1321;
    static constexpr UINT IDC_MAKER_NAME = 1170;
    static constexpr UINT IDC_ADDRESS = 1319;
    static constexpr UINT IDC_PHONE_FAX = 1309;

    static constexpr const char* kProductName = "Vellichord Nimb";
    static constexpr const char* kMakerName = "Corvanta Corporation";
    static constexpr const char* kAddress = "1200 Example Parkway, Suite 400\nSpringfield, ST 00000\nUnited States";
    static constexpr const char* kPhoneFax = "Tel: +1 555 0100\nFax: +1 555 0199";
    static constexpr const char* kMailAddress = "info@example.com";
    static constexpr const char* kSupportAddress = "support@example.com";
    static constexpr const char* kWebAddress = "https://www.example.com/vellichord";
    static constexpr const char* kLicenseText = "3rd Party Software License Information";
    static constexpr const char* kLicenseFile = "licenses.html";

    explicit CAboutNimbDlg(CWnd* pParent = nullptr);
    ~CAboutNimbDlg() override;

    BOOL OnInitDialog() override;

    // The licence notices page in the running program's folder.
    static CString LicensePagePath();

    CHLinkCtrl m_ctlLicenseLink;
    CHLinkCtrl m_ctlMailLink;
    CHLinkCtrl m_ctlSupportLink;
    CHLinkCtrl m_ctlWebLink;
    CString m_strProductName;
    CString m_strMakerName;
    CString m_strAddress;
    CString m_strPhoneFax;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CBitmap m_picture;
};
