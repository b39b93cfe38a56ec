/*
 * Fills the browser's tree once the dialog opens. Each library of the manager becomes a root item
 * with the folder icon, and each signal type it offers becomes a child item with the type's own
 * icon. Image 0 is the library folder. Every type's icon is appended in tree order, so its index
 * is whatever the image list hands back for it.
 */
#include "dialogs/CUID_SignalLibraryBrowser.h"

#include "dialogs/LibraryIcons.h"
#include "dialogs/ModalDialogResource.h"
#include "model/CDS_SignalLibraryMgr.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"

namespace {

using Dlg = CUID_SignalLibraryBrowser;

constexpr DWORD kTreeStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER
                             | WS_TABSTOP;

const vell::ModalDialogResource<Dlg> kTemplate("Signal library browser", 296, 285, {
    {"SysTreeView32", "", Dlg::IDC_LIBRARY_TREE, kTreeStyle, 7, 7, 196, 271},
    {"BUTTON", "Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 239, 7, 50, 14},
}, DS_CENTER);

} // namespace

CUID_SignalLibraryBrowser::CUID_SignalLibraryBrowser(CWnd* pParent) : CLibraryBrowserT(pParent) {}

BOOL CUID_SignalLibraryBrowser::OnInitDialog()
{
    CDialog::OnInitDialog();
    // 32x32 to match the library icon and the types' icons; the list starts with room for 2000
    // images and grows by 2000 at a time.
    m_ImageList.Create(32, 32, ILC_COLOR32 | ILC_MASK, 2000, 2000);
    m_ImageList.Add(LoadLibraryIcon(IDI_LIBRARY));
    m_ctlTree.SetImageList(&m_ImageList, TVSIL_NORMAL);
    // Without a manager FillTree returns at once and the tree stays empty.
    FillTree();
    return TRUE;
}

void CUID_SignalLibraryBrowser::FillTree()
{
    if (m_pManager == nullptr)
        return;
    const auto& libraries = m_pManager->GetLibraries();
    for (POSITION position = libraries.GetHeadPosition(); position != nullptr;) {
        const auto* record = libraries.GetNext(position);
        const HTREEITEM library =
            m_ctlTree.InsertItem(record->GetLibraryName(), kLibraryImage, kLibraryImage, TVI_ROOT, TVI_LAST);
        for (POSITION item = record->GetItems().GetHeadPosition(); item != nullptr;) {
            ISignalProperties* type = record->GetItems().GetNext(item);
            // A type without an icon gets none; the images of the types after it stay their own.
            const int image = m_ImageList.Add(type->GetIcon());
            m_ctlTree.InsertItem(type->GetName(), image, image, library, TVI_LAST);
        }
    }
}
