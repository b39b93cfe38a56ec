#include "trivista/CUIW_InfoWnd.h"

namespace {

CString BlanksForTabs(CString text)
{
    text.Replace("\t", "   ");
    return text;
}

} // namespace

BOOL CUIW_InfoWnd::IsSection(POSITION section) const
{
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        const POSITION here = pos;
        const InfoEntry& entry = m_entries.GetNext(pos);
        if (here == section)
            return entry.section;
    }
    return FALSE;
}

POSITION CUIW_InfoWnd::RowAt(POSITION section, int line) const
{
    POSITION row = section;
    for (int i = 0; i < line; ++i) {
        POSITION next = row;
        m_entries.GetNext(next);
        row = next;
    }
    return row;
}

void CUIW_InfoWnd::SetShowMask(UINT mask)
{
    m_ShowMask = mask;
    for (POSITION pos = m_entries.GetHeadPosition(); pos;) {
        InfoEntry& entry = m_entries.GetNext(pos);
        entry.visible = (entry.type & mask) != 0;
    }
}

BOOL CUIW_InfoWnd::AddSection(UINT type, CString title, POSITION* section, COLORREF colour)
{
    const InfoEntry entry{type, TRUE, 0, std::move(title), colour, (type & m_ShowMask) != 0};
    POSITION pos = m_entries.GetHeadPosition();
    while (pos && m_entries.GetAt(pos).type <= type)
        m_entries.GetNext(pos);
    const POSITION added = pos ? m_entries.InsertBefore(pos, entry) : m_entries.AddTail(entry);
    if (section)
        *section = added;
    return TRUE;
}

BOOL CUIW_InfoWnd::AddLine(POSITION section, CString text, COLORREF colour)
{
    if (!IsSection(section))
        return FALSE;
    InfoEntry& head = m_entries.GetAt(section);
    m_entries.InsertAfter(RowAt(section, head.lineCount),
                          InfoEntry{head.type, FALSE, 0, BlanksForTabs(std::move(text)), colour, head.visible});
    ++head.lineCount;
    return TRUE;
}

BOOL CUIW_InfoWnd::SetLine(POSITION section, int line, CString text, COLORREF colour)
{
    if (!IsSection(section) || line < 0 || line > m_entries.GetAt(section).lineCount)
        return FALSE;
    InfoEntry& entry = m_entries.GetAt(RowAt(section, line));
    text = BlanksForTabs(std::move(text));
    if (entry.text == text)
        return FALSE;
    entry.text = std::move(text);
    entry.colour = colour;
    return TRUE;
}

BOOL CUIW_InfoWnd::RemoveSection(POSITION section)
{
    if (!IsSection(section))
        return FALSE;
    const int lines = m_entries.GetAt(section).lineCount;
    for (int i = 0; i < lines; ++i)
        m_entries.RemoveAt(RowAt(section, 1));
    m_entries.RemoveAt(section);
    return TRUE;
}

std::vector<CString> CUIW_InfoWnd::Section(POSITION section) const
{
    std::vector<CString> rows;
    if (!IsSection(section))
        return rows;
    POSITION pos = section;
    const int lines = m_entries.GetAt(section).lineCount;
    for (int i = 0; i <= lines && pos; ++i)
        rows.push_back(m_entries.GetNext(pos).text);
    return rows;
}
