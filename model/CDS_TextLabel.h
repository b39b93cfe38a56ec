// A text label on a layout sheet: one line of text in a font and colour of its own. Its rectangle
// follows the text: every Draw sets it to the text's extent at the top-left corner, measured as the
// screen shows it at one logical unit a pixel, whatever DC draws it.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "platform/base/CString.h"
#include "platform/gdi/CFont.h"

class CDS_TextLabel : public CDS_LayoutObject {
    DECLARE_DYNAMIC(CDS_TextLabel)

public:
    static constexpr const char* KindName = "TextLabel";

    CDS_TextLabel();
    ~CDS_TextLabel() override = default;
    CDS_TextLabel(const CDS_TextLabel&) = delete;
    CDS_TextLabel& operator=(const CDS_TextLabel&) = delete;

    // The font of a new label and the one a stored label's font record starts from: Arial, 14
    // high, normal weight, Swiss family, everything else 0.
    static LOGFONT DefaultLogFont();

    // For the properties dialog.
    CString GetText() const { return m_strText; }
    void SetText(const CString& text) { m_strText = text; }
    // The description of the font itself.
    void GetLogFont(LOGFONT* logFont) const;
    // Replaces the font by one made from the description.
    void SetLogFont(const LOGFONT& logFont);
    COLORREF GetTextColor() const { return m_textColor; }
    // Returns the previous colour.
    COLORREF SetTextColor(COLORREF color);

    // The layout object record, then text, text colour and the font record (face, pitch and
    // family, height, width, escapement, underline, italic, character set, weight). Orientation,
    // strike-out, precisions and quality are not kept.
    using CDS_LayoutObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject
    IExtObject* Clone() override;
    BOOL EditProperties() override;

    // ILayoutObject: the text at the top-left corner of the normalized rectangle, which then takes
    // the text's extent in logical units (not the drawing DC's, which may scale the font).
    void Draw(CDC* dc) override;

private:
    CFont m_font;
    COLORREF m_textColor = RGB(0, 0, 0);
    CString m_strText;
};
