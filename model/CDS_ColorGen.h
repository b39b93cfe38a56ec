// A sequence of distinct colours for the curves of a graph window: a straight ramp between two
// colours, or five sectors around the hue wheel (red, yellow, green, cyan, blue, magenta).
#pragma once

#include "platform/base/WinTypes.h"

class CDS_ColorGen {
public:
    static constexpr int ModeRamp = 0;
    static constexpr int ModeHueWheel = 1;

    CDS_ColorGen() = default;
    virtual ~CDS_ColorGen() = default;

    // All four are set before the first GetColor.
    void SetStartColor(COLORREF color) { m_startColor = color; }
    void SetEndColor(COLORREF color) { m_endColor = color; }
    void SetCount(int count) { m_count = count; }
    // ModeRamp or ModeHueWheel; any other mode gives black.
    void SetMode(int mode) { m_mode = mode; }

    // Colour n of count steps: n = 0 is the ramp's start colour or red, n = count the end colour
    // or magenta. Outside 0 to count the ramp extrapolates (each channel keeps its low byte) and
    // the wheel answers black once the sector leaves the five; no caller asks there. With a count
    // of 0 the ramp answers its start colour and the wheel red, its first colour.
    COLORREF GetColor(int n) const;

private:
    COLORREF rampColor(int n) const;
    COLORREF hueWheelColor(int n) const;

    COLORREF m_startColor = 0;
    COLORREF m_endColor = 0;
    int m_count = 0;
    int m_mode = ModeRamp;
};
