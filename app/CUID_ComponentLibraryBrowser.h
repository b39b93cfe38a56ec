// The "Component Library Browser": every component library the registry lists, each marked by
// whether the component library manager could load it. Nothing in it can be changed.
#pragma once

#include "dialogs/CLibraryBrowserT.h"
#include "framework/IComponentProperties.h"

class CDS_ComponentLibraryMgr;

class CUID_ComponentLibraryBrowser
    : public CLibraryBrowserT<CUID_ComponentLibraryBrowser, CDS_ComponentLibraryMgr, IComponentProperties> {
public:
    static constexpr UINT IDD = 238;
    static constexpr UINT IDC_LIBRARY_TREE = 1020;
    // The legend's pictures; the labels beside them are plain texts.
    static constexpr UINT IDC_LOADED_ICON = 1021;
    static constexpr UINT IDC_NOT_LOADED_ICON = 1022;
    // Images of the tree's items.
    static constexpr int kLoadedImage = 0;
    static constexpr int kNotLoadedImage = 1;

    explicit CUID_ComponentLibraryBrowser(CWnd* pParent = nullptr);

    // Not owned; set before DoModal.
    void SetLibraryMgr(CDS_ComponentLibraryMgr* manager) { m_pManager = manager; }

    BOOL OnInitDialog() override;

private:
    // The image of a listed library by the manager's record of it; -1 when the value names no class
    // identifier or the manager has no record of it (listed after start-up).
    int ImageOf(const vell::ListedLibrary& listed) const;
    void FillTree();
};
