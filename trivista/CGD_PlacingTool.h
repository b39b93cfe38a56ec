// What the label, marker and region tools share: each places one new scene object by press, drag and
// release, and the object belongs to the tool until it is finished, so a tool that goes early takes
// its half-placed object along.
#pragma once

#include "trivista/CGD_Tool.h"
#include "trivista/CGD_ToolManager.h"
#include "platform/qt/Wnd.h"

namespace trivista {

template <class TObject>
class CGD_PlacingTool : public CGD_Tool {
public:
    ~CGD_PlacingTool() override
    {
        if (m_pPlacing && m_pManager)
            m_pManager->DeleteObject(m_pPlacing);
    }

    void OnLButtonDblClk(UINT, int, int) override {}
    // By default the mouse drags the object being placed, and Escape drops it and ends the tool.
    void OnMouseMove(UINT flags, int x, int y) override { DragPlacing(flags, x, y); }
    void OnKeyDown(UINT key) override
    {
        if (!DiscardOnEscape(key))
            return;
        // Ends this tool: nothing of it may be touched afterwards.
        m_pManager->ResetTool();
    }

    TObject* GetPlacing() const { return m_pPlacing; }

protected:
    // An object made at once through its properties dialog (Ctrl held) stays only if the user says OK.
    static void KeepIfAccepted(CGD_ToolManager* manager, TObject* object)
    {
        if (object->Properties() == 1)
            object->FinishPlacement();
        else
            manager->DeleteObject(object);
    }

    // Takes a new object as the one being placed, selected, at the data point under the press brought
    // into the data range.
    void StartPlacing(TObject* object, int x, int y)
    {
        m_pPlacing = object;
        m_pManager->AddAndSelectObject(object);
        tagVertex v{0, 0, 0, 0};
        m_pManager->ScreenToData(x, y, &v, TRUE, FALSE);
        ClampToDataRange(&v);
        object->SetPosition(v.x, v.y, v.z);
    }

    // Drags the object being placed while the left button alone is held.
    void DragPlacing(UINT flags, int x, int y)
    {
        if (!m_pPlacing || flags != MK_LBUTTON)
            return;
        m_pPlacing->Move(m_nLastX, m_nLastY, x, y, MK_LBUTTON, FALSE);
        m_nLastX = x;
        m_nLastY = y;
        m_pManager->Redraw(TRUE);
    }

    void FinishPlacing()
    {
        if (m_pPlacing) {
            m_pPlacing->FinishPlacement();
            m_pPlacing = nullptr;
        }
    }

    // Escape drops the object being placed; tells whether it did.
    BOOL DiscardOnEscape(UINT key)
    {
        if (key != VK_ESCAPE || !m_pPlacing)
            return FALSE;
        TObject* object = m_pPlacing;
        m_pPlacing = nullptr;
        m_pManager->DeleteObject(object);
        return TRUE;
    }

    TObject* m_pPlacing = nullptr;
    int m_nLastX = 0;
    int m_nLastY = 0;
};

} // namespace trivista
