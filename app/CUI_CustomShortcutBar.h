// The shortcut bar of the component library bar: a stack of bars, each one icon list showing one
// library folder. A bar's header shows its folder path; clicking the header of the bar that is open
// lays the library folder panel over its list, any other click takes the panel away.
#pragma once

#include "dialogs/ILibraryFolderTarget.h"
#include "platform/base/CString.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/SECBar.h"
#include "platform/qt/SECShortcutBar.h"

class CUI_CustomListControl;
class CUID_LibraryFolderSelection;

// One bar: its folder path and the two image lists of its icon list (owned).
class CUI_CustomBar : public SECBar {
    DECLARE_DYNCREATE(CUI_CustomBar)
public:
    CUI_CustomBar() = default;

    const CString& GetFolderPath() const { return m_strFolderPath; }
    void SetFolderPath(const CString& path) { m_strFolderPath = path; }
    // The list of the bar.
    CUI_CustomListControl* GetList() const;

    CString m_strFolderPath;
    CImageList m_LargeImageList;
    CImageList m_SmallImageList;
};

class CUI_CustomShortcutBar : public SECShortcutBar, public ILibraryFolderTarget {
public:
    // What an empty bar's header asks the user to do: a header text, never a folder path.
    static constexpr const char* kBrowseHint = "Click here to browse library";
    // The header of a bar that was added and has not loaded a folder yet.
    static constexpr const char* kSelectFolderLabel = "Select folder...";

    CUI_CustomShortcutBar() = default;

    // The panel is the main frame's; not owned.
    void SetFolderPanel(CUID_LibraryFolderSelection* pPanel) { m_pFolderSelection = pPanel; }
    CUID_LibraryFolderSelection* GetFolderPanel() const { return m_pFolderSelection; }

    // Fills the active bar with the component types of the folder: the installed libraries' types
    // under "Default/", the user components under "Custom/", nothing under any other root. The
    // header shows the path, which becomes the bar's folder path; the hint shows with an empty one.
    void LoadFolder(const CString& path) override;
    CString GetActiveFolderPath() const;
    CUI_CustomBar* GetActiveCustomBar() const;

    // The panel over the list's screen rectangle, with the focus in its tree.
    void ShowFolderPanelOver(CWnd* pList);
    void HideFolderPanel();
    BOOL IsFolderPanelVisible() const;

    // The folder below "Default/" that lists a library's types: its name with a closing "/" (a
    // library that names itself without one would otherwise be out of the panel's reach).
    static CString LibraryFolderOf(const CString& libraryName);

protected:
    // After the shortcut bar has opened the clicked bar.
    LRESULT OnBarActivated(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CUID_LibraryFolderSelection* m_pFolderSelection = nullptr;
};
