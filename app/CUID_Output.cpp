/*
 * Collects output lines in a list box and selects the newest with a coalesced call. AddLine
 * appends the line and asks for a selection. SelectNewest then turns the count of lines since the
 * last selection into the index to search from. Clear empties the list and resets the count shared
 * by every bar.
 */
#include "app/CUID_Output.h"

#include "app/BarStrings.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"

namespace {

const vell::DialogResource kOutputTemplate(vell::ApplicationResources(), CUID_Output::IDD, {
    "Calculation Output", 320, 60, WS_CHILD | DS_SETFONT, "MS Sans Serif", 8, {
        {"LISTBOX", "", CUID_Output::IDC_OUTPUT_LIST,
         LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, 0, 0, 316, 56},
    }});

} // namespace

// -1 means no lines since the last Clear, so a search from it starts at index 0.
int CUID_Output::s_nLastLine = -1;

CUID_Output::CUID_Output() = default;

CUID_Output::~CUID_Output() = default;

void CUID_Output::DoDataExchange(CDataExchange* pDX)
{
    SECDialogBar::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OUTPUT_LIST, m_ctlOutput);
}

void CUID_Output::AddLine(const CString& text)
{
    // The template sets no sort style, so each line goes to the end.
    m_ctlOutput.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    m_strNewest = text;
    ++m_nUnselected;
    // Many requests before the next event-loop turn can end in one selection.
    m_selectNewest.Request();
}

void CUID_Output::SelectNewest()
{
    if (m_nUnselected == 0)
        return;
    // The lines before the newest are counted as if each had been selected in its turn.
    s_nLastLine += m_nUnselected - 1;
    m_nUnselected = 0;
    // LB_SELECTSTRING searches from the item after wParam, so the newest line is found at once,
    // not an earlier line with the same text.
    m_ctlOutput.SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(s_nLastLine),
                            reinterpret_cast<LPARAM>(m_strNewest.GetString()));
    ++s_nLastLine;
}

void CUID_Output::Clear()
{
    m_ctlOutput.SendMessage(LB_RESETCONTENT);
    // The pending count is dropped too, so a later selection cannot count lines that are gone.
    s_nLastLine = -1;
    m_nUnselected = 0;
}

void CUID_Output::OnSize(UINT nType, int cx, int cy)
{
    SECDialogBar::OnSize(nType, cx, cy);
    // Sizes that come before the list box exists only size the bar.
    if (!m_ctlOutput.GetSafeHwnd())
        return;
    CRect inside;
    GetInsideRect(inside);
    // The list box stops 3 pixels short of the inside rectangle's right and bottom edges.
    inside.right -= 3;
    inside.bottom -= 3;
    m_ctlOutput.MoveWindow(&inside);
}
