// Tool bars managed by a frame's tool-bar manager, and the menu bar.
//
// The manager knows the tool bars by bar id, title and default button list (DefineDefaultToolBar);
// SetDefaultDockState makes them as docking bars of the frame, at their default side, next to the
// bar named, shown or hidden. A button is a command of the frame: its QAction is the one the frame's
// menus show, so update handlers enable and check it, a click sends the command along the frame's
// route, and the button's image shows next to the menu item of the same command. The button map
// turns particular commands into check buttons, text buttons or combo boxes.
//
// Button images come from tool-bar resources (ToolBarResource below): the command ids in the order
// of their images, taken from the desktop's icon theme where the resource names a theme icon the
// theme has, else drawn by the owner's painter or, without one, as a tile marked with the command's
// tip.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/ResourceModule.h"
#include "platform/qt/ControlBar.h"
#include "platform/qt/FrameWnd.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CComboBox;
class CDC;
class CMenu;
class QIcon;
class QWidget;
class SECMenuBar;
class SECToolBarManager;

namespace vell {
class ToolBarPanel;
}

#ifndef MAKEINTRESOURCE
// A resource named by number where a name is expected.
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
#endif

// Button styles of a button map entry.
constexpr UINT TBBS_BUTTON = 0x0000;
constexpr UINT TBBS_SEPARATOR = 0x0001;
constexpr UINT TBBS_CHECKBOX = 0x0002;
constexpr UINT TBBS_GROUP = 0x0004;
constexpr UINT TBBS_CHECKGROUP = TBBS_GROUP | TBBS_CHECKBOX;

// The kinds of button map entries.
constexpr UINT SEC_BTN_END = 0;
constexpr UINT SEC_BTN_STANDARD = 1;
constexpr UINT SEC_BTN_COMBO = 2;
constexpr UINT SEC_BTN_TEXT = 3;

// A tool-bar window tells the frame about itself: wParam's low word is the window's control id, its
// high word the notice (SEC_TBN_WNDCREATED once the window of a combo box exists), lParam the
// window's HWND. The message number is RegisterWindowMessage("WM_SECTOOLBARWNDNOTIFY").
constexpr UINT SEC_TBN_WNDCREATED = 0x0101;
UINT SECToolBarWndNotifyMessage();

// The toolkit's cool look (flat buttons with a gripper) for EnableCoolLook.
constexpr DWORD CBRS_EX_COOLBORDERS = 0x0100;
constexpr DWORD CBRS_EX_GRIPPER = 0x0200;
constexpr DWORD CBRS_EX_COOL = CBRS_EX_COOLBORDERS | CBRS_EX_GRIPPER;

// One entry of a button map: a command shown as other than a plain image button.
struct SECBtnMapEntry {
    UINT m_nType = SEC_BTN_END;
    UINT m_nID = 0;    // the command
    UINT m_nStyle = 0; // TBBS_*
    UINT m_nParam = 0; // combo: the control id; text button: the caption's string id
    DWORD m_dwComboStyle = 0;
    int m_nWidth = 0;
    int m_nMinWidth = 0;
    int m_nDropHeight = 0;
};

// BEGIN_BUTTON_MAP(btnMap)
//     STD_BUTTON(118, TBBS_CHECKBOX)
//     COMBO_BUTTON(32983, 133, 0, CBS_DROPDOWNLIST | WS_VSCROLL, 150, 40, 150)
//     TEXT_BUTTON(32821, 61446)
// END_BUTTON_MAP()
#define BEGIN_BUTTON_MAP(name) static const SECBtnMapEntry name[] = {
#define STD_BUTTON(id, style) {SEC_BTN_STANDARD, (id), (style), 0, 0, 0, 0, 0},
#define COMBO_BUTTON(id, comboId, style, comboStyle, width, minWidth, dropHeight)                                       \
    {SEC_BTN_COMBO, (id), (style), (comboId), (comboStyle), (width), (minWidth), (dropHeight)},
#define TEXT_BUTTON(id, stringId) {SEC_BTN_TEXT, (id), TBBS_BUTTON, (stringId), 0, 0, 0, 0},
#define END_BUTTON_MAP() {SEC_BTN_END, 0, 0, 0, 0, 0, 0, 0} };

namespace vell {

// Draws the image of command `id` into `rect` (the image's whole square).
using ToolBarImagePainter = std::function<void(UINT id, CDC& dc, const CRect& rect)>;
// The desktop icon theme's names (freedesktop icon naming, "document-open") of the commands whose
// image the theme gives when it has one.
using ToolBarThemeNames = std::map<UINT, std::string>;

// A tool-bar resource of a module: the commands whose images it holds, found by id while it lives.
//
//     const vell::ToolBarResource kMainButtons(vell::ApplicationResources(), 128,
//                                              {57600, 57601, 57603}, DrawMainButton,
//                                              {{57600, "document-new"}, {57601, "document-open"}});
class ToolBarResource {
public:
    ToolBarResource(const ResourceModule& module, UINT id, std::vector<UINT> buttons, ToolBarImagePainter painter = {},
                    ToolBarThemeNames themeNames = {});
    ~ToolBarResource();
    ToolBarResource(const ToolBarResource&) = delete;
    ToolBarResource& operator=(const ToolBarResource&) = delete;

    // The resource `id` of the current resource module, else of the application's; null without.
    static const ToolBarResource* Find(UINT id);
    // The resource `id` of that module alone; null without.
    static const ToolBarResource* FindIn(HINSTANCE module, UINT id);

    const std::vector<UINT>& Buttons() const { return m_buttons; }
    const ToolBarImagePainter& Painter() const { return m_painter; }
    // The theme name of the command's image, empty when the resource names none.
    std::string ThemeName(UINT id) const;

private:
    HINSTANCE m_module;
    UINT m_id;
    std::vector<UINT> m_buttons;
    ToolBarImagePainter m_painter;
    ToolBarThemeNames m_themeNames;
};

// The image of a command at the given edge length and at half as large again (for larger buttons
// and screens scaled by 1.5), drawn by `painter` or, without one, as a tile in a colour of the
// command marked with the first letter of its tip.
QIcon ToolBarButtonIcon(UINT id, const ToolBarImagePainter& painter, int edge);
// The image of a command of the resource: the desktop theme's icon when the resource names one and
// the theme has it, else drawn as above.
QIcon ToolBarButtonIcon(UINT id, const ToolBarResource& resource, int edge);

} // namespace vell

// A tool bar: a row (docked at the top or bottom, or floating) or a column (left, right) of buttons,
// separators (id 0) and combo boxes.
class SECCustomToolBar : public CControlBar {
    DECLARE_DYNAMIC(SECCustomToolBar)
public:
    SECCustomToolBar();
    ~SECCustomToolBar() override;

    // A bar of frame pParentWnd, buttons from the manager.
    BOOL CreateEx(SECToolBarManager* pManager, CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle, UINT nID);

    // The command ids of the buttons, 0 for a separator.
    const std::vector<UINT>& GetButtons() const { return m_buttons; }
    void SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetButtons(const std::vector<UINT>& buttons);
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int nIndex) const;
    // The index of the button, -1 when the bar does not hold it.
    int CommandToIndex(UINT nIDFind) const;
    // A position past the end appends.
    void InsertButton(int nIndex, UINT nID);
    BOOL RemoveButton(int nIndex);
    // A button dragged from the bar and dropped where no bar takes it leaves the bar (when it still
    // stands at that place).
    void ButtonDraggedOff(int nIndex, UINT nID);
    // The button's rectangle in client coordinates (empty for a bad index).
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    // The index a button dropped at the client point goes to.
    int DropIndexAt(CPoint point) const;

    // Whether the bar lies along the top or bottom edge (or floats).
    BOOL IsHorzDocked() const;

    bool IsDockingBar() const override { return true; }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    int FixedLength(BOOL bHorz) const override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    SECToolBarManager* GetManager() const { return m_pManager; }
    // Lays the buttons out again (images, orientation, tool tips or the bar's buttons changed).
    void Rebuild();

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

private:
    friend class vell::ToolBarPanel;
    friend class SECToolBarManager;
    CComboBox* ComboFor(const SECBtnMapEntry& entry);

    SECToolBarManager* m_pManager = nullptr;
    std::vector<UINT> m_buttons;
    // The combo windows by control id: they live while their button stays on the bar.
    std::map<UINT, std::unique_ptr<CComboBox>> m_combos;
    vell::ToolBarPanel* m_pPanel = nullptr;
    bool m_bHorzBuilt = true;
};

// The bar objects a main frame embeds; the visible bars are made by the manager.
class SECCustomizeToolBar : public SECCustomToolBar {
    DECLARE_DYNAMIC(SECCustomizeToolBar)
};

// The frame's menu as a bar that switches between the menus registered with the manager.
class SECMenuBar {
public:
    SECMenuBar();
    virtual ~SECMenuBar();
    SECMenuBar(const SECMenuBar&) = delete;
    SECMenuBar& operator=(const SECMenuBar&) = delete;

    // The menus the bar may show, loaded with the frame's commands.
    BOOL SetMenuInfo(CFrameWnd* pFrame, const std::vector<UINT>& menuIds);
    // Shows the registered menu; FALSE (and nothing changes) for another id.
    BOOL SwitchMenu(UINT nIDResource);
    // The id of the registered menu shown (also when an MDI frame shows its active child's menu
    // loaded from that id), 0 when the frame shows none of them.
    UINT GetMenuID() const;
    CMenu* GetMenu(UINT nIDResource) const;

private:
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    std::map<UINT, std::unique_ptr<CMenu>> m_menus;
};

class SECMDIMenuBar : public SECMenuBar {};

// A frame that holds a tool-bar manager and a menu bar (heap objects its owner makes and deletes).
class SECFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(SECFrameWnd)
public:
    SECToolBarManager* m_pControlBarManager = nullptr;
    SECMenuBar* m_pMenuBar = nullptr;
};

class SECToolBarManager : public CCmdTarget {
public:
    explicit SECToolBarManager(CFrameWnd* pFrameWnd = nullptr);
    ~SECToolBarManager() override;
    SECToolBarManager(const SECToolBarManager&) = delete;
    SECToolBarManager& operator=(const SECToolBarManager&) = delete;

    CFrameWnd* GetFrameWnd() const;
    void SetFrameWnd(CFrameWnd* pFrameWnd);

    // The images of a tool-bar resource (MAKEINTRESOURCE id); LoadToolBarResource starts the list
    // anew, AddToolBarResource adds to it. FALSE when the module has no such resource.
    BOOL LoadToolBarResource(LPCTSTR lpszStdBmpName, LPCTSTR lpszLargeBmpName = nullptr);
    BOOL AddToolBarResource(LPCTSTR lpszStdBmpName, LPCTSTR lpszLargeBmpName = nullptr);
    // The map ends with END_BUTTON_MAP; the manager keeps the pointer (a static table).
    void SetButtonMap(const SECBtnMapEntry* pMap);
    // The map's entry of the command, null for a plain image button.
    const SECBtnMapEntry* MapEntry(UINT nID) const;

    void DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, UINT nBtnCount, const UINT* lpBtnIDs,
                              DWORD dwAlignment = CBRS_ALIGN_ANY, UINT nDockBarID = AFX_IDW_DOCKBAR_TOP,
                              UINT nDockNextToID = 0, BOOL bDocked = TRUE, BOOL bVisible = TRUE);
    void EnableCoolLook(BOOL bEnable = TRUE, DWORD dwExStyle = CBRS_EX_COOL);
    DWORD GetCoolLookStyle() const { return m_dwCoolStyle; }
    // Makes every defined bar that does not exist yet, docked (or floating) where its definition
    // says, shown or hidden.
    void SetDefaultDockState();

    // The menus the frame's menu bar may show.
    BOOL SetMenuInfo(int nCount, ...);
    SECMenuBar* GetMenuBar() const;

    // The bars in the order they were made.
    const std::vector<SECCustomToolBar*>& ToolBars() const { return m_bars; }
    SECCustomToolBar* ToolBarFromID(UINT nID) const;
    // The definition's title of a defined bar, else the bar's window text.
    CString GetBarTitle(UINT nID) const;
    // The default button list of a defined bar (empty for a bar the user made).
    std::vector<UINT> GetDefaultButtons(UINT nID) const;
    BOOL IsDefaultBar(UINT nID) const;

    // A new empty bar, floating near the frame's top-left corner, with the next free bar id.
    SECCustomToolBar* CreateUserToolBar(LPCTSTR lpszTitle);
    // A defined bar gets its default buttons back; a bar the user made is deleted.
    void ResetToolBar(UINT nID);

    void EnableToolTips(BOOL bEnable = TRUE);
    BOOL ToolTipsEnabled() const { return m_bToolTips; }
    // While on, the bars' buttons are dragged instead of clicked (the customize sheet is open).
    void EnableConfigMode(BOOL bEnable = TRUE);
    BOOL InConfigMode() const { return m_bConfigMode; }

    // The bars' buttons, titles and (through the frame) their dock state, kept in the application's
    // profile under "<profile>-ToolBars" and "<profile>-ToolBar<n>"; LoadState makes the bars the
    // user had made before the frame puts them back in place.
    void SaveState(LPCTSTR lpszProfileName) const;
    void LoadState(LPCTSTR lpszProfileName);

    // The image of the command from the loaded resources (a tile when none holds it).
    QIcon ButtonIcon(UINT nID) const;
    BOOL HasButtonImage(UINT nID) const;
    // Sets the frame's action of every command the resources hold to its image, so menus show it.
    void ApplyImagesToActions();

    // Called by the bars.
    void BarDestroyed(SECCustomToolBar* pBar);

private:
    struct Definition {
        UINT id = 0;
        CString title;
        std::vector<UINT> buttons;
        DWORD alignment = CBRS_ALIGN_ANY;
        UINT dockBar = AFX_IDW_DOCKBAR_TOP;
        UINT nextTo = 0;
        BOOL docked = TRUE;
        BOOL visible = TRUE;
    };
    // The frame, also when the manager was made in the frame's constructor, before its window.
    CFrameWnd* Frame() const;
    const Definition* FindDefinition(UINT nID) const;
    SECCustomToolBar* MakeBar(UINT nID, LPCTSTR lpszTitle, const std::vector<UINT>& buttons, DWORD alignment);
    void PlaceBar(SECCustomToolBar* pBar, const Definition& definition);

    mutable HWND m_hFrame = nullptr;
    CFrameWnd* m_pFrameBeforeWindow = nullptr;
    const SECBtnMapEntry* m_pButtonMap = nullptr;
    std::vector<UINT> m_resources;
    std::vector<Definition> m_definitions;
    std::vector<SECCustomToolBar*> m_bars;
    std::vector<std::unique_ptr<SECCustomToolBar>> m_ownedBars;
    std::unique_ptr<SECMenuBar> m_ownMenuBar;
    DWORD m_dwCoolStyle = 0;
    BOOL m_bToolTips = TRUE;
    BOOL m_bConfigMode = FALSE;
};
