/*
 * Builds the cache's eight fonts once: normal, small, symbol and pictogram, each in a horizontal
 * and a vertical form with escapement 900 (tenths of a degree, so 90°). It also splits tagged text
 * into runs. SplitRichText cuts at each backslash, drops the character after it and reads a
 * three-letter tag that picks the next run's kind and font; without a known tag, the next run is
 * normal. SetNormalFont and SetSmallFont rebuild one of those fonts in place from a LOGFONT.
 */
#include "trivista/CUI_FontCache.h"

namespace trivista {

namespace {

// The stroke precisions and draft quality of the pictogram fonts.
constexpr BYTE kOutStrokePrecis = 3;
constexpr BYTE kClipStrokePrecis = 2;
constexpr BYTE kDraftQuality = 1;

void Make(CFont& font, int height, int escapement, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
          BYTE quality, BYTE pitchAndFamily, const char* face)
{
    font.CreateFont(height, 0, escapement, 0, FW_NORMAL, 0, 0, 0, charSet, outPrecision, clipPrecision, quality,
                    pitchAndFamily, face);
}

} // namespace

CUI_FontCache::CUI_FontCache()
{
    Make(m_symbolFont, 14, 0, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Symbol");
    Make(m_symbolFontV, 12, 900, SYMBOL_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
         "Symbol");
    Make(m_normalFont, 14, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
         "Arial");
    Make(m_smallFont, 11, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
         "Arial");
    Make(m_normalFontV, 12, 900, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
         "Arial");
    Make(m_smallFontV, 9, 900, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
         "Arial");
    // A negative height asks GDI for that character height rather than the cell height.
    Make(m_wingdingsFont, -15, 0, SYMBOL_CHARSET, kOutStrokePrecis, kClipStrokePrecis, kDraftQuality, FF_SWISS,
         "Windings");
    Make(m_wingdingsFontV, -13, 900, SYMBOL_CHARSET, kOutStrokePrecis, kClipStrokePrecis, kDraftQuality, FF_SWISS,
         "Windings");
}

CUI_FontCache::~CUI_FontCache()
{
    m_Runs.RemoveAll();
}

void CUI_FontCache::SplitRichText(CString text, BOOL horizontal)
{
    int kind = 0;
    HFONT font = NormalFont(horizontal);
    m_Runs.RemoveAll();
    struct Tag {
        const CString& name;
        int kind;
        HFONT font;
    };
    const CString wingdings = "WIN";
    const Tag tags[] = {{m_tagSubscript, 2, SmallFont(horizontal)},
                        {m_tagSuperscript, 1, SmallFont(horizontal)},
                        {m_tagSymbol, 3, SymbolFont(horizontal)},
                        {m_tagNormal, 0, NormalFont(horizontal)},
                        {wingdings, 0, WingdingsFont(horizontal)}};
    // Worked trace: "H\\xSUB2\\xNORO" yields "H" normal, "2" subscript and "O" normal. At each
    // backslash the character after it ("x") is skipped, and the tag that follows picks the next
    // run's kind and font.
    for (int p = text.Find('\\'); p >= 0; p = text.Find('\\')) {
        const int heldKind = kind;
        const HFONT heldFont = font;
        const CString piece = text.Left(p);
        // A backslash at the very end has no character behind it: what is left goes, the last run is empty.
        text = text.GetLength() >= p + 2 ? text.Mid(p + 2) : CString();
        kind = 0;
        font = NormalFont(horizontal);
        // "WIN" gives kind 0 but the pictogram font. An unknown tag is left in the text, and the
        // next run falls back to normal.
        for (const Tag& tag : tags) {
            if (text.Left(3) == tag.name) {
                kind = tag.kind;
                font = tag.font;
                text = text.Mid(3);
                break;
            }
        }
        // The piece before the backslash keeps the kind and font chosen at the previous backslash,
        // or normal for the first piece.
        m_Runs.AddTail(CUI_TextRun{piece, heldKind, heldFont});
    }
    // The rest always becomes a final run, even when empty. A text with no backslash gives a
    // single run.
    m_Runs.AddTail(CUI_TextRun{text, kind, font});
}

void CUI_FontCache::SetNormalFont(LOGFONT font, BOOL horizontal)
{
    CFont& target = horizontal ? m_normalFont : m_normalFontV;
    // Runs from an earlier split keep the old handle, so text must be split again after the font
    // changes.
    target.DeleteObject();
    target.CreateFontIndirect(&font);
}

void CUI_FontCache::SetSmallFont(LOGFONT font, BOOL horizontal)
{
    CFont& target = horizontal ? m_smallFont : m_smallFontV;
    target.DeleteObject();
    target.CreateFontIndirect(&font);
}

} // namespace trivista
