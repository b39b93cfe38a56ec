// What the line, rectangle and circle properties dialogs share: a colour shown in a swatch and
// chosen with the colour dialog, and one check box (arrow head or filled). Both are copied from the
// edited object when the dialog opens and back to it only on OK.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Static.h"

struct IExtObject;

namespace vell {

class ColorSwatchDialog : public CDialog {
public:
    // The controls of the derived dialog's template.
    struct ControlIds {
        UINT swatch = 0;
        UINT colorButton = 0;
        UINT flagCheck = 0;
    };

    // The template all three share: the swatch with its "..." button, the check box, OK and Cancel.
    static DialogTemplate MakeTemplate(const char* caption, ControlIds controls, const char* flagText);

    BOOL OnInitDialog() override;
    void OnOK() override;

    COLORREF m_color = RGB(0, 0, 0);
    CStatic m_swatch;
    BOOL m_bFlag = FALSE;

protected:
    ColorSwatchDialog(UINT nIDTemplate, CWnd* pParent, ControlIds controls);

    // The edited object's colour and flag; FALSE when no object was set.
    virtual BOOL ReadObject(COLORREF& color, BOOL& flag) const = 0;
    virtual BOOL WriteObject(COLORREF color, BOOL flag) = 0;
    // Null when no object was set.
    virtual IExtObject* EditedObject() const = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    void OnPaint() override;
    // The "..." button: the colour dialog, black preselected.
    void OnColorButton();
    // The "..." button's id differs between the templates, so it is dispatched here.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The swatch's client rectangle in this dialog's client area.
    CRect SwatchRect() const;
    void FillSwatch();

    ControlIds m_controls;
};

// The dialog of one kind of object: reads and writes its colour and the flag through the accessors
// of that kind.
template <typename Object, BOOL (Object::*GetFlag)() const, void (Object::*SetFlag)(BOOL)>
class ColorSwatchDialogOf : public ColorSwatchDialog {
public:
    // Not owned: the object belongs to its layout and outlives the dialog.
    Object* m_pObject = nullptr;

protected:
    using ColorSwatchDialog::ColorSwatchDialog;

    BOOL ReadObject(COLORREF& color, BOOL& flag) const override
    {
        if (m_pObject == nullptr)
            return FALSE;
        color = m_pObject->GetColor();
        flag = (m_pObject->*GetFlag)();
        return TRUE;
    }
    BOOL WriteObject(COLORREF color, BOOL flag) override
    {
        if (m_pObject == nullptr)
            return FALSE;
        (m_pObject->*SetFlag)(flag);
        m_pObject->SetColor(color);
        return TRUE;
    }
    IExtObject* EditedObject() const override { return m_pObject; }
};

} // namespace vell
