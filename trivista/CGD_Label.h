// The scene's text label, as far as the data sets use it until the scene objects are here: the data
// set's cell-marking label is one of them.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdio>

class CGD_Label {
public:
    CGD_Label() = default;
    virtual ~CGD_Label() = default;
    CGD_Label(const CGD_Label&) = delete;
    CGD_Label& operator=(const CGD_Label&) = delete;

    // Called once the label stands where it belongs.
    virtual void FinishPlacement() { m_bPlaced = TRUE; }

    void SetName(const CString& name) { m_strName = name; }
    const CString& GetName() const { return m_strName; }
    // The anchor the label points at, in data units.
    void SetPosition(double x, double y, double z)
    {
        m_dX = x;
        m_dY = y;
        m_dZ = z;
    }
    // What the label shows: its name, followed by the anchor when the coordinates are appended.
    CString GetDisplayedText() const
    {
        if (!m_bAppendCoordinates)
            return m_strName;
        char coordinates[128];
        std::snprintf(coordinates, sizeof coordinates, " (%g, %g, %g)", m_dX, m_dY, m_dZ);
        return m_strName + coordinates;
    }

    BOOL m_bPlaced = FALSE;
    CString m_strName;
    double m_dX = 0.0;
    double m_dY = 0.0;
    double m_dZ = 0.0;
    // The colour the text is drawn in while the label is not selected.
    COLORREF m_crColour = 0x00FFFFFF;
    BOOL m_bAppendCoordinates = TRUE;
    // The top-left corner of the text, in data units.
    double m_dTextX = 0.0;
    double m_dTextY = 0.0;
    double m_dTextZ = 0.0;
    // The label's font handle for the engine's text measure; 0 is the engine's own font.
    LONG m_hFont = 0;
};
