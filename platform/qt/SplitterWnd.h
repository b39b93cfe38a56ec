// A static splitter: a grid of panes, each a window (usually a view made by run-time class), laid
// out by the rows' and columns' ideal sizes with a thin bar between them; the last row and column
// take what is left.
#pragma once

#include "platform/qt/FrameWnd.h"

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd();
    ~CSplitterWnd() override;

    // Pane (row, col) gets the id AFX_IDW_PANE_FIRST + row * 16 + col.
    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    virtual void RecalcLayout();

    static constexpr int kSplitterGap = 4;

protected:
    void OnSize(UINT nType, int cx, int cy) override;

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    static void Distribute(std::vector<Track>& tracks, int length);

    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Track> m_rows;
    std::vector<Track> m_cols;
};
