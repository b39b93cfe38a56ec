#include "trivista/CUID_DataEditorDlg.h"

#include "trivista/CGD_GraphObject.h"

BOOL CUID_DataEditorDlg::CreateModeless(UINT dialogId, CGD_GraphObject* set, IGraphHost* host, CWnd*)
{
    m_pSet = set;
    m_pHost = host;
    m_bWindow = TRUE;
    m_calls.push_back("CreateModeless " + std::to_string(dialogId));
    return TRUE;
}

void CUID_DataEditorDlg::ShowWindow(int command)
{
    m_calls.push_back("ShowWindow " + std::to_string(command));
}

void CUID_DataEditorDlg::SetStatusText(const CString& text)
{
    m_strStatus = text;
    m_calls.push_back(std::string("SetStatusText ") + static_cast<const char*>(text));
}

void CUID_DataEditorDlg::ShowCellToolTip(BOOL show)
{
    m_bCellToolTip = show;
    m_calls.push_back("ShowCellToolTip " + std::to_string(show));
}

void CUID_DataEditorDlg::FillGrid()
{
    m_calls.push_back("FillGrid");
    m_values.clear();
    m_xTicks.clear();
    m_yTicks.clear();
    if (!m_pMatrix || !m_pTicksX || !m_pTicksY)
        return;
    m_xTicks.assign(m_pTicksX, m_pTicksX + m_nColumns);
    m_yTicks.assign(m_pTicksY, m_pTicksY + m_nRows);
    m_values.assign(m_pMatrix, m_pMatrix + static_cast<std::size_t>(m_nRows) * m_nColumns);
}

void CUID_DataEditorDlg::CloseEditor()
{
    m_calls.push_back("CloseEditor");
    m_bWindow = FALSE;
    if (m_pSet)
        m_pSet->UnmarkCell();
}

void CUID_DataEditorDlg::EnableSave(BOOL enable)
{
    m_bSave = enable;
    m_calls.push_back("EnableSave " + std::to_string(enable));
}
