// PlayEnhMetaFile: replays the records of a metafile onto any DC through its CDC calls. The
// metafile's own mapping mode is applied here, and the result is mapped from the metafile's frame
// onto the target rectangle, so the target receives plain logical coordinates of its own.
#include "platform/gdi/EnhMetaFile.h"

#include "platform/gdi/ByteOrder_p.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DibCodec.h"
#include "platform/gdi/Numeric_p.h"
#include "platform/gdi/Path.h"
#include "platform/gdi/RasterOps.h"
#include "platform/gdi/Utf16_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace vell {

namespace {

// Frame units are hundredths of a millimetre, so a micrometre size divides by 10 and a millimetre
// size multiplies by 100 to give frame units.
constexpr double kMicrometresPerFrameUnit = 10;
constexpr double kFrameUnitsPerMillimetre = 100;
// Coordinates handed to the target stay well inside 32 bits, whatever a file scales them to.
constexpr double kCoordinateLimit = 1 << 27;
// Fixed byte sizes of record layouts. Each is checked with Record::Has before any field inside it
// is read.
constexpr std::size_t kLogFontWSize = 92;
constexpr std::size_t kRegionHeaderSize = 32;
constexpr std::size_t kBitBltFixedSize = 100;
constexpr std::size_t kStretchBltFixedSize = 108;
constexpr std::size_t kStretchDIBitsFixedSize = 80;
constexpr std::size_t kTextFixedSize = 76;
constexpr std::size_t kExtCreatePenFixedSize = 52;
constexpr std::size_t kXformSize = 24;

// Rounds a target coordinate after clamping it to ±2^27 (134217728). NaN and infinities become 0,
// so a degenerate mapping yields points at the origin rather than an undefined conversion.
LONG ToCoordinate(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<LONG>(std::llround(std::clamp(value, -kCoordinateLimit, kCoordinateLimit)));
}

// The world transform of the metafile's logical coordinates: points are row vectors, so
// x' = x·m11 + y·m21 + dx and y' = x·m12 + y·m22 + dy.
struct Xform {
    double m11 = 1;
    double m12 = 0;
    double m21 = 0;
    double m22 = 1;
    double dx = 0;
    double dy = 0;

    // Checked before a new world transform is adopted, since one non-finite factor would make
    // every mapped point NaN.
    bool IsFinite() const
    {
        return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22)
            && std::isfinite(dx) && std::isfinite(dy);
    }
    // Shapes stay axis-aligned only when nothing turns or shears them.
    bool Turns() const { return m12 != 0 || m21 != 0; }
    // Negative when the transform mirrors; Mirrors combines its sign with the signs of the frame
    // scales.
    double Determinant() const { return m11 * m22 - m12 * m21; }
};

// The transform that applies `first`, then `second`.
Xform Combined(const Xform& first, const Xform& second)
{
    // Row-vector product, first × second. Example: first scales by 2 (m11 = 2) and second shifts
    // by dx = 5, so x = 1 goes to 2, then to 7. The result has m11 = 2 and dx = 5.
    return Xform{first.m11 * second.m11 + first.m12 * second.m21, first.m11 * second.m12 + first.m12 * second.m22,
                 first.m21 * second.m11 + first.m22 * second.m21, first.m21 * second.m12 + first.m22 * second.m22,
                 first.dx * second.m11 + first.dy * second.m21 + second.dx,
                 first.dx * second.m12 + first.dy * second.m22 + second.dy};
}

// One record's bytes. Fields are read only after Has has vouched for them.
class Record {
public:
    // Holds a view into the player's byte vector, with m_size the record's declared size, which
    // Play has already checked against the data left.
    Record(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    // Play reads a record only when its 8-byte prefix is present, so the type is always readable.
    DWORD Type() const { return le::Dword(m_data); }
    // Written as two comparisons so that no sum of offset and bytes can overflow. Callers pass
    // counts multiplied by element sizes as 64-bit values for the same reason. Has(offset, 0)
    // holds for any offset up to the size.
    bool Has(std::uint64_t offset, std::uint64_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }
    DWORD Dword(std::size_t offset) const { return le::Dword(m_data + offset); }
    LONG Long(std::size_t offset) const { return le::Long(m_data + offset); }
    SHORT Short(std::size_t offset) const { return le::Short(m_data + offset); }
    float Float(std::size_t offset) const
    {
        // The record stores a float's bits; memcpy reinterprets them without aliasing the integer.
        const DWORD bits = Dword(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    const BYTE* At(std::size_t offset) const { return m_data + offset; }

private:
    const BYTE* m_data;
    std::size_t m_size;
};

// Plays one metafile onto one CDC. Construction derives the frame-to-rectangle scale from the
// header. Play walks and dispatches the records, and the destructor deletes the objects the
// records created. Every coordinate passes through the world transform, then the page mapping,
// then the frame scale.
class Player {
public:
    Player(CDC& target, const std::vector<BYTE>& bytes, const RECT& rect);
    ~Player();
    bool Play();

    // A point of the metafile's logical coordinates on the target, unrounded.
    PathPoint MapPoint(double x, double y) const;

private:
    // What SAVEDC keeps of the player's own state.
    struct PageState {
        CoordinateMapping mapping;
        Xform world;
        // Whether a BEGINPATH bracket is open; saved and restored with the rest of the page.
        bool inPath = false;
    };

    // Hands each record to the handler of its family.
    bool PlayRecord(const Record& record);
    bool PlayMappingRecord(const Record& record);
    bool PlaySaveRestore(const Record& record);
    bool PlayStateValue(const Record& record);
    bool PlayObjectRecord(const Record& record);
    bool PlaySelectObject(const Record& record);
    bool PlayClipRect(const Record& record);
    bool PlayDrawingRecord(const Record& record);

    double DeviceX(double x) const;
    double DeviceY(double y) const;
    POINT Map(long long x, long long y) const;
    CRect MapBox(const Record& record, std::size_t offset) const;
    // Lengths along the metafile's x and y axes, as long on the target.
    LONG LengthX(LONG length) const;
    LONG LengthY(LONG length) const;
    double Length(double dx, double dy) const;
    // A target rectangle given bottom-up makes m_scaleY negative, so with an identity world
    // transform the picture is mirrored. A world determinant that is also negative flips it back.
    bool Mirrors() const { return ((m_scaleX < 0) != (m_scaleY < 0)) != (m_page.world.Determinant() < 0); }
    // How far the world transform turns the picture on the target, in degrees counterclockwise.
    double TurnDegrees() const;

    bool PlayWorldTransform(const Record& record);
    bool PlayShape(const Record& record);
    // Draws an outline traced in the metafile's coordinates; outside a path bracket it becomes a
    // path of its own, filled as well when `fill`.
    template <typename Trace>
    void PlayOutline(bool fill, Trace trace);
    bool PlayBeziers(const Record& record, bool shortPoints, bool fromCurrent);
    bool PlayExtPen(const Record& record);
    bool PlayPathRecord(const Record& record);

    bool Points(const Record& record, bool shortPoints, std::size_t offset, std::uint64_t count,
                std::vector<POINT>& points) const;
    // The points of a record laid out as bounds, count, points (polylines, polygons, Béziers).
    bool PolyPoints(const Record& record, bool shortPoints, std::vector<POINT>& points) const;
    bool PlayPoly(const Record& record, bool shortPoints, bool closed);
    bool PlayPolyPolyline(const Record& record, bool shortPoints);
    bool PlayBoxAndRadials(const Record& record);
    bool PlayText(const Record& record);
    bool PlayFont(const Record& record);
    bool PlayClipRegion(const Record& record);
    bool PlayBlit(const Record& record);
    bool PlayStretchDIBits(const Record& record);
    bool DrawDib(const Record& record, std::size_t infoOffset, std::size_t infoSize, std::size_t bitsOffset,
                 std::size_t bitsSize, POINT at, LONG width, LONG height, LONG xSource, LONG ySource, LONG sourceWidth,
                 LONG sourceHeight, UINT usage, DWORD rop, bool sourceFromTop);
    void Keep(DWORD slot, HGDIOBJ object);
    void Forget(DWORD slot);
    void SelectClip(const std::optional<Region>& region, int mode);

    CDC& m_target;
    const std::vector<BYTE>& m_bytes;
    // Frame scale: target units per reference-device pixel on each axis. It is negative when the
    // target rectangle runs right-to-left or bottom-to-top. The offsets put the frame's corner on
    // the rectangle's corner.
    double m_scaleX = 1;
    double m_scaleY = 1;
    double m_offsetX = 0;
    double m_offsetY = 0;
    // Handle-table size from the header; Keep refuses slots at or above it.
    DWORD m_slots = 0;
    // The target's save level from before playing. Restoring to it at the end undoes every state
    // change the records made.
    int m_targetSave = 0;
    // Metafile SAVEDCs not yet restored; a RESTOREDC may unwind at most this many.
    int m_saves = 0;
    PageState m_page;
    std::vector<PageState> m_savedPages;
    // Objects made by records, keyed by slot. They are owned here until a DELETEOBJECT, a
    // replacement in the same slot, or destruction.
    std::map<DWORD, HGDIOBJ> m_objects;
    // The target's clip when Play began, if it had one. Clip records are intersected with it.
    std::optional<Region> m_outerClip;
};

Player::Player(CDC& target, const std::vector<BYTE>& bytes, const RECT& rect) : m_target(target), m_bytes(bytes)
{
    // Reads the base header at fixed offsets: bounds at 8, frame at 24, handle count at 56,
    // reference size in pixels at 72 and in millimetres at 80.
    const BYTE* header = bytes.data();
    const DWORD headerSize = le::Dword(header + 4);
    const RECT bounds{le::Long(header + 8), le::Long(header + 12), le::Long(header + 16), le::Long(header + 20)};
    const RECT frame{le::Long(header + 24), le::Long(header + 28), le::Long(header + 32), le::Long(header + 36)};
    m_slots = le::Word(header + 56);
    const double pixelsX = le::Long(header + 72);
    const double pixelsY = le::Long(header + 76);
    // Frame units per reference pixel: 250 mm over 1000 pixels gives 250 × 100 / 1000 = 25.
    double unitsPerPixelX = le::Long(header + 80) * kFrameUnitsPerMillimetre / pixelsX;
    double unitsPerPixelY = le::Long(header + 84) * kFrameUnitsPerMillimetre / pixelsY;
    // The micrometre extension is finer and is used when present and positive: 250000 µm over 1000
    // pixels gives 250000 / 10 / 1000 = 25 as well.
    if (headerSize >= emf::FullHeaderSize && le::Long(header + 100) > 0 && le::Long(header + 104) > 0) {
        unitsPerPixelX = le::Long(header + 100) / kMicrometresPerFrameUnit / pixelsX;
        unitsPerPixelY = le::Long(header + 104) / kMicrometresPerFrameUnit / pixelsY;
    }

    // The frame in pixels of the reference device; the bounds stand in for a frame that says nothing.
    double left = frame.left / unitsPerPixelX;
    double top = frame.top / unitsPerPixelY;
    // A frame from 0 to 2500 at 25 units per pixel is 100 pixels wide. A zero device size makes
    // units per pixel infinite or NaN, and the check below then falls back to the bounds.
    double width = (static_cast<double>(frame.right) - frame.left) / unitsPerPixelX;
    double height = (static_cast<double>(frame.bottom) - frame.top) / unitsPerPixelY;
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0) {
        left = bounds.left;
        top = bounds.top;
        // Bounds are inclusive, so 10..19 is 10 pixels wide.
        width = static_cast<double>(bounds.right) - bounds.left + 1;
        height = static_cast<double>(bounds.bottom) - bounds.top + 1;
    }
    // Empty or inverted bounds fall back to a 1 × 1 frame at the origin, so the scale below never
    // divides by zero.
    if (width <= 0 || height <= 0) {
        left = top = 0;
        width = height = 1;
    }
    // Example: a 100-pixel frame played into a rectangle 200 wide gives m_scaleX = 2. With frame
    // left 0 and rect.left 50, m_offsetX = 50.
    m_scaleX = (static_cast<double>(rect.right) - rect.left) / width;
    m_scaleY = (static_cast<double>(rect.bottom) - rect.top) / height;
    m_offsetX = rect.left - left * m_scaleX;
    m_offsetY = rect.top - top * m_scaleY;
}

Player::~Player()
{
    // PlayEnhMetaFile destroys the player only after Play has restored the target to its starting
    // save level, so these deletions come after that restore.
    for (const auto& [slot, object] : m_objects)
        DeleteObject(object);
}

bool Player::Play()
{
    // The matching RestoreDC below undoes everything the records change on the target, including
    // saves the metafile left unrestored.
    m_targetSave = m_target.SaveDC();
    if (const DeviceContext* device = m_target.GetDevice())
        m_outerClip = device->State().Clip();
    bool whole = true;
    std::size_t offset = 0;
    // Records are walked by their declared sizes. A size below 8, or one running past the end,
    // stops playing without failing. A record its handler rejects makes Play answer false.
    while (offset + emf::RecordPrefixSize <= m_bytes.size()) {
        const std::size_t size = le::Dword(m_bytes.data() + offset + 4);
        if (size < emf::RecordPrefixSize || size > m_bytes.size() - offset)
            break;
        const Record record(m_bytes.data() + offset, size);
        // Records after EOF are never played.
        if (record.Type() == EMR_EOF)
            break;
        if (!PlayRecord(record)) {
            whole = false;
            break;
        }
        offset += size;
    }
    m_target.RestoreDC(m_targetSave);
    return whole;
}

// Window-to-viewport mapping of the page; a zero window extent keeps scale 1 instead of dividing
// by zero. Example: window origin 0 and extent 1000, viewport origin 10 and extent 500, map x =
// 200 to 10 + 200 × 0.5 = 110.
double Player::DeviceX(double x) const
{
    const CoordinateMapping& mapping = m_page.mapping;
    const double window = mapping.WindowExt().cx;
    const double scale = window != 0 ? mapping.ViewportExt().cx / window : 1;
    return mapping.ViewportOrg().x + (x - mapping.WindowOrg().x) * scale;
}

double Player::DeviceY(double y) const
{
    const CoordinateMapping& mapping = m_page.mapping;
    const double window = mapping.WindowExt().cy;
    const double scale = window != 0 ? mapping.ViewportExt().cy / window : 1;
    return mapping.ViewportOrg().y + (y - mapping.WindowOrg().y) * scale;
}

PathPoint Player::MapPoint(double x, double y) const
{
    const Xform& world = m_page.world;
    const double pageX = x * world.m11 + y * world.m21 + world.dx;
    const double pageY = x * world.m12 + y * world.m22 + world.dy;
    // Order: world transform, then page mapping, then frame scale and offset.
    return PathPoint{m_offsetX + m_scaleX * DeviceX(pageX), m_offsetY + m_scaleY * DeviceY(pageY)};
}

POINT Player::Map(long long x, long long y) const
{
    const PathPoint point = MapPoint(static_cast<double>(x), static_cast<double>(y));
    // Rounded and clamped by ToCoordinate, so wide long long inputs such as x + width stay
    // defined.
    return POINT{ToCoordinate(point.x), ToCoordinate(point.y)};
}

// The corners are mapped separately and come out swapped under a negative scale. Callers that need
// an ordered rectangle normalize it.
CRect Player::MapBox(const Record& record, std::size_t offset) const
{
    const POINT from = Map(record.Long(offset), record.Long(offset + 4));
    const POINT to = Map(record.Long(offset + 8), record.Long(offset + 12));
    return CRect(from, to);
}

// Measures between the mapped origin and the mapped (dx, dy). The result is therefore unchanged by
// rotation and never negative.
double Player::Length(double dx, double dy) const
{
    const PathPoint from = MapPoint(0, 0);
    const PathPoint to = MapPoint(dx, dy);
    return std::hypot(to.x - from.x, to.y - from.y);
}

LONG Player::LengthX(LONG length) const
{
    return ToCoordinate(Length(length, 0));
}

LONG Player::LengthY(LONG length) const
{
    return ToCoordinate(Length(0, length));
}

double Player::TurnDegrees() const
{
    // The metafile's x axis on the target, with the world transform and without it.
    const PathPoint from = MapPoint(0, 0);
    const PathPoint to = MapPoint(1, 0);
    // Target y grows downward, so from.y − to.y makes counterclockwise positive.
    const double turned = std::atan2(from.y - to.y, to.x - from.x);
    // When the page and frame already mirror x, the unturned axis points left (π). Subtracting it
    // leaves only the world's turn.
    const double unturned = (DeviceX(1) - DeviceX(0)) * m_scaleX < 0 ? std::numbers::pi : 0;
    // remainder folds the angle into −180..180. Example: m12 = −1, m21 = 1, m11 = m22 = 0 sends
    // (1, 0) to (0, −1), which on an unmirrored target points up: 90 degrees.
    const double turn = std::remainder((turned - unturned) * 180 / std::numbers::pi, 360.0);
    return std::isfinite(turn) ? turn : 0;
}

bool Player::Points(const Record& record, bool shortPoints, std::size_t offset, std::uint64_t count,
                    std::vector<POINT>& points) const
{
    // Short points are two 16-bit values and long ones two 32-bit values. The whole array is
    // checked at once before any point is read.
    const std::uint64_t pointSize = shortPoints ? 4 : 8;
    if (!record.Has(offset, count * pointSize))
        return false;
    points.clear();
    points.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = offset + static_cast<std::size_t>(i * pointSize);
        if (shortPoints)
            points.push_back(Map(record.Short(at), record.Short(at + 2)));
        else
            points.push_back(Map(record.Long(at), record.Long(at + 4)));
    }
    return true;
}

bool Player::PolyPoints(const Record& record, bool shortPoints, std::vector<POINT>& points) const
{
    // The count sits at 24, after the 16-byte bounds, and the points start at 28.
    return record.Has(24, 4) && Points(record, shortPoints, 28, record.Dword(24), points);
}

bool Player::PlayPoly(const Record& record, bool shortPoints, bool closed)
{
    std::vector<POINT> points;
    if (!PolyPoints(record, shortPoints, points))
        return false;
    const int count = static_cast<int>(points.size());
    if (closed)
        m_target.Polygon(points.data(), count);
    else
        m_target.Polyline(points.data(), count);
    return true;
}

bool Player::PlayPolyPolyline(const Record& record, bool shortPoints)
{
    // Layout: line count at 24, total point count at 28, per-line counts from 32, then the points.
    if (!record.Has(24, 8))
        return false;
    const std::uint64_t lines = record.Dword(24);
    const std::uint64_t total = record.Dword(28);
    if (!record.Has(32, lines * 4))
        return false;
    std::vector<DWORD> counts;
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < lines; ++i) {
        counts.push_back(record.Dword(32 + static_cast<std::size_t>(i * 4)));
        sum += counts.back();
    }
    std::vector<POINT> points;
    // The per-line counts must add up to the total, so the target never walks past the points
    // read.
    if (sum != total || !Points(record, shortPoints, 32 + static_cast<std::size_t>(lines * 4), total, points))
        return false;
    // A record with no lines draws nothing.
    if (!counts.empty())
        m_target.PolyPolyline(points.data(), counts.data(), static_cast<int>(counts.size()));
    return true;
}

bool Player::PlayBoxAndRadials(const Record& record)
{
    if (!record.Has(8, 32))
        return false;
    const CRect box = MapBox(record, 8);
    POINT start = Map(record.Long(24), record.Long(28));
    POINT end = Map(record.Long(32), record.Long(36));
    // Arcs run counterclockwise; a mirrored picture keeps them on the same side by swapping ends.
    if (Mirrors())
        std::swap(start, end);
    switch (record.Type()) {
    case EMR_ARC: m_target.Arc(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y); break;
    case EMR_PIE: m_target.Pie(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y); break;
    // The default covers EMR_CHORD, the only other type PlayRecord routes here.
    default: m_target.Chord(box.left, box.top, box.right, box.bottom, start.x, start.y, end.x, end.y); break;
    }
    return true;
}

bool Player::PlayText(const Record& record)
{
    if (!record.Has(0, kTextFixedSize))
        return false;
    // Fixed part: reference point at 36, character count at 44, string offset at 48, options at
    // 52, rectangle at 56 and advance offset at 72. All offsets count from the record's start.
    const POINT at = Map(record.Long(36), record.Long(40));
    const std::uint64_t count = record.Dword(44);
    const std::size_t textOffset = record.Dword(48);
    const UINT options = record.Dword(52);
    const std::size_t dxOffset = record.Dword(72);
    // A zero advance offset means no advances. Otherwise one 32-bit advance per UTF-16 unit must
    // fit.
    if (!record.Has(textOffset, count * 2) || (dxOffset != 0 && !record.Has(dxOffset, count * 4)))
        return false;

    std::u16string units;
    for (std::uint64_t i = 0; i < count; ++i)
        units += static_cast<char16_t>(le::Word(record.At(textOffset + static_cast<std::size_t>(2 * i))));
    // Advances go with the first byte of each character; they are scaled as running sums so that
    // rounding does not add up along the line.
    std::string text;
    std::vector<int> advances;
    double logical = 0;
    LONG placed = 0;
    // Example at scale 1.25 with advances 10, 10, 10: the running sums 10, 20 and 30 map to 13, 25
    // and 38. The advances given are therefore 13, 12, 13, not 13, 13, 13.
    for (std::size_t i = 0; i < units.size();) {
        // A high surrogate followed by a low one is one character and takes both units' advances.
        const bool pair = i + 1 < units.size() && units[i] >= 0xD800 && units[i] < 0xDC00 && units[i + 1] >= 0xDC00
                       && units[i + 1] <= 0xDFFF;
        const std::size_t length = pair ? 2 : 1;
        const std::string character = utf16::ToUtf8(std::u16string_view(units).substr(i, length));
        for (std::size_t k = 0; k < length && dxOffset != 0; ++k)
            logical += record.Long(dxOffset + 4 * (i + k));
        // LengthX answers a magnitude, so the sign of the running sum is put back for negative
        // advances.
        const LONG next = LengthX(ToCoordinate(logical)) * (logical < 0 ? -1 : 1);
        advances.push_back(next - placed);
        // Bytes after the first of a multi-byte UTF-8 character get advance 0, which keeps one
        // entry per byte of text.
        advances.resize(advances.size() + character.size() - 1, 0);
        placed = next;
        text += character;
        i += length;
    }
    // The rectangle is passed only when the options say it is used.
    const bool hasRect = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
    CRect rect = MapBox(record, 56);
    rect.NormalizeRect();
    m_target.ExtTextOut(at.x, at.y, options, hasRect ? &rect : nullptr, text.c_str(), static_cast<UINT>(text.size()),
                        dxOffset != 0 ? advances.data() : nullptr);
    return true;
}

bool Player::PlayFont(const Record& record)
{
    // LOGFONTW follows the slot at 8: height at 12, width 16, escapement 20, orientation 24,
    // weight 28, eight byte-sized fields from 32 and the face name from 40.
    if (!record.Has(12, kLogFontWSize))
        return false;
    LOGFONT font{};
    const LONG height = record.Long(12);
    const LONG width = record.Long(16);
    const LONG scaledHeight = LengthY(height);
    const LONG scaledWidth = LengthX(width);
    // Keep the sign (cell or character height) and never let a font vanish by rounding.
    font.lfHeight = height == 0 ? 0 : (height < 0 ? -1 : 1) * std::max<LONG>(scaledHeight, 1);
    font.lfWidth = width == 0 ? 0 : (width < 0 ? -1 : 1) * std::max<LONG>(scaledWidth, 1);
    // Text turns with the picture.
    const long long turn = m_page.world.Turns() ? std::llround(TurnDegrees() * 10) : 0;
    font.lfEscapement = ClampToLong(record.Long(20) + turn);
    font.lfOrientation = ClampToLong(record.Long(24) + turn);
    font.lfWeight = record.Long(28);
    // Copies the eight single-byte fields from lfItalic on as they lie in the record.
    std::memcpy(&font.lfItalic, record.At(32), 8);
    std::u16string face;
    // The face is read up to its first terminator or LF_FACESIZE units.
    for (std::size_t i = 0; i < LF_FACESIZE; ++i) {
        const char16_t c = static_cast<char16_t>(le::Word(record.At(40 + 2 * i)));
        if (c == 0)
            break;
        face += c;
    }
    std::string name = utf16::ToUtf8(face);
    // Cut at a character boundary so the name stays valid UTF-8.
    std::size_t cut = std::min<std::size_t>(name.size(), LF_FACESIZE - 1);
    // Steps back over continuation bytes (10xxxxxx) so the cut never falls inside a character.
    // Taking at most LF_FACESIZE − 1 bytes keeps the zeroed terminator.
    while (cut > 0 && cut < name.size() && (static_cast<BYTE>(name[cut]) & 0xC0) == 0x80)
        --cut;
    std::memcpy(font.lfFaceName, name.data(), cut);
    // The font goes into the record's slot, replacing any object already there.
    Keep(record.Dword(8), CreateFontIndirect(&font));
    return true;
}

void Player::SelectClip(const std::optional<Region>& region, int mode)
{
    // The region is attached to a temporary CRgn that lives only for this call.
    CRgn rgn;
    if (region)
        rgn.Attach(CreateRegion(*region));
    m_target.SelectClipRgn(region ? &rgn : nullptr, mode);
}

// The metafile's clip never reaches outside the clip the target had when playing began.
bool Player::PlayClipRegion(const Record& record)
{
    if (!record.Has(8, 8))
        return false;
    const std::uint64_t dataSize = record.Dword(8);
    const int mode = static_cast<int>(record.Dword(12));
    // Unknown modes are skipped rather than failing the metafile.
    if (mode < RGN_AND || mode > RGN_COPY)
        return true;
    // An empty region with RGN_COPY resets the clip to the one the target started with; with any
    // other mode it is ignored.
    if (dataSize == 0) {
        if (mode == RGN_COPY)
            SelectClip(m_outerClip, RGN_COPY);
        return true;
    }
    if (dataSize < kRegionHeaderSize || !record.Has(16, dataSize))
        return false;
    // Region data: a 32-byte header whose rectangle count lies 8 bytes in, then the rectangles.
    // The count must fit in the data size.
    const std::uint64_t count = record.Dword(24);
    if (count * sizeof(RECT) > dataSize - kRegionHeaderSize)
        return false;
    Region region;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = 16 + kRegionHeaderSize + static_cast<std::size_t>(i * sizeof(RECT));
        // Region rectangles are device pixels of the metafile: only the frame mapping applies.
        CRect rect(ToCoordinate(m_offsetX + m_scaleX * record.Long(at)), ToCoordinate(m_offsetY + m_scaleY * record.Long(at + 4)),
                   ToCoordinate(m_offsetX + m_scaleX * record.Long(at + 8)),
                   ToCoordinate(m_offsetY + m_scaleY * record.Long(at + 12)));
        // LPtoDP turns the target's logical coordinates into device pixels before the rectangles
        // are joined.
        m_target.LPtoDP(&rect);
        rect.NormalizeRect();
        // Rectangles are joined one by one. A count of 0 leaves an empty Region, which is still
        // selected.
        region = region.Combined(Region(rect), RGN_OR);
    }
    SelectClip(region, mode);
    // Intersecting afterwards keeps the result within m_outerClip, whatever the mode was.
    if (m_outerClip)
        SelectClip(m_outerClip, RGN_AND);
    return true;
}

bool Player::DrawDib(const Record& record, std::size_t infoOffset, std::size_t infoSize, std::size_t bitsOffset,
                     std::size_t bitsSize, POINT at, LONG width, LONG height, LONG xSource, LONG ySource,
                     LONG sourceWidth, LONG sourceHeight, UINT usage, DWORD rop, bool sourceFromTop)
{
    // A zero header size is refused here; PlayBlit deals with it before calling.
    if (infoSize == 0 || !record.Has(infoOffset, infoSize) || !record.Has(bitsOffset, bitsSize))
        return false;
    // Copies, so the target reads an aligned header and cannot be led past the record.
    std::vector<DWORD> info((infoSize + 3) / 4, 0);
    std::memcpy(info.data(), record.At(infoOffset), infoSize);
    DibLayout layout;
    // MeasureDib gives the bytes the header needs. Bits beyond that are not copied, and fewer than
    // that fail the record.
    if (!MeasureDib(reinterpret_cast<const BYTE*>(info.data()), infoSize, layout) || layout.bitsSize > bitsSize)
        return false;
    std::vector<BYTE> bits(record.At(bitsOffset), record.At(bitsOffset) + layout.bitsSize);
    // Blit records count source rows from the top; a bottom-up DIB counts them from its last row.
    if (sourceFromTop && !layout.topDown)
        ySource = ToCoordinate(static_cast<double>(layout.height) - ySource - sourceHeight);
    StretchDIBits(m_target.GetSafeHdc(), at.x, at.y, width, height, xSource, ySource, sourceWidth, sourceHeight,
                  bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), usage, rop);
    return true;
}

bool Player::PlayBlit(const Record& record)
{
    const bool stretch = record.Type() == EMR_STRETCHBLT;
    // BITBLT and STRETCHBLT share a layout up to byte 100; STRETCHBLT adds the source size at 100
    // and 104.
    if (!record.Has(0, stretch ? kStretchBltFixedSize : kBitBltFixedSize))
        return false;
    const LONG x = record.Long(24);
    const LONG y = record.Long(28);
    const LONG width = record.Long(32);
    const LONG height = record.Long(36);
    const DWORD rop = record.Dword(40);
    const POINT from = Map(x, y);
    // The far corner is computed in 64 bits and mapped, so the target size follows the scale and
    // sign of the mapping.
    const POINT to = Map(static_cast<long long>(x) + width, static_cast<long long>(y) + height);
    const LONG targetWidth = ToCoordinate(static_cast<double>(to.x) - from.x);
    const LONG targetHeight = ToCoordinate(static_cast<double>(to.y) - from.y);
    const std::size_t infoSize = record.Dword(88);
    // Without a bitmap, a raster operation that needs no source is done as a pattern blit. One
    // that needs a source draws nothing.
    if (infoSize == 0) {
        if (!RopUsesSource(rop))
            m_target.PatBlt(from.x, from.y, targetWidth, targetHeight, rop);
        return true;
    }
    const LONG sourceWidth = stretch ? record.Long(100) : width;
    const LONG sourceHeight = stretch ? record.Long(104) : height;
    // Offsets: source origin at 44 and 48, usage 80, header offset and size at 84 and 88, bits
    // offset and size at 92 and 96.
    return DrawDib(record, record.Dword(84), infoSize, record.Dword(92), record.Dword(96), from, targetWidth,
                   targetHeight, record.Long(44), record.Long(48), sourceWidth, sourceHeight, record.Dword(80), rop, true);
}

bool Player::PlayStretchDIBits(const Record& record)
{
    // Destination at 24, source rectangle from 32 to 44, header and bits offsets and sizes from 48
    // to 60, usage 64, raster operation 68, destination size at 72 and 76.
    if (!record.Has(0, kStretchDIBitsFixedSize))
        return false;
    const LONG x = record.Long(24);
    const LONG y = record.Long(28);
    const LONG width = record.Long(72);
    const LONG height = record.Long(76);
    const POINT from = Map(x, y);
    const POINT to = Map(static_cast<long long>(x) + width, static_cast<long long>(y) + height);
    // This record's source rows are passed as given, so sourceFromTop is false and no flip is
    // made.
    return DrawDib(record, record.Dword(48), record.Dword(52), record.Dword(56), record.Dword(60), from,
                   ToCoordinate(static_cast<double>(to.x) - from.x), ToCoordinate(static_cast<double>(to.y) - from.y),
                   record.Long(32), record.Long(36), record.Long(40), record.Long(44), record.Dword(64), record.Dword(68),
                   false);
}

void Player::Keep(DWORD slot, HGDIOBJ object)
{
    // Slot 0 and slots past the header's count are not part of the metafile's table.
    if (slot == 0 || slot >= m_slots) {
        DeleteObject(object);
        return;
    }
    // Any object already in the slot is deleted first. A slot reused without DELETEOBJECT
    // therefore keeps no old object, and a failed creation leaves the slot empty.
    Forget(slot);
    if (object)
        m_objects[slot] = object;
}

void Player::Forget(DWORD slot)
{
    const auto it = m_objects.find(slot);
    // Unknown or empty slots are ignored.
    if (it == m_objects.end())
        return;
    DeleteObject(it->second);
    m_objects.erase(it);
}

// Issues an outline to the target as moves, lines and Béziers, its points mapped on the way.
class TargetOutline : public OutlineSink {
public:
    TargetOutline(const Player& player, CDC& target) : m_player(player), m_target(target) {}
    // Flushes pending curves, in case the tracer ended on a Bézier.
    ~TargetOutline() override { Flush(); }

    void Start(PathPoint point) override
    {
        // Each non-curve call flushes first, so curves and lines reach the target in the order
        // they were traced.
        Flush();
        const POINT at = Mapped(point);
        m_target.MoveTo(at.x, at.y);
    }
    void Line(PathPoint to) override
    {
        Flush();
        const POINT at = Mapped(to);
        m_target.LineTo(at.x, at.y);
    }
    void Bezier(PathPoint control1, PathPoint control2, PathPoint to) override
    {
        m_curves.insert(m_curves.end(), {Mapped(control1), Mapped(control2), Mapped(to)});
    }
    void Close() override
    {
        Flush();
        m_target.CloseFigure();
    }
    // Curves in a row go to the target as one call.
    void Flush()
    {
        if (m_curves.empty())
            return;
        // The batch holds three points per curve, drawn on from the current position.
        m_target.PolyBezierTo(m_curves.data(), static_cast<int>(m_curves.size()));
        m_curves.clear();
    }

private:
    POINT Mapped(PathPoint point) const
    {
        const PathPoint mapped = m_player.MapPoint(point.x, point.y);
        return POINT{ToCoordinate(mapped.x), ToCoordinate(mapped.y)};
    }

    const Player& m_player;
    CDC& m_target;
    std::vector<POINT> m_curves;
};

template <typename Trace>
void Player::PlayOutline(bool fill, Trace trace)
{
    // The shapes leave the current position where it was.
    const CPoint position = m_target.GetCurrentPosition();
    // Inside the metafile's own path bracket the outline only adds to that path. Outside it, a
    // path is begun here and stroked, or stroked and filled, at once.
    const bool ownPath = !m_page.inPath;
    if (ownPath)
        m_target.BeginPath();
    {
        // Scoped so that the destructor flushes pending curves before EndPath closes the bracket.
        TargetOutline outline(*this, m_target);
        trace(static_cast<OutlineSink&>(outline));
    }
    if (ownPath) {
        m_target.EndPath();
        if (fill)
            m_target.StrokeAndFillPath();
        else
            m_target.StrokePath();
    }
    m_target.MoveTo(position.x, position.y);
}

// Shapes are drawn by the target's own calls while they stay axis-aligned; a turning or shearing
// world transform makes paths of them.
bool Player::PlayShape(const Record& record)
{
    const DWORD type = record.Type();
    const bool radials = type == EMR_ARC || type == EMR_PIE || type == EMR_CHORD;
    // Field bytes after the prefix: 16 for a box, 24 with the round rectangle's corner size, 32
    // with the two radial points.
    const std::size_t fields = radials ? 32 : type == EMR_ROUNDRECT ? 24 : 16;
    if (!record.Has(8, fields))
        return false;
    const PathPoint corner1{static_cast<double>(record.Long(8)), static_cast<double>(record.Long(12))};
    const PathPoint corner2{static_cast<double>(record.Long(16)), static_cast<double>(record.Long(20))};
    if (type == EMR_RECTANGLE) {
        PlayOutline(true, [&](OutlineSink& sink) { TraceRectangle(sink, corner1, corner2); });
        return true;
    }
    if (type == EMR_ELLIPSE) {
        PlayOutline(true, [&](OutlineSink& sink) { TraceEllipse(sink, corner1, corner2); });
        return true;
    }
    if (type == EMR_ROUNDRECT) {
        const double width = record.Long(24);
        const double height = record.Long(28);
        PlayOutline(true, [&](OutlineSink& sink) { TraceRoundRect(sink, corner1, corner2, width, height); });
        return true;
    }
    PathPoint start{static_cast<double>(record.Long(24)), static_cast<double>(record.Long(28))};
    PathPoint end{static_cast<double>(record.Long(32)), static_cast<double>(record.Long(36))};
    // As for the target's arcs: counterclockwise as the picture shows, so a mirror swaps the ends.
    if (Mirrors())
        std::swap(start, end);
    // Arcs are only stroked; pies and chords are filled as well.
    const ArcKind kind = type == EMR_ARC ? ArcKind::Arc : type == EMR_PIE ? ArcKind::Pie : ArcKind::Chord;
    PlayOutline(kind != ArcKind::Arc, [&](OutlineSink& sink) { TraceArc(sink, kind, corner1, corner2, start, end); });
    return true;
}

bool Player::PlayWorldTransform(const Record& record)
{
    const bool modify = record.Type() == EMR_MODIFYWORLDTRANSFORM;
    // The transform is six floats from 8; MODIFYWORLDTRANSFORM adds its mode at 32.
    if (!record.Has(8, kXformSize + (modify ? 4 : 0)))
        return false;
    const Xform given{record.Float(8), record.Float(12), record.Float(16), record.Float(20), record.Float(24),
                      record.Float(28)};
    Xform world = given;
    if (modify) {
        switch (record.Dword(32)) {
        case MWT_IDENTITY: world = Xform{}; break;
        // Left multiply applies the given transform first, then the current one.
        case MWT_LEFTMULTIPLY: world = Combined(given, m_page.world); break;
        case MWT_RIGHTMULTIPLY: world = Combined(m_page.world, given); break;
        case MWT_SET: break;
        // Unknown modes leave the transform as it was.
        default: return true;
        }
    }
    // A transform that does not give finite numbers everywhere is refused, as the drawing
    // interface refuses it, and the one before stays.
    if (world.IsFinite())
        m_page.world = world;
    return true;
}

bool Player::PlayBeziers(const Record& record, bool shortPoints, bool fromCurrent)
{
    std::vector<POINT> points;
    if (!PolyPoints(record, shortPoints, points))
        return false;
    // Counts that make no whole curves draw nothing, as the target refuses them.
    const int count = static_cast<int>(points.size());
    if (fromCurrent)
        m_target.PolyBezierTo(points.data(), count);
    else
        m_target.PolyBezier(points.data(), count);
    return true;
}

bool Player::PlayExtPen(const Record& record)
{
    if (!record.Has(0, kExtCreatePenFixedSize))
        return false;
    const std::uint64_t styleEntries = record.Dword(48);
    // The dash entries follow the fixed part. They are only checked for size, since custom
    // patterns become plain dashes.
    if (!record.Has(kExtCreatePenFixedSize, styleEntries * 4))
        return false;
    // Style at 28, width 32, brush style 36, colour 40, entry count 48.
    const DWORD style = record.Dword(28);
    const DWORD brushStyle = record.Dword(36);
    UINT plainStyle = style & PS_STYLE_MASK;
    // Custom dash patterns and bitmap brushes are drawn with what plain pens offer.
    if (plainStyle == PS_USERSTYLE)
        plainStyle = PS_DASH;
    else if (plainStyle == PS_ALTERNATE)
        plainStyle = PS_DOT;
    else if (plainStyle > PS_INSIDEFRAME)
        plainStyle = PS_SOLID;
    if (brushStyle == BS_NULL)
        plainStyle = PS_NULL;
    // Cosmetic pens are one pixel whatever the scale; geometric ones scale with the picture.
    const LONG width = static_cast<LONG>(std::min<DWORD>(record.Dword(32), 0x7FFFFFFF));
    const bool geometric = (style & PS_GEOMETRIC) != 0;
    // A scaled geometric width never rounds below 1; cosmetic pens get width 0.
    const LONG scaled = geometric && width > 0 ? std::max<LONG>(LengthX(width), 1) : 0;
    const LOGPEN pen{plainStyle, POINT{scaled, 0}, record.Dword(40)};
    Keep(record.Dword(8), CreatePenIndirect(&pen));
    return true;
}

bool Player::PlayPathRecord(const Record& record)
{
    switch (record.Type()) {
    case EMR_BEGINPATH:
        // Tracked so that outlines drawn inside the bracket add to it instead of starting a path
        // of their own.
        m_page.inPath = true;
        m_target.BeginPath();
        return true;
    case EMR_ENDPATH:
        m_page.inPath = false;
        m_target.EndPath();
        return true;
    case EMR_ABORTPATH:
        m_page.inPath = false;
        m_target.AbortPath();
        return true;
    case EMR_CLOSEFIGURE: m_target.CloseFigure(); return true;
    case EMR_FILLPATH: m_target.FillPath(); return true;
    case EMR_STROKEPATH: m_target.StrokePath(); return true;
    case EMR_STROKEANDFILLPATH: m_target.StrokeAndFillPath(); return true;
    default: {
        if (!record.Has(8, 4))
            return false;
        // SELECTCLIPPATH carries its mode at 8; unknown modes are skipped.
        const int mode = static_cast<int>(record.Dword(8));
        if (mode < RGN_AND || mode > RGN_COPY)
            return true;
        // As with clip regions, never outside the clip the target had when playing began.
        if (m_target.SelectClipPath(mode) && m_outerClip)
            SelectClip(m_outerClip, RGN_AND);
        return true;
    }
    }
}

bool IsShape(DWORD type)
{
    return type == EMR_RECTANGLE || type == EMR_ELLIPSE || type == EMR_ROUNDRECT || type == EMR_ARC || type == EMR_PIE
        || type == EMR_CHORD;
}

// Mapping mode, window and viewport: the page part of the player's own state.
bool Player::PlayMappingRecord(const Record& record)
{
    // Only the player's own mapping changes; MapPoint applies it, so the target's mapping is left
    // as it is.
    if (record.Type() == EMR_SETMAPMODE) {
        if (!record.Has(0, 12))
            return false;
        m_page.mapping.SetMapMode(static_cast<int>(record.Dword(8)));
        return true;
    }
    if (!record.Has(0, 16))
        return false;
    const LONG a = record.Long(8);
    const LONG b = record.Long(12);
    if (record.Type() == EMR_SETWINDOWEXTEX)
        m_page.mapping.SetWindowExt(a, b);
    else if (record.Type() == EMR_SETVIEWPORTEXTEX)
        m_page.mapping.SetViewportExt(a, b);
    else if (record.Type() == EMR_SETWINDOWORGEX)
        m_page.mapping.SetWindowOrg(a, b);
    else
        m_page.mapping.SetViewportOrg(a, b);
    return true;
}

bool Player::PlaySaveRestore(const Record& record)
{
    // Saves the player's page and the target's state together, so the two stay in step.
    if (record.Type() == EMR_SAVEDC) {
        m_savedPages.push_back(m_page);
        m_target.SaveDC();
        ++m_saves;
        return true;
    }
    if (!record.Has(0, 12))
        return false;
    const LONG relative = record.Long(8);
    // Only what the metafile saved itself can be restored.
    if (relative >= 0 || -static_cast<long long>(relative) > m_saves)
        return true;
    // relative is negative. −1 keeps the size, so the last save is taken; −2 drops one save and
    // takes the one before, matching RestoreDC's relative count on the target. The conversion to
    // size_t adds modulo 2^N, so the sum is size − |relative| + 1.
    m_savedPages.resize(m_savedPages.size() + static_cast<std::size_t>(relative) + 1);
    m_page = m_savedPages.back();
    m_savedPages.pop_back();
    m_target.RestoreDC(relative);
    // m_saves falls by as many levels as were restored.
    m_saves += relative;
    return true;
}

// Records that set one value of the target's state.
bool Player::PlayStateValue(const Record& record)
{
    // Every value record here has one 32-bit value at 8.
    if (!record.Has(0, 12))
        return false;
    const DWORD value = record.Dword(8);
    switch (record.Type()) {
    case EMR_SETBKMODE: m_target.SetBkMode(static_cast<int>(value)); break;
    case EMR_SETBKCOLOR: m_target.SetBkColor(value); break;
    case EMR_SETTEXTCOLOR: m_target.SetTextColor(value); break;
    case EMR_SETTEXTALIGN: m_target.SetTextAlign(value); break;
    case EMR_SETROP2: m_target.SetROP2(static_cast<int>(value)); break;
    case EMR_SETPOLYFILLMODE: m_target.SetPolyFillMode(static_cast<int>(value)); break;
    // PlayRecord's dispatch reaches the default only for SETSTRETCHBLTMODE.
    default: m_target.SetStretchBltMode(static_cast<int>(value)); break;
    }
    return true;
}

// Records that create, select and delete pens, brushes and fonts.
bool Player::PlayObjectRecord(const Record& record)
{
    switch (record.Type()) {
    case EMR_CREATEPEN: {
        if (!record.Has(0, 28))
            return false;
        // Slot at 8, style 12, width 16 (the x of a POINT), colour 24.
        const LONG width = record.Long(16);
        // Width 0 is one pixel at any scale; other widths scale with the picture.
        const LOGPEN pen{record.Dword(12), POINT{width == 0 ? 0 : std::max<LONG>(LengthX(width), 1), 0},
                         record.Dword(24)};
        Keep(record.Dword(8), CreatePenIndirect(&pen));
        return true;
    }
    case EMR_CREATEBRUSHINDIRECT: {
        if (!record.Has(0, 24))
            return false;
        // Style, colour and hatch at 12, 16 and 20.
        const LOGBRUSH brush{record.Dword(12), record.Dword(16), record.Dword(20)};
        Keep(record.Dword(8), CreateBrushIndirect(&brush));
        return true;
    }
    case EMR_EXTCREATEFONTINDIRECTW: return PlayFont(record);
    case EMR_EXTCREATEPEN: return PlayExtPen(record);
    case EMR_SELECTOBJECT: return PlaySelectObject(record);
    default: // EMR_DELETEOBJECT
        if (!record.Has(0, 12))
            return false;
        // Deleting an unknown slot does nothing.
        Forget(record.Dword(8));
        return true;
    }
}

bool Player::PlaySelectObject(const Record& record)
{
    if (!record.Has(0, 12))
        return false;
    const DWORD slot = record.Dword(8);
    // Stock numbers above DC_PEN are not selected. Unknown or deleted slots select nothing.
    if (slot & ENHMETA_STOCK_OBJECT) {
        const DWORD index = slot & ~ENHMETA_STOCK_OBJECT;
        if (index <= static_cast<DWORD>(DC_PEN))
            m_target.SelectObject(GetStockObject(static_cast<int>(index)));
        return true;
    }
    const auto it = m_objects.find(slot);
    if (it != m_objects.end())
        m_target.SelectObject(it->second);
    return true;
}

bool Player::PlayClipRect(const Record& record)
{
    if (!record.Has(0, 24))
        return false;
    CRect box = MapBox(record, 8);
    // Normalized because a negative scale swaps the mapped corners.
    box.NormalizeRect();
    if (record.Type() == EMR_INTERSECTCLIPRECT)
        m_target.IntersectClipRect(&box);
    else
        m_target.ExcludeClipRect(&box);
    return true;
}

// Lines, pixels and the axis-aligned shapes the target draws with its own calls.
bool Player::PlayDrawingRecord(const Record& record)
{
    switch (record.Type()) {
    case EMR_MOVETOEX:
    case EMR_LINETO: {
        if (!record.Has(0, 16))
            return false;
        const POINT to = Map(record.Long(8), record.Long(12));
        if (record.Type() == EMR_MOVETOEX)
            m_target.MoveTo(to.x, to.y);
        else
            m_target.LineTo(to.x, to.y);
        return true;
    }
    case EMR_SETPIXELV: {
        if (!record.Has(0, 20))
            return false;
        const POINT at = Map(record.Long(8), record.Long(12));
        m_target.SetPixel(at.x, at.y, record.Dword(16));
        return true;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
        if (!record.Has(0, 24))
            return false;
        const CRect box = MapBox(record, 8);
        if (record.Type() == EMR_RECTANGLE)
            m_target.Rectangle(box.left, box.top, box.right, box.bottom);
        else
            m_target.Ellipse(box.left, box.top, box.right, box.bottom);
        return true;
    }
    default: { // EMR_ROUNDRECT
        if (!record.Has(0, 32))
            return false;
        const CRect box = MapBox(record, 8);
        // Corner sizes scale as lengths, so they stay positive under a mirror.
        m_target.RoundRect(box.left, box.top, box.right, box.bottom, LengthX(record.Long(24)), LengthY(record.Long(28)));
        return true;
    }
    }
}

bool Player::PlayRecord(const Record& record)
{
    // Under a turning world transform the target's axis-aligned shape calls cannot follow the
    // picture, so shapes go through paths instead. Every other record goes by its type.
    if (m_page.world.Turns() && IsShape(record.Type()))
        return PlayShape(record);
    switch (record.Type()) {
    case EMR_SETMAPMODE:
    case EMR_SETWINDOWEXTEX:
    case EMR_SETVIEWPORTEXTEX:
    case EMR_SETWINDOWORGEX:
    case EMR_SETVIEWPORTORGEX: return PlayMappingRecord(record);
    case EMR_SAVEDC:
    case EMR_RESTOREDC: return PlaySaveRestore(record);
    case EMR_SETBKMODE:
    case EMR_SETBKCOLOR:
    case EMR_SETTEXTCOLOR:
    case EMR_SETTEXTALIGN:
    case EMR_SETROP2:
    case EMR_SETPOLYFILLMODE:
    case EMR_SETSTRETCHBLTMODE: return PlayStateValue(record);
    case EMR_SETWORLDTRANSFORM:
    case EMR_MODIFYWORLDTRANSFORM: return PlayWorldTransform(record);
    case EMR_CREATEPEN:
    case EMR_CREATEBRUSHINDIRECT:
    case EMR_EXTCREATEFONTINDIRECTW:
    case EMR_EXTCREATEPEN:
    case EMR_SELECTOBJECT:
    case EMR_DELETEOBJECT: return PlayObjectRecord(record);
    case EMR_BEGINPATH:
    case EMR_ENDPATH:
    case EMR_ABORTPATH:
    case EMR_CLOSEFIGURE:
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH:
    case EMR_SELECTCLIPPATH: return PlayPathRecord(record);
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: return PlayClipRect(record);
    case EMR_EXTSELECTCLIPRGN: return PlayClipRegion(record);
    case EMR_MOVETOEX:
    case EMR_LINETO:
    case EMR_SETPIXELV:
    case EMR_RECTANGLE:
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: return PlayDrawingRecord(record);
    case EMR_ARC:
    case EMR_PIE:
    case EMR_CHORD: return PlayBoxAndRadials(record);
    case EMR_POLYBEZIER16: return PlayBeziers(record, true, false);
    case EMR_POLYBEZIER: return PlayBeziers(record, false, false);
    case EMR_POLYBEZIERTO16: return PlayBeziers(record, true, true);
    case EMR_POLYBEZIERTO: return PlayBeziers(record, false, true);
    case EMR_POLYLINE16: return PlayPoly(record, true, false);
    case EMR_POLYGON16: return PlayPoly(record, true, true);
    case EMR_POLYLINE: return PlayPoly(record, false, false);
    case EMR_POLYGON: return PlayPoly(record, false, true);
    case EMR_POLYPOLYLINE16: return PlayPolyPolyline(record, true);
    case EMR_POLYPOLYLINE: return PlayPolyPolyline(record, false);
    case EMR_EXTTEXTOUTW: return PlayText(record);
    case EMR_BITBLT:
    case EMR_STRETCHBLT: return PlayBlit(record);
    case EMR_STRETCHDIBITS: return PlayStretchDIBits(record);
    default:
        // The header and records this layer does not draw are passed over.
        return true;
    }
}

} // namespace

} // namespace vell

// Answers FALSE without drawing when the DC or its handle is null, the metafile has no bytes, or
// the rectangle is null. Otherwise it answers whether every record played.
BOOL PlayEnhMetaFile(CDC* dc, HENHMETAFILE metafile, const RECT* rect)
{
    const std::shared_ptr<const std::vector<BYTE>> bytes = vell::EnhMetaFileBytes(metafile);
    if (!dc || !dc->GetSafeHdc() || !bytes || !rect)
        return FALSE;
    vell::Player player(*dc, *bytes, *rect);
    return player.Play() ? TRUE : FALSE;
}

BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect)
{
    // Wraps the handle in a CDC and plays through the CDC overload.
    return PlayEnhMetaFile(CDC::FromHandle(dc), metafile, rect);
}
