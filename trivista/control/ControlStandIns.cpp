/*
 * Implements the legend window's out-of-line members. The window is a child with id 203, created
 * hidden because WS_VISIBLE is not set. It keeps its row list alongside the graph-object list once
 * one is bound.
 */
#include "trivista/control/ControlStandIns.h"

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CRegistryKey.h"
#include "trivista/IGraphHost.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"

#include <algorithm>

BOOL CUIW_LegendWindow::Create(const RECT& rect, CWnd* parent)
{
    return CWnd::Create(nullptr, "Legend", WS_CHILD | WS_CLIPSIBLINGS, rect, parent, 203);
}

void CUIW_LegendWindow::AddItem(CGD_GraphObject* set)
{
    m_rows.push_back(set);
    if (m_list)
        m_list->SetActiveSet(set);
}

void CUIW_LegendWindow::RemoveItem(CGD_GraphObject* set)
{
    // Erase-remove drops every row of the set; a set that has no row changes nothing.
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), set), m_rows.end());
    if (m_list)
        m_list->Remove(set);
}

void CUIW_LegendWindow::SetVisible(BOOL visible)
{
    if (GetSafeHwnd())
        ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

