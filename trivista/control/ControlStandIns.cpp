#include "trivista/control/ControlStandIns.h"

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CRegistryKey.h"
#include "trivista/IGraphHost.h"
#include "platform/base/Registry.h"
#include "platform/base/UiServices.h"

#include <algorithm>

void CGD_ToolManagerStandIn::Init(IGraphHost* host)
{
    host->RButtonMenuEnabled = 1;
}

BOOL CToolsCtrl::Create(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id, const char* caption)
{
    return CreateEx(exStyle, nullptr, caption, style, rect, parent, id);
}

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
    m_rows.erase(std::remove(m_rows.begin(), m_rows.end(), set), m_rows.end());
    if (m_list)
        m_list->Remove(set);
}

void CUIW_LegendWindow::SetVisible(BOOL visible)
{
    if (GetSafeHwnd())
        ShowWindow(visible ? SW_SHOW : SW_HIDE);
}

INT_PTR CUID_GeneralDlg::DoModal()
{
    if (::MessageBox(nullptr, kQuestion, "General", MB_OKCANCEL) != IDOK)
        return IDCANCEL;
    CRegistryKey key;
    if (!key.Open(CString("Engine")))
        return IDOK;
    CString chosen;
    CString identifier;
    for (DWORD index = 0;; ++index) {
        char name[50] = {};
        DWORD size = sizeof(name);
        if (RegEnumValue(key.GetKey(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        chosen = name;
        if (chosen == "DirectX")
            break;
    }
    if (!chosen.IsEmpty())
        identifier = key.GetString(chosen);
    if (!key.Open(CString()))
        return IDOK;
    key.SetString("Engine", identifier);
    key.SetString("EngineName", chosen);
    return IDOK;
}
