#include "graph2d/CGD_2DGraph.h"

#include <algorithm>

int CGD_2DGraph::AddNewDisplay()
{
    auto display = std::make_unique<CGD_2DGraphDisplay>();
    display->GetXAxis()->SetGraph(this);
    display->GetYAxis()->SetGraph(this);
    display->SetPlotRect(m_plotRect.left, m_plotRect.top, m_plotRect.right, m_plotRect.bottom);
    display->SetId(m_nextDisplayId++);
    m_displays.push_back(std::move(display));
    return m_displays.back()->GetId();
}

CGD_2DGraphDisplay* CGD_2DGraph::FindDisplayById(int id) const
{
    for (const auto& display : m_displays)
        if (display->GetId() == id)
            return display.get();
    return nullptr;
}

BOOL CGD_2DGraph::RemoveDisplayById(int id)
{
    const auto found = std::find_if(m_displays.begin(), m_displays.end(),
                                    [id](const auto& display) { return display->GetId() == id; });
    if (found == m_displays.end())
        return FALSE;
    m_displays.erase(found);
    return TRUE;
}

void CGD_2DGraph::SetPlotRect(int left, int top, int right, int bottom)
{
    m_plotRect = CRect(left, top, right, bottom);
    for (const auto& display : m_displays)
        display->SetPlotRect(left, top, right, bottom);
}

BOOL CGD_2DGraph::SetOwner(CVELL2dGraphControlCtrl* owner)
{
    if (!owner)
        return FALSE;
    m_owner = owner;
    return TRUE;
}

void CGD_2DGraph::RemoveAllDisplays()
{
    m_displays.clear();
    m_nextDisplayId = 0;
    m_activeDisplay = -1;
}
