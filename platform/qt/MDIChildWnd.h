// An MDI child frame: a frame inside the MDI client of its MDI frame (shown in a Qt MDI sub-window,
// or as a workbook tab), usually holding one view of one document. Its title is its document's.
#pragma once

#include "platform/qt/FrameWnd.h"

class CMDIFrameWnd;
class QMdiSubWindow;

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // A child frame of pParentWnd (null: the application's main window), with the view the context
    // names. WS_MAXIMIZE opens it maximized.
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // The title string and menu (the child's shared menu, shown in the MDI frame's menu bar while the
    // child is active) and accelerators of the resource id. A child made by a multiple-document
    // template of that id shows the template's shared menu instead of a copy of its own.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    BOOL IsMaximized() const;

    // The child's title: its document's title.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // WM_MDIACTIVATE: the child went active or inactive.
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    virtual void OnChildActivate();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The Qt sub-window that shows the child.
    QMdiSubWindow* SubWindow() const;
    // The menu the MDI frame shows while this child is active (null: the frame's default).
    CMenu* GetSharedMenu() { return m_pSharedMenu ? m_pSharedMenu : GetDefaultMenu(); }
    // Shows the child's sub-window (maximized with SW_SHOWMAXIMIZED or while the active child is) and
    // makes it the active child.
    void ActivateFrame(int nCmdShow = -1) override;
    // The MDI frame's actions: the child's menu chooses the frame's commands.
    vell::CommandActions& Actions() override;

protected:
    bool RoutesToApplication() const override { return false; }
    void OnDestroy() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDefaultMenuLoaded() override {}

private:
    struct OwnMessages;
    friend class CMDIFrameWnd;
    struct SubWindowLink;
    std::unique_ptr<SubWindowLink> m_link;
    // Made hidden with WS_MAXIMIZE: the first showing shows it maximised, as the desktop's MDI
    // client creates such a child in its maximised state.
    bool m_bMaximizeWhenShown = false;
    CMDIFrameWnd* m_pMDIFrame = nullptr;
    CMenu* m_pSharedMenu = nullptr; // the template's, not owned
};
