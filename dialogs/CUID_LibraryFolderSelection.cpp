/*
 * Builds the library folder panel, a frameless tool window whose only control is a tree filled
 * from a flat list of folder paths. FillTree splits each path with GetPathComponent and reuses
 * existing children found by FindChild. PathOfItem turns a chosen item back into a path for the
 * shortcut bar. MarkFolder selects items under m_bMarking so that OnSelChanged ignores them.
 * Choosing a folder or losing the focus hides the panel.
 */
#include "dialogs/CUID_LibraryFolderSelection.h"

#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/QtIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <map>

namespace {

using Dlg = CUID_LibraryFolderSelection;

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD, {
    "", 120, 160, WS_POPUP | WS_BORDER | DS_SETFONT, "MS Sans Serif", 8, {
        {"SysTreeView32", "", Dlg::IDC_FOLDER_TREE,
         TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP, 0, 0, 120, 160},
    }});

constexpr const char* kVisualizerLibrary = "Visualizer Library";

// A folder of 16 by 16 pixels in the colour, with a small trace on it for the visualizer library.
HICON MakeFolderIcon(const QColor& fill, bool trace)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(fill.darker(170), 1));
    painter.setBrush(fill);
    // The narrow rectangle is the folder's tab and the wider one is its body; the two meet at y 4,
    // so the tab sits on the body.
    painter.drawRect(1, 2, 6, 2);
    painter.drawRect(1, 4, 13, 9);
    if (trace) {
        QPainterPath path(QPointF(3, 10));
        path.cubicTo(QPointF(6, 3), QPointF(8, 14), QPointF(12, 6));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(200, 30, 30), 1.5));
        painter.drawPath(path);
    }
    painter.end();
    return vell::IconFromQImage(image);
}

// The tree's pictures, made once and kept for the process's life.
HICON FolderIcon(UINT id)
{
    // Keyed by identifier: a second call for the same identifier returns the icon made by the
    // first call instead of painting again.
    static std::map<UINT, HICON> icons;
    const auto kept = icons.find(id);
    if (kept != icons.end())
        return kept->second;
    HICON icon = nullptr;
    switch (id) {
    case Dlg::IDI_DEFAULT_FOLDER:
        icon = MakeFolderIcon(QColor(90, 140, 220), false);
        break;
    case Dlg::IDI_CUSTOM_FOLDER:
        icon = MakeFolderIcon(QColor(90, 190, 110), false);
        break;
    case Dlg::IDI_VISUALIZER_LIBRARY:
        icon = MakeFolderIcon(QColor(240, 210, 110), true);
        break;
    default:
        icon = MakeFolderIcon(QColor(240, 210, 110), false);
        break;
    }
    icons[id] = icon;
    return icon;
}

// The picture of a folder name: the visualizer library anywhere, the two roots at the top.
int ImageOfName(const CString& text, bool atRoot)
{
    // The numbers are image list indexes and match the order in which CreateModeless adds the
    // icons: 0 plain folder, 1 default, 2 custom, 3 visualizer library.
    if (text == kVisualizerLibrary)
        return 3;
    // "Custom" and "Default" get their pictures only at the top level, so a nested folder with
    // either name shows as a plain folder.
    if (atRoot && text == "Custom")
        return 2;
    if (atRoot && text == "Default")
        return 1;
    return 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CUID_LibraryFolderSelection, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, IDC_FOLDER_TREE, OnSelChanged)
    ON_NOTIFY(NM_KILLFOCUS, IDC_FOLDER_TREE, OnTreeKillFocus)
END_MESSAGE_MAP()

CUID_LibraryFolderSelection::CUID_LibraryFolderSelection(CWnd* pParent) : CDialog(IDD, pParent) {}

CUID_LibraryFolderSelection::~CUID_LibraryFolderSelection()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CUID_LibraryFolderSelection::CreateModeless()
{
    // Create runs OnInitDialog and through it DoDataExchange, which binds m_ctlTree. Only after
    // that can SetImageList below reach the tree.
    if (!Create(IDD, nullptr))
        return FALSE;
    // A panel laid over the bar's list: no frame of its own, and no place in the task bar.
    if (QWidget* widget = GetWidget())
        widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_ImageList.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1);
    for (const UINT id : {IDI_FOLDER, IDI_DEFAULT_FOLDER, IDI_CUSTOM_FOLDER, IDI_VISUALIZER_LIBRARY})
        m_ImageList.Add(FolderIcon(id));
    m_ctlTree.SetImageList(&m_ImageList, TVSIL_NORMAL);
    return TRUE;
}

void CUID_LibraryFolderSelection::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FOLDER_TREE, m_ctlTree);
}

BOOL CUID_LibraryFolderSelection::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}

void CUID_LibraryFolderSelection::AddCustomFolder(const CString& path)
{
    // Exact, case-sensitive comparison, so "Custom/A/" and "Custom/a/" are both kept. The tree
    // does not change until FillTree runs again.
    for (INT_PTR i = 0; i < m_FolderList.GetSize(); ++i) {
        if (m_FolderList[i] == path)
            return;
    }
    m_FolderList.Add(path);
}

void CUID_LibraryFolderSelection::RemoveCustomFolder(const CString& path)
{
    // A path that is not held is ignored.
    for (INT_PTR i = 0; i < m_FolderList.GetSize(); ++i) {
        if (m_FolderList[i] == path) {
            m_FolderList.RemoveAt(i);
            return;
        }
    }
}

// Each "/" ends one name. For "Default/Optics/", n 1 gives "Default", n 2 gives "Optics" and n 3
// gives empty. Text after the last "/" is never returned, and an n below 1 scans to the end and
// returns empty.
CString CUID_LibraryFolderSelection::GetPathComponent(const CString& path, int n)
{
    int start = 0;
    for (int i = 1;; ++i) {
        const int end = path.Find('/', start);
        if (end < 0)
            return CString();
        if (i == n)
            return path.Mid(start, end - start);
        start = end + 1;
    }
}

HTREEITEM CUID_LibraryFolderSelection::FindChild(HTREEITEM hParent, const CString& text) const
{
    for (HTREEITEM child = m_ctlTree.GetChildItem(hParent); child != nullptr; child = m_ctlTree.GetNextSiblingItem(child)) {
        if (m_ctlTree.GetItemText(child) == text)
            return child;
    }
    return nullptr;
}

void CUID_LibraryFolderSelection::FillTree()
{
    // Before CreateModeless the tree has no window; the list is still kept and appears at the next
    // call after creation.
    if (m_ctlTree.GetSafeHwnd() == nullptr)
        return;
    m_ctlTree.DeleteAllItems();
    for (INT_PTR i = 0; i < m_FolderList.GetSize(); ++i) {
        const CString& path = m_FolderList[i];
        HTREEITEM parent = TVI_ROOT;
        for (int n = 1;; ++n) {
            const CString name = GetPathComponent(path, n);
            if (name.IsEmpty())
                break;
            // A leading part shared with an earlier path reuses that path's node, so "Custom/A/"
            // and "Custom/B/" hang under a single "Custom".
            if (HTREEITEM existing = FindChild(parent, name)) {
                parent = existing;
                continue;
            }
            const int image = ImageOfName(name, parent == TVI_ROOT);
            parent = m_ctlTree.InsertItem(name, image, image, parent, TVI_SORT);
        }
    }
}

CString CUID_LibraryFolderSelection::PathOfItem(HTREEITEM hItem) const
{
    CString path;
    // Climbs to the top and puts each name in front, so "Optics" under "Default" gives
    // "Default/Optics/". That is the same form the folder list holds, so FindItemOfPath can find
    // the item again.
    for (HTREEITEM item = hItem; item != nullptr; item = m_ctlTree.GetParentItem(item))
        path = m_ctlTree.GetItemText(item) + "/" + path;
    return path;
}

HTREEITEM CUID_LibraryFolderSelection::FindItemOfPath(const CString& path) const
{
    HTREEITEM item = nullptr;
    HTREEITEM parent = TVI_ROOT;
    for (int n = 1;; ++n) {
        const CString name = GetPathComponent(path, n);
        if (name.IsEmpty())
            return item;
        item = FindChild(parent, name);
        if (item == nullptr)
            return nullptr;
        parent = item;
    }
}

void CUID_LibraryFolderSelection::MarkFolder(const CString& path)
{
    HTREEITEM item = FindItemOfPath(path);
    // An unknown or empty path falls back to the first top-level item; an empty tree leaves
    // nothing to mark.
    if (item == nullptr)
        item = m_ctlTree.GetChildItem(TVI_ROOT);
    if (item == nullptr || item == m_ctlTree.GetSelectedItem())
        return;
    // The flag makes OnSelChanged ignore the notice that SelectItem raises, so marking neither
    // loads the folder into the bar nor hides the panel.
    m_bMarking = true;
    m_ctlTree.SelectItem(item);
    m_bMarking = false;
}

void CUID_LibraryFolderSelection::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* notice = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
    if (notice->itemNew.hItem == nullptr || m_bMarking)
        return;
    m_strSelectedFolder = PathOfItem(notice->itemNew.hItem);
    if (m_pShortcutBar != nullptr)
        m_pShortcutBar->LoadFolder(m_strSelectedFolder);
    // Hiding keeps the window and the tree for the next time the bar shows the panel.
    ShowWindow(SW_HIDE);
}

void CUID_LibraryFolderSelection::OnTreeKillFocus(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Hides the panel when the tree loses the focus, the same way a choice does.
    ShowWindow(SW_HIDE);
}

void CUID_LibraryFolderSelection::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // The first size after creation or after OnClose is skipped and leaves the tree at its
    // template size; every later size stretches the tree over the whole client area.
    if (m_nFirstSize != 0) {
        m_nFirstSize = 0;
        return;
    }
    if (m_ctlTree.GetSafeHwnd() != nullptr)
        m_ctlTree.MoveWindow(0, 0, cx, cy);
}

void CUID_LibraryFolderSelection::OnClose()
{
    m_nFirstSize = 1;
    CDialog::OnClose();
}
