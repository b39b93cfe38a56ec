// Drawing of the axes: the X and Y edges of the 2D plot, the palette bar with the Z scale, the 3D
// axis lines; and the tick values and number texts all of them use.
#include "trivista/CGD_Axis.h"

#include "trivista/CGD_Palette.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/IGraphHost.h"

#include "platform/base/UsedCount.h"
#include "platform/gdi/HandleValues.h"
#include "platform/com/Bstr.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace trivista {

namespace {

tagVertex Vertex(double x, double y, double z = 0.0)
{
    // The remaining field starts at 0; Line2D and Text2D set the colour themselves.
    return tagVertex{x, y, z, 0};
}

// The main text before the first "\SU" tag and the part after the four-character tag.
struct LabelParts {
    // The text before the tag, printed in the main font.
    CString main;
    // The text after "\SUP" or "\SUB", printed smaller; empty when the text ends at the tag.
    CString part;
    bool tagged = false;
    bool lowered = false;
};

// "3.500x10\SUP3.0" splits into main "3.500x10" and part "3.0", raised. A text without the tag is
// returned whole as main, untagged.
LabelParts SplitLabel(const CString& text)
{
    LabelParts parts;
    const int tag = text.Find("\\SU");
    if (tag < 0) {
        parts.main = text;
        return parts;
    }
    parts.tagged = true;
    parts.main = text.Left(tag);
    // Only a 'B' as the tag's fourth character lowers the part; any other character, or none,
    // raises it.
    parts.lowered = tag + 3 < text.GetLength() && text[tag + 3] == 'B';
    parts.part = tag + 4 <= text.GetLength() ? text.Mid(tag + 4) : CString();
    return parts;
}

bool IsPositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// The logarithmic walk: in every decade from the one holding low, the values k x frac x 10^e for
// k = 1 .. minor, frac = 10 / minor; the last of them is the next decade. Each value is computed
// afresh from k and e, so no value is skipped and rounding does not accumulate. Values at or
// below low are passed over, the walk ends above high.
void WalkLogValues(double low, double high, int minor, const std::function<void(double value, bool decade)>& visit)
{
    const double frac = 10.0 / minor;
    const int last = static_cast<int>(std::ceil(std::log10(high)));
    // Low 2, high 500, minor 5 give frac 2. Decade 1 visits 4, 6 and 8, skips 2 because it is not
    // above low, and visits 10 as a decade. Decade 10 visits 20 to 80 and 100. Decade 100 visits
    // 200 and 400 and stops at 600.
    for (int e = static_cast<int>(std::floor(std::log10(low))); e <= last; ++e) {
        const double decade = std::pow(10.0, e);
        for (int k = 1; k <= minor; ++k) {
            const bool isDecade = k == minor;
            const double v = isDecade ? decade * 10.0 : k * frac * decade;
            if (v > high)
                return;
            if (v > low)
                visit(v, isDecade);
        }
    }
}

} // namespace

// ---- Tick values and number texts --------------------------------------------------------------

int CGD_Axis::RoundToInt(double x)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return x > 0 ? static_cast<int>(x + 0.5) : static_cast<int>(x - 0.5);
}

// Min 0, max 20 and a wished step of 3.5: n = round(5.71) = 6 and p = 10. The step rounds to 0 and
// becomes 10, with lo 0 and hi 20, so count is 3. Since 3 <= 0.6 x 6, the step halves to 5 and
// count becomes 5. The list is -5, 0, 5, 10, 15, 20, 25.
void CGD_Axis::MakeTicks(double min, double max, double* step, CArray<double, double>* list)
{
    list->RemoveAll();
    double span = max - min;
    if (!IsPositiveFinite(span) || !IsPositiveFinite(*step))
        return;
    int n = 7;
    // A wished step at least as wide as the span becomes a seventh of it, with n kept at 7.
    if (span <= *step)
        *step = span / 7;
    else
        n = RoundToInt(span / *step);
    // p is the power of ten nearest the step on a log scale; the step is then a whole multiple of
    // p, or p itself when the multiple rounds to 0.
    const double p = std::pow(10.0, RoundToInt(std::log10(*step)));
    *step = RoundToInt(*step / p) * p;
    if (*step == 0.0)
        *step = p;
    // Far from 0 the multiples of p exceed an int: round in doubles, the same rule.
    const auto roundHalfAway = [](double x) { return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); };
    // hi is max rounded to a multiple of p and pushed up one step if it fell short; lo is min
    // rounded the same way and pushed down, so lo..hi covers min..max.
    double hi = roundHalfAway(max / p) * p;
    if (hi < max)
        hi += *step;
    double lo = roundHalfAway(min / p) * p;
    if (lo > min)
        lo -= *step;
    int count = static_cast<int>((hi - lo) / *step) + 1;
    if (count <= 0.6 * n) {
        *step /= 2;
        count = static_cast<int>((hi - lo) / *step) + 1;
    }
    if (count < 0)
        return;
    // One extra tick lies beyond each end of lo..hi. Each tick's minor ticks fall between it and
    // the previous step, so the top extra tick supplies the minor ticks above hi. Callers drop
    // ticks that land outside the view by comparing pixels.
    list->SetSize(count + 2);
    list->SetAt(0, lo - *step);
    for (int k = 1; k <= count + 1; ++k)
        list->SetAt(k, lo + (k - 1) * *step);
}

void CGD_Axis::GetPowerOfTen(double value, double* out)
{
    const double a = std::fabs(value);
    // Zero has no power of ten; 1 prints it with the exponent 0.
    *out = a == 0.0 ? 1.0 : std::pow(10.0, std::floor(std::log10(a)));
}

void CGD_Axis::GetEngineeringPrefix(double value, double* scale, char* prefix)
{
    *scale = 1.0;
    *prefix = ' ';
    if (value == 0.0)
        return;
    struct Row {
        double from;
        double scale;
        char prefix;
    };
    // Each row covers three decades from its exponent. Values from 1e15 upward or below 1e-18
    // match no row and keep scale 1 and a blank prefix.
    static constexpr Row rows[] = {
        {-18, 1e-18, 'a'}, {-15, 1e-15, 'f'}, {-12, 1e-12, 'p'}, {-9, 1e-9, 'n'}, {-6, 1e-6, '\xB5'}, {-3, 1e-3, 'm'},
        {0, 1.0, ' '},     {3, 1e3, 'k'},     {6, 1e6, 'M'},     {9, 1e9, 'G'},  {12, 1e12, 'T'},
    };
    const double l = std::log10(std::fabs(value));
    for (const Row& row : rows) {
        // 4700 has a logarithm of about 3.67, so it takes scale 1e3 and prints as 4.7 with the k
        // prefix.
        if (l >= row.from && l < row.from + 3) {
            *scale = row.scale;
            *prefix = row.prefix;
            return;
        }
    }
}

CString CGD_Axis::FormatValue(double value)
{
    // The count may come from the registry as it stands. A double's exact decimal form has at most
    // 767 significant digits, so a longer precision prints the same number (or only more zeros past
    // the edge of any view) while the formatting takes seconds and gigabytes.
    constexpr int kMostDecimals = 767;
    const int n = vell::BoundCount(m_nDecimalCount, 0, kMostDecimals);
    CString text;
    switch (m_nScaleFormat) {
    case 0:
        // Significant digits: 1234.5 with n = 3 gives "1.23e+03".
        text.Format("%.*lg", n, value);
        break;
    case 1: {
        double m = 1.0;
        GetPowerOfTen(value, &m);
        // Mantissa with three decimals and a whole exponent: 3500 gives "3.500e3", and 0 gives
        // "0.000e0".
        text.Format("%.3lfe%.lf", value / m, std::log10(m));
        break;
    }
    case 2: {
        double s = 1.0;
        char c = ' ';
        GetEngineeringPrefix(value, &s, &c);
        text.Format("%.*lg %c", n, value / s, c);
        break;
    }
    case 3: {
        double m = 1.0;
        GetPowerOfTen(value, &m);
        const bool view3D = m_pHost && m_pHost->Is3DView();
        // In 2D the exponent follows a "\SUP" tag, which DrawLabel2D and DrawScaleLabelZ split off
        // and raise. The 3D path draws plain strings, so there a space takes the tag's place.
        text.Format(view3D ? "%.3lfx10 %.1f" : "%.3lfx10\\SUP%.1f", value / m, std::log10(m));
        break;
    }
    default:
        // Fixed decimals: 2.5 with n = 2 gives "2.50".
        text.Format("%.*lf", n, value);
        break;
    }
    return text;
}

// ---- Engine helpers ----------------------------------------------------------------------------

POINT CGD_Axis::ToScreen(const tagVertex& v)
{
    tagPOINT point{0, 0};
    int inRange = 0;
    // The in-range flag is dropped: points outside the view are still mapped, and callers compare
    // the pixels themselves.
    m_pVellDraw2D->DataToScreen(&point, v, &inRange);
    return POINT{point.x, point.y};
}

tagVertex CGD_Axis::ToData(int px, int py)
{
    tagVertex v{};
    int inRange = 0;
    m_pVellDraw2D->ScreenToData(tagPOINT{px, py}, &v, &inRange);
    return v;
}

void CGD_Axis::Line2D(tagVertex a, const tagVertex& b, COLORREF colour, LONG clip)
{
    a.color = colour;
    m_pVellDraw2D->DrawLine(a, b, clip);
}

void CGD_Axis::Text2D(const CString& text, tagVertex at, CFont& font, COLORREF colour, LONG clip)
{
    at.color = colour;
    // One string is allocated for each call and freed once the engine has drawn it.
    BSTR bstr = vell::AllocSysString(text);
    m_pVellDraw2D->DrawString2(bstr, at, vell::handles::HandleToLong(static_cast<HFONT>(font.GetSafeHandle())), clip);
    SysFreeString(bstr);
}

SIZE CGD_Axis::TextSize(const CString& text, CFont& font)
{
    tagSIZE size{0, 0};
    BSTR bstr = vell::AllocSysString(text);
    m_pVellDraw2D->GetTextExtent(bstr, vell::handles::HandleToLong(static_cast<HFONT>(font.GetSafeHandle())), &size);
    SysFreeString(bstr);
    // Negative extents count as 0, so the placement arithmetic never moves text the wrong way.
    return SIZE{std::max<LONG>(size.cx, 0), std::max<LONG>(size.cy, 0)};
}

int CGD_Axis::NameRowAbovePlot(const CString& name)
{
    const int band = Bar().top;
    const int height = TextSize(name, m_TitleFont).cy;
    // Top band 20 and text height 14 give row 3; a band lower than the text gives row 0.
    return std::max(0, (band - height) / 2);
}

void CGD_Axis::DrawLabel2D(const CString& text, const tagVertex& anchor)
{
    const bool xAxis = IsXAxis();
    CFont& mainFont = xAxis ? m_TitleFont : m_VerticalFont;
    CFont& smallFont = xAxis ? m_SmallFont : m_SmallVerticalFont;
    const COLORREF c = DrawColor();
    const LabelParts parts = SplitLabel(text);
    POINT p = ToScreen(anchor);
    tagVertex at = anchor;
    if (!xAxis) {
        // A turned number hangs below its tick: the lowest ones would run out of the view's bottom.
        const int length = TextSize(parts.main, mainFont).cy;
        // View bottom 300, tick row 290 and a number 30 pixels long: 320 passes the bottom, so the
        // number starts at row 270 and its anchor is mapped back to data.
        if (p.y < m_nViewBottom && p.y + length > m_nViewBottom) {
            p.y = std::max(0, m_nViewBottom - length);
            at = ToData(p.x, p.y);
        }
    }
    Text2D(parts.main, at, mainFont, c, 0);
    // The right end of the numbers lets DrawXAxis2D set the name beyond them.
    if (xAxis)
        m_nNumbersRight = std::max<int>(m_nNumbersRight, p.x + TextSize(parts.main, mainFont).cx);
    if (!parts.tagged)
        return;
    if (xAxis) {
        // The part's offset is estimated per character: 6 pixels across for the upright X numbers,
        // and 2 pixels up for the turned Y numbers. A lowered part moves 3 pixels down or 4 pixels
        // right.
        p.x += 6 * parts.main.GetLength();
        if (parts.lowered)
            p.y += 3;
    } else {
        p.y -= 2 * parts.main.GetLength();
        if (parts.lowered)
            p.x += 4;
    }
    Text2D(parts.part, ToData(p.x, p.y), smallFont, c, 0);
    if (xAxis)
        m_nNumbersRight = std::max<int>(m_nNumbersRight, p.x + TextSize(parts.part, smallFont).cx);
}

// ---- Draw --------------------------------------------------------------------------------------

void CGD_Axis::Draw()
{
    // An invisible axis, or one without a host, draws nothing and leaves its scale line as it was.
    if (!m_bVisible || !m_pHost)
        return;
    if (!m_pHost->Is3DView()) {
        if (!m_pVellDraw2D)
            return;
        if (IsZAxis()) {
            DrawPaletteBar2D();
        } else {
            if (IsXAxis())
                DrawXAxis2D();
            if (IsYAxis())
                DrawYAxis2D();
        }
    } else {
        if (!m_pVellDraw3D)
            return;
        DrawAxis3D();
    }
    // Runs after every draw, 2D or 3D, so the info window's scale follows pans and zooms.
    UpdateScaleLine();
}

void CGD_Axis::UpdateScaleLine()
{
    if (!m_bSectionAdded || !m_pInfoWnd || !m_InfoSection)
        return;
    const auto [dmin, dmax, vmin, vmax] = ReadViewRanges(*m_pHost);
    CString text;
    // The Z axis never gets a section, so only X and Y reach this point; data span 100 with
    // visible span 50 prints 200.00%.
    if (IsXAxis())
        text.Format("X scale: %.2f%%", 100.0 * (dmax.x - dmin.x) / (vmax.x - vmin.x));
    else
        text.Format("Y scale: %.2f%%", 100.0 * (dmax.y - dmin.y) / (vmax.y - vmin.y));
    m_pInfoWnd->SetLine(m_InfoSection, 0, text, FALSE);
}

void CGD_Axis::DrawXAxis2D()
{
    tagVertex vmin{};
    tagVertex vmax{};
    m_pHost->GetVisibleRange(&vmin, &vmax);
    const COLORREF c = DrawColor();
    // The plot's top edge uses the grid colour and clipping when the major grid is on, and the
    // number colour otherwise.
    Line2D(Vertex(vmin.x, vmax.y), Vertex(vmax.x, vmax.y), m_bMajorGrid ? m_MajorGridColor : m_NumberColor, 1);
    const int sxmin = ToScreen(vmin).x;
    const int sxmax = ToScreen(vmax).x;
    const RECT bar = Bar();
    // The name's left edge starts at 10 pixels left of the plot; the numbers drawn next can only
    // push it right.
    m_nNumbersRight = bar.left - 10;
    if (m_nDisplayMode == 0 || m_nDisplayMode == 1)
        DrawLinearTicksX(vmin, vmax, sxmin, sxmax);
    else if (m_nDisplayMode == 2)
        DrawLogTicks(vmin, vmax, tagVertex{}, true);
    // The last number may reach past the plot's right edge into the name's place; the view's right
    // edge stops the name before it is cut.
    tagVertex smin{};
    tagVertex smax{};
    m_pVellDraw2D->GetScreenRange(&smin, &smax);
    const int viewRight = ToScreen(smax).x;
    int nameLeft = std::max<int>(bar.left - 10, m_nNumbersRight + 2);
    const int nameWidth = TextSize(m_strName, m_TitleFont).cx;
    // View right 500, name start 460 and width 60: the name would end at 520, so it starts at 440.
    if (nameLeft < viewRight && nameLeft + nameWidth > viewRight)
        nameLeft = std::max(0, viewRight - nameWidth);
    // The name stands 3 pixels below the bar, the space BandsFor keeps in barBottom.
    Text2D(m_strName, ToData(nameLeft, bar.bottom + 3), m_TitleFont, c, 0);
    // Read again because DrawLogTicks may have raised a negative minimum to 0 on the host; the
    // axis line uses the range as it now is.
    m_pHost->GetVisibleRange(&vmin, &vmax);
    Line2D(Vertex(vmin.x, vmin.y), Vertex(vmax.x, vmin.y), c, 0);
}

void CGD_Axis::DrawLinearTicksX(const tagVertex& vmin, const tagVertex& vmax, int sxmin, int sxmax)
{
    const COLORREF c = DrawColor();
    // The wished step is one MajorCount-th of the span; MakeTicks returns the step it actually
    // used, and the minor spacing follows from that.
    double step = (vmax.x - vmin.x) / MajorCount();
    CArray<double, double> ticks;
    MakeTicks(vmin.x, vmax.x, &step, &ticks);
    const double ms = step / MinorCount();
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
        const double t = ticks[i];
        const tagVertex v = Vertex(t, vmin.y);
        const POINT p = ToScreen(v);
        // One pixel of slack on each side keeps the ticks at the plot's ends from being lost to
        // rounding.
        if (sxmin - 1 <= p.x && p.x <= sxmax + 1) {
            const CString text = FormatValue(t);
            if (!text.IsEmpty())
                DrawLabel2D(text, v);
            // The tick reaches 4 pixels below the axis, mapped back to data because Line2D takes
            // data points.
            Line2D(v, Vertex(t, ToData(p.x, p.y + 4).y), c, 0);
            // No grid line is drawn over the axis itself, and the line at 0 takes the axis colour.
            if (m_bMajorGrid && t != vmin.x)
                Line2D(v, Vertex(t, vmax.y), t == 0.0 ? c : m_MajorGridColor, 1);
        }
        for (int j = 1; j < MinorCount(); ++j) {
            // Minor ticks lie between the previous step and this tick: step 2 with 4 minors puts
            // them at t - 1.5, t - 1 and t - 0.5.
            const double m = t - step + j * ms;
            const tagVertex mv = Vertex(m, vmin.y);
            const POINT q = ToScreen(mv);
            if (q.x < sxmin || q.x > sxmax)
                continue;
            Line2D(mv, Vertex(m, ToData(q.x, q.y + 2).y), c, 0);
            if (m_bMinorGrid && m != vmin.x)
                Line2D(mv, Vertex(m, vmax.y), m_MinorGridColor, 1);
        }
    }
    // When the tick list spans 0 and the left edge is not 0, a zero line and a "0" are drawn, and
    // the "0" also counts for where the name goes.
    if (m_bMajorGrid && ticks.GetSize() > 0 && ticks[0] < 0 && ticks[ticks.GetSize() - 1] > 0 && vmin.x != 0.0) {
        Line2D(Vertex(0, vmin.y), Vertex(0, vmax.y), m_NumberColor, 1);
        Text2D("0", Vertex(0, vmin.y), m_TitleFont, c, 0);
        m_nNumbersRight = std::max<int>(m_nNumbersRight, ToScreen(Vertex(0, vmin.y)).x + TextSize("0", m_TitleFont).cx);
    }
}

void CGD_Axis::DrawYAxis2D()
{
    tagVertex vmin{};
    tagVertex vmax{};
    tagVertex smin{};
    tagVertex smax{};
    m_pHost->GetVisibleRange(&vmin, &vmax);
    m_pVellDraw2D->GetScreenRange(&smin, &smax);
    const COLORREF c = DrawColor();
    Line2D(Vertex(vmax.x, vmin.y), Vertex(vmax.x, vmax.y), m_bMajorGrid ? m_MajorGridColor : m_NumberColor, 1);
    const int symin = ToScreen(vmin).y;
    const int symax = ToScreen(vmax).y;
    // Must be set before any number is drawn: DrawLabel2D keeps turned numbers above this row.
    m_nViewBottom = ToScreen(smin).y;
    // The Y name stands at column 15 in the band above the plot.
    Text2D(m_strName, ToData(15, NameRowAbovePlot(m_strName)), m_TitleFont, c, 0);
    if (m_nDisplayMode == 0 || m_nDisplayMode == 1)
        DrawLinearTicksY(vmin, vmax, smin, smax, symin, symax);
    else if (m_nDisplayMode == 2)
        DrawLogTicks(vmin, vmax, smax, false);
    // Read again for the same reason as in DrawXAxis2D: the log ticks may have changed the host's
    // minimum.
    m_pHost->GetVisibleRange(&vmin, &vmax);
    Line2D(Vertex(vmin.x, vmin.y), Vertex(vmin.x, vmax.y), c, 0);
}

void CGD_Axis::DrawLinearTicksY(const tagVertex& vmin, const tagVertex& vmax, const tagVertex& smin,
                                const tagVertex& smax, int symin, int symax)
{
    const COLORREF c = DrawColor();
    double step = (vmax.y - vmin.y) / MajorCount();
    CArray<double, double> ticks;
    MakeTicks(vmin.y, vmax.y, &step, &ticks);
    const double ms = step / MinorCount();
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
        const double t = ticks[i];
        const tagVertex v = Vertex(vmin.x, t);
        const POINT p = ToScreen(v);
        // Screen rows grow downward, so the top tick has the smaller row symax and the bottom tick
        // symin.
        if (symax - 1 <= p.y && p.y <= symin + 1) {
            const CString text = FormatValue(t);
            if (!text.IsEmpty())
                DrawLabel2D(text, Vertex(smin.x, t));
            // The tick reaches 4 pixels left of the axis; minor ticks reach 2.
            Line2D(v, Vertex(ToData(p.x - 4, p.y).x, t), c, 0);
            if (m_bMajorGrid && t != vmin.y)
                Line2D(v, Vertex(vmax.x, t), m_MajorGridColor, 1);
        }
        for (int j = 1; j < MinorCount(); ++j) {
            const double m = t - step + j * ms;
            const tagVertex mv = Vertex(vmin.x, m);
            const POINT q = ToScreen(mv);
            if (q.y < symax || q.y > symin)
                continue;
            Line2D(mv, Vertex(ToData(q.x - 2, q.y).x, m), c, 0);
            if (m_bMinorGrid && m != vmin.y)
                Line2D(mv, Vertex(vmax.x, m), m_MinorGridColor, 1);
        }
    }
    if (m_bMajorGrid && ticks.GetSize() > 0 && ticks[0] < 0 && ticks[ticks.GetSize() - 1] > 0) {
        Line2D(Vertex(vmin.x, 0), Vertex(smax.x, 0), m_NumberColor, 1);
        Text2D("0", Vertex(smin.x, 0), m_VerticalFont, c, 0);
    }
}

// Logarithmic ticks: values of the walk placed by the logarithm of the value although the engine
// maps linearly; only the decades get numbers.
void CGD_Axis::DrawLogTicks(tagVertex vmin, tagVertex vmax, const tagVertex& smax, bool xAxis)
{
    // lowest refers into the local copy. A negative minimum is raised to 0 and written to the
    // host. The next check then finds a low of 0, so visible X -5..100 becomes 0..100 and this
    // draw shows no ticks.
    double& lowest = xAxis ? vmin.x : vmin.y;
    if (lowest < 0) {
        lowest = 0;
        m_pHost->SetVisibleRange(vmin, vmax);
        m_pHost->GetVisibleRange(&vmin, &vmax);
    }
    const double low = xAxis ? vmin.x : vmin.y;
    const double high = xAxis ? vmax.x : vmax.y;
    // No logarithm at or below 0, and no scale over an empty span: the axis stays without ticks.
    if (!IsPositiveFinite(low) || !std::isfinite(high) || high <= low)
        return;
    const COLORREF c = DrawColor();
    const double l = std::log10(low);
    const double range = std::log10(high) - l;
    const int pmin = xAxis ? ToScreen(vmin).x : ToScreen(vmin).y;
    const int pmax = xAxis ? ToScreen(vmax).x : ToScreen(vmax).y;
    WalkLogValues(low, high, MinorCount(), [&](double v, bool isDecade) {
        // Pixels 50..450 with values 1..1000 put 10 at 400 x 1 / 3, which is 133 pixels past pmin.
        const int offset = static_cast<int>((pmax - pmin) * (std::log10(v) - l) / range);
        const COLORREF grid = isDecade ? m_MajorGridColor : m_MinorGridColor;
        tagVertex w{};
        tagVertex anchor{};
        if (xAxis) {
            const int row = ToScreen(Vertex(v, vmin.y)).y;
            w = ToData(pmin + offset, row);
            // Pinned to the axis row, since the mapped point's own y may differ slightly.
            w.y = vmin.y;
            anchor = w;
            Line2D(w, Vertex(w.x, ToData(pmin + offset, row + 4).y), c, 0);
            // Decade and in-between grid lines both depend on m_bMajorGrid; only their colours
            // differ.
            if (m_bMajorGrid && w.x != vmin.x)
                Line2D(w, Vertex(w.x, vmax.y), grid, 1);
        } else {
            const int column = ToScreen(Vertex(vmin.x, v)).x;
            w = ToData(column, pmin + offset);
            w.x = vmin.x;
            // Y numbers are anchored at pixel column 0, the view's left edge.
            anchor = Vertex(ToData(0, pmin + offset).x, w.y);
            Line2D(w, Vertex(ToData(column - 4, pmin + offset).x, w.y), c, 0);
            if (m_bMajorGrid && w.y != vmin.y)
                Line2D(w, Vertex(smax.x, w.y), grid, 1);
        }
        if (!isDecade)
            return;
        const CString text = FormatValue(v);
        if (!text.IsEmpty())
            DrawLabel2D(text, anchor);
    });
}

// ---- Palette bar -------------------------------------------------------------------------------

void CGD_Axis::DrawPaletteBar2D()
{
    // Reset before the scale draws, so DrawScaleLabelZ can lower it to the leftmost number and the
    // name then goes beyond that.
    m_nNumbersLeft = Bar().left;
    DrawPaletteScale2D();
    const RECT bar = Bar();
    const COLORREF c = DrawColor();
    if (m_nPaletteBarState) {
        // The bitmap is rebuilt only when the bar's width or height changes; a bar that only moves
        // keeps the bitmap and the stored rectangle.
        const bool resized = bar.right - bar.left != m_PaletteRect.right - m_PaletteRect.left
                             || bar.bottom - bar.top != m_PaletteRect.bottom - m_PaletteRect.top;
        if (resized) {
            m_PaletteRect = bar;
            if (m_pPalette)
                m_pPalette->CreatePaletteBitmap(bar.left, bar.top, bar.right, bar.bottom);
        }
        if (const HBITMAP bitmap = m_pPalette ? m_pPalette->GetPaletteBitmap() : nullptr) {
            // The picture starts 6 pixels into the bar, where DrawScaleLabelZ makes the numbers
            // end.
            m_pVellDraw2D->DrawBitmap(ToData(bar.left + 6, bar.top - 1), ToData(bar.right, bar.bottom + 1), 0,
                                      vell::handles::HandleToLong(bitmap), 0);
        }
        // The frame's left edge stands 5 pixels in, and all four edges lie one pixel outside the
        // bar's rows.
        Line2D(ToData(bar.left + 5, bar.top - 1), ToData(bar.left + 5, bar.bottom + 1), c, 0);
        Line2D(ToData(bar.right, bar.top - 1), ToData(bar.right, bar.bottom + 1), c, 0);
        Line2D(ToData(bar.left + 5, bar.top - 1), ToData(bar.right + 1, bar.top - 1), c, 0);
        Line2D(ToData(bar.left + 5, bar.bottom + 1), ToData(bar.right + 1, bar.bottom + 1), c, 0);
    } else {
        // An unplaced marker starts near the middle: rows 20..120 give 103 / 2 - 2 + 20 = 69.
        if (m_nMarkerPos == 0)
            m_nMarkerPos = (bar.bottom - bar.top + 3) / 2 - 2 + bar.top;
        Line2D(ToData(bar.left + 6, m_nMarkerPos), ToData(bar.right, m_nMarkerPos), c, 0);
        const int mid = (bar.right - bar.left) / 2 + bar.left + 2;
        Line2D(ToData(mid, bar.top - 2), ToData(mid, bar.bottom + 2), c, 0);
    }
    if (m_bShowName) {
        // The name goes to whichever is further left: 5 pixels per character plus 20 left of the
        // bar, or the measured width plus kNameGap left of the leftmost number.
        const int nameLeft = std::min<int>(bar.left - (5 * m_strName.GetLength() + 20),
                                           m_nNumbersLeft - kNameGap - TextSize(m_strName, m_TitleFont).cx);
        Text2D(m_strName, ToData(nameLeft, NameRowAbovePlot(m_strName)), m_TitleFont, c, 0);
    }
}

void CGD_Axis::DrawPaletteScale2D()
{
    tagVertex dmin{};
    tagVertex dmax{};
    m_pHost->GetDataRange(&dmin, &dmax);
    // The Z scale follows the data range, not the visible range.
    const double zmin = dmin.z;
    const double zmax = dmax.z;
    if (m_nDisplayMode == 2) {
        DrawLogScaleZ(zmin, zmax);
        return;
    }
    if (m_nDisplayMode != 0 && m_nDisplayMode != 1)
        return;
    const RECT bar = Bar();
    const int h = bar.bottom - bar.top;
    const COLORREF c = DrawColor();
    double step = (zmax - zmin) / MajorCount();
    CArray<double, double> ticks;
    MakeTicks(zmin, zmax, &step, &ticks);
    // A zero span has no ticks and no pixel step.
    if (ticks.GetSize() == 0)
        return;
    // Bar height 100, span 0..20 and step 5 give a pixel step of 25.
    const int pxStep = RoundToInt(h * step / (zmax - zmin));
    const int minorPx = pxStep / MinorCount();
    // The first tick lies one step below the data's minimum, so the walk starts below the bar:
    // ticks from -5 start at row top + 2 + 100 x 25 / 20 and move upward by pxStep.
    int y = bar.top + 2 + static_cast<int>(h * (zmax - ticks[0]) / (zmax - zmin));
    for (INT_PTR i = 0; i < ticks.GetSize(); ++i) {
        // Rows from 10 above the bar to 1 below it get a tick 4 pixels long and a number 11 rows
        // higher.
        if (bar.top - 10 <= y && y <= bar.bottom + 1) {
            Line2D(ToData(bar.left + 5, y), ToData(bar.left + 1, y), c, 0);
            DrawScaleLabelZ(FormatValue(ticks[i]), y - 11, y - 13, y + 3);
        }
        for (int j = 1; j < MinorCount(); ++j) {
            // Minor ticks lie above each tick at whole-pixel spacing: a 25-pixel step with 4
            // minors puts them 6, 12 and 18 rows up.
            const int yj = y - j * minorPx;
            if (bar.top <= yj && yj <= bar.bottom)
                Line2D(ToData(bar.left + 5, yj), ToData(bar.left + 3, yj), c, 0);
        }
        y -= pxStep;
    }
}

void CGD_Axis::DrawLogScaleZ(double zmin, double zmax)
{
    if (!IsPositiveFinite(zmin) || !std::isfinite(zmax) || zmax <= zmin)
        return;
    const RECT bar = Bar();
    const int h = bar.bottom - bar.top;
    const COLORREF c = DrawColor();
    const double l = std::log10(zmin);
    const double range = std::log10(zmax) - l;
    WalkLogValues(zmin, zmax, MinorCount(), [&](double v, bool isDecade) {
        // Bar bottom 120, height 100 and values 1..100 put 10 at row 120 - 50 = 70.
        const int row = bar.bottom - static_cast<int>(h * (std::log10(v) - l) / range);
        Line2D(ToData(bar.left + 4, row), ToData(bar.left, row), c, 0);
        if (isDecade)
            DrawScaleLabelZ(FormatValue(v), row - 1, row - 1, row + 3);
    });
}

void CGD_Axis::DrawScaleLabelZ(const CString& text, int row, int raisedRow, int loweredRow)
{
    if (text.IsEmpty())
        return;
    const RECT bar = Bar();
    const COLORREF c = DrawColor();
    const LabelParts parts = SplitLabel(text);
    // The bar's picture starts 6 pixels in: a number may end before that, never run into it.
    const int end = bar.left + 5;
    // Ticks a little beyond the bar's ends still get numbers: those stay inside the view and above
    // the X axis's name, which stands 3 pixels below the bar.
    const int height = TextSize(parts.main, m_TitleFont).cy;
    // Moves all three rows alike so the text keeps at most 3 pixels below the bar and never above
    // row 0. Bar bottom 120, height 14 and row 115 give a shift of -6.
    const int shift = std::max(0, std::min(row, static_cast<int>(bar.bottom) + 3 - height)) - row;
    row += shift;
    raisedRow += shift;
    loweredRow += shift;
    if (!parts.tagged) {
        // Whichever is further left wins: 5 pixels per character, or the measured width ending at
        // the picture's edge.
        const int left = std::min<int>(bar.left - 5 * text.GetLength(), end - TextSize(text, m_TitleFont).cx);
        m_nNumbersLeft = std::min(m_nNumbersLeft, left);
        Text2D(text, ToData(left, row), m_TitleFont, c, 0);
        return;
    }
    // The small part is placed first at the bar's edge, and the main text goes left of it.
    const int partLeft = std::min<int>(bar.left - 4 * parts.part.GetLength(), end - TextSize(parts.part, m_SmallFont).cx);
    const int mainLeft =
        std::min<int>(partLeft - 6 * parts.main.GetLength(), partLeft - TextSize(parts.main, m_TitleFont).cx);
    m_nNumbersLeft = std::min(m_nNumbersLeft, mainLeft);
    Text2D(parts.main, ToData(mainLeft, row), m_TitleFont, c, 0);
    Text2D(parts.part, ToData(partLeft, parts.lowered ? loweredRow : raisedRow), m_SmallFont, c, 0);
}

// ---- 3D ----------------------------------------------------------------------------------------

void CGD_Axis::DrawAxis3D()
{
    tagVertex vmin{};
    tagVertex vmax{};
    m_pHost->GetVisibleRange(&vmin, &vmax);
    const double dx = vmax.x - vmin.x;
    const double dy = vmax.y - vmin.y;
    const double dz = vmax.z - vmin.z;
    const COLORREF c = DrawColor();
    const auto font = static_cast<ULONG>(vell::handles::HandleToLong(static_cast<HFONT>(m_TitleFont.GetSafeHandle())));
    const auto text3D = [&](const CString& text, tagVertex at) {
        at.color = c;
        BSTR bstr = vell::AllocSysString(text);
        m_pVellDraw3D->DrawString(bstr, at, font, 1);
        SysFreeString(bstr);
    };
    const auto line3D = [&](tagVertex a, const tagVertex& b) {
        a.color = c;
        m_pVellDraw3D->DrawLine(a, b, 1);
    };
    const tagVertex origin = Vertex(vmin.x, vmin.y, vmin.z);
    if (IsXAxis()) {
        // Each name stands 10 percent of a span beyond the far side of its line.
        text3D(m_strName, Vertex(vmin.x + dx / 2, vmax.y + 0.1 * dy, vmin.z));
        line3D(origin, Vertex(vmax.x, vmin.y, vmin.z));
    } else if (IsYAxis()) {
        text3D(m_strName, Vertex(vmax.x + 0.1 * dx, vmin.y + dy / 2, vmin.z));
        line3D(origin, Vertex(vmin.x, vmax.y, vmin.z));
    } else if (IsZAxis()) {
        text3D(m_strName, Vertex(vmin.x, vmin.y, vmax.z + 0.1 * dz));
        line3D(origin, Vertex(vmin.x, vmin.y, vmax.z));
    }
    // Eleven numbers at tenths of the visible span, from the minimum to the maximum.
    for (int i = 0; i <= 10; ++i) {
        if (IsXAxis()) {
            const double value = vmin.x + i * 0.1 * dx;
            text3D(FormatValue(value), Vertex(value, vmax.y, vmin.z));
        } else if (IsYAxis()) {
            const double value = vmin.y + i * 0.1 * dy;
            text3D(FormatValue(value), Vertex(vmax.x, value, vmin.z));
        } else if (IsZAxis() && m_nDisplayMode != 2) {
            const double value = vmin.z + i * 0.1 * dz;
            text3D(FormatValue(value), Vertex(vmax.x, vmin.y, value));
        } else if (IsZAxis()) {
            // The logarithmic Z numbers count down from the maximum at i = 0 to the minimum at i =
            // 10. Each is placed at -log10((i + 1) / 11) of the span, so the 90 percent value
            // stands about 74 percent up and the 10 percent value about 4 percent up.
            const double value = vmin.z + (10 - i) * 0.1 * dz;
            const double height = i == 0 ? vmax.z : vmin.z + dz * -std::log10((i + 1) / 11.0);
            text3D(FormatValue(value), Vertex(vmax.x, vmin.y, height));
        }
    }
}

} // namespace trivista
