// The "Component Library" docking bar: a shortcut bar whose bars each show one library folder as
// icons, so that the user can choose component types to place on a layout. The bar set, each bar's
// folder and the active bar are kept in the profile section "Component list".
#pragma once

#include "app/CUI_CustomShortcutBar.h"
#include "platform/base/CArray.h"
#include "platform/qt/SECControlBar.h"

class CUI_CustomListControl;
class CUID_LibraryFolderSelection;

class CUID_ComponentList : public SECControlBar {
public:
    static constexpr const char* kProfileSection = "Component list";
    // The most bars a start makes from the profile: each is a window whose header takes a share of
    // the bar's height, and more headers than this leave no room for a list on any screen.
    static constexpr int kMostBars = 100;
    // The shortcut bar's style and id.
    static constexpr DWORD kShortcutBarStyle = 0x50000011;
    static constexpr UINT kShortcutBarId = 1;
    // The lists' colours.
    static constexpr COLORREF kListBackground = RGB(100, 100, 100);
    static constexpr COLORREF kListText = RGB(255, 255, 255);
    // View modes.
    static constexpr int kLargeIcons = 0;
    static constexpr int kSmallIcons = 1;
    static constexpr int kList = 2;

    CUID_ComponentList();
    ~CUID_ComponentList() override;

    // A new bar at the end with a new list in the current view mode, labelled "Select folder..."
    // and holding the path as its folder.
    void CreateBar(const CString& path);
    // Adds the path to the folder panel's folders, builds its tree again and loads the path into
    // the active bar.
    void AddCustomFolder(const CString& path);
    CString GetCurrentFolderPath() const;
    void ToggleFolderPanel();
    // Removes the active bar and its list; nothing with a single bar.
    void DeleteCurrentBar();
    // A new list in the current view mode (one selection at a time) for the active bar, which
    // loads its folder again.
    void RecreateActiveList();
    void SaveState();

    int GetViewMode() const { return m_nViewMode; }
    void SetViewMode(int mode) { m_nViewMode = mode; }
    int GetBarCount() const { return static_cast<int>(m_ListArray.GetSize()); }
    CUI_CustomShortcutBar& GetShortcutBar() { return m_wndShortcutBar; }
    CUI_CustomListControl* GetList(int nIndex) const;
    CUI_CustomListControl* GetActiveList() const;
    // The folder panel of the shortcut bar; null before the main frame connects one.
    CUID_LibraryFolderSelection* GetFolderPanel() const { return m_wndShortcutBar.GetFolderPanel(); }

    // The list menu's commands.
    void OnAddBar();
    void OnAddFolder();
    void OnBrowse();
    void OnDeleteCurrentBar();
    void OnLargeIcons();
    void OnSmallIcons();
    void OnDeleteComponent();
    void OnDeleteCurrentFolder();

    // Docked at the left or right, the bar keeps room for its headers and two rows of items.
    int MinimumLength(BOOL bHorz) const override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;

    DECLARE_MESSAGE_MAP()

private:
    CUI_CustomListControl* MakeList(int nId, DWORD extraStyle);

    int m_nViewMode = kLargeIcons;
    CUI_CustomShortcutBar m_wndShortcutBar;
    // The bars' lists by bar index; owned.
    CPtrArray m_ListArray;
};
