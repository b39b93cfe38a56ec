// The fonts of scene-object texts with rich-text tags, and the split of such a text into runs that
// the labels and markers draw one after another. The cache does not draw.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/gdi/CFont.h"

namespace trivista {

struct CUI_TextRun {
    CString text;
    // 0 normal (pictograms too), 1 superscript, 2 subscript, 3 symbol.
    int kind = 0;
    // One of the cache's fonts; null when that font could not be made.
    HFONT font = nullptr;
};

class CUI_FontCache {
public:
    CUI_FontCache();
    virtual ~CUI_FontCache();
    CUI_FontCache(const CUI_FontCache&) = delete;
    CUI_FontCache& operator=(const CUI_FontCache&) = delete;

    // Replaces the runs with those of `text`, in the horizontal fonts or the upright ones.
    void SplitRichText(CString text, BOOL horizontal);
    void SetNormalFont(LOGFONT font, BOOL horizontal);
    void SetSmallFont(LOGFONT font, BOOL horizontal);

    // The last split's runs; valid until the next split.
    CList<CUI_TextRun> m_Runs{10};

    HFONT NormalFont(BOOL horizontal) const { return horizontal ? m_normalFont : m_normalFontV; }
    HFONT SmallFont(BOOL horizontal) const { return horizontal ? m_smallFont : m_smallFontV; }
    HFONT SymbolFont(BOOL horizontal) const { return horizontal ? m_symbolFont : m_symbolFontV; }
    HFONT WingdingsFont(BOOL horizontal) const { return horizontal ? m_wingdingsFont : m_wingdingsFontV; }

private:
    CFont m_symbolFont;
    CFont m_symbolFontV;
    CFont m_normalFont;
    CFont m_normalFontV;
    CFont m_smallFont;
    CFont m_smallFontV;
    CFont m_wingdingsFont;
    CFont m_wingdingsFontV;
    CString m_tagNormal = "NOR";
    CString m_tagSuperscript = "SUP";
    CString m_tagSubscript = "SUB";
    CString m_tagSymbol = "SYM";
};

} // namespace trivista
