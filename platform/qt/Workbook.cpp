/*
 * Switches the workbook frame's MDI area between overlapping child windows and tabs along the
 * bottom, and reads the tab titles and the selected tab back. SetWorkbookMode stores the flag and
 * applies it at once, while CreateClient applies it again once the MDI area exists; ApplyMode does
 * nothing without an area, so a mode set before creation still takes hold.
 */
#include "platform/qt/Workbook.h"

#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>

IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(SECWorkbook, SECMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECWorksheet, SECMDIChildWnd)

namespace {

QTabBar* TabsOf(QMdiArea* area)
{
    // Outside tabbed view there is no tab bar to read, so WorkbookTabs gives an empty list and
    // ActiveWorkbookTab gives -1.
    if (!area || area->viewMode() != QMdiArea::TabbedView)
        return nullptr;
    return area->findChild<QTabBar*>();
}

} // namespace

BOOL SECWorkbook::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu)
{
    if (!SECMDIFrameWnd::CreateClient(lpCreateStruct, pWindowMenu))
        return FALSE;
    ApplyMode();
    return TRUE;
}

void SECWorkbook::SetWorkbookMode(BOOL bWorkbookMode)
{
    // Any nonzero value is stored as exactly TRUE, so GetWorkbookMode returns only TRUE or FALSE.
    m_bWorkbookMode = bWorkbookMode ? TRUE : FALSE;
    ApplyMode();
}

void SECWorkbook::ApplyMode()
{
    QMdiArea* area = MdiArea();
    if (!area)
        return;
    if (!m_bWorkbookMode) {
        area->setViewMode(QMdiArea::SubWindowView);
        return;
    }
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabPosition(QTabWidget::South);
    area->setTabShape(QTabWidget::Rounded);
    area->setDocumentMode(true);
    area->setTabsMovable(false);
    area->setTabsClosable(false);
}

std::vector<CString> SECWorkbook::WorkbookTabs() const
{
    std::vector<CString> titles;
    QTabBar* tabs = TabsOf(MdiArea());
    if (!tabs)
        return titles;
    for (int index = 0; index < tabs->count(); ++index)
        titles.emplace_back(tabs->tabText(index).toUtf8().constData());
    return titles;
}

int SECWorkbook::ActiveWorkbookTab() const
{
    QTabBar* tabs = TabsOf(MdiArea());
    return tabs ? tabs->currentIndex() : -1;
}
