/*
 * Checks how desktop-style cursor handles become toolkit cursors. Standard cursors load by name or
 * by number to one fixed handle, which converts to a built-in shape and which DestroyCursor leaves
 * usable. Drawn cursors come from 32×32 images with a hot spot, are loaded once per kind and
 * convert to bitmap cursors. The later tests cover cursors registered per module, the current
 * cursor set by SetCursor and the show counter. The current cursor and the counter are held for
 * the whole process, so each test either starts from a value it sets itself or returns the value
 * to where it began.
 */
#include "platform/qt/Cursors.h"

#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

TEST(CursorsTest, StandardCursorsMapToTheDesktopShapes)
{
    // Each row pairs a standard cursor name with the built-in shape that ToQCursor must give for
    // it.
    struct Row {
        LPCSTR name;
        Qt::CursorShape shape;
    };
    const Row rows[] = {
        {IDC_ARROW, Qt::ArrowCursor},       {IDC_IBEAM, Qt::IBeamCursor},       {IDC_WAIT, Qt::WaitCursor},
        {IDC_CROSS, Qt::CrossCursor},       {IDC_UPARROW, Qt::UpArrowCursor},   {IDC_SIZENWSE, Qt::SizeFDiagCursor},
        {IDC_SIZENESW, Qt::SizeBDiagCursor}, {IDC_SIZEWE, Qt::SizeHorCursor},   {IDC_SIZENS, Qt::SizeVerCursor},
        {IDC_SIZEALL, Qt::SizeAllCursor},   {IDC_NO, Qt::ForbiddenCursor},      {IDC_HAND, Qt::PointingHandCursor},
    };
    for (const Row& row : rows) {
        const HCURSOR cursor = LoadStandardCursor(row.name);
        // The name is a small number cast to a pointer, so the failure message prints it as that
        // number.
        ASSERT_NE(cursor, nullptr) << reinterpret_cast<std::uintptr_t>(row.name);
        EXPECT_EQ(vell::ToQCursor(cursor).shape(), row.shape) << reinterpret_cast<std::uintptr_t>(row.name);
        // The same handle however it is asked for, and destroying it changes nothing.
        EXPECT_EQ(LoadCursor(nullptr, row.name), cursor);
        // The same id given as a UINT must reach the handle that the pointer form gives.
        EXPECT_EQ(LoadStandardCursor(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(row.name))), cursor);
        // DestroyCursor answers TRUE for a standard cursor, and the next line shows that the
        // handle still loads unchanged afterwards.
        EXPECT_TRUE(DestroyCursor(cursor));
        EXPECT_EQ(LoadStandardCursor(row.name), cursor);
    }
    // An id with no standard cursor loads nothing; it is not replaced by the arrow.
    EXPECT_EQ(LoadStandardCursor(32999u), nullptr);
}

TEST(CursorsTest, DrawnCursorsCarryTheirPictureAndHotSpot)
{
    // These are the kinds under check; the sheet gets one 40-pixel column for each.
    const vell::DrawnCursor kinds[] = {
        vell::DrawnCursor::Zoom,      vell::DrawnCursor::Pan,         vell::DrawnCursor::PanGrab,
        vell::DrawnCursor::Tracer,    vell::DrawnCursor::DiffTracer,  vell::DrawnCursor::Pencil,
        vell::DrawnCursor::Link,      vell::DrawnCursor::LinkStart,   vell::DrawnCursor::Monitor,
        vell::DrawnCursor::MonitorRemove, vell::DrawnCursor::Forbidden, vell::DrawnCursor::PortLeft,
        vell::DrawnCursor::PortRight, vell::DrawnCursor::PortTop,     vell::DrawnCursor::PortBottom,
        vell::DrawnCursor::PortNone,
    };
    // A sheet of every cursor on grey, for a person to look at.
    QImage sheet(40 * static_cast<int>(std::size(kinds)), 40, QImage::Format_ARGB32);
    // The cells are filled grey so that both light and dark cursor pixels stand out on the sheet.
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int column = 0;
    for (const vell::DrawnCursor kind : kinds) {
        // The hot spot starts outside 0..31, so a DrawCursorImage that never writes it fails the
        // range check below.
        int hotX = -1;
        int hotY = -1;
        const QImage image = vell::DrawCursorImage(kind, &hotX, &hotY);
        ASSERT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(hotX >= 0 && hotX < 32 && hotY >= 0 && hotY < 32);
        // This counts every pixel with any alpha. The picture must cover more than 20 pixels and
        // fewer than half of the 1024, so at most 511: neither empty nor a filled square.
        int opaque = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(opaque, 20) << static_cast<int>(kind);
        EXPECT_LT(opaque, 32 * 32 / 2) << static_cast<int>(kind);

        const HCURSOR cursor = vell::LoadDrawnCursor(kind);
        // A second load of the same kind answers the same handle.
        EXPECT_EQ(vell::LoadDrawnCursor(kind), cursor);
        const QCursor shown = vell::ToQCursor(cursor);
        EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
        EXPECT_EQ(shown.hotSpot(), QPoint(hotX, hotY));
        // The pixmap is converted to ARGB32 because its own format may differ. Matching the drawn
        // image at the hot spot ties the pixmap to the picture without comparing every pixel.
        EXPECT_EQ(shown.pixmap().toImage().convertToFormat(QImage::Format_ARGB32).pixel(hotX, hotY),
                  image.pixel(hotX, hotY));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        // fIcon is FALSE for a cursor and TRUE for an icon.
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, static_cast<DWORD>(hotX));
        // Both bitmaps that GetIconInfo filled in are deleted here, because the test takes them as
        // its own.
        DeleteObject(info.hbmMask);
        DeleteObject(info.hbmColor);
        // Each picture is drawn 4 pixels into its 40-pixel cell, and the column moves on after the
        // draw.
        painter.drawImage(40 * column++ + 4, 4, image);
    }
    painter.end();
    // The sheet is saved in the working directory and is not compared with anything.
    sheet.save("drawn-cursors.png");
}

TEST(CursorsTest, ModulesFindTheirOwnCursorResources)
{
    // The two statics have distinct addresses, which serve as two module handles. Their values
    // play no part.
    static const int appModule = 0;
    static const int controlModule = 0;
    const HCURSOR zoom = vell::LoadDrawnCursor(vell::DrawnCursor::Zoom);
    const HCURSOR pan = vell::LoadDrawnCursor(vell::DrawnCursor::Pan);
    // The same id, 160, is registered in both modules with different cursors, so a lookup must use
    // the module as well as the id.
    vell::RegisterCursorResource(&appModule, 160, zoom);
    vell::RegisterCursorResource(&controlModule, 160, pan);
    EXPECT_EQ(LoadCursor(&appModule, 160u), zoom);
    // Here the id is given in its pointer form.
    EXPECT_EQ(LoadCursor(&controlModule, reinterpret_cast<LPCSTR>(std::uintptr_t{160})), pan);
    // An id that is not registered in a registered module answers null.
    EXPECT_EQ(LoadCursor(&appModule, 161u), nullptr);
}

TEST(CursorsTest, SetCursorAnswersThePreviousOne)
{
    const HCURSOR cross = LoadStandardCursor(IDC_CROSS);
    const HCURSOR arrow = LoadStandardCursor(IDC_ARROW);
    // The current cursor is shared by the whole process, so the test sets a known one first; the
    // next SetCursor then answers it.
    SetCursor(arrow);
    EXPECT_EQ(SetCursor(cross), arrow);
    EXPECT_EQ(GetCursor(), cross);
    EXPECT_EQ(SetCursor(arrow), cross);

    // A cursor made from a picture is destroyed by its maker.
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::black);
    // The hot spot (3, 4) lies inside the 8×8 image.
    const HCURSOR made = vell::CreateCursorFromImage(image, 3, 4);
    EXPECT_EQ(vell::ToQCursor(made).hotSpot(), QPoint(3, 4));
    EXPECT_TRUE(DestroyCursor(made));
    // A destroyed cursor made from a picture no longer converts to its bitmap: ToQCursor gives the
    // arrow instead.
    EXPECT_EQ(vell::ToQCursor(made).shape(), Qt::ArrowCursor);
}

TEST(CursorsTest, ShowCursorMovesOneProcessWideCounter)
{
    // The counter is shared by the process, so every expectation is relative to its value at the
    // start. FALSE lowers it by one and TRUE raises it by one, and each call answers the new
    // value. The test ends back at start so that later tests find it unchanged.
    const int start = vell::CursorDisplayCount();
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(FALSE), start - 2);
    EXPECT_EQ(vell::CursorDisplayCount(), start - 2);
    EXPECT_EQ(ShowCursor(TRUE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    EXPECT_EQ(vell::CursorDisplayCount(), start);
}

TEST(CursorsTest, TheCursorHidesBelowZeroAndComesBackAsItWas)
{
    QWidget widget;
    // The widget is 100×100, and the pointer goes to its centre.
    widget.setGeometry(0, 0, 100, 100);
    widget.show();
    QCursor::setPos(widget.mapToGlobal(QPoint(50, 50)));
    // Offscreen there may be no widget under the pointer, and then nothing can show the cursor
    // hiding.
    if (QApplication::widgetAt(QCursor::pos()) != &widget)
        GTEST_SKIP() << "the platform places no widget under the mouse";
    // With no cursor chosen, showing the cursor again must bring back the widget's own shape.
    SetCursor(nullptr);
    widget.setCursor(Qt::IBeamCursor);
    // From the counter's resting value, one FALSE takes it below zero, and the widget's cursor
    // becomes blank.
    ShowCursor(FALSE);
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
    ShowCursor(TRUE);
    // No cursor chosen: the widget shows its own again.
    EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor);
    // With a chosen cursor, showing again brings back that cursor, not the widget's I-beam.
    SetCursor(LoadStandardCursor(IDC_CROSS));
    ShowCursor(FALSE);
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
    ShowCursor(TRUE);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
}

} // namespace
