// The scene's text label: a text at a free place in data coordinates, tied by a leader line to an
// anchor marked by a small circle. The text can end with the anchor's coordinates in one of four number
// styles.
#pragma once

#include "trivista/CGD_Object.h"

#include "platform/gdi/GdiTypes.h"

class CArchive;
class CFont;

namespace trivista {

class CUI_FontCache;

class CGD_Label : public CGD_Object {
    DECLARE_SERIAL(CGD_Label)
public:
    // The part a hit test found.
    enum Part { kNoPart = 0, kTextPart = 1, kAnchorPart = 2, kLeaderPart = 3 };

    CGD_Label();
    ~CGD_Label() override;

    void Draw() override;
    // TRUE when the user confirmed the Label Properties dialog and its values were applied.
    BOOL Properties() override;
    int HitTest(int x, int y) override;
    void Move(int x0, int y0, int x, int y, UINT flags, BOOL end) override;

    // Called once the label stands where it belongs, before it is handed to the manager; it is then
    // dragged by its parts instead of by its anchor.
    virtual void FinishPlacement();
    // Caches the anchor and the text box in view pixels; needs the 2D side.
    void RecalcLayout();
    CString GetDisplayText();
    CString FormatNumber(double value);
    void SetFont(LOGFONT logFont);
    void CreateLabelFont(CString face, int height, int weight, BYTE italic, BYTE underline);
    // The font as the engine takes it; 0 without a handle.
    LONG FontValue() const;
    // What the user set on the label: text, anchor, text position, flags, colour, style, placement
    // and font. The scene list keeps only class names, so these travel in a record of their own
    // behind it (CGD_ObjectManager::WriteLabelRecord).
    void WriteRecord(CArchive& ar) const;
    void ReadRecord(CArchive& ar);

    double m_TextX = 0.0;
    double m_TextY = 0.0;
    double m_TextZ = 0.0;
    BOOL m_bAppendCoords = TRUE;
    // Owned.
    CFont* m_pFont = nullptr;
    // Normal text colour while the label is not selected.
    COLORREF m_Color = 0x00FFFFFF;
    COLORREF m_SelectedColor = 0x000000FF;
    int m_nHitPart = kNoPart;
    // Without it neither the leader line is drawn nor can it be picked.
    BOOL m_bDrawLine = TRUE;
    BOOL m_bPlaced = FALSE;
    POINT m_AnchorPoint{};
    RECT m_TextRect{};
    // The control's, not owned; with it the text is rich text.
    CUI_FontCache* m_pFontCache = nullptr;
    // 0 Decimal, 1 Exponential, 2 Engineering, 3 Base10.
    int m_nStyle = 0;

private:
    void Draw2D(ULONG colour);
    void Draw3D(ULONG colour);
    int HitTest2D(int x, int y);
    int HitTest3D(int x, int y);
    void Move2D(int x0, int y0, int x, int y, UINT flags);
    void Move3D(int x, int y, UINT flags);
    bool HitsLeader(int x, int y) const;
};

} // namespace trivista
