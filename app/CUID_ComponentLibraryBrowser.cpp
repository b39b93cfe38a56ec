/*
 * Builds the Component Library Browser from a fixed dialog template. On initialisation it loads
 * the loaded and not-loaded icons into one image list, which the tree and the two legend pictures
 * share. It then fills the tree from the registry's list of component libraries. Each listed
 * library is looked up in the library manager by its class identifier. Only libraries the manager
 * has a record of get a tree item, marked by whether that record's load failed.
 */
#include "app/CUID_ComponentLibraryBrowser.h"

#include "app/Resources.h"
#include "app/resource.h"
#include "dialogs/ModalDialogResource.h"
#include "model/CDS_ComponentLibraryMgr.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_ComponentLibraryBrowser;

constexpr DWORD kTreeStyle = TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

const vell::ModalDialogResource<Dlg> kTemplate("Component Library Browser", 260, 214, {
    {"SysTreeView32", "", Dlg::IDC_LIBRARY_TREE, kTreeStyle, 7, 7, 246, 130},
    {"STATIC", "", Dlg::IDC_LOADED_ICON, SS_ICON, 7, 143, 20, 20},
    {"STATIC", "Loaded libraries", IDC_STATIC, SS_LEFT, 32, 149, 221, 8},
    {"STATIC", "", Dlg::IDC_NOT_LOADED_ICON, SS_ICON, 7, 166, 20, 20},
    {"STATIC", "Libraries that could not be loaded (This is usually due to\nmissing or damaged library file)",
     IDC_STATIC, SS_LEFT, 32, 168, 221, 18},
    {"BUTTON", "Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 203, 193, 50, 14},
}, DS_CENTER);

} // namespace

CUID_ComponentLibraryBrowser::CUID_ComponentLibraryBrowser(CWnd* pParent) : CLibraryBrowserT(pParent) {}

BOOL CUID_ComponentLibraryBrowser::OnInitDialog()
{
    CDialog::OnInitDialog();
    const HICON loaded = LoadProgramIcon(IDI_LIBRARY);
    const HICON notLoaded = LoadProgramIcon(IDI_LIBRARY_NOT_LOADED);
    m_ImageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2000, 2000);
    // The order of the two Add calls gives the image indexes kLoadedImage 0 and kNotLoadedImage 1,
    // which ImageOf returns.
    m_ImageList.Add(loaded);
    m_ImageList.Add(notLoaded);
    m_ctlTree.SetImageList(&m_ImageList, TVSIL_NORMAL);
    // The legend pictures use the same icon handles as the tree, so the legend matches the marks.
    // A legend control that is missing or is not a static is skipped.
    if (auto* legend = dynamic_cast<CStatic*>(GetDlgItem(static_cast<int>(IDC_LOADED_ICON))))
        legend->SetIcon(loaded);
    if (auto* legend = dynamic_cast<CStatic*>(GetDlgItem(static_cast<int>(IDC_NOT_LOADED_ICON))))
        legend->SetIcon(notLoaded);
    FillTree();
    return TRUE;
}

int CUID_ComponentLibraryBrowser::ImageOf(const vell::ListedLibrary& listed) const
{
    CLSID clsid = GUID_NULL;
    // An unset manager, or a value that does not parse as a class identifier, gives -1, so that
    // library is left out of the tree instead of being marked.
    if (m_pManager == nullptr || FAILED(CLSIDFromString(static_cast<const char*>(listed.classId), &clsid)))
        return -1;
    const auto* record = m_pManager->FindLibrary(clsid);
    if (record == nullptr)
        return -1;
    return record->IsLoadFailed() ? kNotLoadedImage : kLoadedImage;
}

void CUID_ComponentLibraryBrowser::FillTree()
{
    for (const vell::ListedLibrary& listed : vell::ReadLibraryList(COMPONENT_LIBRARIES_KEY)) {
        const int image = ImageOf(listed);
        // Libraries without an image are skipped. TVI_SORT puts each root item in order by its
        // text as it is inserted.
        if (image >= 0)
            m_ctlTree.InsertItem(listed.name, image, image, TVI_ROOT, TVI_SORT);
    }
}
