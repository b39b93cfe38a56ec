// The interaction modes of the views. The tool manager owns the current tool, hands it the views'
// mouse messages and the control's keys, and replaces it when the user picks another mode. A tool may
// end itself through the manager's ResetTool, which deletes it; its handler then returns at once.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

namespace trivista {

class CGD_Object;
class CGD_ObjectManager;
class CGD_ToolManager;

// Hint texts of the tools, written into the control's hint static.
inline constexpr UINT IDS_HINT_ADD_MARKER = 57665;
inline constexpr UINT IDS_HINT_FIXED_POSITION = 57666;
inline constexpr UINT IDS_HINT_SELECT = 57668;
inline constexpr UINT IDS_HINT_ZOOM = 57669;
inline constexpr UINT IDS_HINT_PAN = 57670;
CString LoadToolHint(UINT id);

class CGD_Tool {
public:
    CGD_Tool() = default;
    virtual ~CGD_Tool() = default;
    CGD_Tool(const CGD_Tool&) = delete;
    CGD_Tool& operator=(const CGD_Tool&) = delete;

    // Right after creation; ctrlHeld tells whether Ctrl was held when the user chose the tool.
    virtual void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld);
    virtual void OnRButtonDown(UINT flags, int x, int y);
    virtual void DrawFeedback();
    // Clamps the point into the host's data range, lower bound first.
    virtual void ClampToDataRange(tagVertex* point);
    virtual void OnMouseMove(UINT flags, int x, int y) = 0;
    virtual void OnLButtonDown(UINT flags, int x, int y) = 0;
    virtual void OnLButtonUp(UINT flags, int x, int y) = 0;
    virtual void OnLButtonDblClk(UINT flags, int x, int y) = 0;
    virtual void OnKeyDown(UINT key) = 0;

protected:
    // Writes the text into the control's hint static, when there is one.
    void SetHintText(const CString& text) const;
    // Takes an object the tool owns out of the info window and the scene, which deletes it.
    void DiscardObject(CGD_Object* object) const;
    // Discards the object the tool owns, if any, and forgets it; one without a manager stays.
    template <class T>
    void DiscardOwned(T*& owned) const
    {
        if (!owned || !m_pManager)
            return;
        T* object = owned;
        owned = nullptr;
        DiscardObject(object);
    }

    CGD_ToolManager* m_pManager = nullptr;
};

// Selects scene objects by clicking, drags the selected one, rotates the 3D world on empty space,
// deletes, cycles and opens the selection from the keyboard and shows the tooltips of objects.
class CGD_SelectTool final : public CGD_Tool {
public:
    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key) override;

    void SetObjectManager(CGD_ObjectManager* objects) { m_pObjects = objects; }
    CGD_Object* GetSelectedObject() const { return m_pSelected; }
    // Makes the object the selection, deselecting the former one; null for none.
    void Select(CGD_Object* object);
    // Forgets the selection without touching it (it is about to be deleted).
    void ForgetSelection() { m_pSelected = nullptr; }
    BOOL IsDragging() const { return m_bDragging; }

private:
    void DragSelected(UINT flags, int x, int y);
    void RotateWorld(UINT flags, int x, int y);
    void UpdateToolTip(int x, int y);
    void ShowHint();

    CGD_ObjectManager* m_pObjects = nullptr;
    CGD_Object* m_pSelected = nullptr;
    CGD_Object* m_pToolTipObject = nullptr;
    int m_nLastX = 0;
    int m_nLastY = 0;
    CString m_strHint;
    HWND m_hHint = nullptr;
    BOOL m_bDragging = FALSE;
    BOOL m_bPressed = FALSE;
};

} // namespace trivista
