// The library folder panel: a captionless window holding a tree of every component library folder.
// The component library bar shows it over its active bar's icon list; choosing a folder in the tree
// loads that folder into the bar and hides the panel. Folder paths are names each followed by "/",
// under the roots "Default/" (installed libraries) and "Custom/" (user components).
#pragma once

#include "dialogs/ILibraryFolderTarget.h"
#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/TreeCtrl.h"

class CUID_LibraryFolderSelection : public CDialog {
public:
    static constexpr UINT IDD = 250;
    static constexpr UINT IDC_FOLDER_TREE = 1176;
    // The tree's pictures: a plain folder, the two roots and the visualizer library.
    static constexpr UINT IDI_FOLDER = 253;
    static constexpr UINT IDI_DEFAULT_FOLDER = 254;
    static constexpr UINT IDI_CUSTOM_FOLDER = 255;
    static constexpr UINT IDI_VISUALIZER_LIBRARY = 327;

    explicit CUID_LibraryFolderSelection(CWnd* pParent = nullptr);
    ~CUID_LibraryFolderSelection() override;

    // Makes the hidden window without a parent, with the tree's pictures.
    BOOL CreateModeless();

    // Appends the path unless an equal one is held.
    void AddCustomFolder(const CString& path);
    // Removes the first equal path.
    void RemoveCustomFolder(const CString& path);
    // Builds the tree again from the folder list: one branch per name, shared by the paths that
    // begin alike, siblings sorted.
    void FillTree();

    // The bar that takes the chosen folder; not owned.
    void SetShortcutBar(ILibraryFolderTarget* pBar) { m_pShortcutBar = pBar; }
    ILibraryFolderTarget* GetShortcutBar() const { return m_pShortcutBar; }
    CString GetSelectedFolder() const { return m_strSelectedFolder; }
    void SetSelectedFolder(const CString& path) { m_strSelectedFolder = path; }
    const CStringArray& GetFolderList() const { return m_FolderList; }
    CTreeCtrl& GetTree() { return m_ctlTree; }

    // Name n (from 1) of a folder path: the n-th name that a "/" closes; empty when there is none.
    static CString GetPathComponent(const CString& path, int n);
    // The path of a tree item: each name from the top down, each followed by "/".
    CString PathOfItem(HTREEITEM hItem) const;
    // The item of a path, null when the tree does not hold it.
    HTREEITEM FindItemOfPath(const CString& path) const;
    // Marks the folder (else the first folder) as the tree's selection without loading it: the tree
    // then has a selection when it takes the focus, which would otherwise choose its first folder.
    void MarkFolder(const CString& path);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeKillFocus(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM FindChild(HTREEITEM hParent, const CString& text) const;

    CString m_strSelectedFolder;
    // The next WM_SIZE leaves the tree as it is.
    int m_nFirstSize = 1;
    CTreeCtrl m_ctlTree;
    CStringArray m_FolderList;
    CImageList m_ImageList;
    ILibraryFolderTarget* m_pShortcutBar = nullptr;
    // Set while the panel marks a folder itself.
    bool m_bMarking = false;
};
