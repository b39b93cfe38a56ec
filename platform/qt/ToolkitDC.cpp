#include "platform/qt/ToolkitDC.h"

#include "platform/base/TextEncoding.h"
#include "platform/gdi/BlitGeometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/LineWalk.h"
#include "platform/gdi/RasterOps.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtFonts.h"
#include "platform/qt/QtImages_p.h"
#include "platform/qt/QtText.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QStaticText>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <type_traits>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace vell {

namespace {

constexpr int kSpError = -1;
constexpr DWORD kColorBits = 0x00FFFFFF;
constexpr DWORD kWhiteBits = 0x00FFFFFF;
constexpr DWORD kBlackness = 0x00000042;
constexpr DWORD kWhiteness = 0x00FF0062;
// Columns gathered by a line batch before they are written: bounds the rows-by-columns pass.
constexpr std::size_t kMaxBatchedColumns = 1024;

// The one-pixel styled pens' runs as a QPen dash pattern, so every DC dashes alike.
QList<qreal> QtDashPattern(UINT style)
{
    const std::vector<int> runs = DashPattern(style);
    return QList<qreal>(runs.begin(), runs.end());
}

Qt::PenStyle WidePenStyle(UINT style)
{
    switch (style & PS_STYLE_MASK) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

Qt::PenCapStyle CapStyle(UINT style)
{
    switch (style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return Qt::SquareCap;
    case PS_ENDCAP_FLAT: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle JoinStyle(UINT style)
{
    switch (style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Qt::BevelJoin;
    case PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

QRectF BoxOf(const CRect& box)
{
    return QRectF(box.left, box.top, box.Width(), box.Height());
}

// A one-pixel outline runs through the centres of the pixels just inside the box.
QRectF CentreBoxOf(const CRect& box)
{
    return QRectF(box.left + 0.5, box.top + 0.5, box.Width() - 1.0, box.Height() - 1.0);
}

QPointF CentreOf(POINT point)
{
    return QPointF(point.x + 0.5, point.y + 0.5);
}

// Degrees counterclockwise on the screen from the box's centre towards a point.
qreal AngleTowards(const CRect& box, POINT point)
{
    const qreal cx = (static_cast<qreal>(box.left) + box.right) / 2;
    const qreal cy = (static_cast<qreal>(box.top) + box.bottom) / 2;
    return std::atan2(cy - (point.y + 0.5), (point.x + 0.5) - cx) * 180 / std::numbers::pi;
}

// The counterclockwise sweep from start to end, a full turn when they meet.
qreal SweepBetween(qreal start, qreal end)
{
    qreal sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0)
        sweep += 360;
    return sweep;
}

// The runs [from, to) of row y between left and right that the clip lets through, in order and
// apart; the whole run without a clip. Blits walk these instead of asking the clip pixel by pixel.
void ClipSpansOfRow(const Region* clip, int y, int left, int right, std::vector<std::pair<int, int>>& spans)
{
    spans.clear();
    if (!clip) {
        if (left < right)
            spans.emplace_back(left, right);
        return;
    }
    for (const RECT& rect : clip->Rects()) {
        if (y < rect.top || y >= rect.bottom)
            continue;
        const int from = std::max<int>(left, rect.left);
        const int to = std::min<int>(right, rect.right);
        if (from < to)
            spans.emplace_back(from, to);
    }
    std::sort(spans.begin(), spans.end());
    std::size_t kept = 0;
    for (const auto& span : spans) {
        if (kept > 0 && span.first <= spans[kept - 1].second)
            spans[kept - 1].second = std::max(spans[kept - 1].second, span.second);
        else
            spans[kept++] = span;
    }
    spans.resize(kept);
}

} // namespace

namespace {

// What a toolkit font is made from.
struct FontKey {
    LOGFONT logFont{};
    int deviceHeight = 0;
    LONG deviceWidth = 0;
    bool monochrome = false;
};

} // namespace

// A font's measures in device pixels, taken once with the font: every text drawn asks for them,
// and the font engine answers some of them by reading the font's tables again.
struct FontMeasures {
    qreal ascent = 0;
    qreal descent = 0;
    qreal leading = 0;
    qreal averageCharWidth = 0;
    qreal maxWidth = 0;

    explicit FontMeasures(const QFont& font)
    {
        const QFontMetricsF measure(font);
        ascent = measure.ascent();
        descent = measure.descent();
        leading = measure.leading();
        averageCharWidth = measure.averageCharWidth();
        maxWidth = measure.maxWidth();
    }
};

struct ToolkitDevice::Private {
    // The selected bitmap's pixels seen as an image, remade when they move or another bitmap is selected.
    QImage bitmapView;
    // Coverage of a drawing that mixes with what is there: transparent where nothing was drawn.
    QImage scratch;
    std::unique_ptr<QPainter> pagePainter;
    bool pageOpen = false;
    int pagesStarted = 0;
    // The font made last and what it was made from: drawing a layout selects a few fonts for
    // thousands of texts, and making one asks the font database.
    std::optional<FontKey> fontKey;
    QFont font;
    std::optional<FontMeasures> measures;
    // The font's description, which names it in the shared table of text widths.
    QString fontName;
    // Counts the fonts made, so that what was worked out in one font is known to be stale.
    quint64 fontGeneration = 0;
    // The text measured last, as shown and how wide: a DrawText measures each line and then
    // draws it, and both used to convert and look it up again.
    struct MeasuredText {
        std::string text;
        bool symbol = false;
        quint64 fontGeneration = 0;
        QString shown;
        qreal width = 0;
    };
    std::optional<MeasuredText> measured;
    // The font the kept painter was given last: setting a font on a painter makes a new one and
    // has the engine look it up again on the next text, and a layout draws thousands of texts in one.
    std::optional<QFont> painterFont;
    // One-pixel solid columns of a line batch not yet written: rows top to bottom, both included.
    struct Column {
        int x = 0;
        int top = 0;
        int bottom = 0;
        QRgb ink = 0;
    };
    bool batchingLines = false;
    std::vector<Column> columns;
    QImage* columnsImage = nullptr;
    // The painter kept open on the caller's image from one drawing to the next (beginning one is
    // a good part of a small drawing's cost) and the clip it was last given.
    std::unique_ptr<QPainter> imagePainter;
    std::optional<Region> painterClip;
    bool painterClipStale = true;
};

namespace {

// Which device holds a painter open on which image, so that another DC on the same image, or code
// about to paint it straight, can have that painter ended first: an image takes one painter at a
// time.
class OpenImagePainters {
public:
    void Add(const QImage* image, ToolkitDevice* device)
    {
        const std::lock_guard lock(m_mutex);
        m_holders[image] = device;
    }
    void Remove(const QImage* image, const ToolkitDevice* device)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto found = m_holders.find(image); found != m_holders.end() && found->second == device)
            m_holders.erase(found);
    }
    ToolkitDevice* Holder(const QImage* image)
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_holders.find(image);
        return found == m_holders.end() ? nullptr : found->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<const QImage*, ToolkitDevice*> m_holders;
};

OpenImagePainters& ImagePainters()
{
    static OpenImagePainters painters;
    return painters;
}

} // namespace

namespace {

bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic
        && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfQuality == b.lfQuality
        && std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

bool SameFontKey(const FontKey& a, const FontKey& b)
{
    return SameFont(a.logFont, b.logFont) && a.deviceHeight == b.deviceHeight && a.deviceWidth == b.deviceWidth
        && a.monochrome == b.monochrome;
}

// Fonts made lately on this thread, shared by its DCs: a window's DC, the progress drawn over a
// graph and the memory DCs of icons are made afresh for every drawing, and each used to make its
// fonts again. Few fonts are in use at a time; the oldest goes first.
class MadeFonts {
public:
    struct Made {
        FontKey key;
        QFont font;
        QString name;
        FontMeasures measures;
    };

    const Made* Find(const FontKey& key) const
    {
        const auto found = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const Made& made) { return SameFontKey(made.key, key); });
        return found == m_fonts.end() ? nullptr : &*found;
    }
    const Made& Add(Made made)
    {
        if (m_fonts.size() >= kMaxFonts)
            m_fonts.erase(m_fonts.begin());
        m_fonts.push_back(std::move(made));
        return m_fonts.back();
    }

    void Clear() { m_fonts.clear(); }

private:
    static constexpr std::size_t kMaxFonts = 32;
    std::vector<Made> m_fonts;
};

void ReleaseThreadCachesWithTheApplication();

MadeFonts& ThreadMadeFonts()
{
    static thread_local MadeFonts fonts;
    ReleaseThreadCachesWithTheApplication();
    return fonts;
}

} // namespace

namespace {

// What every drawing shares: which pen, brush, font, clip and modes a QPainter gets from the DC.
class PaintSession {
public:
    PaintSession(const DCState& state, bool monochrome) : m_state(state), m_monochrome(monochrome) {}

    QColor Color(COLORREF color) const
    {
        if (!m_monochrome)
            return ToQColor(color);
        const DWORD bits = MonochromeBits(color & kColorBits);
        return QColor(QRgb(bits));
    }

    void Prepare(QPainter& painter) const
    {
        PrepareModes(painter);
        if (const std::optional<Region>& clip = m_state.Clip())
            painter.setClipRegion(ToQRegion(*clip), Qt::IntersectClip);
    }

    // Everything but the clip. A kept painter mostly has these already, and setting them anyway
    // makes a brush and has the engine work out its state again for every small drawing.
    void PrepareModes(QPainter& painter) const
    {
        if (painter.testRenderHint(QPainter::Antialiasing))
            painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor background = Color(m_state.BkColor());
        const QBrush& current = painter.background();
        if (current.style() != Qt::SolidPattern || current.color() != background || !current.transform().isIdentity())
            painter.setBackground(background);
        const Qt::BGMode mode = m_state.BkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode;
        if (painter.backgroundMode() != mode)
            painter.setBackgroundMode(mode);
    }

    static QRegion ToQRegion(const Region& clip)
    {
        QRegion region;
        for (const RECT& band : clip.Rects())
            region += QRect(band.left, band.top, band.right - band.left, band.bottom - band.top);
        return region;
    }

    // A pattern copy (FillRect, blits) fills a hatch's gaps whatever the background mode.
    QBrush Brush(const LOGBRUSH& brush, bool patternCopy = false) const
    {
        switch (brush.lbStyle) {
        case BS_NULL: return Qt::NoBrush;
        case BS_HATCHED: return HatchBrush(brush, patternCopy || m_state.BkMode() == OPAQUE);
        case BS_PATTERN: return PatternBrush(brush);
        default: return QBrush(Color(brush.lbColor));
        }
    }

private:
    // The bitmap's pixels tiled from the device's origin; a bitmap deleted under the brush leaves
    // a solid black fill rather than a read of freed pixels.
    QBrush PatternBrush(const LOGBRUSH& brush) const
    {
        const std::shared_ptr<BitmapData> bitmap = BitmapOf(reinterpret_cast<HBITMAP>(brush.lbHatch));
        if (!bitmap || bitmap->pixels.IsEmpty())
            return QBrush(Color(0));
        return QBrush(ImageView(std::as_const(bitmap->pixels)).copy());
    }

    // An 8×8 tile aligned to the device's origin; the gaps take the background colour when the
    // background mode is opaque and stay transparent otherwise.
    QBrush HatchBrush(const LOGBRUSH& brush, bool opaque) const
    {
        QImage tile(kHatchPeriod, kHatchPeriod, QImage::Format_ARGB32);
        const QRgb line = Color(brush.lbColor).rgb();
        const QRgb gap = opaque ? Color(m_state.BkColor()).rgb() : qRgba(0, 0, 0, 0);
        for (int y = 0; y < kHatchPeriod; ++y)
            for (int x = 0; x < kHatchPeriod; ++x)
                tile.setPixel(x, y, IsHatchDot(static_cast<int>(brush.lbHatch), x, y) ? line : gap);
        return QBrush(tile);
    }

    const DCState& m_state;
    bool m_monochrome;
};

} // namespace

ToolkitDevice::ToolkitDevice(QImage* image) : StrokingDevice(OBJ_DC), d(std::make_unique<Private>()), m_image(image)
{
    // The pixel code reads and writes 32-bit 0xAARRGGBB words.
    assert(image && "a toolkit DC needs an image to draw on");
    assert((image->isNull() || image->depth() == 32) && "a toolkit DC draws on 32-bit images only");
}

ToolkitDevice::ToolkitDevice(QPagedPaintDevice* pages)
    : StrokingDevice(OBJ_DC), d(std::make_unique<Private>()), m_pages(pages)
{
}

ToolkitDevice::ToolkitDevice() : StrokingDevice(OBJ_MEMDC), d(std::make_unique<Private>()) {}

ToolkitDevice::~ToolkitDevice()
{
    EndPainting();
    if (d->pagePainter && d->pagePainter->isActive())
        d->pagePainter->end();
}

QPainter* ToolkitDevice::KeptImagePainter()
{
    if (d->imagePainter) {
        assert(m_image->paintingActive() && "the image a toolkit DC draws on was replaced while the DC lived");
        return d->imagePainter.get();
    }
    if (m_image->paintingActive()) {
        if (ToolkitDevice* holder = ImagePainters().Holder(m_image); holder && holder != this)
            holder->EndPainting();
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(m_image))
        return nullptr;
    d->painterClipStale = true;
    d->painterFont.reset();
    d->imagePainter = std::move(painter);
    ImagePainters().Add(m_image, this);
    return d->imagePainter.get();
}

void ToolkitDevice::PrepareKeptPainter(QPainter& painter)
{
    // Drawings may have turned the painter (texts); each starts untransformed. Every drawing sets
    // the pen and brush it draws with, so those are left as the last one set them.
    if (painter.worldTransform().type() != QTransform::TxNone)
        painter.resetTransform();
    // Setting a clip region costs more than most drawings: it is given again only when it changed.
    const std::optional<Region>& clip = State().Clip();
    if (!d->painterClipStale && clip == d->painterClip)
        return;
    if (clip)
        painter.setClipRegion(PaintSession::ToQRegion(*clip), Qt::ReplaceClip);
    else
        painter.setClipping(false);
    d->painterClip = clip;
    d->painterClipStale = false;
}

void ToolkitDevice::EndPainting()
{
    FlushColumns();
    if (!d->imagePainter)
        return;
    d->imagePainter->end();
    d->imagePainter.reset();
    ImagePainters().Remove(m_image, this);
}

QImage* ToolkitDevice::Image() const
{
    if (m_image)
        return m_image->isNull() ? nullptr : m_image;
    if (m_pages)
        return nullptr;
    const std::shared_ptr<BitmapData>& bitmap = State().Bitmap();
    if (!bitmap || bitmap->pixels.IsEmpty())
        return nullptr;
    // Drawing writes the bitmap's pixels in place. A view nobody else shares still looks at them when
    // they have not moved, and making one costs more than copying a small picture.
    PixelBuffer& pixels = bitmap->pixels;
    const bool viewStillFits = d->bitmapView.isDetached()
        && d->bitmapView.constBits() == reinterpret_cast<const uchar*>(pixels.Pixels().data())
        && d->bitmapView.width() == pixels.Width() && d->bitmapView.height() == pixels.Height();
    if (!viewStillFits)
        d->bitmapView = ImageView(pixels);
    return &d->bitmapView;
}

bool ToolkitDevice::IsMonochrome() const
{
    return !m_image && !m_pages && State().Bitmap() && State().Bitmap()->bitsPerPixel == 1;
}

template <typename Draw>
void ToolkitDevice::Paint(bool mixes, Draw draw)
{
    FlushColumns();
    const bool monochrome = IsMonochrome();
    const PaintSession session(State(), monochrome);
    if (m_pages) {
        QPainter* painter = d->pagePainter.get();
        if (!painter || !painter->isActive())
            return;
        painter->save();
        session.Prepare(*painter);
        draw(*painter, session);
        painter->restore();
        return;
    }
    QImage* image = Image();
    if (!image)
        return;
    const int rop2 = mixes ? State().Rop2() : R2_COPYPEN;
    if (rop2 == R2_NOP)
        return;
    if (rop2 == R2_COPYPEN && image == m_image) {
        QPainter* painter = KeptImagePainter();
        if (!painter)
            return;
        session.PrepareModes(*painter);
        PrepareKeptPainter(*painter);
        draw(*painter, session);
        return;
    }
    if (rop2 == R2_COPYPEN) {
        QPainter painter(image);
        session.Prepare(painter);
        draw(painter, session);
        return;
    }
    // Other mixing modes draw into a transparent scratch image first; every pixel drawn there is
    // then mixed with the image's pixel exactly.
    QImage& scratch = d->scratch;
    if (scratch.size() != image->size())
        scratch = QImage(image->size(), QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        session.Prepare(painter);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        draw(painter, session);
    }
    for (int y = 0; y < image->height(); ++y) {
        const QRgb* drawn = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        QRgb* pixels = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = 0; x < image->width(); ++x) {
            if (qAlpha(drawn[x]) == 0)
                continue;
            DWORD mixed = ApplyRop2(rop2, drawn[x] & kColorBits, pixels[x] & kColorBits) & kColorBits;
            if (monochrome)
                mixed = MonochromeBits(mixed);
            pixels[x] = 0xFF000000u | mixed;
        }
    }
}

namespace {

// Pens of one pixel leave out the last pixel of every line, as the class library draws them; wide
// pens end and join round unless their style asks otherwise, and stay solid unless geometric.
QPen MakePen(const PaintSession& session, const LOGPEN& pen, int width)
{
    if ((pen.lopnStyle & PS_STYLE_MASK) == PS_NULL)
        return Qt::NoPen;
    const bool geometric = (pen.lopnStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (width <= 1 && !geometric) {
        QPen thin(session.Color(pen.lopnColor), 0);
        thin.setCapStyle(Qt::FlatCap);
        thin.setJoinStyle(Qt::MiterJoin);
        if (const QList<qreal> dashes = QtDashPattern(pen.lopnStyle); !dashes.isEmpty())
            thin.setDashPattern(dashes);
        return thin;
    }
    QPen wide(session.Color(pen.lopnColor), width);
    wide.setCapStyle(CapStyle(pen.lopnStyle));
    wide.setJoinStyle(JoinStyle(pen.lopnStyle));
    wide.setStyle(geometric ? WidePenStyle(pen.lopnStyle) : Qt::SolidLine);
    return wide;
}

bool IsSolidStyle(UINT style)
{
    const UINT kind = style & PS_STYLE_MASK;
    return kind == PS_SOLID || kind == PS_INSIDEFRAME;
}

CRect Inflated(const CRect& box, int by)
{
    return CRect(box.left - by, box.top - by, box.right + by, box.bottom + by);
}

QPainterPath RectPath(const QRectF& box)
{
    QPainterPath path;
    path.addRect(box);
    return path;
}

QPainterPath EllipsePath(const QRectF& box)
{
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

} // namespace

bool ToolkitDevice::IsThinSolidLineOnImage(int penWidth) const
{
    const UINT style = State().Pen().lopnStyle;
    return penWidth <= 1 && (style & PS_TYPE_MASK) != PS_GEOMETRIC && IsSolidStyle(style) && !m_pages && Image()
        && State().Rop2() == R2_COPYPEN;
}

bool ToolkitDevice::StrokeSolidIntoImage(const std::vector<POINT>& devicePoints, bool closed)
{
    QImage* image = Image();
    const UINT style = State().Pen().lopnStyle & PS_STYLE_MASK;
    if (!image || State().Rop2() != R2_COPYPEN || (style != PS_SOLID && style != PS_INSIDEFRAME))
        return false;
    // Long curves are mostly this: the walked pixels are written straight into the image rather
    // than gathered for the painter.
    const PaintSession session(State(), IsMonochrome());
    const QRgb ink = 0xFF000000u | (session.Color(State().Pen().lopnColor).rgb() & kColorBits);
    const std::optional<Region>& clip = State().Clip();
    QRect allowed = image->rect();
    const bool clipIsOneRect = clip && clip->Rects().size() == 1;
    if (clipIsOneRect) {
        const RECT& only = clip->Rects().front();
        allowed &= QRect(only.left, only.top, only.right - only.left, only.bottom - only.top);
    }
    const bool checkClip = clip && !clipIsOneRect;
    if (allowed.isEmpty())
        return true;
    uchar* const bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    // Only the allowed pixels are walked: a curve far outside costs nothing.
    const RECT window{allowed.left(), allowed.top(), allowed.right() + 1, allowed.bottom() + 1};
    const auto plot = [&](LONG x, LONG y, long long) {
        if (checkClip && !clip->Contains(x, y))
            return;
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = ink;
    };
    // Vertical lines, most of a dense curve, and horizontal ones, the grids, fill their column or
    // row at once, within each rectangle of the clip; the end pixel stays out.
    const auto straight = [&](POINT from, POINT to, const RECT& within) {
        if (from.y == to.y) {
            if (from.y < within.top || from.y >= within.bottom || from.x == to.x)
                return;
            const long long left = from.x < to.x ? from.x : static_cast<long long>(to.x) + 1;
            const long long right = from.x < to.x ? static_cast<long long>(to.x) - 1 : from.x;
            QRgb* const row = reinterpret_cast<QRgb*>(bits + from.y * stride);
            const long long first = std::max<long long>(left, within.left);
            const long long last = std::min<long long>(right, within.right - 1);
            for (long long x = first; x <= last; ++x)
                row[x] = ink;
            return;
        }
        if (from.x < within.left || from.x >= within.right)
            return;
        const long long top = from.y < to.y ? from.y : static_cast<long long>(to.y) + 1;
        const long long bottom = from.y < to.y ? static_cast<long long>(to.y) - 1 : from.y;
        const long long first = std::max<long long>(top, within.top);
        const long long last = std::min<long long>(bottom, within.bottom - 1);
        if (d->batchingLines && first <= last) {
            if (d->columnsImage != image || d->columns.size() >= kMaxBatchedColumns)
                FlushColumns();
            d->columnsImage = image;
            d->columns.push_back({static_cast<int>(from.x), static_cast<int>(first), static_cast<int>(last), ink});
            return;
        }
        for (long long y = first; y <= last; ++y)
            reinterpret_cast<QRgb*>(bits + y * stride)[from.x] = ink;
    };
    const auto segment = [&](POINT from, POINT to) {
        // Anything but a column is written now, after the columns drawn before it.
        if (from.x != to.x || from.y == to.y)
            FlushColumns();
        if (from.x != to.x && from.y != to.y) {
            raster::WalkLine(from, to, window, plot);
            return;
        }
        if (!checkClip) {
            straight(from, to, window);
            return;
        }
        for (const RECT& part : clip->Rects()) {
            RECT within{};
            if (IntersectRect(&within, &part, &window))
                straight(from, to, within);
        }
    };
    for (std::size_t i = 0; i + 1 < devicePoints.size(); ++i)
        segment(devicePoints[i], devicePoints[i + 1]);
    if (closed)
        segment(devicePoints.back(), devicePoints.front());
    return true;
}

void ToolkitDevice::BeginLineBatch()
{
    d->batchingLines = true;
}

void ToolkitDevice::EndLineBatch()
{
    FlushColumns();
    d->batchingLines = false;
}

void ToolkitDevice::FlushColumns()
{
    std::vector<Private::Column>& columns = d->columns;
    if (columns.empty())
        return;
    QImage* image = d->columnsImage;
    int top = columns.front().top;
    int bottom = columns.front().bottom;
    for (const Private::Column& column : columns) {
        top = std::min(top, column.top);
        bottom = std::max(bottom, column.bottom);
    }
    uchar* const bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    // Within a row the columns keep their order, so where two meet the later one shows, as drawn.
    for (int y = top; y <= bottom; ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(bits + y * stride);
        for (const Private::Column& column : columns) {
            if (y >= column.top && y <= column.bottom)
                row[column.x] = column.ink;
        }
    }
    columns.clear();
}

void ToolkitDevice::Stroke(const std::vector<POINT>& devicePoints, bool closed)
{
    if (!HasPen() || devicePoints.size() < 2)
        return;
    const LOGPEN pen = State().Pen();
    const int width = PenWidth();
    // A line wholly outside the image or the clip changes no pixel.
    if (MissesDrawableArea(devicePoints, width + 1))
        return;
    // Paper has no pixels to walk: there a one-pixel pen is the device's finest line.
    const bool thin = width <= 1 && (pen.lopnStyle & PS_TYPE_MASK) != PS_GEOMETRIC && !m_pages;
    if (!thin) {
        Paint(true, [&](QPainter& painter, const PaintSession& session) {
            painter.setPen(MakePen(session, pen, width));
            painter.setBrush(Qt::NoBrush);
            QPolygonF line;
            for (const POINT& point : devicePoints)
                line << CentreOf(point);
            if (closed)
                painter.drawPolygon(line);
            else
                painter.drawPolyline(line);
        });
        return;
    }
    if (StrokeSolidIntoImage(devicePoints, closed))
        return;
    if (StrokeSolidRowOrColumn(devicePoints, closed))
        return;
    // One-pixel lines are walked pixel by pixel so that every direction leaves out its last pixel
    // and the dashes run on across the segments; an opaque background fills the gaps.
    const COLORREF background = State().BkColor();
    QPolygon on;
    QPolygon gaps;
    std::vector<bool> drawnInOrder;
    const CSize area = ScreenSize();
    WalkThinPen(devicePoints, closed, CRect(0, 0, area.cx, area.cy), [&](LONG x, LONG y, bool drawn) {
        (drawn ? on : gaps) << QPoint(x, y);
        drawnInOrder.push_back(drawn);
    });
    const int rop2 = State().Rop2();
    QImage* image = Image();
    if (image && rop2 != R2_COPYPEN) {
        FlushColumns();
        // Mixed pixel by pixel in drawing order, as the display drivers do: a pixel that two
        // segments share is mixed twice.
        const PaintSession session(State(), IsMonochrome());
        const std::optional<Region>& clip = State().Clip();
        const DWORD onBits = session.Color(pen.lopnColor).rgb() & kColorBits;
        const DWORD gapBits = session.Color(background).rgb() & kColorBits;
        qsizetype nextOn = 0;
        qsizetype nextGap = 0;
        for (const bool drawn : drawnInOrder) {
            const QPoint point = drawn ? on[nextOn++] : gaps[nextGap++];
            if (!image->valid(point) || (clip && !clip->Contains(point.x(), point.y())))
                continue;
            QRgb& pixel = reinterpret_cast<QRgb*>(image->scanLine(point.y()))[point.x()];
            DWORD mixed = ApplyRop2(rop2, drawn ? onBits : gapBits, pixel & kColorBits) & kColorBits;
            if (IsMonochrome())
                mixed = MonochromeBits(mixed);
            pixel = 0xFF000000u | mixed;
        }
        return;
    }
    Paint(true, [&](QPainter& painter, const PaintSession& session) {
        painter.setPen(QPen(session.Color(pen.lopnColor), 0));
        painter.drawPoints(on);
        if (!gaps.isEmpty()) {
            painter.setPen(QPen(session.Color(background), 0));
            painter.drawPoints(gaps);
        }
    });
}

bool ToolkitDevice::MissesDrawableArea(const std::vector<POINT>& devicePoints, int margin) const
{
    // Only images are measured: paper keeps whatever a printer may place outside the page.
    const QImage* image = Image();
    if (!image || devicePoints.empty())
        return false;
    CRect box(devicePoints.front(), devicePoints.front());
    for (const POINT& point : devicePoints) {
        box.left = std::min(box.left, point.x);
        box.top = std::min(box.top, point.y);
        box.right = std::max(box.right, point.x);
        box.bottom = std::max(box.bottom, point.y);
    }
    box.InflateRect(margin, margin, margin + 1, margin + 1);
    CRect reach(0, 0, image->width(), image->height());
    if (const std::optional<Region>& clip = State().Clip()) {
        const RECT bounds = clip->Bounds();
        reach.IntersectRect(reach, &bounds);
    }
    CRect common;
    return !common.IntersectRect(box, reach);
}

bool ToolkitDevice::StrokeSolidRowOrColumn(const std::vector<POINT>& devicePoints, bool closed)
{
    // A solid one-pixel segment along a row or a column covers the pixels from its start up to, not
    // including, its end: the walk's pixels, filled as one rectangle. Grids are made of these.
    if (devicePoints.size() != 2 || closed || (State().Pen().lopnStyle & PS_STYLE_MASK) != PS_SOLID
        || State().Rop2() != R2_COPYPEN)
        return false;
    const POINT from = devicePoints[0];
    const POINT to = devicePoints[1];
    if (from.x != to.x && from.y != to.y)
        return false;
    CRect covered;
    if (from.x == to.x)
        covered = from.y < to.y ? CRect(from.x, from.y, from.x + 1, to.y) : CRect(from.x, to.y + 1, from.x + 1, from.y + 1);
    else
        covered = from.x < to.x ? CRect(from.x, from.y, to.x, from.y + 1) : CRect(to.x + 1, from.y, from.x + 1, from.y + 1);
    const CSize area = ScreenSize();
    covered.IntersectRect(covered, CRect(0, 0, area.cx, area.cy));
    if (covered.IsRectEmpty())
        return true;
    const COLORREF colour = State().Pen().lopnColor;
    Paint(true, [&](QPainter& painter, const PaintSession& session) {
        painter.fillRect(QRect(covered.left, covered.top, covered.Width(), covered.Height()), session.Color(colour));
    });
    return true;
}

template <typename Shape>
void ToolkitDevice::FillAndFrame(CRect box, Shape shape)
{
    box.NormalizeRect();
    const LOGPEN pen = State().Pen();
    const LOGBRUSH brush = State().Brush();
    const int width = PenWidth();
    // A rectangle's inside is filled as a rectangle, which covers the same pixels as its path does
    // at a fraction of the cost: a plot's background is a large one.
    const auto fill = [&](QPainter& painter, const CRect& area, const QBrush& fillBrush) {
        if constexpr (std::is_same_v<Shape, QPainterPath (*)(const QRectF&)>) {
            if (shape == &RectPath) {
                painter.fillRect(BoxOf(area), fillBrush);
                return;
            }
        }
        painter.fillPath(shape(BoxOf(area)), fillBrush);
    };
    bool isRectangle = false;
    if constexpr (std::is_same_v<Shape, QPainterPath (*)(const QRectF&)>)
        isRectangle = shape == &RectPath;
    // A thin solid frame around a rectangle is the ring of its border pixels: written straight into
    // the image like a thin line, it costs a fraction of stroking its path, and layouts are full of
    // small framed boxes.
    if (isRectangle && HasPen() && IsThinSolidLineOnImage(width) && box.Width() >= 2 && box.Height() >= 2) {
        const CRect inner = Inflated(box, -1);
        if (inner.left < inner.right && inner.top < inner.bottom && brush.lbStyle != BS_NULL
            && !FillPatternIntoImage(inner, brush, true)) {
            Paint(true, [&](QPainter& painter, const PaintSession& session) {
                painter.setPen(Qt::NoPen);
                fill(painter, inner, session.Brush(brush));
            });
        }
        const std::vector<POINT> ring{{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                                      {box.left, box.bottom - 1}};
        StrokeSolidIntoImage(ring, true);
        return;
    }
    if (isRectangle && !HasPen() && FillPatternIntoImage(box, brush, true))
        return;
    Paint(true, [&](QPainter& painter, const PaintSession& session) {
        painter.setPen(Qt::NoPen);
        if (!HasPen()) {
            fill(painter, box, session.Brush(brush));
            return;
        }
        if (width <= 1 || !IsSolidStyle(pen.lopnStyle)) {
            // The outline runs through the pixels just inside the box; the brush fills within it.
            const CRect inner = width <= 1 ? Inflated(box, -1) : box;
            if (inner.left < inner.right && inner.top < inner.bottom)
                fill(painter, inner, session.Brush(brush));
            painter.strokePath(shape(CentreBoxOf(box)), MakePen(session, pen, width));
            return;
        }
        // A wide pen is a band between the shape grown and shrunk, centred on the outline unless the
        // pen draws inside the frame.
        const int grow = (pen.lopnStyle & PS_STYLE_MASK) == PS_INSIDEFRAME ? 0 : (width - 1) / 2;
        const CRect outer = Inflated(box, grow);
        const CRect inner = Inflated(box, grow - width);
        QPainterPath band = shape(BoxOf(outer));
        if (inner.left < inner.right && inner.top < inner.bottom) {
            const QPainterPath inside = shape(BoxOf(inner));
            painter.fillPath(inside, session.Brush(brush));
            band.addPath(inside);
            band.setFillRule(Qt::OddEvenFill);
        }
        painter.fillPath(band, session.Color(pen.lopnColor));
    });
}

COLORREF ToolkitDevice::GetPixel(int x, int y) const
{
    const_cast<ToolkitDevice*>(this)->FlushColumns();
    const QImage* image = Image();
    const CPoint point = ToDevice(x, y);
    if (!image || !image->valid(point.x, point.y))
        return CLR_INVALID;
    const QRgb pixel = image->pixel(point.x, point.y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

COLORREF ToolkitDevice::SetPixel(int x, int y, COLORREF color)
{
    FlushColumns();
    const CPoint point = ToDevice(x, y);
    const std::optional<Region>& clip = State().Clip();
    if (clip && !clip->Contains(point.x, point.y))
        return CLR_INVALID;
    if (m_pages) {
        Paint(false, [&](QPainter& painter, const PaintSession& session) {
            painter.fillRect(QRect(point.x, point.y, 1, 1), session.Color(color));
        });
        return color;
    }
    QImage* image = Image();
    if (!image || !image->valid(point.x, point.y))
        return CLR_INVALID;
    DWORD bits = color & kColorBits;
    bits = ((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF);
    if (IsMonochrome())
        bits = MonochromeBits(bits);
    reinterpret_cast<QRgb*>(image->scanLine(point.y))[point.x] = 0xFF000000u | bits;
    return RGB((bits >> 16) & 0xFF, (bits >> 8) & 0xFF, bits & 0xFF);
}

BOOL ToolkitDevice::Polygon(const POINT* points, int count)
{
    if (!points || count < 2)
        return FALSE;
    const std::vector<POINT> device = ToDevice(points, count);
    if (MissesDrawableArea(device, PenWidth() + 1))
        return TRUE;
    QPolygonF area;
    area.reserve(static_cast<qsizetype>(device.size()));
    for (const POINT& point : device)
        area << QPointF(point.x, point.y);
    const LOGBRUSH brush = State().Brush();
    const Qt::FillRule rule = State().PolyFillMode() == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    Paint(true, [&](QPainter& painter, const PaintSession& session) {
        // Filled as a polygon, which covers the pixels its path covers without building the path.
        painter.setPen(Qt::NoPen);
        painter.setBrush(session.Brush(brush));
        painter.drawPolygon(area, rule);
    });
    Stroke(device, true);
    return TRUE;
}

BOOL ToolkitDevice::Rectangle(int left, int top, int right, int bottom)
{
    FillAndFrame(RectangleBox(left, top, right, bottom), RectPath);
    return TRUE;
}

BOOL ToolkitDevice::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    const CSize corner = State().Mapping().ToDevice(CSize(cornerWidth, cornerHeight));
    const qreal rx = std::abs(corner.cx) / 2.0;
    const qreal ry = std::abs(corner.cy) / 2.0;
    FillAndFrame(ToDevice(left, top, right, bottom), [rx, ry](const QRectF& box) {
        QPainterPath path;
        path.addRoundedRect(box, rx, ry);
        return path;
    });
    return TRUE;
}

BOOL ToolkitDevice::Ellipse(int left, int top, int right, int bottom)
{
    FillAndFrame(ToDevice(left, top, right, bottom), EllipsePath);
    return TRUE;
}

BOOL ToolkitDevice::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!HasPen())
        return TRUE;
    const CRect box = ToDevice(left, top, right, bottom);
    const qreal start = AngleTowards(box, ToDevice(xStart, yStart));
    const qreal sweep = SweepBetween(start, AngleTowards(box, ToDevice(xEnd, yEnd)));
    const LOGPEN pen = State().Pen();
    const int width = PenWidth();
    Paint(true, [&](QPainter& painter, const PaintSession& session) {
        QPainterPath path;
        path.arcMoveTo(CentreBoxOf(box), start);
        path.arcTo(CentreBoxOf(box), start, sweep);
        painter.strokePath(path, MakePen(session, pen, width));
    });
    return TRUE;
}

BOOL ToolkitDevice::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return FillAndFrameArc(left, top, right, bottom, xStart, yStart, xEnd, yEnd, true);
}

BOOL ToolkitDevice::Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return FillAndFrameArc(left, top, right, bottom, xStart, yStart, xEnd, yEnd, false);
}

BOOL ToolkitDevice::FillAndFrameArc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                                    int yEnd, bool throughCentre)
{
    const CRect box = ToDevice(left, top, right, bottom);
    const qreal start = AngleTowards(box, ToDevice(xStart, yStart));
    const qreal sweep = SweepBetween(start, AngleTowards(box, ToDevice(xEnd, yEnd)));
    FillAndFrame(box, [start, sweep, throughCentre](const QRectF& shapeBox) {
        QPainterPath path;
        if (throughCentre)
            path.moveTo(shapeBox.center());
        else
            path.arcMoveTo(shapeBox, start);
        path.arcTo(shapeBox, start, sweep);
        path.closeSubpath();
        return path;
    });
    return TRUE;
}

BOOL ToolkitDevice::FillRect(const RECT& rect, HBRUSH brush)
{
    const std::optional<LOGBRUSH> fill = BrushOf(brush);
    if (!fill)
        return FALSE;
    FillWith(rect, *fill);
    return TRUE;
}

void ToolkitDevice::FillSolidRect(const RECT& rect, COLORREF color)
{
    // Filled with the brush's description: a brush made and deleted for every box costs more than
    // filling a small one.
    CRect normal(rect);
    normal.NormalizeRect();
    FillWith(normal, LOGBRUSH{BS_SOLID, color, 0});
}

void ToolkitDevice::FillWith(const RECT& rect, const LOGBRUSH& brush)
{
    if (brush.lbStyle == BS_NULL)
        return;
    const CRect box = ToDevice(rect.left, rect.top, rect.right, rect.bottom);
    if (FillPatternIntoImage(box, brush, false))
        return;
    Paint(false, [&](QPainter& painter, const PaintSession& session) {
        painter.fillRect(QRect(box.left, box.top, box.Width(), box.Height()), session.Brush(brush, true));
    });
}

bool ToolkitDevice::FillPatternIntoImage(const CRect& box, const LOGBRUSH& brush, bool mixes)
{
    // Qt fills a large box with a texture on its pool's threads, which a busy machine makes wait:
    // a plot's background is one such box on every redraw.
    if (brush.lbStyle != BS_PATTERN || m_pages || IsMonochrome() || (mixes && State().Rop2() != R2_COPYPEN))
        return false;
    FlushColumns();
    QImage* image = Image();
    if (!image)
        return false;
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const std::shared_ptr<BitmapData> bitmap = BitmapOf(reinterpret_cast<HBITMAP>(brush.lbHatch));
    if (!bitmap || bitmap->pixels.IsEmpty())
        return false;
    // One tile as Qt paints it into this format, on black and on white: where the two differ the
    // fill lets the image show through, and only the painter mixes that.
    const PaintSession session(State(), false);
    const QBrush texture = session.Brush(brush, true);
    const int tileWidth = bitmap->pixels.Width();
    const int tileHeight = bitmap->pixels.Height();
    QImage tile(tileWidth, tileHeight, format);
    QImage onWhite(tileWidth, tileHeight, format);
    tile.fill(Qt::black);
    onWhite.fill(Qt::white);
    for (QImage* target : {&tile, &onWhite}) {
        QPainter painter(target);
        painter.fillRect(target->rect(), texture);
    }
    if (tile != onWhite)
        return false;

    CRect area(box);
    area.NormalizeRect();
    if (!area.IntersectRect(area, CRect(0, 0, image->width(), image->height())))
        return true;
    const std::optional<Region>& clip = State().Clip();
    // Each row of the tile repeated across the box, made when a row first needs it; the rows' runs
    // are copied from these.
    const int periodLeft = area.left - area.left % tileWidth;
    const std::size_t rowLength = static_cast<std::size_t>(area.right - periodLeft);
    std::vector<std::vector<QRgb>> tiledRows(static_cast<std::size_t>(std::min(tileHeight, area.Height())));
    std::vector<std::pair<int, int>> spans;
    for (int y = area.top; y < area.bottom; ++y) {
        ClipSpansOfRow(clip ? &*clip : nullptr, y, area.left, area.right, spans);
        if (spans.empty())
            continue;
        std::vector<QRgb>& tiled = tiledRows[static_cast<std::size_t>((y - area.top) % tileHeight)];
        if (tiled.empty()) {
            const QRgb* source = reinterpret_cast<const QRgb*>(tile.constScanLine(y % tileHeight));
            tiled.resize(rowLength);
            for (std::size_t i = 0; i < rowLength; ++i)
                tiled[i] = source[i % static_cast<std::size_t>(tileWidth)];
        }
        QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (const auto& [from, to] : spans)
            std::memcpy(row + from, tiled.data() + (from - periodLeft), static_cast<std::size_t>(to - from) * sizeof(QRgb));
    }
    return true;
}

BOOL ToolkitDevice::DrawFocusRect(const RECT& rect)
{
    FlushColumns();
    QImage* image = Image();
    if (!image)
        return TRUE; // nothing to invert on paper
    const CRect box = ToDevice(rect.left, rect.top, rect.right, rect.bottom);
    const std::optional<Region>& clip = State().Clip();
    // Every other pixel of the frame is inverted, so drawing it again takes it away.
    const auto invert = [&](LONG x, LONG y) {
        if (((x + y) & 1) != 0 || !image->valid(x, y) || (clip && !clip->Contains(x, y)))
            return;
        QRgb& pixel = reinterpret_cast<QRgb*>(image->scanLine(y))[x];
        pixel = 0xFF000000u | ((pixel ^ kWhiteBits) & kColorBits);
    };
    for (LONG x = box.left; x < box.right; ++x) {
        invert(x, box.top);
        if (box.bottom - 1 > box.top)
            invert(x, box.bottom - 1);
    }
    for (LONG y = box.top + 1; y < box.bottom - 1; ++y) {
        invert(box.left, y);
        if (box.right - 1 > box.left)
            invert(box.right - 1, y);
    }
    return TRUE;
}

namespace {

// The desktop font a key stands for.
QFont FontFor(const FontKey& key)
{
    const LOGFONT& logFont = key.logFont;
    const LONG logicalHeight = logFont.lfHeight == 0 ? kDefaultFontHeight : logFont.lfHeight;
    const int deviceHeight = key.deviceHeight;
    const LONG deviceWidth = key.deviceWidth;
    QFont font = vell::FontFromLogFont(logFont, logicalHeight > 0 ? deviceHeight : -deviceHeight);
    if (logFont.lfWidth > 0) {
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(static_cast<int>(std::lround(std::clamp(100.0 * deviceWidth / average, 1.0, 4000.0))));
    }
    if (logFont.lfQuality == NONANTIALIASED_QUALITY || key.monochrome)
        font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

const QFont& ToolkitDevice::MakeFont() const
{
    const LOGFONT& logFont = State().Font();
    const LONG logicalHeight = logFont.lfHeight == 0 ? kDefaultFontHeight : logFont.lfHeight;
    const int deviceHeight = std::max<int>(std::abs(State().Mapping().ToDevice(CSize(0, logicalHeight)).cy), 1);
    const LONG deviceWidth = logFont.lfWidth > 0 ? std::abs(State().Mapping().ToDevice(CSize(logFont.lfWidth, 0)).cx) : 0;
    const FontKey key{logFont, deviceHeight, deviceWidth, IsMonochrome()};
    if (d->fontKey && SameFontKey(*d->fontKey, key))
        return d->font;
    const MadeFonts::Made* made = ThreadMadeFonts().Find(key);
    if (!made) {
        QFont font = FontFor(key);
        QString name = font.key();
        FontMeasures measures(font);
        made = &ThreadMadeFonts().Add({key, std::move(font), std::move(name), measures});
    }
    d->fontKey = key;
    ++d->fontGeneration;
    d->font = made->font;
    d->fontName = made->name;
    d->measures = made->measures;
    return d->font;
}

const FontMeasures& ToolkitDevice::Measures() const
{
    MakeFont();
    return *d->measures;
}

BOOL ToolkitDevice::GetTextMetrics(TEXTMETRIC* metrics) const
{
    if (!metrics)
        return FALSE;
    const QFont& font = MakeFont();
    const FontMeasures& measure = Measures();
    const CoordinateMapping& mapping = State().Mapping();
    const auto logicalHeight = [&](qreal pixels) {
        return std::abs(mapping.ToLogical(CSize(0, static_cast<LONG>(std::ceil(pixels)))).cy);
    };
    const auto logicalWidth = [&](qreal pixels) {
        return std::abs(mapping.ToLogical(CSize(static_cast<LONG>(std::ceil(pixels)), 0)).cx);
    };
    *metrics = TEXTMETRIC{};
    metrics->tmAscent = logicalHeight(measure.ascent);
    metrics->tmDescent = logicalHeight(measure.descent);
    metrics->tmHeight = metrics->tmAscent + metrics->tmDescent;
    metrics->tmInternalLeading = std::max<LONG>(metrics->tmHeight - logicalHeight(font.pixelSize()), 0);
    metrics->tmExternalLeading = logicalHeight(std::max<qreal>(measure.leading, 0));
    metrics->tmAveCharWidth = logicalWidth(measure.averageCharWidth);
    metrics->tmMaxCharWidth = logicalWidth(measure.maxWidth);
    metrics->tmWeight = State().Font().lfWeight == FW_DONTCARE ? FW_NORMAL : State().Font().lfWeight;
    metrics->tmDigitizedAspectX = kLogicalPixelsPerInch;
    metrics->tmDigitizedAspectY = kLogicalPixelsPerInch;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = '?';
    metrics->tmBreakChar = ' ';
    metrics->tmItalic = State().Font().lfItalic;
    metrics->tmUnderlined = State().Font().lfUnderline;
    metrics->tmStruckOut = State().Font().lfStrikeOut;
    metrics->tmPitchAndFamily = State().Font().lfPitchAndFamily;
    metrics->tmCharSet = State().Font().lfCharSet;
    return TRUE;
}

namespace {

// Widths of texts in fonts, kept across paints: a layout measures and draws the same labels in one
// font on every repaint, and shaping a text to measure it costs as much as drawing it.
class TextWidths {
public:
    qreal Width(const QFont& font, const QString& fontName, const QString& text)
    {
        // A pair of shared strings: joining them into one key cost a copy of the text per look-up.
        const std::pair<QString, QString> key(fontName, text);
        const std::lock_guard lock(m_mutex);
        if (const auto found = m_widths.constFind(key); found != m_widths.cend())
            return *found;
        if (m_widths.size() >= kMaxEntries)
            m_widths.clear();
        const qreal width = QFontMetricsF(font).horizontalAdvance(text);
        m_widths.insert(key, width);
        return width;
    }

private:
    static constexpr qsizetype kMaxEntries = 50000;
    std::mutex m_mutex;
    QHash<std::pair<QString, QString>, qreal> m_widths;
};

TextWidths& SharedTextWidths()
{
    static TextWidths widths;
    return widths;
}

} // namespace

namespace {

// Texts shaped once and drawn from their glyphs after that: a layout draws the same labels in a few
// fonts on every repaint, and shaping is most of what drawing a short text costs. Kept per thread,
// since images are painted off the GUI thread too and drawing a static text moves its glyphs.
class ShapedTexts {
public:
    struct Shaped {
        QStaticText text;
        // From the text's top, where a static text is placed, down to its baseline.
        qreal baseline = 0;
    };

    const Shaped& Get(const QFont& font, const QString& fontName, const QString& text)
    {
        const std::pair<QString, QString> key(fontName, text);
        if (const auto found = m_texts.constFind(key); found != m_texts.cend())
            return *found;
        if (m_texts.size() >= kMaxEntries)
            m_texts.clear();
        Shaped shaped;
        shaped.text.setText(text);
        shaped.text.setTextFormat(Qt::PlainText);
        shaped.text.prepare(QTransform(), font);
        // The static text sets its line as this one is set: the baseline lies below the top by the
        // line's ascent and leading, which a fallback font for some of the characters may raise.
        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(kUnboundedWidth);
        layout.endLayout();
        shaped.baseline = line.ascent() + std::max<qreal>(line.leading(), 0);
        return *m_texts.insert(key, shaped);
    }

    void Clear() { m_texts.clear(); }

private:
    static constexpr qsizetype kMaxEntries = 8192;
    static constexpr qreal kUnboundedWidth = 1e7;
    QHash<std::pair<QString, QString>, Shaped> m_texts;
};

ShapedTexts& ThreadShapedTexts()
{
    static thread_local ShapedTexts texts;
    ReleaseThreadCachesWithTheApplication();
    return texts;
}

// Fonts and shaped texts hold font engines, which the application frees as it goes: the GUI
// thread's are let go before that, since its caches outlive the application object.
void ReleaseThreadCachesWithTheApplication()
{
    static bool registered = false;
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread() || registered)
        return;
    registered = true;
    qAddPostRoutine([] {
        ThreadShapedTexts().Clear();
        ThreadMadeFonts().Clear();
        registered = false;
    });
}

// Texts that a static text lays out exactly as QPainter::drawText does: one line, left to right,
// nothing that a line layout treats otherwise (tabs, breaks, controls, right-to-left scripts).
bool IsPlainLeftToRight(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        return code >= 0x20 && (code < 0x7F || code > 0x9F) && code < 0x0590;
    });
}

// Draws text with its baseline's left end at origin, as painter.drawText(origin, text) does, from
// glyphs shaped once where the drawing allows it: on images, which are repainted; paper keeps
// drawText's own output.
void DrawTextAt(QPainter& painter, const QFont& font, const QString& fontName, QPointF origin, const QString& text)
{
    const bool decorated = font.underline() || font.strikeOut() || font.overline();
    const bool onImage = painter.device() && painter.device()->devType() == QInternal::Image;
    if (!onImage || decorated || painter.worldTransform().type() > QTransform::TxTranslate
        || !IsPlainLeftToRight(text)) {
        painter.drawText(origin, text);
        return;
    }
    const ShapedTexts::Shaped& shaped = ThreadShapedTexts().Get(font, fontName, text);
    // drawText starts its glyphs at the origin's x rounded to 1/64 of a pixel; the static text
    // starts them at the place given, so it is given that rounding.
    const qreal x = std::round(origin.x() * 64) / 64;
    painter.drawStaticText(QPointF(x, origin.y() - shaped.baseline), shaped.text);
}

} // namespace

namespace {

// What the codes of the symbol character set stand for: Greek letters in place of the Latin ones
// and mathematical signs elsewhere; codes without a sign of their own are drawn as they are.
char16_t SymbolCodeToUnicode(unsigned char code)
{
    static constexpr char16_t kLetters[26] = {
        u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393', u'\u0397', u'\u0399',
        u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F', u'\u03A0', u'\u0398', u'\u03A1',
        u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9', u'\u039E', u'\u03A8', u'\u0396'};
    static constexpr char16_t kSmallLetters[26] = {
        u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3', u'\u03B7', u'\u03B9',
        u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1',
        u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6'};
    // 0xA0 to 0xFF; 0 where the code has no sign.
    static constexpr char16_t kUpper[96] = {
        0,        u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663',
        u'\u2666', u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
        u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022',
        u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u23D0', u'\u23AF', u'\u21B5',
        u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229',
        u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
        u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5',
        u'\u00AC', u'\u2227', u'\u2228', u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
        u'\u25CA', u'\u2329', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C',
        u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
        0,        u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F',
        u'\u23A0', u'\u23A4', u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD', 0};
    if (code >= 'A' && code <= 'Z')
        return kLetters[code - 'A'];
    if (code >= 'a' && code <= 'z')
        return kSmallLetters[code - 'a'];
    if (code >= 0xA0) {
        const char16_t sign = kUpper[code - 0xA0];
        return sign ? sign : code;
    }
    switch (code) {
    case 0x22: return u'\u2200';
    case 0x24: return u'\u2203';
    case 0x27: return u'\u220B';
    case 0x2A: return u'\u2217';
    case 0x2D: return u'\u2212';
    case 0x40: return u'\u2245';
    case 0x5C: return u'\u2234';
    case 0x5E: return u'\u22A5';
    case 0x60: return u'\u203E';
    case 0x7E: return u'\u223C';
    default: return code;
    }
}

} // namespace

QString ToolkitDevice::DisplayText(std::string_view text) const
{
    if (State().Font().lfCharSet != SYMBOL_CHARSET)
        return ToQString(std::string(text).c_str());
    // Symbol texts are one code per byte.
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    for (const char byte : text)
        shown.append(QChar(SymbolCodeToUnicode(static_cast<unsigned char>(byte))));
    return shown;
}

double ToolkitDevice::TextWidth(const QString& text) const
{
    return SharedTextWidths().Width(MakeFont(), d->fontName, text);
}

std::pair<QString, double> ToolkitDevice::ShownText(std::string_view text) const
{
    MakeFont();
    const bool symbol = State().Font().lfCharSet == SYMBOL_CHARSET;
    const std::optional<Private::MeasuredText>& last = d->measured;
    if (last && last->fontGeneration == d->fontGeneration && last->symbol == symbol && last->text == text)
        return {last->shown, last->width};
    QString shown = DisplayText(text);
    const qreal width = TextWidth(shown);
    d->measured = Private::MeasuredText{std::string(text), symbol, d->fontGeneration, shown, width};
    return {std::move(shown), width};
}

CSize ToolkitDevice::GetTextExtent(std::string_view text) const
{
    const FontMeasures& measure = Measures();
    const qreal width = ShownText(text).second;
    const CSize device(static_cast<LONG>(std::ceil(width)), static_cast<LONG>(std::ceil(measure.ascent) + std::ceil(measure.descent)));
    const CSize logical = State().Mapping().ToLogical(device);
    return CSize(std::abs(logical.cx), std::abs(logical.cy));
}

BOOL ToolkitDevice::ExtTextOut(int x, int y, UINT options, const RECT* rect, std::string_view text, const int* dx)
{
    const QFont font = MakeFont();
    const FontMeasures& measure = Measures();
    const CoordinateMapping& mapping = State().Mapping();
    const CPoint origin = ToDevice(x, y);

    // Each character with its offset along the baseline in device pixels; with dx, one advance per
    // byte of the text, so a character's advance is the sum over its bytes.
    std::vector<std::pair<QString, qreal>> pieces;
    qreal width = 0;
    if (dx) {
        const bool symbol = State().Font().lfCharSet == SYMBOL_CHARSET;
        long long logical = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t length = symbol ? 1 : std::max<std::size_t>(CharacterLength(text.substr(i)), 1);
            const qreal at = mapping.ToDevice(CPoint(static_cast<LONG>(x + logical), y)).x - origin.x;
            pieces.emplace_back(DisplayText(text.substr(i, length)), at);
            for (std::size_t k = i; k < i + length && k < text.size(); ++k)
                logical += dx[k];
            i += length;
        }
        width = mapping.ToDevice(CPoint(static_cast<LONG>(x + logical), y)).x - origin.x;
    } else {
        auto [whole, advance] = ShownText(text);
        pieces.emplace_back(std::move(whole), 0);
        width = advance;
    }

    const UINT align = State().TextAlign();
    qreal left = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        left = -width / 2;
    else if (align & TA_RIGHT)
        left = -width;
    const qreal ascent = std::ceil(measure.ascent);
    const qreal descent = std::ceil(measure.descent);
    qreal baseline = ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -descent;
    const qreal degrees = State().Font().lfEscapement / 10.0;
    const COLORREF background = State().BkColor();
    const COLORREF ink = State().TextColor();
    const bool opaque = State().BkMode() == OPAQUE;
    const std::optional<CRect> box = rect ? std::optional<CRect>(ToDevice(rect->left, rect->top, rect->right, rect->bottom))
                                          : std::nullopt;

    Paint(false, [&](QPainter& painter, const PaintSession& session) {
        const auto qbox = [](const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); };
        if (box && (options & ETO_OPAQUE))
            painter.fillRect(qbox(*box), session.Color(background));
        if (box && (options & ETO_CLIPPED)) {
            painter.setClipRect(qbox(*box), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            d->painterClipStale = true;
        }
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.translate(origin.x, origin.y);
        // Escapement turns counterclockwise on the screen, Qt's rotation clockwise.
        painter.rotate(-degrees);
        if (opaque)
            painter.fillRect(QRectF(left, baseline - ascent, width, ascent + descent), session.Color(background));
        if (&painter != d->imagePainter.get()) {
            painter.setFont(font);
        } else if (!d->painterFont || *d->painterFont != font) {
            painter.setFont(font);
            d->painterFont = font;
        }
        painter.setPen(session.Color(ink));
        for (const auto& [piece, at] : pieces)
            DrawTextAt(painter, font, d->fontName, QPointF(left + at, baseline), piece);
    });
    return TRUE;
}

bool ToolkitDevice::Blit(const BlitArea& destination, const QImage* source, COLORREF sourceBackground,
                         const BlitArea& sourceArea, DWORD rop)
{
    FlushColumns();
    const StretchSampling sampling(destination, source ? &sourceArea : nullptr);
    if (sampling.IsEmpty())
        return true;
    if (sampling.HasEmptySource())
        return false;
    const LOGBRUSH brush = State().Brush();

    if (m_pages) {
        // Paper keeps no pixels to mix with: a blit draws its source, or its pattern, plainly.
        const QRect area(static_cast<int>(sampling.left), static_cast<int>(sampling.top), static_cast<int>(sampling.width),
                         static_cast<int>(sampling.height));
        Paint(false, [&](QPainter& painter, const PaintSession& session) {
            if (source) {
                const QImage part = source->copy(static_cast<int>(sampling.sourceLeft), static_cast<int>(sampling.sourceTop),
                                                 static_cast<int>(sampling.sourceWidth), static_cast<int>(sampling.sourceHeight));
                painter.drawImage(area, part.mirrored(sampling.mirrorX, sampling.mirrorY));
            } else if (rop == kBlackness || rop == kWhiteness) {
                painter.fillRect(area, rop == kBlackness ? Qt::black : Qt::white);
            } else if (RopUsesPattern(rop)) {
                painter.fillRect(area, session.Brush(brush, true));
            }
        });
        return true;
    }

    QImage* image = Image();
    if (!image)
        return true;
    RECT area = sampling.VisibleIn(image->width(), image->height());
    const std::optional<Region>& clip = State().Clip();
    // Pixels outside the clip's bounds are never touched: a repaint of a small area skips the blits
    // of everything else at once.
    if (clip) {
        const RECT bounds = clip->Bounds();
        if (!IntersectRect(&area, &area, &bounds))
            return true;
    }
    if (IsRectEmpty(&area))
        return true;
    const QRect visible(area.left, area.top, area.right - area.left, area.bottom - area.top);

    // The brush as Qt paints it, aligned to the device's origin like every other fill.
    const bool monochrome = IsMonochrome();
    const PaintSession session(State(), monochrome);
    QImage pattern;
    if (RopUsesPattern(rop)) {
        pattern = QImage(visible.size(), QImage::Format_RGB32);
        pattern.fill(Qt::black);
        QPainter painter(&pattern);
        painter.setBackground(session.Color(State().BkColor()));
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBrushOrigin(-visible.left(), -visible.top());
        // A blit has a pattern even with the null brush: its colour.
        const QBrush fill = brush.lbStyle == BS_NULL ? QBrush(session.Color(brush.lbColor)) : session.Brush(brush, true);
        painter.fillRect(QRect(QPoint(0, 0), visible.size()), fill);
    }
    const DWORD sourceKey = RGB(GetBValue(sourceBackground), GetGValue(sourceBackground), GetRValue(sourceBackground));
    // The source columns once per blit, not once per pixel; -1 where the source has none.
    std::vector<int> sourceColumns;
    QImage converted;
    const QImage* sourceRgb = source;
    if (source) {
        sourceColumns.resize(static_cast<std::size_t>(visible.width()));
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const long long sx = sampling.SourceX(x);
            sourceColumns[static_cast<std::size_t>(x - visible.left())] =
                sx < 0 || sx >= source->width() ? -1 : static_cast<int>(sx);
        }
        const QImage::Format format = source->format();
        if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
            && format != QImage::Format_ARGB32_Premultiplied) {
            converted = source->convertToFormat(QImage::Format_ARGB32);
            sourceRgb = &converted;
        }
    }
    std::vector<std::pair<int, int>> spans;
    // A plain copy of pixels one to one is row copies: the views' back buffers and kept pictures.
    const bool plainCopy = source && rop == SRCCOPY && !monochrome && sampling.width == sampling.sourceWidth
        && sampling.height == sampling.sourceHeight && !sampling.mirrorX && !sampling.mirrorY;
    if (plainCopy) {
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            const long long sy = sampling.SourceY(y);
            if (sy < 0 || sy >= sourceRgb->height())
                continue;
            ClipSpansOfRow(clip ? &*clip : nullptr, y, visible.left(), visible.right() + 1, spans);
            const QRgb* sourceRow = reinterpret_cast<const QRgb*>(sourceRgb->constScanLine(static_cast<int>(sy)));
            QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y));
            // One to one, the source column is the destination's moved by a fixed offset.
            const long long offset = sampling.SourceX(visible.left()) - visible.left();
            for (const auto& [from, to] : spans) {
                const long long first = std::max<long long>(from, -offset);
                const long long end = std::min<long long>(to, sourceRgb->width() - offset);
                for (long long x = first; x < end; ++x)
                    row[x] = 0xFF000000u | sourceRow[x + offset];
            }
        }
        return true;
    }
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        const QRgb* sourceRow = nullptr;
        if (source) {
            const long long sy = sampling.SourceY(y);
            if (sy < 0 || sy >= sourceRgb->height())
                continue;
            sourceRow = reinterpret_cast<const QRgb*>(sourceRgb->constScanLine(static_cast<int>(sy)));
        }
        ClipSpansOfRow(clip ? &*clip : nullptr, y, visible.left(), visible.right() + 1, spans);
        if (spans.empty())
            continue;
        QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        const QRgb* patternRow =
            pattern.isNull() ? nullptr : reinterpret_cast<const QRgb*>(pattern.constScanLine(y - visible.top()));
        for (const auto& [from, to] : spans) {
            for (int x = from; x < to; ++x) {
                DWORD sourceBits = 0;
                if (source) {
                    const int sx = sourceColumns[static_cast<std::size_t>(x - visible.left())];
                    if (sx < 0)
                        continue;
                    sourceBits = sourceRow[sx] & kColorBits;
                    // Colour to monochrome: the source's background colour becomes white, all else black.
                    if (monochrome)
                        sourceBits = sourceBits == sourceKey ? kWhiteBits : 0;
                }
                const DWORD patternBits = patternRow ? patternRow[x - visible.left()] & kColorBits : 0;
                DWORD mixed = rop == SRCCOPY ? sourceBits : ApplyRop3(rop, patternBits, sourceBits, row[x] & kColorBits) & kColorBits;
                if (monochrome)
                    mixed = MonochromeBits(mixed);
                row[x] = 0xFF000000u | mixed;
            }
        }
    }
    return true;
}

namespace {

// The pixels a blit reads from another device: its image, or the bitmap selected into it, viewed in
// `view`. A device's image is read where it lies: one being painted on would be copied whole by a
// copy of the QImage.
const QImage* SourceImageOf(DeviceContext* source, QImage& view)
{
    if (auto* toolkit = dynamic_cast<ToolkitDevice*>(source); toolkit && toolkit->TargetImage())
        return toolkit->TargetImage();
    const std::shared_ptr<BitmapData>& bitmap = source->State().Bitmap();
    if (source->ObjectType() != OBJ_MEMDC || !bitmap || bitmap->pixels.IsEmpty())
        return nullptr;
    view = ImageView(std::as_const(bitmap->pixels));
    return &view;
}

} // namespace

BOOL ToolkitDevice::PatBlt(int x, int y, int width, int height, DWORD rop)
{
    return Blit(MapBlitArea(State().Mapping(), x, y, width, height), nullptr, 0, {}, rop) ? TRUE : FALSE;
}

BOOL ToolkitDevice::StretchBlt(int x, int y, int width, int height, DeviceContext* source, int xSource, int ySource,
                               int sourceWidth, int sourceHeight, DWORD rop)
{
    const BlitArea destination = MapBlitArea(State().Mapping(), x, y, width, height);
    if (!RopUsesSource(rop))
        return Blit(destination, nullptr, 0, {}, rop) ? TRUE : FALSE;
    if (!source)
        return FALSE;
    QImage held;
    const QImage* pixels = SourceImageOf(source, held);
    if (!pixels || pixels->isNull())
        return FALSE;
    // Blitting an image onto itself reads the pixels as they were before.
    const QImage* target = Image();
    if (target && target->constBits() == pixels->constBits()) {
        held = pixels->copy();
        pixels = &held;
    }
    const BlitArea sourceArea = MapBlitArea(source->State().Mapping(), xSource, ySource, sourceWidth, sourceHeight);
    return Blit(destination, pixels, source->State().BkColor(), sourceArea, rop) ? TRUE : FALSE;
}

int ToolkitDevice::StretchDIBits(int x, int y, int width, int height, int xSource, int ySource, int sourceWidth,
                                 int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    (void)usage;
    const std::optional<DibSource> source = DecodeDibSource(info, bits, xSource, ySource, sourceWidth, sourceHeight);
    if (!source)
        return 0;
    const QImage image = ImageView(source->pixels);
    if (!Blit(MapBlitArea(State().Mapping(), x, y, width, height), &image, State().BkColor(), source->area, rop))
        return 0;
    return source->scanLines;
}

int ToolkitDevice::GetDeviceCaps(int index) const
{
    if (m_pages && index == TECHNOLOGY)
        return DT_RASPRINTER;
    return DeviceContext::GetDeviceCaps(index);
}

std::shared_ptr<DeviceContext> ToolkitDevice::CreateCompatible() const
{
    return std::make_shared<ToolkitDevice>();
}

CSize ToolkitDevice::ScreenSize() const
{
    if (m_pages) {
        const QRect page = m_pages->pageLayout().paintRectPixels(kLogicalPixelsPerInch);
        return CSize(page.width(), page.height());
    }
    if (const QImage* image = Image())
        return CSize(image->width(), image->height());
    return DeviceContext::ScreenSize();
}

int ToolkitDevice::StartDoc(const char*)
{
    if (!m_pages || (d->pagePainter && d->pagePainter->isActive()))
        return kSpError;
    d->pagePainter = std::make_unique<QPainter>();
    if (!d->pagePainter->begin(m_pages))
        return kSpError;
    // The page is drawn on as a 96-dpi device whatever the printer's resolution.
    const qreal scale = static_cast<qreal>(m_pages->logicalDpiX()) / kLogicalPixelsPerInch;
    d->pagePainter->scale(scale, static_cast<qreal>(m_pages->logicalDpiY()) / kLogicalPixelsPerInch);
    d->pagesStarted = 0;
    d->pageOpen = false;
    return 1;
}

int ToolkitDevice::StartPage()
{
    if (!d->pagePainter || !d->pagePainter->isActive() || d->pageOpen)
        return kSpError;
    if (d->pagesStarted > 0 && !m_pages->newPage())
        return kSpError;
    ++d->pagesStarted;
    d->pageOpen = true;
    return 1;
}

int ToolkitDevice::EndPage()
{
    if (!d->pageOpen)
        return kSpError;
    d->pageOpen = false;
    return 1;
}

int ToolkitDevice::EndDoc()
{
    if (!d->pagePainter || !d->pagePainter->isActive())
        return kSpError;
    d->pageOpen = false;
    return d->pagePainter->end() ? 1 : kSpError;
}

int ToolkitDevice::AbortDoc()
{
    // A printer's job is taken back; a PDF writer's document ends where it stands, and its file is
    // not finished (a device that finishes its file at the end of the document is not asked to).
    auto* printer = dynamic_cast<QPrinter*>(m_pages);
    if (!printer || !d->pagePainter || !d->pagePainter->isActive())
        return ToolkitDevice::EndDoc();
    printer->abort();
    d->pageOpen = false;
    d->pagePainter->end();
    return 1;
}

ToolkitImageDC::ToolkitImageDC(QImage& image)
{
    auto device = std::make_shared<ToolkitDevice>(&image);
    m_toolkit = device.get();
    AttachNewDevice(device);
}

ToolkitImageDC::~ToolkitImageDC()
{
    DeleteDC();
}

ToolkitPrintDC::ToolkitPrintDC(QPagedPaintDevice& pages)
{
    auto device = std::make_shared<ToolkitDevice>(&pages);
    m_toolkit = device.get();
    AttachNewDevice(device);
    m_bPrinting = TRUE;
}

ToolkitPrintDC::~ToolkitPrintDC()
{
    DeleteDC();
}

LineBatch::LineBatch(CDC* dc) : m_device(dc ? dynamic_cast<ToolkitDevice*>(dc->GetDevice()) : nullptr)
{
    if (m_device)
        m_device->BeginLineBatch();
}

LineBatch::~LineBatch()
{
    if (m_device)
        m_device->EndLineBatch();
}

void EndToolkitPainting(const QImage& image)
{
    if (ToolkitDevice* holder = ImagePainters().Holder(&image))
        holder->EndPainting();
}

void UseToolkitForScreenCompatibleDCs()
{
    DeviceContext::SetScreenCompatibleFactory([] { return std::make_shared<ToolkitDevice>(); });
}

QImage ToQImage(const CBitmap& bitmap)
{
    const std::shared_ptr<BitmapData> data = BitmapOf(static_cast<HBITMAP>(bitmap.m_hObject));
    if (!data || data->pixels.IsEmpty())
        return {};
    return ImageView(std::as_const(data->pixels)).copy();
}

HBITMAP FromQImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // Through RGB32 every pixel comes out opaque: Qt sets the alpha of RGB32 pixels it converts.
    return CreateBitmapFromPixels(PixelsFromQImage(image.convertToFormat(QImage::Format_RGB32)), 32);
}

} // namespace vell
