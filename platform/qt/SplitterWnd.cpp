/*
 * Lays out a fixed grid of child windows. CreateStatic must come first: it sets the row and column
 * counts and creates an empty Track for each. CreateView makes a pane from a run-time class, gives
 * it the id from IdFromRowCol, and records its size as its row's and column's ideal. RecalcLayout
 * then uses Distribute to share the client size among the tracks and moves each pane into its
 * cell, with kSplitterGap between cells. OnSize repeats the layout on every resize.
 */
#include "platform/qt/SplitterWnd.h"

#include "platform/base/CObject.h"
#include "platform/qt/WindowObjects_p.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // Ids are row * 16 + col, so a 17th column would take the id of the next row's first pane; the
    // limit of 16 keeps them apart.
    if (nRows < 1 || nCols < 1 || nRows > 16 || nCols > 16)
        return FALSE;
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), Track{});
    m_cols.assign(static_cast<size_t>(nCols), Track{});
    return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    // Refuses an index outside the grid, a null class and a cell that already holds a pane.
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col))
        return FALSE;
    CWnd* view = vell::NewWindowObject(pViewClass);
    if (!view)
        return FALSE;
    // The size applies to the whole row and column, so the last view created in a row or column
    // sets its ideal.
    m_rows[static_cast<size_t>(row)].ideal = sizeInit.cy;
    m_cols[static_cast<size_t>(col)].ideal = sizeInit.cx;
    // A view that fails to come up deletes itself with its window.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    return GetDlgItem(IdFromRowCol(row, col));
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    // Negative values become 0, and nothing moves until RecalcLayout runs.
    m_rows[static_cast<size_t>(row)].ideal = std::max(cyIdeal, 0);
    m_rows[static_cast<size_t>(row)].minimum = std::max(cyMin, 0);
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_cols[static_cast<size_t>(col)].ideal = std::max(cxIdeal, 0);
    m_cols[static_cast<size_t>(col)].minimum = std::max(cxMin, 0);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    if (row < 0 || row >= m_nRows)
        return;
    // An index outside the grid leaves both outputs untouched.
    cyCur = m_rows[static_cast<size_t>(row)].current;
    cyMin = m_rows[static_cast<size_t>(row)].minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_cols[static_cast<size_t>(col)].current;
    cxMin = m_cols[static_cast<size_t>(col)].minimum;
}

void CSplitterWnd::Distribute(std::vector<Track>& tracks, int length)
{
    // With width 300 and three columns, 292 remains after the two gaps. Ideals of 100 and 150 take
    // 100 and then 150, and the last column gets the remaining 42; with a minimum of 50 it would
    // get 0.
    int left = std::max(length - kSplitterGap * (static_cast<int>(tracks.size()) - 1), 0);
    for (size_t index = 0; index < tracks.size(); ++index) {
        Track& track = tracks[index];
        const bool last = index + 1 == tracks.size();
        // Each track before the last gets its ideal, cut to what remains; the last takes
        // everything left.
        track.current = last ? left : std::min(track.ideal, left);
        // A pane smaller than its minimum is not shown.
        if (track.current < track.minimum)
            track.current = 0;
        left -= track.current;
    }
}

void CSplitterWnd::RecalcLayout()
{
    CRect client;
    GetClientRect(&client);
    Distribute(m_rows, client.Height());
    Distribute(m_cols, client.Width());
    int y = 0;
    for (int row = 0; row < m_nRows; ++row) {
        int x = 0;
        const int height = m_rows[static_cast<size_t>(row)].current;
        for (int col = 0; col < m_nCols; ++col) {
            const int width = m_cols[static_cast<size_t>(col)].current;
            if (CWnd* pane = GetPane(row, col))
                pane->MoveWindow(x, y, width, height);
            // The gap is added even after a pane of size 0, so hidden panes still leave their
            // bars.
            x += width + kSplitterGap;
        }
        y += height + kSplitterGap;
    }
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    // The base handles the size first; the layout then reads the new client rectangle.
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}
