// The scene's text label, as far as the scene object manager, the automation collections and the
// data sets use it until the label itself is here: its fields, its placement and the base record.
#pragma once

#include "trivista/CGD_Object.h"

class CFont;

class CGD_Label : public CGD_Object {
    DECLARE_SERIAL(CGD_Label)
public:
    CGD_Label();
    ~CGD_Label() override = default;

    void Draw() override {}
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}

    // Called once the label stands where it belongs, before it is handed to the manager.
    virtual void FinishPlacement() { m_bPlaced = TRUE; }

    // Normal text colour while the label is not selected.
    COLORREF m_Color = 0x00FFFFFF;
    COLORREF m_SelectedColor = 0x000000FF;
    BOOL m_bDrawLine = FALSE;
    BOOL m_bAppendCoords = TRUE;
    int m_nStyle = 0;
    // Top-left corner of the text in data units.
    double m_TextX = 0.0;
    double m_TextY = 0.0;
    double m_TextZ = 0.0;
    CFont* m_pFont = nullptr;
    CString m_strText;
    BOOL m_bPlaced = FALSE;
};
