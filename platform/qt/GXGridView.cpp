// The grid kit on screen and on paper: one table view over the cell store, a delegate that paints
// every cell from its look and opens an editor only for the cell being edited, and title headers
// painted from row 0 and column 0.
#include "platform/qt/GXGrid.h"

#include "platform/gdi/CPrintInfo.h"
#include "platform/qt/GXGrid_p.h"
#include "platform/qt/PdfPrinting.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SysColors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace vell {

namespace {

// Width in pixels of the button strip at a cell's right edge; the strip ButtonRect gives is used
// for painting, for press tests and for placing editors.
constexpr int kButtonWidth = 16;
// Largest side of a painted check box; CheckRect shrinks it in small cells, and row and column
// sizing add a few pixels to it.
constexpr int kCheckSize = 13;

// A kit colour goes through GXResolveColor before its red, green and blue parts are read, so the
// Qt colour is built from the resolved value, not the raw one.
QColor ToQColor(COLORREF color)
{
    const COLORREF resolved = GXResolveColor(color);
    return QColor(GetRValue(resolved), GetGValue(resolved), GetBValue(resolved));
}

// Starts from the application font and overrides only the attributes the kit font marks as
// included, so a font that sets just a bold weight keeps the application's family and size. A size
// of 0 or less, or an empty face name, leaves the application's value. Weight is two-valued here:
// FW_BOLD or heavier becomes Bold, anything lighter Normal.
QFont ToQFont(const CGXFont& font)
{
    QFont result = QApplication::font();
    if (font.GetIncludeFaceName() && !font.GetFaceName().IsEmpty())
        result.setFamily(ToQString(font.GetFaceName()));
    if (font.GetIncludeSize() && font.GetSize() > 0)
        result.setPointSizeF(font.GetSize());
    if (font.GetIncludeWeight())
        result.setWeight(font.GetWeight() >= FW_BOLD ? QFont::Bold : QFont::Normal);
    if (font.GetIncludeItalic())
        result.setItalic(font.GetItalic() != FALSE);
    if (font.GetIncludeUnderline())
        result.setUnderline(font.GetUnderline() != FALSE);
    return result;
}

// Horizontal centre wins over right when both bits are set, and neither gives left; vertically,
// centre wins over bottom and the rest is top. For example DT_RIGHT with DT_BOTTOM gives
// AlignRight | AlignBottom, while 0 and 0 give AlignLeft | AlignTop.
Qt::Alignment ToQtAlignment(DWORD horizontal, DWORD vertical)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    if (horizontal & DT_CENTER)
        alignment = Qt::AlignHCenter;
    else if (horizontal & DT_RIGHT)
        alignment = Qt::AlignRight;
    if (vertical & DT_VCENTER)
        alignment |= Qt::AlignVCenter;
    else if (vertical & DT_BOTTOM)
        alignment |= Qt::AlignBottom;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

// Maps the kit's pen styles to Qt's; a style not listed here, solid included, draws a solid line.
Qt::PenStyle ToQtPenStyle(UINT style)
{
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// A cell is checked when it has a value whose leading number is non-zero: "1" and "2" check it,
// while "0", an empty value, text that does not start with a number or no value at all leave it
// unchecked.
bool IsChecked(const CellLook& look) { return look.value && std::atol(look.value->GetString()) != 0; }

// The button strip at the right of a drop-down list, an edit with a button or a spin edit.
QRect ButtonRect(const QRect& cell) { return QRect(cell.right() - kButtonWidth + 1, cell.top(), kButtonWidth, cell.height()); }

// Drop-down lists, cells with a button and spin edits get a button strip; PaintCell shows it only
// on the current cell that is not a title.
bool HasButtonStrip(const CellLook& look)
{
    return look.IsDropDown() || look.HasButton() || look.control == GX_IDS_CTRL_SPINEDIT;
}

// Lets the application style draw a raised, enabled push button with the caption, so a push-button
// cell looks like the platform's buttons instead of a grid-drawn frame.
void PaintButtonFace(QPainter& painter, const QRect& rect, const QString& caption)
{
    QStyleOptionButton option;
    option.rect = rect;
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    option.text = caption;
    option.palette = QApplication::palette();
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter);
}

// Draws a filled triangle about seven pixels wide around the rectangle's centre, pointing down or
// up. The brush is reset afterwards because the painter is shared: a later drawRect on it would
// otherwise be filled.
void PaintArrow(QPainter& painter, const QRect& rect, bool down)
{
    const QPoint centre = rect.center();
    QPolygon arrow;
    if (down)
        arrow << QPoint(centre.x() - 3, centre.y() - 1) << QPoint(centre.x() + 3, centre.y() - 1)
              << QPoint(centre.x(), centre.y() + 2);
    else
        arrow << QPoint(centre.x() - 3, centre.y() + 1) << QPoint(centre.x() + 3, centre.y() + 1)
              << QPoint(centre.x(), centre.y() - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QApplication::palette().color(QPalette::ButtonText));
    painter.drawPolygon(arrow);
    painter.setBrush(Qt::NoBrush);
}

// Precedence inside the strip: a button shows "...", otherwise a drop-down shows one down arrow,
// and what is left, a spin edit, splits the strip into an up half and a down half.
void PaintButtonStrip(QPainter& painter, const QRect& cell, const CellLook& look)
{
    // For a cell from x 0 to 99 the strip runs from 84 to 99: right() is 99, and 99 - 16 + 1 gives
    // its left edge.
    const QRect strip = ButtonRect(cell);
    painter.fillRect(strip, QApplication::palette().color(QPalette::Button));
    painter.setPen(QApplication::palette().color(QPalette::Dark));
    painter.drawRect(strip.adjusted(0, 0, -1, -1));
    if (look.HasButton()) {
        painter.setPen(QApplication::palette().color(QPalette::ButtonText));
        painter.drawText(strip, Qt::AlignCenter, QStringLiteral("..."));
        return;
    }
    if (look.IsDropDown()) {
        PaintArrow(painter, strip, true);
        return;
    }
    // With an odd height the lower half takes the extra pixel: a 21-pixel strip gives an upper
    // half of 10 and a lower half of 11 starting right below it.
    const QRect upper(strip.left(), strip.top(), strip.width(), strip.height() / 2);
    const QRect lower(strip.left(), upper.bottom() + 1, strip.width(), strip.height() - upper.height());
    PaintArrow(painter, upper, false);
    PaintArrow(painter, lower, true);
}

// Places the box by the cell's own alignment bits, with the same centre-over-right and
// centre-over-bottom precedence as ToQtAlignment; left and top keep a 2- and 1-pixel inset.
QRect CheckRect(const QRect& cell, const CellLook& look)
{
    // The box shrinks to leave a pixel around it in small cells: a 20 by 10 cell gets min(13, 18,
    // 8), an 8-pixel box.
    const int size = std::min({kCheckSize, cell.width() - 2, cell.height() - 2});
    int x = cell.left() + 2;
    if (look.hAlign & DT_CENTER)
        x = cell.left() + (cell.width() - size) / 2;
    else if (look.hAlign & DT_RIGHT)
        x = cell.right() - size - 1;
    int y = cell.top() + 1;
    if (look.vAlign & DT_VCENTER)
        y = cell.top() + (cell.height() - size) / 2;
    else if (look.vAlign & DT_BOTTOM)
        y = cell.bottom() - size - 1;
    return QRect(x, y, size, size);
}

// GX_IDS_CTRL_CHECKBOX3D gets the sunken frame; every other check-box control a flat outline in
// the cell's text colour. The inside is filled with the palette's base colour before either frame,
// so the box stays light on a coloured cell.
void PaintCheckBox(QPainter& painter, const QRect& cell, const CellLook& look)
{
    const QRect box = CheckRect(cell, look);
    const bool sunken = look.control == GX_IDS_CTRL_CHECKBOX3D;
    painter.fillRect(box, QApplication::palette().color(QPalette::Base));
    if (sunken) {
        // The light edges of a sunken box vanish on a white cell: the box keeps a whole dark outline,
        // and its sunken look comes from the darker inner top and left edges.
        const QRect outer = box.adjusted(0, 0, -1, -1);
        const QRect inner = box.adjusted(1, 1, -2, -2);
        painter.setPen(QApplication::palette().color(QPalette::Dark));
        painter.drawRect(outer);
        painter.setPen(QApplication::palette().color(QPalette::Shadow));
        painter.drawLine(inner.topLeft(), inner.topRight());
        painter.drawLine(inner.topLeft(), inner.bottomLeft());
    } else {
        painter.setPen(ToQColor(look.textColor));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (!IsChecked(look))
        return;
    // The tick takes the cell's text colour: a grid shows a disabled cell by its colours, not by
    // its enabled switch (which only keeps the cell from becoming current).
    QPen tick(ToQColor(look.textColor));
    tick.setWidth(2);
    painter.setPen(tick);
    // The tick is drawn inside a 3-pixel margin as two strokes: from the left middle down to a
    // third of the way across at the bottom, then up to the top right corner.
    const QRect inner = box.adjusted(3, 3, -3, -3);
    painter.drawPolyline(QPolygon() << QPoint(inner.left(), inner.center().y())
                                    << QPoint(inner.left() + inner.width() / 3, inner.bottom())
                                    << QPoint(inner.right(), inner.top()));
}

// Draws each of the cell's four border pens on its own edge; a PS_NULL pen is skipped, and a width
// under 1 is drawn 1 pixel wide so a zero-width pen still shows.
void PaintBorders(QPainter& painter, const QRect& rect, const CellLook& look)
{
    for (int side = 0; side < 4; ++side) {
        const CGXPen& pen = look.borders[side];
        if (pen.GetStyle() == PS_NULL)
            continue;
        QPen qpen(ToQColor(pen.GetColor()));
        qpen.setStyle(ToQtPenStyle(pen.GetStyle()));
        qpen.setWidth(std::max(pen.GetWidth(), 1));
        painter.setPen(qpen);
        // Sides are matched against gxBorderLeft, gxBorderTop and gxBorderRight; any other index,
        // the fourth side included, draws the bottom edge.
        switch (side) {
        case gxBorderLeft:
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            break;
        case gxBorderTop:
            painter.drawLine(rect.topLeft(), rect.topRight());
            break;
        case gxBorderRight:
            painter.drawLine(rect.topRight(), rect.bottomRight());
            break;
        default:
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            break;
        }
    }
}

// Averages each channel: white (255, 255, 255) with a highlight of (0, 120, 215) gives (127, 187,
// 235).
QColor Blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

} // namespace

// Paints one cell in layers, each over the last: interior, frame or title lines, content (a check
// box, a push button, or text with an optional button strip), borders, then the current-cell
// frame. The painter is saved and restored and clipped to the cell, so nothing spills into
// neighbours and callers keep their pen and font. The table's cells, the headers and printed pages
// all come through here.
void PaintCell(QPainter& painter, const QRect& rect, const CellLook& look, bool selected, bool current, int frame)
{
    painter.save();
    painter.setClipRect(rect);
    const QPalette& palette = QApplication::palette();
    QColor interior = ToQColor(look.interior);
    // A framed cell takes the button colour whatever its interior. A selected cell is tinted
    // half-way toward the highlight colour, except the current cell, which keeps its own interior
    // and is marked by the black frame drawn last instead.
    if (frame != GX_CELLFRAME_NONE)
        interior = palette.color(QPalette::Button);
    else if (selected && !current)
        interior = Blend(interior, palette.color(QPalette::Highlight));
    painter.fillRect(rect, interior);
    // Raised: the light outline is drawn first on all four inner edges, then the outermost right
    // and bottom lines in shadow and the inner right and bottom in dark, leaving light only at the
    // top and left.
    if (frame == GX_CELLFRAME_RAISED) {
        const QRect inner = rect.adjusted(0, 0, -1, -1);
        painter.setPen(palette.color(QPalette::Light));
        painter.drawRect(inner);
        painter.setPen(palette.color(QPalette::Shadow));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.setPen(palette.color(QPalette::Dark));
        painter.drawLine(inner.topRight(), inner.bottomRight());
        painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    } else if (frame == GX_CELLFRAME_SUNKEN) {
        const QRect outer = rect.adjusted(0, 0, -1, -1);
        const QRect inner = rect.adjusted(1, 1, -2, -2);
        const auto sunken = [&](const QRect& r, QPalette::ColorRole topLeft, QPalette::ColorRole bottomRight) {
            painter.setPen(palette.color(topLeft));
            painter.drawLine(r.topLeft(), r.topRight());
            painter.drawLine(r.topLeft(), r.bottomLeft());
            painter.setPen(palette.color(bottomRight));
            painter.drawLine(r.bottomLeft(), r.bottomRight());
            painter.drawLine(r.topRight(), r.bottomRight());
        };
        sunken(outer, QPalette::Dark, QPalette::Button);
        sunken(inner, QPalette::Shadow, QPalette::Light);
    } else if (look.title) {
        painter.setPen(QApplication::palette().color(QPalette::Dark));
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }

    // The text box is inset 2 pixels left and right and 1 top and bottom; row and column sizing
    // count these margins when they measure.
    QRect text = rect.adjusted(2, 1, -2, -1);
    if (look.IsCheckBox()) {
        PaintCheckBox(painter, rect, look);
    } else if (look.control == GX_IDS_CTRL_PUSHBTN) {
        // A push button fills the cell inset by one pixel and shows the display text as its
        // caption; no text or button strip is drawn over it.
        PaintButtonFace(painter, rect.adjusted(1, 1, -1, -1), ToQString(look.DisplayText()));
    } else {
        // Only the current cell shows its button, so that narrow columns keep room for their text.
        if (HasButtonStrip(look) && !look.title && current) {
            PaintButtonStrip(painter, rect, look);
            // The text then stops 2 pixels short of the strip, so it never runs under the button.
            text.setRight(ButtonRect(rect).left() - 2);
        }
        QString shown = ToQString(look.DisplayText());
        // An empty display text draws nothing, which also keeps shown.back() below from reading an
        // empty string.
        if (!shown.isEmpty()) {
            painter.setFont(ToQFont(look.font));
            painter.setPen(ToQColor(look.textColor));
            // ToQtAlignment's flags become drawText's integer flags.
            int flags = static_cast<int>(ToQtAlignment(look.hAlign, look.vAlign));
            // Wrapped text is never elided; unwrapped text is elided only when it holds no line
            // break, so a multi-line value keeps all its lines and the cell's clip cuts each one.
            if (look.wrap)
                flags |= Qt::TextWordWrap;
            // A line too long for its cell gives way at its end, whatever its alignment: a number
            // cut at its start reads as another number.
            else if (!shown.contains(QLatin1Char('\n')))
                shown = QFontMetrics(painter.font()).elidedText(shown, Qt::ElideRight, text.width());
            // A slanted face's last glyph leans past its advance: right-aligned, it would touch the
            // next column's border and read as part of that column's text.
            if (flags & Qt::AlignRight) {
                // rightBearing is negative when a glyph's ink reaches past its advance, so its
                // negation is the overhang: a last glyph with a bearing of -2 takes 2 pixels off
                // the text box's right, moving right-aligned text left by as much.
                const int overhang = -QFontMetrics(painter.font()).rightBearing(shown.back());
                if (overhang > 0)
                    text.setRight(text.right() - overhang);
            }
            painter.drawText(text, flags, shown);
        }
    }
    // Borders are drawn after the content so text and buttons never cover them; framed cells skip
    // them, their frame being their edge.
    if (frame == GX_CELLFRAME_NONE)
        PaintBorders(painter, rect, look);
    // The current cell gets a 2-pixel black frame just inside its edge, drawn last so it sits over
    // the borders; a framed cell gets no such mark.
    if (current && frame == GX_CELLFRAME_NONE) {
        QPen frame(Qt::black);
        frame.setWidth(2);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
    }
    painter.restore();
}

// Draws the slice of a neighbour's overflowing text that falls into this cell. FloatSource names
// the column whose text floats here, 0 when none. The text keeps the source cell's font, colour
// and alignment and is clipped to this cell, so each cell a long text crosses paints just its
// part.
void PaintFloatedText(QPainter& painter, const QRect& rect, const GridCellStore& cells, ROWCOL row, ROWCOL col)
{
    const ROWCOL source = cells.FloatSource(row, col);
    if (source == 0)
        return;
    // The offset is the width of the columns from the source up to this one: with the source in
    // column 2 and this cell in column 4, widths 50 and 60 give 110, so the text box starts 110
    // pixels left of this cell and is 110 pixels wider.
    int offset = 0;
    for (ROWCOL c = source; c < col; ++c)
        offset += cells.ColWidth(c);
    const CellLook look = cells.Look(row, source);
    // The source cell's text box, stretched to the right edge of this cell: the part of the text
    // that falls into this cell lands where it would if the source cell were that wide.
    const QRect text = QRect(rect.left() - offset, rect.top(), offset + rect.width(), rect.height()).adjusted(2, 1, -2, -1);
    painter.save();
    painter.setClipRect(rect);
    painter.setFont(ToQFont(look.font));
    painter.setPen(ToQColor(look.textColor));
    painter.drawText(text, static_cast<int>(ToQtAlignment(look.hAlign, look.vAlign)), ToQString(look.DisplayText()));
    painter.restore();
}

namespace {

// One more than the line breaks: "a\nb\nc" has 3 lines, a text without a break 1.
int LineCount(const CString& text)
{
    const char* characters = text.GetString();
    return 1 + static_cast<int>(std::count(characters, characters + text.GetLength(), '\n'));
}

// Counts every OfRow call and is never reset here; MeasuredRowCount reports it, so the number of
// row measures a change costs can be read from outside.
std::size_t g_measuredRows = 0;

// What the cells of one look need down, measured once per pass. Cells written one by one each hold
// attributes of their own, so a look is found by its attributes in a hash, and the fonts, which
// even such a grid has a handful of, are measured once each.
class CellHeights {
public:
    explicit CellHeights(const GridCellStore& cells) : m_cells(cells) {}

    // The measure for the cell's own attributes is looked up, or made once and kept for this
    // object's life; a fixed measure is returned as it is, otherwise the height grows with the
    // line count. With a font 16 pixels high and 17 apart, a margin of 2 makes a first line of 18,
    // so three lines need 18 + 2 * 17 = 52; an empty text needs 0.
    int Of(ROWCOL row, ROWCOL col)
    {
        const bool title = row == 0 || col == 0;
        const StyleAttributes* own = m_cells.OwnAttributes(row, col);
        // Titles and other cells have separate maps, so an entry made for one is never used for
        // the other. Cells whose OwnAttributes gives the same pointer share one entry, so their
        // look is built and measured only for the first of them.
        auto& known = m_known[title ? 1 : 0];
        auto found = known.find(own);
        if (found == known.end())
            found = known.emplace(own, Measure(m_cells.Look(row, col))).first;
        const Known& entry = found->second;
        if (entry.fixed >= 0)
            return entry.fixed;
        // A list that stores an index shows the choice's text.
        const CString shown = entry.indexed ? m_cells.Look(row, col).DisplayText() : m_cells.Cell(row, col).GetValue();
        if (shown.IsEmpty())
            return 0;
        return entry.firstLine + (LineCount(shown) - 1) * entry.nextLine;
    }

    // What the texts of a row need, whatever the row's own height: 0 when it shows no text.
    int OfRow(ROWCOL row)
    {
        // Each call counts, whatever the row holds.
        ++g_measuredRows;
        int height = 0;
        // Column 0, the row's title, is measured too; columns of width 0 are skipped.
        for (ROWCOL col = 0; col <= m_cells.cols; ++col) {
            if (m_cells.ColWidth(col) == 0)
                continue;
            // A covered range shows its text in its first cell; a range over several rows has
            // their heights together for it.
            if (!m_cells.covered.empty()) {
                const CGXRange* covering = m_cells.CoveringRange(row, col);
                // Of a covered range, only the first cell of a one-row range is measured; its
                // other cells, and every cell of a range over several rows, add nothing to this
                // row's need.
                if (covering && (covering->top != row || covering->left != col || covering->GetHeight() > 1))
                    continue;
            }
            height = std::max(height, Of(row, col));
        }
        return height;
    }

private:
    // A kept measure: a fixed height, or the first line's height with its margin, the distance of
    // each further line, and whether the shown text comes from a list index instead of the stored
    // value.
    struct Known {
        int fixed; // the height whatever the text, or -1
        int firstLine;
        int nextLine;
        bool indexed;
    };
    // A font already measured, with its line height and line spacing, so QFontMetrics runs once
    // per distinct font per CellHeights object.
    struct FontLines {
        CGXFont font;
        int height;
        int lineSpacing;
    };

    // A text cell needs its lines in its font, the text box's top margin and the grid line under
    // the cell (PaintCell's text box starts a pixel down; the cell shares its last pixel with the
    // line). A check box needs its box and a pixel either side; a button its frame.
    Known Measure(const CellLook& look)
    {
        // A check box needs 13 + 3 = 16 pixels, whatever its text.
        if (look.IsCheckBox())
            return {kCheckSize + 3, 0, 0, false};
        // The fonts are compared with CGXFont's == in the order they were first met.
        auto lines = std::find_if(m_fonts.begin(), m_fonts.end(),
                                  [&](const FontLines& entry) { return entry.font == look.font; });
        if (lines == m_fonts.end()) {
            const QFontMetrics metrics(ToQFont(look.font));
            lines = m_fonts.insert(m_fonts.end(), {look.font, metrics.height(), metrics.lineSpacing()});
        }
        // A push button adds 5 pixels to its font's height, any other cell 2.
        const int margins = look.control == GX_IDS_CTRL_PUSHBTN ? 5 : 2;
        return {-1, lines->height + margins, lines->lineSpacing, look.control == GX_IDS_CTRL_ZEROBASED_EX};
    }

    const GridCellStore& m_cells;
    // Cells' looks by their own attributes, for cells and for titles.
    std::unordered_map<const StyleAttributes*, Known> m_known[2];
    std::vector<FontLines> m_fonts;
};

// The height a row shows, its texts measured only when `needed` has no measure for it (-1). A row
// that does not show stays unmeasured until it shows again.
int ShownHeightOf(const GridCellStore& cells, ROWCOL row, std::vector<int>& needed, CellHeights& measure)
{
    // A row of height 0 returns 0 without touching its entry in needed, so that entry keeps -1.
    const int height = cells.RowHeight(row);
    if (height == 0)
        return 0;
    int& texts = needed[row];
    if (texts < 0)
        texts = measure.OfRow(row);
    // The larger of the row's set height and its texts' need: a row set to 20 whose text needs 52
    // shows at 52, one set to 60 stays 60.
    return std::max(height, texts);
}

} // namespace

// Measures every row afresh, with no kept needs, into a vector indexed by row with row 0 the title
// row; rows of height 0 get 0. It follows the same rule as the screen's kept shown heights, so
// paper and screen agree.
std::vector<int> ShownRowHeights(const GridCellStore& cells)
{
    std::vector<int> heights(static_cast<size_t>(cells.rows) + 1, 0);
    CellHeights needed(cells);
    for (ROWCOL row = 0; row <= cells.rows; ++row) {
        const int height = cells.RowHeight(row);
        if (height != 0)
            heights[row] = std::max(height, needed.OfRow(row));
    }
    return heights;
}

std::size_t MeasuredRowCount() { return g_measuredRows; }

// Measures the rows first; PrintTo and PrintPreview call the other form with heights they measured
// once.
std::vector<ROWCOL> PageStarts(const GridCellStore& cells, int pageHeight)
{
    return PageStarts(ShownRowHeights(cells), cells.rows, pageHeight);
}

// Splits rows 1 to rows into pages and returns each page's first row. Row 0, which PaintPage
// repeats on every page, is taken off the page height first; a title as tall as the page leaves 1.
// With a title of 20 on a page of 100, 80 remains, and rows of 30 go two to a page: starts 1, 3, 5
// and so on. heights needs an entry for every row from 0 to rows.
std::vector<ROWCOL> PageStarts(const std::vector<int>& heights, ROWCOL rows, int pageHeight)
{
    std::vector<ROWCOL> starts;
    const int available = std::max(1, pageHeight - heights[0]);
    ROWCOL row = 1;
    while (row <= rows) {
        starts.push_back(row);
        // Every page takes one row at least, however tall.
        int used = 0;
        do {
            used += heights[row];
            ++row;
        } while (row <= rows && used + heights[row] <= available);
    }
    // A grid with no rows still gets one page starting at row 1, on which only the titles are
    // painted.
    if (starts.empty())
        starts.push_back(1);
    return starts;
}

// Measures the rows itself before painting.
void PaintPage(QPainter& painter, const GridCellStore& cells, ROWCOL first, ROWCOL last)
{
    PaintPage(painter, cells, ShownRowHeights(cells), first, last);
}

// Paints row 0 and then rows first to last, stacked from y 0 and laid out from x 0 by column
// width, so the title row heads every page. Cells are painted neither selected nor current, so the
// page shows no selection or cursor frame. Rows past the grid's end are ignored.
void PaintPage(QPainter& painter, const GridCellStore& cells, const std::vector<int>& heights, ROWCOL first, ROWCOL last)
{
    // A light grey line is drawn round every cell after it is painted, as the page's grid lines.
    const QPen grid(QColor(192, 192, 192));
    int y = 0;
    const auto paintRow = [&](ROWCOL row) {
        const int height = heights[row];
        // Rows and columns of size 0 take no space on the page.
        if (height == 0)
            return;
        int x = 0;
        for (ROWCOL col = 0; col <= cells.cols; ++col) {
            const int width = cells.ColWidth(col);
            if (width == 0)
                continue;
            const QRect rect(x, y, width, height);
            PaintCell(painter, rect, cells.Look(row, col), false, false);
            PaintFloatedText(painter, rect, cells, row, col);
            painter.setPen(grid);
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            x += width;
        }
        y += height;
    };
    paintRow(0);
    for (ROWCOL row = first; row <= last && row <= cells.rows; ++row)
        paintRow(row);
}

// ---------------------------------------------------------------------------------------------
// GridViewState

GridViewState::GridViewState(CGXGridCore& grid, CWnd& owner) : core(grid), window(owner), router(owner) {}

GridCellStore& GridViewState::Cells() { return *core.m_cells; }

QWidget* GridViewState::Widget() const { return view; }

bool GridViewState::RunDefault(UINT message) { return router.RunDefault(message); }

// While a key event is being routed, its own modifiers decide, as they belong to that key;
// otherwise the keyboard's current state is asked, where a negative value means Ctrl is down.
bool GridViewState::ControlPressed() const
{
    if (const QEvent* event = router.Current()) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return (static_cast<const QKeyEvent*>(event)->modifiers() & Qt::ControlModifier) != 0;
    }
    return GetKeyState(VK_CONTROL) < 0;
}

// Reports the view's selection in grid coordinates: the view's rows and columns count from 0
// without titles, the grid's from 1, hence the + 1. A range across all columns is reported as
// whole rows, one down all rows as whole columns; with 10 columns, rows 3 to 4 over columns 1 to
// 10 become SetRows(3, 4). A range over the whole table becomes rows, that test coming first.
void GridViewState::CollectSelection(CGXRangeList& list) const
{
    if (!view || !view->selectionModel())
        return;
    const GridCellStore& cells = *core.m_cells;
    for (const QItemSelectionRange& range : view->selectionModel()->selection()) {
        const ROWCOL top = static_cast<ROWCOL>(range.top() + 1);
        const ROWCOL bottom = static_cast<ROWCOL>(range.bottom() + 1);
        const ROWCOL left = static_cast<ROWCOL>(range.left() + 1);
        const ROWCOL right = static_cast<ROWCOL>(range.right() + 1);
        // A selection across every column is a selection of whole rows, as the kit reports it.
        if (left == 1 && right == cells.cols && cells.cols > 0)
            list.AddTail(CGXRange().SetRows(top, bottom));
        else if (top == 1 && bottom == cells.rows && cells.rows > 0)
            list.AddTail(CGXRange().SetCols(left, right));
        else
            list.AddTail(CGXRange(top, left, bottom, right));
    }
}

// Marks everything dirty and every row for measuring; with GX_NOREDRAW or while locked, the flags
// wait for a later Publish.
void GridViewState::StructureChanged(UINT flags)
{
    structureDirty = true;
    sizesDirty = true;
    cellsDirty = true;
    MarkAllRows();
    if (!locked && flags != GX_NOREDRAW)
        Publish();
}

// measuresKept lets a caller change sizes without remeasuring; otherwise every row is marked.
void GridViewState::SizesChanged(UINT flags, bool measuresKept)
{
    sizesDirty = true;
    // A column's width, a column shown or hidden, or a covered range changes what a row's texts need.
    if (!measuresKept)
        MarkAllRows();
    if (!locked && flags != GX_NOREDRAW)
        Publish();
}

// Marks the given rows for measuring, which MarkRows may widen to every row; the repaint waits for
// Publish when GX_NOREDRAW is passed or the grid is locked.
void GridViewState::CellsChanged(UINT flags, ROWCOL firstRow, ROWCOL lastRow)
{
    cellsDirty = true;
    MarkRows(firstRow, lastRow);
    if (!locked && flags != GX_NOREDRAW)
        Publish();
}

// Marks rows first to last, adding each to markedRows once: a row already at -1 is skipped, so
// repeated writes to one row do not grow the list. If the kept needs no longer match the row
// count, or the range runs from row 0 to the last row, every row is marked instead. A last row
// past the grid's end is cut to the last row.
void GridViewState::MarkRows(ROWCOL first, ROWCOL last)
{
    const GridCellStore& cells = *core.m_cells;
    if (neededHeights.size() != static_cast<size_t>(cells.rows) + 1 || (first == 0 && last >= cells.rows)) {
        MarkAllRows();
        return;
    }
    for (ROWCOL row = first; row <= std::min(last, cells.rows); ++row) {
        int& needed = neededHeights[row];
        if (needed < 0)
            continue;
        needed = -1;
        markedRows.push_back(row);
    }
}

// Kept needs were measured with a standard style and an application font; if either has changed
// since, all of them are stale and every row is marked. There is nothing to check once all rows
// are marked.
void GridViewState::CheckMeasuredLook()
{
    if (allRowsMarked)
        return;
    if (!(measuredStandard == Cells().StandardAttributes()) || measuredFont != QApplication::font())
        MarkAllRows();
}

// Every need goes back to -1 and the marked list is emptied; allRowsMarked then makes Publish take
// the full row-heights pass instead of the per-row settle.
void GridViewState::MarkAllRows()
{
    neededHeights.assign(static_cast<size_t>(core.m_cells->rows) + 1, -1);
    markedRows.clear();
    // Every row is measured again, by the full publish of the heights.
    allRowsMarked = true;
}

// Brings the view up to date from the dirty flags, in order: table size, then sizes (which include
// row heights), else all row heights, else a deferred settle of the marked rows, then a repaint if
// cells changed. publishing keeps a nested call from starting over while one runs; the flags are
// cleared only at the end.
void GridViewState::Publish()
{
    if (!view || publishing)
        return;
    // storing is raised while StoreEdit runs, so the publish goes to a zero-delay timer instead;
    // publishQueued keeps it to one timer however many calls come in. The timer's context is
    // lifetime, so it does not run once that object is gone.
    if (storing > 0) {
        // The view is closing an editor: take the new table once it has.
        if (!publishQueued) {
            publishQueued = true;
            QTimer::singleShot(0, &lifetime, [this] {
                publishQueued = false;
                Publish();
            });
        }
        return;
    }
    publishing = true;
    CheckMeasuredLook();
    if (structureDirty)
        PublishStructure();
    if (sizesDirty) {
        PublishSizes();
    } else if (allRowsMarked) {
        PublishRowHeights();
    } else if (cellsDirty && !markedRows.empty()) {
        // A cell's new text or font may need a taller row: measured once for all the writes that
        // come before the table is next drawn, laid out or asked for a position.
        heightsPending = true;
        // settleQueued holds the one pending timer; heightsPending stays set so the table's own
        // events, such as painting, layout or hit tests, can settle the heights sooner through
        // SettleRowHeights.
        if (!settleQueued) {
            settleQueued = true;
            QTimer::singleShot(0, &lifetime, [this] {
                settleQueued = false;
                SettleRowHeights();
            });
        }
    }
    // Both headers are repainted with the cells, as they paint title cells and frozen rows from
    // the same store.
    if (cellsDirty) {
        view->viewport()->update();
        columnHeader->viewport()->update();
        rowHeader->viewport()->update();
    }
    structureDirty = sizesDirty = cellsDirty = false;
    publishing = false;
}

// The model resets only when the row or column count changed; the current cell is then set on the
// view again without scrolling, since a reset leaves the view without a current index.
void GridViewState::PublishStructure()
{
    model->Publish();
    ShowCurrent(false);
}

namespace {

// The size most sections have: the header's default, so that only the others are set one by one.
int MostCommon(const std::vector<int>& sizes)
{
    // Ties go to the smallest size: the map runs in ascending order and only a strictly larger
    // count replaces the best. For 20, 20, 30, 30, 25 the result is 20; an empty list gives 0.
    std::map<int, int> counts;
    for (int size : sizes)
        ++counts[size];
    int best = sizes.empty() ? 0 : sizes.front();
    int bestCount = 0;
    for (const auto& [size, count] : counts) {
        if (count > bestCount) {
            best = size;
            bestCount = count;
        }
    }
    return best;
}

// Sets the header's default to the common size, then touches only sections that differ, hiding or
// showing them and resizing shown ones whose size is off; a hidden section keeps whatever size it
// had. Only as many sections as both the header and the list hold are visited.
void ApplySections(QHeaderView* header, const std::vector<int>& sizes, const std::vector<char>& hidden)
{
    const int common = MostCommon(sizes);
    if (header->defaultSectionSize() != common)
        header->setDefaultSectionSize(common);
    const int count = std::min(header->count(), static_cast<int>(sizes.size()));
    for (int i = 0; i < count; ++i) {
        if (header->isSectionHidden(i) != (hidden[static_cast<size_t>(i)] != 0))
            header->setSectionHidden(i, hidden[static_cast<size_t>(i)] != 0);
        if (header->sectionSize(i) != sizes[static_cast<size_t>(i)] && !hidden[static_cast<size_t>(i)])
            header->resizeSection(i, sizes[static_cast<size_t>(i)]);
    }
}

// gxnAutomatic wins and shows the bar as needed; otherwise gxnEnabled shows it always, and neither
// hides it.
Qt::ScrollBarPolicy PolicyOf(UINT settings)
{
    if (settings & gxnAutomatic)
        return Qt::ScrollBarAsNeeded;
    return (settings & gxnEnabled) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

} // namespace

// The full pass over row heights. Needs are re-sized to the grid if the row count changed, the
// standard style and font are recorded for CheckMeasuredLook, and every row's shown height is
// computed, measuring only rows whose need is -1, with one CellHeights object for the whole pass.
void GridViewState::PublishRowHeights()
{
    CheckMeasuredLook();
    GridCellStore& cells = Cells();
    if (neededHeights.size() != static_cast<size_t>(cells.rows) + 1)
        neededHeights.assign(static_cast<size_t>(cells.rows) + 1, -1);
    shownHeights.assign(static_cast<size_t>(cells.rows) + 1, 0);
    measuredStandard = cells.StandardAttributes();
    measuredFont = QApplication::font();
    {
        CellHeights measure(cells);
        for (ROWCOL r = 0; r <= cells.rows; ++r)
            shownHeights[r] = ShownHeightOf(cells, r, neededHeights, measure);
    }
    // A row that does not show stays marked (-1) until it shows; the list is done with.
    markedRows.clear();
    // The flags are cleared after the pass, so a settle queued earlier finds nothing to do.
    allRowsMarked = false;
    heightsPending = false;
    // A hidden row keeps its height in its section, for the moment it shows again.
    std::vector<int> heights;
    std::vector<char> hiddenRows;
    heights.reserve(cells.rows);
    // The view's row sections start at grid row 1. A hidden row's section keeps its set height, or
    // the default when the set height is negative, so showing it again restores that size.
    for (ROWCOL r = 1; r <= cells.rows; ++r)
        heights.push_back(cells.hiddenRows[r] ? (cells.rowHeights[r] >= 0 ? cells.rowHeights[r] : cells.defaultRowHeight)
                                              : shownHeights[r]);
    hiddenRows.assign(cells.hiddenRows.begin() + 1, cells.hiddenRows.end());
    // Frozen rows show in the title band instead of among the rows that scroll.
    const ROWCOL frozen = std::min(cells.frozenRows, cells.rows);
    std::fill(hiddenRows.begin(), hiddenRows.begin() + frozen, 1);
    ApplySections(rowHeader, heights, hiddenRows);
    PublishTitleBand();
}

// The column header is exactly as tall as the title row plus the frozen rows, and is hidden when
// that total is 0. Its fixed height is set only when it differs, so an unchanged band leaves the
// header alone.
void GridViewState::PublishTitleBand()
{
    const GridCellStore& cells = Cells();
    const ROWCOL frozen = std::min(cells.frozenRows, cells.rows);
    int band = shownHeights[0];
    for (ROWCOL r = 1; r <= frozen; ++r)
        band += shownHeights[r];
    columnHeader->setVisible(band > 0);
    if (columnHeader->minimumHeight() != band || columnHeader->maximumHeight() != band)
        columnHeader->setFixedHeight(band);
}

// Measures only the marked rows and resizes their sections, the short path Publish queues after
// cell writes. It does nothing during a publish, while an edit is being stored, while locked or
// when nothing is pending; it runs from many view events and from a timer, whichever comes first.
// If every row is marked or the vectors no longer match the row count, it takes the full pass
// instead.
void GridViewState::SettleRowHeights()
{
    if (!heightsPending || !view || publishing || storing > 0 || locked)
        return;
    GridCellStore& cells = Cells();
    CheckMeasuredLook();
    if (allRowsMarked || neededHeights.size() != static_cast<size_t>(cells.rows) + 1
        || shownHeights.size() != static_cast<size_t>(cells.rows) + 1) {
        publishing = true;
        PublishRowHeights();
        publishing = false;
        return;
    }
    publishing = true;
    heightsPending = false;
    // Only a marked row's section changes: the others keep the sizes the last publish gave them,
    // whatever the header's default size.
    const ROWCOL frozen = std::min(cells.frozenRows, cells.rows);
    bool bandChanged = false;
    CellHeights measure(cells);
    // The list is moved into a local and emptied, so the loop works on its own copy.
    const std::vector<ROWCOL> marked = std::move(markedRows);
    markedRows.clear();
    for (const ROWCOL r : marked) {
        const int shown = ShownHeightOf(cells, r, neededHeights, measure);
        // A row whose shown height did not change touches nothing.
        if (shownHeights[r] == shown)
            continue;
        shownHeights[r] = shown;
        // Rows up to the frozen count, title row 0 included, live in the column header's band:
        // they only set a flag for one band update after the loop. A hidden row's section is left
        // alone, keeping its set height.
        if (r <= frozen) {
            bandChanged = true;
            continue;
        }
        const int section = static_cast<int>(r - 1);
        if (!cells.hiddenRows[r] && rowHeader->sectionSize(section) != shown)
            rowHeader->resizeSection(section, shown);
    }
    if (bandChanged)
        PublishTitleBand();
    publishing = false;
}

// The full size pass: row heights first (which also sets the band), then column widths, resize
// modes, the row header's width, spans and scroll bar policies.
void GridViewState::PublishSizes()
{
    PublishRowHeights();
    GridCellStore& cells = Cells();
    std::vector<int> widths;
    std::vector<char> hiddenCols;
    // A negative stored width means the default width.
    widths.reserve(cells.cols);
    for (ROWCOL c = 1; c <= cells.cols; ++c)
        widths.push_back(cells.colWidths[c] >= 0 ? cells.colWidths[c] : cells.defaultColWidth);
    hiddenCols.assign(cells.hiddenCols.begin() + 1, cells.hiddenCols.end());
    ApplySections(columnHeader, widths, hiddenCols);
    for (ROWCOL c = 1; c <= cells.cols; ++c) {
        // OnTrackColWidth decides per column whether the user may drag its border; a refused
        // column's section is fixed.
        const auto mode = core.OnTrackColWidth(c) ? QHeaderView::Interactive : QHeaderView::Fixed;
        if (columnHeader->sectionResizeMode(static_cast<int>(c - 1)) != mode)
            columnHeader->setSectionResizeMode(static_cast<int>(c - 1), mode);
    }

    // Column 0 is the row title column: hiding it hides the row header, and its width is the
    // header's.
    rowHeader->setVisible(!cells.hiddenCols[0]);
    rowHeader->setFixedWidth(cells.ColWidth(0));

    // Spans are rebuilt from nothing each pass. A covered range touching row 0 or column 0 gets no
    // span, as titles are not among the table's cells; the others map to the view's 0-based
    // positions.
    view->clearSpans();
    for (const CGXRange& range : cells.covered) {
        if (range.top == 0 || range.left == 0)
            continue;
        view->setSpan(static_cast<int>(range.top - 1), static_cast<int>(range.left - 1),
                      static_cast<int>(range.GetHeight()), static_cast<int>(range.GetWidth()));
    }
    view->setHorizontalScrollBarPolicy(PolicyOf(cells.scrollHorz));
    view->setVerticalScrollBarPolicy(PolicyOf(cells.scrollVert));
}

// Maps grid coordinates, counting from 1 with titles at 0, to the view's 0-based index; a title,
// or no model, gives an invalid index.
QModelIndex GridViewState::IndexOf(ROWCOL row, ROWCOL col) const
{
    if (!model || row == 0 || col == 0)
        return QModelIndex();
    return model->index(static_cast<int>(row - 1), static_cast<int>(col - 1));
}

// Sets the view's current index to the grid's current cell, or to none when the grid has none,
// without changing the selection. programMove is raised around the call so currentChanged takes it
// as the program's move and does not send it back to the grid.
void GridViewState::ShowCurrent(bool scroll)
{
    if (!view)
        return;
    const GridCellStore& cells = *core.m_cells;
    const QModelIndex index = cells.hasCurrent ? IndexOf(cells.currentRow, cells.currentCol) : QModelIndex();
    ++programMove;
    if (view->selectionModel() && view->currentIndex() != index)
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    --programMove;
    if (scroll && index.isValid())
        view->scrollTo(index);
    view->viewport()->update();
}

// Commits the editor when save is set, then closes it; the store may leave dirty flags, which are
// published unless the grid is locked. Returns false when no editor is open.
bool GridViewState::EndEdit(bool save)
{
    if (!editor || !view)
        return false;
    view->CommitAndClose(editor, save);
    if (structureDirty || sizesDirty || cellsDirty) {
        if (!locked)
            Publish();
    }
    return true;
}

// Stores an editor's text through the grid's validation. A cell outside the grid, text equal to
// the cell's value, or a call while a warning box is up stores nothing. editText holds the text
// while OnValidateCell runs and is read back afterwards, so what it holds then is stored. On
// success the value is set, its row marked and OnEndEditing called; a refusal either keeps the
// editor open with the text, when the grid keeps refused edits, or shows the warning.
void GridViewState::StoreEdit(ROWCOL row, ROWCOL col, const CString& text)
{
    GridCellStore& cells = Cells();
    if (!cells.Contains(row, col) || cells.Cell(row, col).GetValue() == text)
        return;
    if (warningShown > 0)
        return;
    // storing is raised for the whole store, so Publish calls made from within it go to a timer.
    ++storing;
    editText = text;
    // The warning text is emptied first, so a warning shown after a refusal is the one this
    // validation set.
    core.SetWarningText(CString());
    const bool valid = core.OnValidateCell(row, col) != FALSE;
    const CString stored = editText;
    editText.Empty();
    // The cell is checked again after validation, since the grid's own code ran in between.
    if (valid && cells.Contains(row, col)) {
        cells.SetValue(row, col, stored);
        cellsDirty = true;
        MarkRows(row, row);
        core.OnEndEditing(row, col);
    } else if (!valid && editor && core.KeepsRefusedEdits()) {
        // refused and refusedText are read by the table's closeEditor, which puts this text back
        // into the editor and keeps it open.
        refused = true;
        refusedText = stored;
    } else if (!valid) {
        ShowWarning();
    }
    --storing;
    if (!locked)
        Publish();
}

// Shows the grid's warning text in a modal box, and nothing when it is empty. warningShown stays
// raised while the box is up, so StoreEdit stores nothing and closeEditor keeps the editor open
// meanwhile.
void GridViewState::ShowWarning()
{
    const CString warning = core.GetWarningText();
    if (warning.IsEmpty())
        return;
    ++warningShown;
    AfxMessageBox(warning.GetString(), MB_OK | MB_ICONEXCLAMATION);
    --warningShown;
}

// Flips a check box through the edit path, so validation and OnEndEditing run. The value is read
// as a number: 0 becomes "1", anything non-zero "0", and a non-numeric value counts as 0. A cell
// that is not editable, or that OnStartEditing refuses, stays as it is.
void GridViewState::ToggleCheck(ROWCOL row, ROWCOL col)
{
    GridCellStore& cells = Cells();
    if (!cells.IsEditable(row, col) || !core.OnStartEditing(row, col))
        return;
    const bool checked = std::atol(cells.Cell(row, col).GetValue().GetString()) != 0;
    StoreEdit(row, col, CString(checked ? "0" : "1"));
}

// Empties every editable, non-static cell in the selection. Each range is expanded into cell
// coordinates from 1 to the grid's size, so whole-row and whole-column selections cover their
// cells; invalid ranges are skipped. One CellsChanged follows the whole clearing.
void GridViewState::ClearCells()
{
    CGXRangeList list;
    core.CopyRangeList(list, TRUE);
    GridCellStore& cells = Cells();
    for (CGXRange range : list) {
        range.ExpandRange(1, 1, cells.rows, cells.cols);
        if (!range.IsValid())
            continue;
        for (ROWCOL r = range.top; r <= range.bottom; ++r)
            for (ROWCOL c = range.left; c <= range.right; ++c)
                if (cells.IsEditable(r, c) && cells.ControlOf(r, c) != GX_IDS_CTRL_STATIC)
                    cells.SetValue(r, c, CString());
    }
    CellsChanged(GX_UPDATENOW);
}

// ---------------------------------------------------------------------------------------------
// GridModel

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
// Only the root has rows and columns, the model being a flat table; the counts are the ones the
// last Publish took from the store.
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

// Display and edit text is the cell's display text, so a list cell that stores an index shows its
// choice. Tool tips, when enabled, come from OnGetToolTipText first and otherwise from the cell's
// own tool tip; other roles return nothing, as the delegate paints cells from their look.
QVariant GridModel::data(const QModelIndex& index, int role) const
{
    GridViewState* state = m_state.get();
    if (!state)
        return QVariant();
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    GridCellStore& cells = state->Cells();
    if (!index.isValid() || !cells.Contains(row, col))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ToQString(cells.Look(row, col).DisplayText());
    case Qt::ToolTipRole: {
        if (!state->core.GetParam()->IsEnableToolTips())
            return QVariant();
        CString computed;
        if (state->core.OnGetToolTipText(row, col, computed))
            return ToQString(computed);
        const CellLook look = cells.Look(row, col);
        return look.toolTip ? QVariant(ToQString(*look.toolTip)) : QVariant();
    }
    default:
        return QVariant();
    }
}

// Section n of the column header stands for cell (0, n + 1), of the row header for cell (n + 1,
// 0). The raw value is shown, not the display text, and tool tips come only from the cell's own
// tool tip.
QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    GridViewState* state = m_state.get();
    if (!state)
        return QVariant();
    GridCellStore& cells = state->Cells();
    const ROWCOL row = orientation == Qt::Horizontal ? 0 : static_cast<ROWCOL>(section + 1);
    const ROWCOL col = orientation == Qt::Horizontal ? static_cast<ROWCOL>(section + 1) : 0;
    if (!cells.Contains(row, col))
        return QVariant();
    if (role == Qt::DisplayRole)
        return ToQString(cells.Cell(row, col).GetValue());
    if (role == Qt::ToolTipRole && state->core.GetParam()->IsEnableToolTips()) {
        const CellLook look = cells.Look(row, col);
        return look.toolTip ? QVariant(ToQString(*look.toolTip)) : QVariant();
    }
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    GridViewState* state = m_state.get();
    if (!index.isValid() || !state)
        return Qt::NoItemFlags;
    // Every cell stays enabled for the view, so that tool tips and clicks reach it; the kit's
    // enabled switch is the core's to enforce when the current cell moves.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    const GridCellStore& cells = state->Cells();
    // Editability comes from the store; only editable cells let the view open an editor.
    if (cells.Contains(row, col) && cells.IsEditable(row, col))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Resets only when the store's row or column count changed, since a reset drops the view's current
// index and selection.
void GridModel::Publish()
{
    GridViewState* state = m_state.get();
    if (!state)
        return;
    const GridCellStore& cells = state->Cells();
    const int rows = static_cast<int>(cells.rows);
    const int cols = static_cast<int>(cells.cols);
    if (rows == m_rows && cols == m_cols)
        return;
    beginResetModel();
    m_rows = rows;
    m_cols = cols;
    endResetModel();
}

// ---------------------------------------------------------------------------------------------
// GridDelegate

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Paints from the cell's look, not the model's data: selection comes from the view's option
    // state, current-ness and frame from the grid core, and floated text from neighbours goes over
    // the result.
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    GridViewState* state = m_state.get();
    if (!state)
        return;
    const GridCellStore& cells = state->Cells();
    if (!cells.Contains(row, col))
        return;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    PaintCell(*painter, option.rect, cells.Look(row, col), selected, state->core.IsCurrentCell(row, col) != FALSE,
              state->core.OnGetCellFrame(row, col));
    PaintFloatedText(*painter, option.rect, cells, row, col);
}

namespace {

// Hands every character typed into a one-line editor to the grid's OnEditChar; the ones it refuses
// never reach the editor. Keys without text (moves, Backspace's erase) pass.
class EditCharFilter : public QObject {
public:
    // Holds its own link to the state rather than a reference, so it can tell when the grid is
    // gone.
    EditCharFilter(GridViewState& state, ROWCOL row, ROWCOL col, QObject* parent)
        : QObject(parent), m_state(state), m_row(row), m_col(col)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only key presses are filtered.
        if (event->type() != QEvent::KeyPress)
            return false;
        GridViewState* state = m_state.get();
        // An editor left open when the grid went takes no more characters.
        if (!state)
            return true;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A key whose text starts with a non-printing character, such as a control code, passes
        // unchecked.
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        // Each character goes to OnEditChar in turn; the first one refused swallows the whole key
        // event.
        for (const QChar c : text) {
            if (!state->core.OnEditChar(m_row, m_col, c.unicode()))
                return true;
        }
        return false;
    }

private:
    GridStateLink m_state;
    ROWCOL m_row;
    ROWCOL m_col;
};

} // namespace

// Opens an editor only for a cell whose look opens one, that is editable and whose OnStartEditing
// agrees; otherwise the view gets none. The kind goes by precedence: drop-down list, spin edit,
// multi-line plain text for cells that allow Enter or wrap, and a one-line edit for the rest, only
// that last one filtering typed characters. The editor and its cell are recorded in the state for
// EndEdit and the refused-edit path.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    GridViewState* state = m_state.get();
    if (!state)
        return nullptr;
    GridCellStore& cells = state->Cells();
    if (!cells.Contains(row, col))
        return nullptr;
    const CellLook look = cells.Look(row, col);
    if (!look.OpensEditor() || !look.IsEditable() || !state->core.OnStartEditing(row, col))
        return nullptr;
    QWidget* editor = nullptr;
    const Qt::Alignment alignment = ToQtAlignment(look.hAlign, DT_VCENTER);
    if (look.IsDropDown()) {
        auto* combo = new QComboBox(parent);
        for (const CString& choice : SplitChoices(*look.choices))
            combo->addItem(ToQString(choice));
        // Choosing an entry ends the edit, as the kit's list does.
        auto* self = const_cast<GridDelegate*>(this);
        QObject::connect(combo, &QComboBox::activated, self, [self, combo] {
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        });
        editor = combo;
    } else if (look.control == GX_IDS_CTRL_SPINEDIT) {
        auto* spin = new QSpinBox(parent);
        // The spin box sets no range of its own beyond int's.
        spin->setRange(INT_MIN, INT_MAX);
        spin->setAlignment(alignment);
        editor = spin;
    } else if (look.allowEnter || look.wrap) {
        auto* text = new QPlainTextEdit(parent);
        // Wrapping cells wrap at the editor's width, cells that only allow Enter keep lines
        // unwrapped; Tab moves focus out instead of typing a tab.
        text->setLineWrapMode(look.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        text->setFrameShape(QFrame::NoFrame);
        text->setTabChangesFocus(true);
        editor = text;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        line->setAlignment(alignment);
        // The filter is a child of the editor, so it is deleted with it, and it sees the editor's
        // key presses before the editor does.
        line->installEventFilter(new EditCharFilter(*state, row, col, line));
        editor = line;
    }
    // The editor takes the cell's font, so its text matches the painted cell.
    editor->setFont(ToQFont(look.font));
    state->editor = editor;
    state->editRow = row;
    state->editCol = col;
    return editor;
}

// Puts a stored text back into an editor: a combo box takes it as an index, a spin box as a
// number, text editors as text. A text that is not a number gives index or value 0.
void SetEditorText(QWidget* editor, const CString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(static_cast<int>(std::atol(text.GetString())));
    else if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(static_cast<int>(std::atol(text.GetString())));
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor))
        plain->setPlainText(ToQString(text));
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(ToQString(text));
}

// A list storing an index selects that index, an empty value meaning none; other lists select the
// entry whose text matches exactly, case included. An index at or past the list's count selects
// nothing.
void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    GridViewState* state = m_state.get();
    if (!state)
        return;
    const GridCellStore& cells = state->Cells();
    if (!cells.Contains(row, col))
        return;
    const CellLook look = cells.Look(row, col);
    const CString& value = *look.value;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const int current = look.control == GX_IDS_CTRL_ZEROBASED_EX
                              ? (value.IsEmpty() ? -1 : static_cast<int>(std::atol(value.GetString())))
                              : combo->findText(ToQString(value), Qt::MatchExactly | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(current < combo->count() ? current : -1);
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        spin->setValue(static_cast<int>(std::atol(value.GetString())));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(editor)) {
        text->setPlainText(ToQString(value));
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(ToQString(value));
    }
}

// Reads the editor back into text for StoreEdit. A list with no entry chosen stores nothing; a
// zero-based list stores the chosen index, "2" for the third entry, and other lists the entry's
// text.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    // An edit still open when the grid went is the owner's to have stored or dropped: nothing is left
    // to store it into.
    GridViewState* state = m_state.get();
    if (!state)
        return;
    CString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const bool zeroBased = state->Cells().Contains(row, col)
                            && state->Cells().ControlOf(row, col) == GX_IDS_CTRL_ZEROBASED_EX;
        if (combo->currentIndex() < 0)
            return;
        text = zeroBased ? CString(std::to_string(combo->currentIndex())) : FromQString(combo->currentText());
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        text = CString(std::to_string(spin->value()));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(editor)) {
        text = FromQString(plain->toPlainText());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        text = FromQString(line->text());
    }
    state->StoreEdit(row, col, text);
}

// Editors cover the whole cell, except in a hotspot cell, whose editor stops one pixel before the
// button strip: for a cell from x 0 to 99 the editor ends at 83.
void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QRect rect = option.rect;
    GridViewState* state = m_state.get();
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    // The button of an edit with a button stays clickable beside its editor.
    if (state && state->Cells().Contains(row, col) && state->Cells().ControlOf(row, col) == GX_IDS_CTRL_HOTSPOT)
        rect.setRight(ButtonRect(rect).left() - 1);
    editor->setGeometry(rect);
}

// Forgets the editor in the state only if it is the recorded one, so destroying an older editor
// leaves a newer one known.
void GridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (GridViewState* state = m_state.get(); state && state->editor == editor)
        state->editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// ---------------------------------------------------------------------------------------------
// GridHeader

GridHeader::GridHeader(GridViewState& state, Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent), m_state(state)
{
    // Sections may shrink to 0, so small set sizes are not raised to a minimum of the header's
    // own.
    setMinimumSectionSize(0);
    // A click on a title selects its whole row or column, as the kit does.
    setSectionsClickable(true);
    // Titles are not highlighted for the current cell's row or column.
    setHighlightSections(false);
}

namespace {

// The title cell of column `col`, then the frozen rows' cells of that column below it.
void PaintColumnTitles(QPainter& painter, const QRect& rect, GridViewState& state, ROWCOL col)
{
    // Stacks title row 0 and then each frozen row downward in one column-header section. Heights
    // come from shownHeights, or from the set row height when shownHeights does not yet reach that
    // row. Zero-height rows are skipped; frozen rows also get floated text and a mid-grey cell
    // outline.
    const GridCellStore& cells = state.Cells();
    const auto shown = [&](ROWCOL row) {
        return row < state.shownHeights.size() ? state.shownHeights[row] : cells.RowHeight(row);
    };
    QRect part(rect.left(), rect.top(), rect.width(), shown(0));
    if (part.height() > 0)
        PaintCell(painter, part, cells.Look(0, col), false, false, state.core.OnGetCellFrame(0, col));
    const QPen line(QApplication::palette().color(QPalette::Mid));
    for (ROWCOL r = 1; r <= std::min(cells.frozenRows, cells.rows); ++r) {
        part = QRect(rect.left(), part.top() + part.height(), rect.width(), shown(r));
        if (part.height() == 0)
            continue;
        PaintCell(painter, part, cells.Look(r, col), false, false, state.core.OnGetCellFrame(r, col));
        PaintFloatedText(painter, part, cells, r, col);
        painter.save();
        painter.setPen(line);
        painter.drawRect(part.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

// The table's corner, where the row titles meet the column titles, is a button that shows no text:
// a grid whose corner cell (0, 0) holds a text draws its title column there instead.
class GridCorner final : public QObject {
public:
    // Parented to the corner button and filtering its events, so it lives as long as the button.
    GridCorner(GridViewState& state, QWidget* corner) : QObject(corner), m_state(state)
    {
        corner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        GridViewState* state = m_state.get();
        if (event->type() != QEvent::Paint || !state)
            return false;
        // Heights are settled first so the band paints at the heights the headers were given.
        state->SettleRowHeights();
        const GridCellStore& cells = state->Cells();
        // An empty corner cell leaves the button to paint itself as usual.
        if (!cells.Contains(0, 0) || cells.Look(0, 0).DisplayText().IsEmpty())
            return false;
        auto* corner = static_cast<QWidget*>(watched);
        QPainter painter(corner);
        PaintColumnTitles(painter, corner->rect(), *state, 0);
        return true;
    }

private:
    GridStateLink m_state;
};

} // namespace

// Any header event may lay out or paint sections, so marked row heights are settled first; the
// viewport's events below do the same.
bool GridHeader::event(QEvent* event)
{
    if (GridViewState* state = m_state.get())
        state->SettleRowHeights();
    return QHeaderView::event(event);
}

bool GridHeader::viewportEvent(QEvent* event)
{
    if (GridViewState* state = m_state.get())
        state->SettleRowHeights();
    return QHeaderView::viewportEvent(event);
}

// Row titles paint as single cells; a column title's section also holds the frozen rows below it,
// so it paints through PaintColumnTitles.
void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const ROWCOL row = orientation() == Qt::Horizontal ? 0 : static_cast<ROWCOL>(logicalIndex + 1);
    const ROWCOL col = orientation() == Qt::Horizontal ? static_cast<ROWCOL>(logicalIndex + 1) : 0;
    GridViewState* state = m_state.get();
    if (!state)
        return;
    const GridCellStore& cells = state->Cells();
    if (!cells.Contains(row, col))
        return;
    if (orientation() == Qt::Vertical) {
        PaintCell(*painter, rect, cells.Look(row, col), false, false, state->core.OnGetCellFrame(row, col));
        return;
    }
    PaintColumnTitles(*painter, rect, *state, col);
}

// ---------------------------------------------------------------------------------------------
// GridTableView

GridTableView::GridTableView(GridViewState& state, QWidget* parent)
    : QTableView(parent), m_state(state)
{
}

void GridTableView::SettleRowHeights() const
{
    if (GridViewState* state = m_state.get())
        state->SettleRowHeights();
}

// With save, the editor's data goes through setModelData and StoreEdit before closing; without it
// the edit is dropped.
void GridTableView::CommitAndClose(QWidget* editor, bool save)
{
    if (save)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// While a warning box is up the editor stays as it is. After a refused store it is not closed: the
// refused text goes back in, the warning is shown and focus returns, so the entry can be
// corrected. refused is cleared first, so the next close goes through.
void GridTableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    GridViewState* state = m_state.get();
    if (state && state->warningShown > 0)
        return;
    if (!state || !state->refused) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    state->refused = false;
    SetEditorText(editor, state->refusedText);
    state->ShowWarning();
    if (editor)
        editor->setFocus();
}

// Input that reaches the table after its grid went (the window's widgets wait for the handler that
// ended it) is nobody's: it is dropped.
void GridTableView::mousePressEvent(QMouseEvent* event)
{
    // Presses go through the router, with DefaultPress as the table's default handling.
    if (GridViewState* state = m_state.get())
        state->router.Route(event, viewport(), [this, event] { DefaultPress(event); });
}

void GridTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (GridViewState* state = m_state.get()) {
        // pressActed is cleared only after the default release handling, so the SelectedClicked
        // edit a release may start is refused when the press already toggled a box or clicked a
        // button.
        state->router.Route(event, viewport(), [this, event, state] {
            QTableView::mouseReleaseEvent(event);
            state->pressActed = false;
        });
    }
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (GridViewState* state = m_state.get())
        state->router.Route(event, viewport(), [this, event] { QTableView::mouseDoubleClickEvent(event); });
}

void GridTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (GridViewState* state = m_state.get())
        state->router.Route(event, viewport(), [this, event] { QTableView::mouseMoveEvent(event); });
}

void GridTableView::keyPressEvent(QKeyEvent* event)
{
    GridViewState* state = m_state.get();
    if (!state)
        return;
    // Any wait left by a click on the current cell ends first, so this key can start its own edit.
    SupersedeClickEdit();
    state->router.Route(event, this, [this, event] { QTableView::keyPressEvent(event); });
}

// The keys the grid's own key handling (CGXGridCore::ProcessKeys) acts on are the grid's: a frame's
// key table asks, as Qt asks before a shortcut, and leaves them to the grid, so that Delete or Ctrl+V
// in a grid never reach the layout behind it.
bool GridTableView::event(QEvent* event)
{
    // Heights are settled before any event, so layout and painting see them.
    SettleRowHeights();
    // Accepting a ShortcutOverride makes Qt deliver the key to the table as a key press instead of
    // a shortcut: Ctrl with C, V, X, Z or Y, and Delete with any modifiers. Other keys, and those
    // letters without Ctrl, may still act as shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = (key->modifiers() & Qt::ControlModifier) != 0;
        switch (key->key()) {
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Z:
        case Qt::Key_Y:
            if (control) {
                event->accept();
                return true;
            }
            break;
        case Qt::Key_Delete:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QTableView::event(event);
}

bool GridTableView::viewportEvent(QEvent* event)
{
    // The viewport's paint and mouse events read row positions, so pending heights are settled
    // first; the overrides below do the same, as each reads row geometry.
    SettleRowHeights();
    return QTableView::viewportEvent(event);
}

void GridTableView::updateGeometries()
{
    SettleRowHeights();
    QTableView::updateGeometries();
}

QModelIndex GridTableView::indexAt(const QPoint& point) const
{
    SettleRowHeights();
    return QTableView::indexAt(point);
}

QRect GridTableView::visualRect(const QModelIndex& index) const
{
    SettleRowHeights();
    return QTableView::visualRect(index);
}

void GridTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    SettleRowHeights();
    QTableView::scrollTo(index, hint);
}

void GridTableView::SupersedeClickEdit()
{
    // A click on the current cell opens its editor only once the double-click time has passed, and
    // until then the table turns every other edit away: a typed character was lost, a press on the
    // cell's button dropped no list. A later key or press supersedes that click. The edit for a
    // trigger the table does not take ends the wait and opens nothing.
    if (state() != EditingState)
        QTableView::edit(currentIndex(), CurrentChanged, nullptr);
}

void GridTableView::DefaultPress(QMouseEvent* event)
{
    SupersedeClickEdit();
    // The pressed cell is read before the default press moves the current cell, so wasCurrent
    // tells whether it was current before this press.
    const QModelIndex pressed = indexAt(event->position().toPoint());
    // Only the table's press handler calls this, and only while the state lives.
    GridViewState* state = m_state.get();
    // A cell's button shows only once the cell is current: the press that makes it current is no
    // press of the button.
    const bool wasCurrent = pressed.isValid()
                         && state->core.IsCurrentCell(GridViewState::RowOf(pressed), GridViewState::ColOf(pressed));
    QTableView::mousePressEvent(event);
    // Only a left press on a cell that is current after the default handling goes further.
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    GridCellStore& cells = state->Cells();
    if (!state->core.IsCurrentCell(row, col))
        return;
    const CellLook look = cells.Look(row, col);
    const QRect rect = visualRect(index);
    const QPoint point = event->position().toPoint();
    // Precedence: an editable check box toggles, an enabled push button clicks, a cell with a
    // button clicks it when the press is on its strip and the cell was already current (committing
    // an open edit first), and a drop-down drops its list. pressActed tells edit and the release
    // that this press has done its work.
    if (look.IsCheckBox() && look.IsEditable()) {
        state->pressActed = true;
        state->ToggleCheck(row, col);
    } else if (look.control == GX_IDS_CTRL_PUSHBTN && look.enabled) {
        state->pressActed = true;
        state->core.OnClickedButtonRowCol(row, col);
    } else if (look.HasButton() && look.enabled && wasCurrent && ButtonRect(rect).contains(point)) {
        state->pressActed = true;
        state->EndEdit(true);
        state->core.OnClickedButtonRowCol(row, col);
    } else if (look.IsDropDown() && wasCurrent && ButtonRect(rect).contains(point)
               && QAbstractItemView::state() != EditingState) {
        // A press on a current drop-down cell's button drops its list at once, as the kit's does,
        // instead of only opening the editor that a further press would drop.
        state->pressActed = true;
        // AllEditTriggers passes edit's OpensEditor check; the new combo box is then found among
        // the viewport's children and dropped at once.
        if (edit(index, AllEditTriggers, event)) {
            if (auto* combo = viewport()->findChild<QComboBox*>())
                combo->showPopup();
        }
    }
}

// Lets the table compute the target and only steps further when an arrow lands on a hidden or
// disabled cell: it walks on in the arrow's direction to the first usable cell, or stays put at
// the edge. With column 3 disabled, Right from column 2 lands on 4; with columns 3 to 5 disabled
// and 5 the last, it stays on 2. Any other move onto an unusable cell stays where it is.
QModelIndex GridTableView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex target = QTableView::moveCursor(action, modifiers);
    const QModelIndex from = currentIndex();
    GridViewState* state = m_state.get();
    if (!state)
        return from;
    const GridCellStore& cells = state->Cells();
    const auto usable = [&](int row, int col) {
        const auto r = static_cast<ROWCOL>(row + 1);
        const auto c = static_cast<ROWCOL>(col + 1);
        return !isRowHidden(row) && !isColumnHidden(col) && cells.IsEnabled(r, c);
    };
    if (!target.isValid() || !from.isValid() || usable(target.row(), target.column()))
        return target;
    // The arrows step over cells that cannot become current, as the kit does; other moves stay.
    int dRow = 0;
    int dCol = 0;
    switch (action) {
    case MoveLeft:
        dCol = -1;
        break;
    case MoveRight:
        dCol = 1;
        break;
    case MoveUp:
        dRow = -1;
        break;
    case MoveDown:
        dRow = 1;
        break;
    default:
        return from;
    }
    const int rows = model()->rowCount();
    const int cols = model()->columnCount();
    for (int row = target.row(), col = target.column(); row >= 0 && row < rows && col >= 0 && col < cols;
         row += dRow, col += dCol) {
        if (usable(row, col))
            return model()->index(row, col);
    }
    return from;
}

bool GridTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // An invalid index goes straight to the table.
    if (!index.isValid())
        return QTableView::edit(index, trigger, event);
    GridViewState* state = m_state.get();
    // A SelectedClicked edit is refused while the press that led to it has already acted.
    if (!state || (trigger == SelectedClicked && state->pressActed))
        return false;
    const ROWCOL row = GridViewState::RowOf(index);
    const ROWCOL col = GridViewState::ColOf(index);
    const GridCellStore& cells = state->Cells();
    if (!cells.Contains(row, col) || !cells.IsEditable(row, col))
        return false;
    // Only AllEditTriggers, used by the drop-down press, goes past a look that opens no editor.
    if (trigger != AllEditTriggers && !cells.Look(row, col).OpensEditor())
        return false;
    return QTableView::edit(index, trigger, event);
}

void GridTableView::focusInEvent(QFocusEvent* event)
{
    // The table would make its first cell current on the focus; the grid keeps no current cell
    // until the user or the program makes one.
    ++m_autoCurrent;
    QTableView::focusInEvent(event);
    --m_autoCurrent;
}

// Separates three kinds of change: the table's own pick of a cell on focus, undone by restoring
// the grid's current cell; a move the program made, passed on as it is; and a user's move, sent to
// SetCurrentCell. If the grid refused or redirected that move, the view's current index is set
// back to the grid's choice.
void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    GridViewState* state = m_state.get();
    if (!state) {
        QTableView::currentChanged(current, previous);
        return;
    }
    if (m_autoCurrent > 0 && state->programMove == 0) {
        state->ShowCurrent(false);
        QTableView::currentChanged(currentIndex(), previous);
        return;
    }
    // A cleared current index is passed through without asking the grid.
    if (state->programMove > 0 || !current.isValid()) {
        QTableView::currentChanged(current, previous);
        return;
    }
    // The user moved the cursor: the move goes through the grid, which may refuse it.
    state->core.SetCurrentCell(GridViewState::RowOf(current), GridViewState::ColOf(current), GX_UPDATENOW);
    const GridCellStore& cells = state->Cells();
    const QModelIndex kept = cells.hasCurrent ? state->IndexOf(cells.currentRow, cells.currentCol) : QModelIndex();
    if (kept != current) {
        ++state->programMove;
        selectionModel()->setCurrentIndex(kept, QItemSelectionModel::NoUpdate);
        --state->programMove;
    }
    QTableView::currentChanged(currentIndex(), previous);
}

namespace {

// A header's part of a hit test: nothing when the point misses the shown header; otherwise whether
// a section is there, with the cell it stands for (the line `section + 1` along the header, 0
// across it).
std::optional<bool> HitHeader(const GridHeader* header, const QWidget* view, QPoint inView, ROWCOL& along,
                              ROWCOL& across)
{
    // along receives the section's line plus 1 and across 0: for the column header these are nCol
    // and nRow, for the row header nRow and nCol. Returns nullopt when the point misses a shown
    // header and false when it is on the header past its sections; the outs are set only when a
    // section is hit.
    const QPoint inHeader = header->mapFrom(view, inView);
    if (!header->isVisible() || !header->rect().contains(inHeader))
        return std::nullopt;
    const int logical = header->logicalIndexAt(inHeader);
    if (logical < 0)
        return false;
    along = static_cast<ROWCOL>(logical + 1);
    across = 0;
    return true;
}

} // namespace

} // namespace vell

// ---------------------------------------------------------------------------------------------
// The core's operations that need the view

using vell::GridViewState;

// Builds the Qt side of a grid: state, table, model, headers, delegate and corner hook, all
// children of the table widget except the state, which the core owns. The first Publish, with
// every flag dirty, lays out the whole table; the table widget is returned.
QWidget* CGXGridCore::CreateGridWidget(QWidget* parent, CWnd& window)
{
    m_view = std::make_unique<GridViewState>(*this, window);
    GridViewState& state = *m_view;
    state.view = new vell::GridTableView(state, parent);
    state.model = new vell::GridModel(state);
    state.model->setParent(state.view);
    state.columnHeader = new vell::GridHeader(state, Qt::Horizontal, state.view);
    state.rowHeader = new vell::GridHeader(state, Qt::Vertical, state.view);
    state.view->setHorizontalHeader(state.columnHeader);
    state.view->setVerticalHeader(state.rowHeader);
    state.view->setModel(state.model);
    state.delegate = new vell::GridDelegate(state, state.view);
    state.view->setItemDelegate(state.delegate);
    state.view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    state.view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts by double click, the platform's edit key, any typed key or a click on a
    // selected cell, each going through edit's checks.
    state.view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    state.view->setContextMenuPolicy(Qt::PreventContextMenu);
    // Tab leaves the grid for the next control, as the arrows move the current cell.
    state.view->setTabKeyNavigation(false);
    state.view->setWordWrap(true);
    // The corner button selects nothing; when found, GridCorner paints cell (0, 0) on it.
    state.view->setCornerButtonEnabled(false);
    if (auto* corner = state.view->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        new vell::GridCorner(state, corner);
    // Columns scroll by pixel, rows by whole rows.
    state.view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    state.view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    state.view->setGridStyle(Qt::SolidLine);
    // The user's drags of a column border become the column's width.
    // Its context is the state's lifetime: the header may outlive this core until the handler that
    // ended the grid's window has returned.
    QObject::connect(state.columnHeader, &QHeaderView::sectionResized, &state.lifetime,
                     [this](int logical, int, int newSize) {
                         // Section resizes made while publishing are ignored; only the user's
                         // drags write a width back into the store.
                         if (!m_view || m_view->publishing)
                             return;
                         const auto col = static_cast<ROWCOL>(logical + 1);
                         if (col <= m_cells->cols)
                             m_cells->colWidths[col] = newSize;
                     });
    // A window destroyed before its object takes the table with it; the core keeps its cells.
    state.gone = QObject::connect(state.view, &QObject::destroyed, [this] { m_view.reset(); });
    // Everything starts dirty so the first Publish lays out the full table.
    state.structureDirty = state.sizesDirty = state.cellsDirty = true;
    state.Publish();
    return state.view;
}

// Sets each column to its widest shown text in the range's rows; row and column 0 may be part of
// the range, and hidden rows are skipped. Widths only grow unless bCanShrink is set, which can
// take an empty column down to 0. Each font is measured once.
BOOL CGXGridCore::ResizeColWidthsToFit(CGXRange range, BOOL bCanShrink, UINT flags)
{
    vell::GridCellStore& cells = *m_cells;
    range.ExpandRange(0, 0, cells.rows, cells.cols);
    if (!range.IsValid() || range.top > cells.rows || range.left > cells.cols)
        return FALSE;
    const ROWCOL bottom = std::min(range.bottom, cells.rows);
    const ROWCOL right = std::min(range.right, cells.cols);
    std::vector<std::pair<CGXFont, QFontMetrics>> fonts;
    const auto metricsOf = [&](const CGXFont& font) -> const QFontMetrics& {
        auto known = std::find_if(fonts.begin(), fonts.end(), [&](const auto& entry) { return entry.first == font; });
        if (known == fonts.end())
            known = fonts.insert(fonts.end(), {font, QFontMetrics(vell::ToQFont(font))});
        return known->second;
    };
    for (ROWCOL col = range.left; col <= right; ++col) {
        int width = 0;
        for (ROWCOL row = range.top; row <= bottom; ++row) {
            if (cells.RowHeight(row) == 0)
                continue;
            const vell::CellLook look = cells.Look(row, col);
            if (look.IsCheckBox()) {
                // A check box takes 13 + 4 = 17 pixels.
                width = std::max(width, vell::kCheckSize + 4);
                continue;
            }
            const CString shown = look.DisplayText();
            if (shown.IsEmpty())
                continue;
            // The text box's margins either side and the grid line at the cell's right.
            const QFontMetrics& metrics = metricsOf(look.font);
            int text = 0;
            for (const QString& line : vell::ToQString(shown).split(QLatin1Char('\n')))
                text = std::max(text, metrics.horizontalAdvance(line));
            // Multi-line text is as wide as its widest line: a longest line of 60 pixels makes the
            // column 65.
            width = std::max(width, text + 5);
        }
        if (bCanShrink || width > cells.ColWidth(col))
            cells.colWidths[col] = width;
    }
    if (m_view)
        m_view->SizesChanged(flags);
    return TRUE;
}

// Publishes first so the model's indexes match the store; a title row or column is scrolled to as
// row or column 1, titles having no index.
BOOL CGXGridCore::ScrollCellInView(ROWCOL nRow, ROWCOL nCol, UINT)
{
    if (!m_view || !m_cells->Contains(nRow, nCol))
        return FALSE;
    m_view->Publish();
    const QModelIndex index = m_view->IndexOf(std::max<ROWCOL>(nRow, 1), std::max<ROWCOL>(nCol, 1));
    if (index.isValid())
        m_view->view->scrollTo(index);
    return TRUE;
}

// Publishes first so the current cell has its index, then asks the table to edit it; TRUE only
// when an editor opened, which createEditor records in the state.
BOOL CGXGridCore::StartEditing()
{
    if (!m_view || !m_cells->hasCurrent)
        return FALSE;
    const QModelIndex index = m_view->IndexOf(m_cells->currentRow, m_cells->currentCol);
    if (!index.isValid())
        return FALSE;
    m_view->Publish();
    m_view->view->StartEdit(index);
    return m_view->editor ? TRUE : FALSE;
}

// The range is expanded into cell coordinates so whole rows and columns select their cells, then
// selected or deselected as one rectangle.
BOOL CGXGridCore::SelectRange(const CGXRange& range, BOOL bSelect, BOOL)
{
    if (!m_view)
        return FALSE;
    m_view->Publish();
    CGXRange cells = range;
    cells.ExpandRange(1, 1, m_cells->rows, m_cells->cols);
    if (!cells.IsValid())
        return FALSE;
    const QItemSelection selection(m_view->IndexOf(cells.top, cells.left), m_view->IndexOf(cells.bottom, cells.right));
    m_view->view->selectionModel()->select(selection,
                                           bSelect ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    return TRUE;
}

void CGXGridCore::ClearSelection()
{
    if (m_view && m_view->view->selectionModel())
        m_view->view->selectionModel()->clearSelection();
}

// The point is in the table's parent's coordinates, or the table's own when it has no parent.
// Cells are tried first; a point on a header gives a title, the column header as row 0 and the row
// header as column 0. The corner or any other point gives FALSE.
BOOL CGXGridCore::HitTestRowCol(CPoint pt, ROWCOL& nRow, ROWCOL& nCol) const
{
    if (!m_view)
        return FALSE;
    // The headers' sections too come from the rows' settled heights.
    m_view->SettleRowHeights();
    vell::GridTableView* view = m_view->view;
    const QPoint host(pt.x, pt.y);
    const QWidget* client = view->parentWidget() ? view->parentWidget() : view;
    const QPoint inView = view->mapFrom(client, host);
    const QPoint inViewport = view->viewport()->mapFrom(view, inView);
    const QModelIndex index = view->indexAt(inViewport);
    if (view->viewport()->rect().contains(inViewport) && index.isValid()) {
        nRow = GridViewState::RowOf(index);
        nCol = GridViewState::ColOf(index);
        return TRUE;
    }
    if (const std::optional<bool> hit = vell::HitHeader(m_view->columnHeader, view, inView, nCol, nRow))
        return *hit ? TRUE : FALSE;
    if (const std::optional<bool> hit = vell::HitHeader(m_view->rowHeader, view, inView, nRow, nCol))
        return *hit ? TRUE : FALSE;
    return FALSE;
}

// Titles, and cells whose visual rectangle is empty, give an empty rectangle; others come back in
// the coordinates HitTestRowCol takes.
CRect CGXGridCore::CalcRectFromRowCol(ROWCOL nRow, ROWCOL nCol) const
{
    if (!m_view || nRow == 0 || nCol == 0)
        return CRect();
    const QModelIndex index = m_view->IndexOf(nRow, nCol);
    vell::GridTableView* view = m_view->view;
    const QRect inViewport = view->visualRect(index);
    if (inViewport.isEmpty())
        return CRect();
    const QWidget* client = view->parentWidget() ? view->parentWidget() : view;
    const QPoint topLeft = view->viewport()->mapTo(client, inViewport.topLeft());
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + inViewport.width(), topLeft.y() + inViewport.height());
}

// Commits the current cell, then prints pages of rows. Heights are measured once; page breaks are
// computed on the first prepare call, from the drawing height converted back to layout pixels. A
// page number past the last start stops printing: with starts 1 and 31, page 3 ends the job. Each
// page runs to the row before the next page's start, the last page to the grid's end.
BOOL CGXGridCore::PrintTo(const vell::PrintDestination& destination, CString* why)
{
    TransferCurrentCell();
    const vell::GridCellStore& cells = *m_cells;
    // The table is laid out in screen pixels, scaled to the printer's resolution.
    constexpr double kScale = 300.0 / 96.0;
    // Measured once for every page.
    const std::vector<int> heights = vell::ShownRowHeights(cells);
    std::vector<ROWCOL> pageStarts;
    CPrintInfo info;
    const auto prepare = [&](CPrintInfo& page) {
        if (pageStarts.empty())
            pageStarts = vell::PageStarts(heights, cells.rows, static_cast<int>(page.m_rectDraw.Height() / kScale));
        if (page.m_nCurPage > pageStarts.size())
            page.m_bContinuePrinting = FALSE;
    };
    const auto print = [&](QPainter& painter, CPrintInfo& page) {
        painter.save();
        painter.translate(page.m_rectDraw.left, page.m_rectDraw.top);
        painter.scale(kScale, kScale);
        const size_t index = page.m_nCurPage - 1;
        const ROWCOL last = index + 1 < pageStarts.size() ? pageStarts[index + 1] - 1 : cells.rows;
        vell::PaintPage(painter, cells, heights, pageStarts[index], last);
        painter.restore();
    };
    return vell::PrintPages(destination, info, prepare, print, {}, why);
}

// The same pages for a preview: the device's vertical resolution sets the scale, page breaks come
// from its paint rectangle, and every page after the first starts a new device page. The preview's
// parent is the grid's window when there is one.
void CGXGridCore::PrintPreview(const CString& title)
{
    TransferCurrentCell();
    QWidget* parent = m_view && m_view->Widget() ? m_view->Widget()->window() : nullptr;
    vell::RunPrintPreview(parent, title, [this](QPagedPaintDevice& device) {
        const vell::GridCellStore& cells = *m_cells;
        const double scale = device.logicalDpiY() / 96.0;
        const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiY());
        const std::vector<int> heights = vell::ShownRowHeights(cells);
        const std::vector<ROWCOL> starts = vell::PageStarts(heights, cells.rows, static_cast<int>(page.height() / scale));
        QPainter painter(&device);
        for (size_t index = 0; index < starts.size(); ++index) {
            if (index > 0)
                device.newPage();
            const ROWCOL last = index + 1 < starts.size() ? starts[index + 1] - 1 : cells.rows;
            painter.save();
            painter.scale(scale, scale);
            vell::PaintPage(painter, cells, heights, starts[index], last);
            painter.restore();
        }
    });
}
