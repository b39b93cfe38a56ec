// The marker scene object, as far as the scene object manager and the automation collections use it
// until the marker itself is here: its fields, its letter and its placement.
#pragma once

#include "trivista/CGD_Object.h"

// The letter of the next marker, "A" to "Z" and then "A" again; one counter for the whole process,
// shared by every creator of markers and by loading.
CString NextMarkerLetter();
// Moves the counter on by one letter without handing one out (a marker loaded from a file).
void AdvanceMarkerLetter();
// For tests: puts the counter back to "A".
void ResetMarkerLetters();

class CGD_Marker : public CGD_Object {
    DECLARE_SERIAL(CGD_Marker)
public:
    CGD_Marker();
    ~CGD_Marker() override = default;

    void Draw() override {}
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}

    BOOL SetLetter(CString letter);
    // Marks a marker made by program as placed.
    void FinishPlacement();

    COLORREF m_Color = 0x00FFFFFF;
    BOOL m_bDrawLines = FALSE;
    CString m_strLetter = "A";
    BOOL m_bPlaced = FALSE;
};
