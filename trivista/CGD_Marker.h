// The marker scene object: one point of the graph in data coordinates with a letter and a text. In 2D
// it draws a cross, optional cross lines through the data range and a round icon beside the Z colour
// bar at the height of its value, which can be dragged to change the value; in 3D lines along the
// axes or a small circle. Its section in the info window and its tooltip report the position.
#pragma once

#include "trivista/CGD_Object.h"

#include "platform/gdi/GdiTypes.h"

#include <memory>

class CBitmap;
class CDC;

namespace trivista {

class CUI_FontCache;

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
    // The info window's section type of markers.
    static constexpr UINT kInfoSectionType = 2;
    static constexpr COLORREF kSelectedColour = 0x000000FF;

    CGD_Marker();
    // Frees the icon's bitmap and memory DC.
    ~CGD_Marker() override;

    void Serialize(CArchive& ar) override;
    void Draw() override;
    // TRUE when the user confirmed the Marker Properties dialog and its values were applied.
    BOOL Properties() override;
    // 1 on the point, a cross line or the icon; there are no parts.
    int HitTest(int x, int y) override;
    // flags: 1 left button, 2 right button; end is not used.
    void Move(int x0, int y0, int x, int y, UINT flags, BOOL end) override;
    // A second window (or the same again) adds a second section; RemoveFromInfoWindow first.
    void SetInfoWindow(CUIW_InfoWnd* window) override;
    void SetPosition(double x, double y, double z) override;
    CString GetToolTipText() override;
    void UpdateInfoText() override;
    void RemoveFromInfoWindow() override;
    UINT GetCursor(int x, int y) override;

    // From now on a 2D drag moves the point or a line instead of the value, and 3D shows all lines.
    void FinishPlacement();
    // Caches the point and the text's top-left in view pixels; the point needs the 2D side.
    void RecalcScreen();
    BOOL SetLetter(CString letter);

    // One ring of the icon by the midpoint circle, each pixel shaded by its angle from the centre.
    static void DrawShadedCircle(CDC* dc, int cx, int cy, int r, COLORREF light, COLORREF dark);
    // Light at the upper left, dark at the lower right, blended by the cosine between.
    static COLORREF ShadeColor(double angle, COLORREF light, COLORREF dark);

    BOOL m_bDrawLines = TRUE;
    BOOL m_bPlaced = FALSE;
    COLORREF m_Color = 0x00FFFFFF;
    POINT m_ScreenPoint{};
    POINT m_TextPoint{};
    CString m_strLetter = "A";
    // Made on the first 2D draw with an info window; the bitmap stays selected into the DC.
    std::unique_ptr<CDC> m_pIconDC;
    std::unique_ptr<CBitmap> m_pIconBitmap;
    int m_nIconWidth = 16;
    int m_nIconHeight = 16;
    // The control's, not owned; with it the 2D text is rich text.
    CUI_FontCache* m_pFontCache = nullptr;

private:
    void Draw2D(COLORREF colour);
    void Draw3D(COLORREF colour);
    void DrawIcon(COLORREF colour);
    void BuildIcon();
    // Draws the letter into the icon again: embossed, or plain in the icon's text colour when selected.
    void RedrawIconLetter();
    void DrawText2D(COLORREF colour);
    int HitTest2D(int x, int y);
    int HitTest3D(int x, int y);
    // Whether the pixel lies in the square of reach pixels either way around the 3D screen point.
    bool Near3D(int x, int y, int reach);
    void Move2D(int x0, int y0, int x, int y, UINT flags);
    void Move3D(int x, int y, UINT flags);
    bool OnIcon(int x, int y);
    bool OnPoint(int x, int y) const;
    CString InfoLine();
    // The data point of a view pixel through the 2D side, in the colour.
    tagVertex PixelToData(int x, int y, COLORREF colour);
    // The letter's top-left that centres it in the icon.
    POINT IconLetterOrigin();
};

} // namespace trivista
