// The control's parts that are not here yet, each with as much behaviour as the control needs of it
// now: the legend keeps its rows, the Navigator is a plain window, the font cache is empty and the
// General dialog asks the message-box service whether to take the preferred installed engine.
#pragma once

#include "RUX/IVellDraw.h"
#include "trivista/CGD_ToolManager.h"
#include "platform/base/CString.h"
#include "platform/qt/Wnd.h"

#include <vector>

class CGD_GraphObject;
class CGD_GraphObjectList;
class CGD_Object;
class CUIW_InfoWnd;
class CUIW_3DViewWnd;
struct IGraphHost;

// The legend: one row per data set, in the order added; adding a row makes its set active.
class CUIW_LegendWindow : public CWnd {
public:
    BOOL Create(const RECT& rect, CWnd* parent);
    void SetGraphObjectList(CGD_GraphObjectList* list) { m_list = list; }
    void AddItem(CGD_GraphObject* set);
    // Deletes the set's row and the set.
    void RemoveItem(CGD_GraphObject* set);
    void SetVisible(BOOL visible);
    void SetAnchor(int, int) {}
    void SetAutoHide(BOOL, BOOL) {}
    const std::vector<CGD_GraphObject*>& Rows() const { return m_rows; }

private:
    CGD_GraphObjectList* m_list = nullptr;
    std::vector<CGD_GraphObject*> m_rows;
};

// The Navigator panel of the 3D view: hidden, keeps its steps and binding.
class CUIW_NavigatorWnd : public CWnd {
public:
    void Bind(CUIW_3DViewWnd* view, IVellDraw3D* draw3D)
    {
        m_view = view;
        m_draw3D = draw3D;
    }
    void RepaintAll() { ++m_repaints; }
    void ClearViews() {}
    void RemoveViewsOfSet(CGD_GraphObject*) {}
    void Layout() {}
    int Repaints() const { return m_repaints; }
    IVellDraw3D* Draw3D() const { return m_draw3D; }

    // X translation, X rotation, Y translation, Y rotation, Z translation, Z rotation.
    double m_steps[6] = {};

private:
    CUIW_3DViewWnd* m_view = nullptr;
    IVellDraw3D* m_draw3D = nullptr;
    int m_repaints = 0;
};

