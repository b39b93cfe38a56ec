// The tool-bar customization sheet: a page of the frame's tool bars (show or hide each, make a new
// one, give a bar its default buttons back, tool tips on or off) and a page of button groups whose
// buttons the user drags onto the bars. While the sheet is open the bars' own buttons are dragged
// too: to another place, to another bar, or off the bar (which removes them).
#pragma once

#include "platform/qt/PropertyPage.h"
#include "platform/qt/PropertySheet.h"

#include <QObject>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class SECCustomToolBar;
class SECToolBarManager;

// The pages' templates.
constexpr UINT IDD_SEC_TOOLBARS_PAGE = 20508;
constexpr UINT IDD_SEC_TOOLBAR_CMD_PAGE = 20509;

class SECToolBarsPage : public CPropertyPage {
public:
    explicit SECToolBarsPage(UINT nIDTemplate = IDD_SEC_TOOLBARS_PAGE, UINT nIDCaption = 0);
    ~SECToolBarsPage() override;

    void SetManager(SECToolBarManager* pManager) { m_pManager = pManager; }
    SECToolBarManager* GetManager() const { return m_pManager; }

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

    // The list of bars as the page shows it: a check mark per shown bar.
    int GetBarCount() const;
    CString GetBarTitle(int nIndex) const;
    BOOL IsBarChecked(int nIndex) const;
    // What the page's controls do.
    void ShowBar(int nIndex, BOOL bShow);
    SECCustomToolBar* NewBar(LPCTSTR lpszTitle);
    void ResetBar(int nIndex);
    void SetToolTips(BOOL bEnable);

private:
    void FillList();
    SECCustomToolBar* BarAt(int nIndex) const;

    SECToolBarManager* m_pManager = nullptr;
    // The context of what the page's widgets call back: the widgets may outlive the page.
    std::unique_ptr<QObject> m_lifetime;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_tips = nullptr;
    bool m_filling = false;
};

class SECToolBarCmdPage : public CPropertyPage {
public:
    explicit SECToolBarCmdPage(UINT nIDTemplate = IDD_SEC_TOOLBAR_CMD_PAGE, UINT nIDCaption = 0);
    ~SECToolBarCmdPage() override;

    void SetManager(SECToolBarManager* pManager) { m_pManager = pManager; }
    SECToolBarManager* GetManager() const { return m_pManager; }
    // A group of buttons the page offers, in the order defined.
    void DefineBtnGroup(LPCTSTR lpszTitle, int nBtnCount, const UINT* lpBtnIDs);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    CString GetGroupTitle(int nIndex) const;
    const std::vector<UINT>& GetGroupButtons(int nIndex) const;

    BOOL OnInitDialog() override;
    // Shows the group's buttons; the prompt of a clicked button shows below them.
    void SelectGroup(int nIndex);
    int GetSelectedGroup() const { return m_selected; }
    // The button widgets of the shown group, in order (where the user starts a drag).
    const std::vector<QWidget*>& GroupButtons() const { return m_buttons; }
    CString GetDescription() const;

private:
    struct Group {
        CString title;
        std::vector<UINT> buttons;
    };
    SECToolBarManager* m_pManager = nullptr;
    std::vector<Group> m_groups;
    // The context of what the page's widgets call back: the widgets may outlive the page.
    std::unique_ptr<QObject> m_lifetime;
    QListWidget* m_list = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_description = nullptr;
    std::vector<QWidget*> m_buttons;
    int m_selected = -1;
};

// The sheet: the manager's bars take drags while it is open.
class SECToolBarSheet : public CPropertySheet {
public:
    explicit SECToolBarSheet(UINT nIDCaption = 0, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit SECToolBarSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    INT_PTR DoModal() override;

protected:
    // The frame's bars take the drops; its menu bar and pane window wait.
    bool LeavesOwnerEnabled() const override { return true; }

private:
    SECToolBarManager* Manager() const;
};
