// Ranges, fonts and cell styles of the grid kit: plain values, no window involved.
#include "platform/qt/GXGrid.h"

#include "platform/qt/GXGrid_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vell {

// Answers whether the target takes the source's attribute `bit`; a bit the source does not include
// never touches the target. With gxExclude the target's bit is cleared here and the answer is
// false, so callers copy nothing. Example: target bits 0b0101, source bit 0b0100 with gxApplyNew
// gives false, because the target already holds it.
bool TakesAttribute(unsigned& targetInclude, unsigned sourceInclude, unsigned bit, GXModifyType mt)
{
    if ((sourceInclude & bit) == 0)
        return false;
    switch (mt) {
    case gxOverride:
    case gxCopy:
        return true;
    case gxApplyNew:
        return (targetInclude & bit) == 0;
    case gxExclude:
        targetInclude &= ~bit;
        return false;
    }
    return false;
}

} // namespace vell

// ---------------------------------------------------------------------------------------------
// CGXRange

CGXRange::CGXRange(ROWCOL nRow, ROWCOL nCol) { SetCells(nRow, nCol, nRow, nCol); }

CGXRange::CGXRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) { SetCells(nTop, nLeft, nBottom, nRight); }

// The corners are sorted, so reversed arguments give the same range: SetCells(5, 3, 2, 1) yields
// rows 2..5 and columns 1..3. The row and column flags are cleared, so a range reused after
// SetRows becomes plain cells.
CGXRange& CGXRange::SetCells(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
{
    top = std::min(nTop, nBottom);
    bottom = std::max(nTop, nBottom);
    left = std::min(nLeft, nRight);
    right = std::max(nLeft, nRight);
    m_bValid = true;
    m_bRows = m_bCols = false;
    return *this;
}

// The columns span 0..kMaxRowCol so that IsCellInRange matches any column of these rows without
// ExpandRange. The flag is set after SetCells because SetCells clears it.
CGXRange& CGXRange::SetRows(ROWCOL nFrom, ROWCOL nTo)
{
    SetCells(nFrom, 0, nTo, vell::kMaxRowCol);
    m_bRows = true;
    return *this;
}

// Same as SetRows with the roles swapped: rows 0..kMaxRowCol, and the column flag is set after
// SetCells clears it.
CGXRange& CGXRange::SetCols(ROWCOL nFrom, ROWCOL nTo)
{
    SetCells(0, nFrom, vell::kMaxRowCol, nTo);
    m_bCols = true;
    return *this;
}

// Both flags set is what IsTable tests; a range with only one flag answers IsRows or IsCols
// instead.
CGXRange& CGXRange::SetTable()
{
    SetCells(0, 0, vell::kMaxRowCol, vell::kMaxRowCol);
    m_bRows = m_bCols = true;
    return *this;
}

// Tests the stored bounds only, so a range of rows or columns holds cells up to kMaxRowCol even
// before ExpandRange.
BOOL CGXRange::IsCellInRange(ROWCOL nRow, ROWCOL nCol) const
{
    return m_bValid && nRow >= top && nRow <= bottom && nCol >= left && nCol <= right;
}

// An invalid range is answered unchanged. Otherwise each bound is clipped and the result counts as
// plain cells. Example: SetRows(3, 4) expanded in (1, 1, 10, 5) gives rows 3..4 and columns 1..5;
// SetRows(12, 14) in the same grid has top 12 above bottom 10 and becomes invalid.
CGXRange& CGXRange::ExpandRange(ROWCOL nMinRow, ROWCOL nMinCol, ROWCOL nMaxRow, ROWCOL nMaxCol)
{
    if (!m_bValid)
        return *this;
    const ROWCOL newTop = std::max(top, nMinRow);
    const ROWCOL newLeft = std::max(left, nMinCol);
    const ROWCOL newBottom = std::min(bottom, nMaxRow);
    const ROWCOL newRight = std::min(right, nMaxCol);
    m_bRows = m_bCols = false;
    if (newTop > newBottom || newLeft > newRight) {
        m_bValid = false;
        return *this;
    }
    top = newTop;
    left = newLeft;
    bottom = newBottom;
    right = newRight;
    return *this;
}

// Works on the stored bounds and ignores the row and column flags; the result is plain cells.
// Example: (1,1,5,5) with (3,4,8,9) gives (3,4,5,5); (1,1,2,2) with (4,4,5,5) gives none, and this
// range is reset to invalid.
BOOL CGXRange::IntersectRange(const CGXRange& r1, const CGXRange& r2)
{
    if (!r1.IsValid() || !r2.IsValid()) {
        *this = CGXRange();
        return FALSE;
    }
    const ROWCOL newTop = std::max(r1.top, r2.top);
    const ROWCOL newLeft = std::max(r1.left, r2.left);
    const ROWCOL newBottom = std::min(r1.bottom, r2.bottom);
    const ROWCOL newRight = std::min(r1.right, r2.right);
    if (newTop > newBottom || newLeft > newRight) {
        *this = CGXRange();
        return FALSE;
    }
    SetCells(newTop, newLeft, newBottom, newRight);
    return TRUE;
}

// Two invalid ranges are equal whatever bounds they still hold. For valid ranges the flags count
// too, so SetRows(1) differs from SetCells(1, 0, 1, kMaxRowCol).
bool operator==(const CGXRange& a, const CGXRange& b)
{
    if (!a.m_bValid || !b.m_bValid)
        return a.m_bValid == b.m_bValid;
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.m_bRows == b.m_bRows
        && a.m_bCols == b.m_bCols;
}

// TRUE as soon as any range holds the cell; an empty list answers FALSE.
BOOL CGXRangeList::IsCellInList(ROWCOL nRow, ROWCOL nCol) const
{
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const CGXRange& range) { return range.IsCellInRange(nRow, nCol); });
}

// ---------------------------------------------------------------------------------------------
// CGXFont

CGXFont& CGXFont::SetFaceName(LPCTSTR face)
{
    m_face = face;
    m_include |= kFace;
    return *this;
}

CGXFont& CGXFont::SetSize(double points)
{
    m_size = points;
    m_include |= kSize;
    return *this;
}

CGXFont& CGXFont::SetWeight(LONG weight)
{
    m_weight = weight;
    m_include |= kWeight;
    return *this;
}

CGXFont& CGXFont::SetItalic(BOOL italic)
{
    // Stored as exactly TRUE or FALSE, so operator== compares equal for any nonzero input.
    m_italic = italic ? TRUE : FALSE;
    m_include |= kItalic;
    return *this;
}

CGXFont& CGXFont::SetUnderline(BOOL underline)
{
    m_underline = underline ? TRUE : FALSE;
    m_include |= kUnderline;
    return *this;
}

// gxCopy takes the other font whole, include bits too, so attributes it does not set are dropped.
// The other modes go attribute by attribute through TakesAttribute. The setters set the include
// bit again for each attribute taken, and with gxExclude `take` has already cleared the bits the
// other font sets.
void CGXFont::ChangeFont(const CGXFont& other, GXModifyType mt)
{
    const auto take = [&](unsigned bit) { return vell::TakesAttribute(m_include, other.m_include, bit, mt); };
    if (mt == gxCopy) {
        *this = other;
        return;
    }
    if (take(kFace))
        SetFaceName(other.m_face);
    if (take(kSize))
        SetSize(other.m_size);
    if (take(kWeight))
        SetWeight(other.m_weight);
    if (take(kItalic))
        SetItalic(other.m_italic);
    if (take(kUnderline))
        SetUnderline(other.m_underline);
}

// Compares every field, not only the included ones, besides the include mask.
bool operator==(const CGXFont& a, const CGXFont& b)
{
    return a.m_include == b.m_include && a.m_face == b.m_face && a.m_size == b.m_size && a.m_weight == b.m_weight
        && a.m_italic == b.m_italic && a.m_underline == b.m_underline;
}

// ---------------------------------------------------------------------------------------------
// CGXStyle

using Attributes = vell::StyleAttributes;

namespace {

// A function-local static, so a reference to it stays valid for the program's life; the getters
// that find nothing answer it.
const CString& EmptyText()
{
    static const CString empty;
    return empty;
}

// The values the getters answer when a style has no attributes object at all.
const Attributes& DefaultAttributes()
{
    static const Attributes defaults;
    return defaults;
}

} // namespace

// The defaulted copy operations share m_attributes with the source; only Mutable separates them,
// on the first write.
CGXStyle::CGXStyle() = default;
CGXStyle::CGXStyle(const CGXStyle& other) = default;
CGXStyle& CGXStyle::operator=(const CGXStyle& other) = default;
CGXStyle::CGXStyle(CGXStyle&& other) noexcept = default;
CGXStyle& CGXStyle::operator=(CGXStyle&& other) noexcept = default;
CGXStyle::~CGXStyle() = default;

// Copy-on-write. Without an object a fresh one is made. A shared object is cloned, so other styles
// pointing at it do not see the change. Example: a style set on 100 cells shares one object, and
// SetInterior on one copy clones it once for that copy only.
vell::StyleAttributes& CGXStyle::Mutable()
{
    if (!m_attributes)
        m_attributes = std::make_shared<Attributes>();
    else if (m_attributes.use_count() > 1)
        m_attributes = std::make_shared<Attributes>(*m_attributes);
    // The only owner now: the object was made non-const above.
    return const_cast<Attributes&>(*m_attributes);
}

// The value lives outside the shared attributes, so changing it never clones them.
CGXStyle& CGXStyle::SetValue(LPCTSTR value)
{
    m_value = value;
    m_includeValue = true;
    return *this;
}

CGXStyle& CGXStyle::SetValue(const CString& value)
{
    m_value = value;
    m_includeValue = true;
    return *this;
}

CGXStyle& CGXStyle::SetValue(long value)
{
    // 32 characters hold any long in decimal, sign included: a 64-bit long takes at most 20.
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return SetValue(static_cast<LPCTSTR>(text));
}

CGXStyle& CGXStyle::SetValue(double value)
{
    // "%.13g" drops trailing zeros and switches to exponent form for large or small magnitudes.
    // 2.5 gives "2.5", 1e20 gives "1e+20", and 1.0/3 gives "0.3333333333333".
    char text[40];
    std::snprintf(text, sizeof text, "%.13g", value);
    return SetValue(static_cast<LPCTSTR>(text));
}

const CString& CGXStyle::GetValue() const { return m_value; }
// atol reads leading digits only: "12abc" gives 12, and text without a number gives 0. atof below
// works the same way for doubles.
long CGXStyle::GetLongValue() const { return std::atol(m_value.GetString()); }
double CGXStyle::GetDoubleValue() const { return std::atof(m_value.GetString()); }

// Each generated setter writes through Mutable, so it clones shared attributes first, then sets
// the field and its include bit.
#define VELL_STYLE_SETTER(Name, Type, field, bit)                                                                  \
    CGXStyle& CGXStyle::Name(Type value)                                                                           \
    {                                                                                                              \
        Attributes& a = Mutable();                                                                                 \
        a.field = value;                                                                                           \
        a.include |= Attributes::bit;                                                                              \
        return *this;                                                                                              \
    }

VELL_STYLE_SETTER(SetControl, WORD, control, kControl)
VELL_STYLE_SETTER(SetChoiceList, LPCTSTR, choices, kChoices)
VELL_STYLE_SETTER(SetInterior, COLORREF, interior, kInterior)
VELL_STYLE_SETTER(SetTextColor, COLORREF, textColor, kTextColor)
VELL_STYLE_SETTER(SetHorizontalAlignment, DWORD, hAlign, kHAlign)
VELL_STYLE_SETTER(SetVerticalAlignment, DWORD, vAlign, kVAlign)
#undef VELL_STYLE_SETTER

#define VELL_STYLE_FLAG_SETTER(Name, field, bit)                                                                   \
    CGXStyle& CGXStyle::Name(BOOL value)                                                                           \
    {                                                                                                              \
        Attributes& a = Mutable();                                                                                 \
        a.field = value ? TRUE : FALSE;                                                                            \
        a.include |= Attributes::bit;                                                                              \
        return *this;                                                                                              \
    }

VELL_STYLE_FLAG_SETTER(SetReadOnly, readOnly, kReadOnly)
VELL_STYLE_FLAG_SETTER(SetEnabled, enabled, kEnabled)
VELL_STYLE_FLAG_SETTER(SetWrapText, wrap, kWrap)
VELL_STYLE_FLAG_SETTER(SetAllowEnter, allowEnter, kAllowEnter)
VELL_STYLE_FLAG_SETTER(SetFloatCell, floatCell, kFloat)
#undef VELL_STYLE_FLAG_SETTER

CGXStyle& CGXStyle::SetFont(const CGXFont& font, GXModifyType mt)
{
    // The given font is merged into the style's current font with `mt` rather than replacing it.
    // The font bit then follows whether any font attribute remains, so a gxExclude that empties
    // the font drops the font from the style.
    Attributes& a = Mutable();
    a.font.ChangeFont(font, mt);
    if (!a.font.IsEmpty())
        a.include |= Attributes::kFont;
    else
        a.include &= ~Attributes::kFont;
    return *this;
}

CGXStyle& CGXStyle::SetBorders(UINT sides, const CGXPen& pen)
{
    Attributes& a = Mutable();
    // Side index 0..3 matches both the GX_BORDER_ bit 1 << side and GXBorderType; the include bits
    // from kBorderLeft are consecutive in the same order. Example: GX_BORDER_TOP |
    // GX_BORDER_BOTTOM (0xA) sets sides 1 and 3.
    for (int side = 0; side < 4; ++side) {
        if ((sides & (1u << side)) == 0)
            continue;
        a.borders[side] = pen;
        a.include |= Attributes::kBorderLeft << side;
    }
    return *this;
}

CGXStyle& CGXStyle::SetUserAttribute(WORD nID, LPCTSTR value)
{
    // User attributes carry no include bit: an entry in the map is the inclusion, even with an
    // empty text (GetIncludeUserAttribute counts entries).
    Mutable().user[nID] = value;
    return *this;
}

// A style without an attributes object reads the defaults; with one, the field is read as it
// stands, whether included or not.
#define VELL_STYLE_GETTER(Type, Name, field)                                                                       \
    Type CGXStyle::Name() const { return m_attributes ? m_attributes->field : DefaultAttributes().field; }

VELL_STYLE_GETTER(WORD, GetControl, control)
VELL_STYLE_GETTER(const CString&, GetChoiceList, choices)
VELL_STYLE_GETTER(BOOL, GetReadOnly, readOnly)
VELL_STYLE_GETTER(BOOL, GetEnabled, enabled)
VELL_STYLE_GETTER(COLORREF, GetInterior, interior)
VELL_STYLE_GETTER(COLORREF, GetTextColor, textColor)
VELL_STYLE_GETTER(const CGXFont&, GetFont, font)
VELL_STYLE_GETTER(DWORD, GetHorizontalAlignment, hAlign)
VELL_STYLE_GETTER(DWORD, GetVerticalAlignment, vAlign)
VELL_STYLE_GETTER(BOOL, GetWrapText, wrap)
VELL_STYLE_GETTER(BOOL, GetAllowEnter, allowEnter)
VELL_STYLE_GETTER(BOOL, GetFloatCell, floatCell)
#undef VELL_STYLE_GETTER

CGXPen CGXStyle::GetBorders(GXBorderType side) const
{
    // The include check also guarantees m_attributes is non-null for the access below; an unset
    // side answers a PS_NULL pen of width 0.
    if (!GetIncludeBorders(side))
        return CGXPen(PS_NULL, 0, RGB(0, 0, 0));
    return m_attributes->borders[side];
}

const CString& CGXStyle::GetUserAttribute(WORD nID) const
{
    if (!m_attributes)
        return EmptyText();
    const auto found = m_attributes->user.find(nID);
    return found == m_attributes->user.end() ? EmptyText() : found->second;
}

namespace {

// A null attributes object includes nothing.
bool Includes(const std::shared_ptr<const Attributes>& attributes, unsigned bit)
{
    return attributes && (attributes->include & bit) != 0;
}

} // namespace

BOOL CGXStyle::GetIncludeValue() const { return m_includeValue; }
BOOL CGXStyle::GetIncludeControl() const { return Includes(m_attributes, Attributes::kControl); }
BOOL CGXStyle::GetIncludeChoiceList() const { return Includes(m_attributes, Attributes::kChoices); }
BOOL CGXStyle::GetIncludeReadOnly() const { return Includes(m_attributes, Attributes::kReadOnly); }
BOOL CGXStyle::GetIncludeEnabled() const { return Includes(m_attributes, Attributes::kEnabled); }
BOOL CGXStyle::GetIncludeInterior() const { return Includes(m_attributes, Attributes::kInterior); }
BOOL CGXStyle::GetIncludeTextColor() const { return Includes(m_attributes, Attributes::kTextColor); }
BOOL CGXStyle::GetIncludeFont() const { return Includes(m_attributes, Attributes::kFont); }
BOOL CGXStyle::GetIncludeHorizontalAlignment() const { return Includes(m_attributes, Attributes::kHAlign); }
BOOL CGXStyle::GetIncludeVerticalAlignment() const { return Includes(m_attributes, Attributes::kVAlign); }
BOOL CGXStyle::GetIncludeWrapText() const { return Includes(m_attributes, Attributes::kWrap); }
BOOL CGXStyle::GetIncludeAllowEnter() const { return Includes(m_attributes, Attributes::kAllowEnter); }
BOOL CGXStyle::GetIncludeFloatCell() const { return Includes(m_attributes, Attributes::kFloat); }

BOOL CGXStyle::GetIncludeBorders(GXBorderType side) const
{
    return Includes(m_attributes, Attributes::kBorderLeft << side);
}

BOOL CGXStyle::GetIncludeUserAttribute(WORD nID) const
{
    return m_attributes && m_attributes->user.count(nID) != 0;
}

// Excluding the value also empties it, so GetValue answers empty and operator== finds no stale
// text.
CGXStyle& CGXStyle::SetIncludeValue(BOOL include)
{
    m_includeValue = include != FALSE;
    if (!m_includeValue)
        m_value.Empty();
    return *this;
}

namespace {

void SetInclude(Attributes& attributes, unsigned bit, BOOL include)
{
    if (include)
        attributes.include |= bit;
    else
        attributes.include &= ~bit;
}

} // namespace

// Including keeps whatever the field already holds (its default on a fresh object). Excluding
// keeps the value but hides it from the include test; either way Mutable clones shared attributes
// first.
CGXStyle& CGXStyle::SetIncludeReadOnly(BOOL include)
{
    SetInclude(Mutable(), Attributes::kReadOnly, include);
    return *this;
}

CGXStyle& CGXStyle::SetIncludeInterior(BOOL include)
{
    SetInclude(Mutable(), Attributes::kInterior, include);
    return *this;
}

CGXStyle& CGXStyle::SetIncludeTextColor(BOOL include)
{
    SetInclude(Mutable(), Attributes::kTextColor, include);
    return *this;
}

void CGXStyle::ChangeStyle(const CGXStyle& source, GXModifyType mt)
{
    // gxCopy assigns the whole style, sharing the source's attributes object instead of copying
    // it.
    if (mt == gxCopy) {
        *this = source;
        return;
    }
    // The value has its own include flag and is combined here. The other attributes are combined
    // by CombineAttributes below.
    switch (mt) {
    case gxOverride:
        if (source.m_includeValue)
            SetValue(source.m_value);
        break;
    case gxApplyNew:
        if (source.m_includeValue && !m_includeValue)
            SetValue(source.m_value);
        break;
    case gxExclude:
        if (source.m_includeValue)
            SetIncludeValue(FALSE);
        break;
    case gxCopy:
        break;
    }
    // Nothing to combine when the source has no attributes. When both styles share one object the
    // step is skipped, so nothing is cloned.
    if (!source.m_attributes || source.m_attributes == m_attributes)
        return;
    // CombineAttributes builds a new object and never writes the shared one. It answers null when
    // nothing is left included, which makes the style look like a new one.
    m_attributes = vell::CombineAttributes(m_attributes, *source.m_attributes, mt);
}

// Splits the choice list each time it is asked; see SplitChoices for how breaks are read.
std::vector<CString> CGXStyle::GetChoices() const { return vell::SplitChoices(GetChoiceList()); }

bool operator==(const CGXStyle& a, const CGXStyle& b)
{
    // The value text matters only when it is included; two styles that both leave it out are equal
    // whatever text they hold.
    if (a.m_includeValue != b.m_includeValue || (a.m_includeValue && a.m_value != b.m_value))
        return false;
    // A missing attributes object is compared as a default-constructed one, so a null pointer and
    // an object with the default contents compare equal.
    const Attributes& left = a.m_attributes ? *a.m_attributes : DefaultAttributes();
    const Attributes& right = b.m_attributes ? *b.m_attributes : DefaultAttributes();
    return left == right;
}

namespace vell {

// Include masks and user maps must match exactly. Each field is compared only when its bit is set,
// so leftover values of excluded attributes do not make styles differ.
bool operator==(const StyleAttributes& a, const StyleAttributes& b)
{
    if (a.include != b.include || a.user != b.user)
        return false;
    const auto same = [&](unsigned bit, bool equal) { return (a.include & bit) == 0 || equal; };
    bool bordersEqual = true;
    for (int side = 0; side < 4; ++side)
        bordersEqual = bordersEqual && same(StyleAttributes::kBorderLeft << side, a.borders[side] == b.borders[side]);
    return same(StyleAttributes::kControl, a.control == b.control)
        && same(StyleAttributes::kChoices, a.choices == b.choices)
        && same(StyleAttributes::kReadOnly, a.readOnly == b.readOnly)
        && same(StyleAttributes::kEnabled, a.enabled == b.enabled)
        && same(StyleAttributes::kInterior, a.interior == b.interior)
        && same(StyleAttributes::kTextColor, a.textColor == b.textColor)
        && same(StyleAttributes::kFont, a.font == b.font) && same(StyleAttributes::kHAlign, a.hAlign == b.hAlign)
        && same(StyleAttributes::kVAlign, a.vAlign == b.vAlign) && same(StyleAttributes::kWrap, a.wrap == b.wrap)
        && same(StyleAttributes::kAllowEnter, a.allowEnter == b.allowEnter)
        && same(StyleAttributes::kFloat, a.floatCell == b.floatCell) && bordersEqual;
}

std::shared_ptr<const StyleAttributes> CombineAttributes(const std::shared_ptr<const StyleAttributes>& target,
                                                         const StyleAttributes& source, GXModifyType mt)
{
    // Works on a copy of the target, or on a fresh object, so styles sharing the target keep their
    // attributes.
    auto result = target ? std::make_shared<StyleAttributes>(*target) : std::make_shared<StyleAttributes>();
    const auto take = [&](unsigned bit) { return TakesAttribute(result->include, source.include, bit, mt); };
    // Generic over the member type through `auto`; each call copies one field when TakesAttribute
    // allows it and includes its bit. Here gxCopy acts like gxOverride over the target's own
    // attributes.
    const auto copy = [&](unsigned bit, auto StyleAttributes::*field) {
        if (!take(bit))
            return;
        (*result).*field = source.*field;
        result->include |= bit;
    };
    copy(StyleAttributes::kControl, &StyleAttributes::control);
    copy(StyleAttributes::kChoices, &StyleAttributes::choices);
    copy(StyleAttributes::kReadOnly, &StyleAttributes::readOnly);
    copy(StyleAttributes::kEnabled, &StyleAttributes::enabled);
    copy(StyleAttributes::kInterior, &StyleAttributes::interior);
    copy(StyleAttributes::kTextColor, &StyleAttributes::textColor);
    copy(StyleAttributes::kHAlign, &StyleAttributes::hAlign);
    copy(StyleAttributes::kVAlign, &StyleAttributes::vAlign);
    copy(StyleAttributes::kWrap, &StyleAttributes::wrap);
    copy(StyleAttributes::kAllowEnter, &StyleAttributes::allowEnter);
    copy(StyleAttributes::kFloat, &StyleAttributes::floatCell);
    for (int side = 0; side < 4; ++side) {
        const unsigned bit = StyleAttributes::kBorderLeft << side;
        if (!take(bit))
            continue;
        result->borders[side] = source.borders[side];
        result->include |= bit;
    }
    // The font is combined attribute by attribute with the same mode rather than as one unit. With
    // gxApplyNew a target font holding only a size still takes the source's face name. The font
    // bit follows whether anything is left.
    if ((source.include & StyleAttributes::kFont) != 0) {
        result->font.ChangeFont(source.font, mt);
        if (result->font.IsEmpty())
            result->include &= ~StyleAttributes::kFont;
        else
            result->include |= StyleAttributes::kFont;
    }
    // Override and copy replace an entry, gxApplyNew's emplace keeps an existing one, and
    // gxExclude erases the ids the source names, whatever text they carry.
    for (const auto& [id, text] : source.user) {
        switch (mt) {
        case gxOverride:
        case gxCopy:
            result->user[id] = text;
            break;
        case gxApplyNew:
            result->user.emplace(id, text);
            break;
        case gxExclude:
            result->user.erase(id);
            break;
        }
    }
    // An object that includes nothing and holds no user entry is dropped, so the style answers the
    // defaults again.
    if (result->include == 0 && result->user.empty())
        return nullptr;
    return result;
}

// Example: "Red\r\nGreen\nBlue" gives Red, Green, Blue. A trailing "\n" adds no empty choice
// because the loop ends at the text's end; "A\n\nB" gives an empty choice between A and B.
std::vector<CString> SplitChoices(const CString& list)
{
    std::vector<CString> choices;
    const std::string& text = list.str();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        // The guard keeps an empty line from being shortened below its start; only the "\r" just
        // before the break is removed.
        if (stop > start && text[stop - 1] == '\r')
            --stop;
        choices.emplace_back(text.substr(start, stop - start));
        start = end + 1;
    }
    return choices;
}

} // namespace vell
