// The view's progress display while curves are drawn: a line of text over a red bar.
#pragma once

#include "graph2d/CGD_DockingWnd.h"

namespace graph2d {

class CGD_StatusBarWnd : public CGD_MessageWnd {
public:
    CGD_StatusBarWnd();
    // Clamped into 0 to 100.
    void SetProgress(int percent);
    int GetProgress() const { return m_progress; }
    BOOL Draw(CDC* dc) override;

private:
    int m_progress = 0;
};

} // namespace graph2d
