// The pictures on the main frame's tool-bar buttons as the user sees them: each command a drawn
// picture of its own (never the letter tile the bars fall back on) at the bars' 16 pixels and at
// 24, and the desktop theme's icons for the standard commands where the theme has them.
#include "app/tests/MainFrameFixture.h"
#include "platform/qt/CommandActions.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using vell::test::mainframe::MainFrameTest;

// kBarEdge is the picture edge the bars use; kLargeEdge is the larger size each picture must also
// draw at.
constexpr int kBarEdge = 16;
constexpr int kLargeEdge = 24;

// The icon theme the process looks up while it lives: the themes under `searchPath` (a folder
// without themes means none), restored afterwards.
class ScopedIconTheme {
public:
    // The search paths, theme name and fallback name in force are saved before they are replaced,
    // so the destructor can put all three back.
    ScopedIconTheme(const QString& searchPath, const QString& name)
        : m_searchPaths(QIcon::themeSearchPaths()), m_name(QIcon::themeName()),
          m_fallbackName(QIcon::fallbackThemeName())
    {
        QIcon::setThemeSearchPaths({searchPath});
        // The fallback gets the same name, so lookups that miss in the test theme name no other
        // installed theme.
        QIcon::setFallbackThemeName(name);
        QIcon::setThemeName(name);
    }
    // The three settings are restored in the reverse order of the constructor. Both fixtures reset
    // this object only after the frame has been torn down.
    ~ScopedIconTheme()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setFallbackThemeName(m_fallbackName);
        QIcon::setThemeName(m_name);
    }
    ScopedIconTheme(const ScopedIconTheme&) = delete;
    ScopedIconTheme& operator=(const ScopedIconTheme&) = delete;

private:
    QStringList m_searchPaths;
    QString m_name;
    QString m_fallbackName;
};

QImage Picture(const QIcon& icon, int edge)
{
    // The image is converted to ARGB32, so pictures compare pixel for pixel whatever format the
    // pixmap had, and PaintedPixels can read the alpha.
    return icon.pixmap(QSize(edge, edge)).toImage().convertToFormat(QImage::Format_ARGB32);
}

int PaintedPixels(const QImage& image)
{
    // A pixel counts as painted when its alpha is above zero, however faint.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

// Pictures side by side (tall ones) or one under the other (wide ones), on the bars' grey.
QImage Compose(const std::vector<QImage>& pictures)
{
    // Wide pictures (square ones count as wide) stack in a left column as wide as the widest of
    // them. Tall pictures line up in a row to its right. For example, wide 200x24 and 150x24 plus
    // one tall 24x300 give wideWidth 200, wideHeight 60, tallWidth 30 and tallHeight 300, so the
    // sheet is 6+200+6+30 = 242 wide and 6+300 = 306 high.
    constexpr int gap = 6;
    int wideWidth = 0;
    int wideHeight = 0;
    int tallWidth = 0;
    int tallHeight = 0;
    for (const QImage& picture : pictures) {
        if (picture.height() > picture.width()) {
            tallWidth += picture.width() + gap;
            tallHeight = std::max(tallHeight, picture.height());
        } else {
            wideWidth = std::max(wideWidth, picture.width());
            wideHeight += picture.height() + gap;
        }
    }
    QImage sheet(gap + wideWidth + gap + tallWidth, gap + std::max(wideHeight, tallHeight), QImage::Format_ARGB32);
    sheet.fill(QColor(0xD8, 0xD8, 0xD8));
    QPainter painter(&sheet);
    QPoint wide(gap, gap);
    // The row of tall pictures starts one gap to the right of the wide column.
    QPoint tall(gap + wideWidth + gap, gap);
    for (const QImage& picture : pictures) {
        const bool isTall = picture.height() > picture.width();
        painter.drawImage(isTall ? tall : wide, picture);
        if (isTall)
            tall.rx() += picture.width() + gap;
        else
            wide.ry() += picture.height() + gap;
    }
    return sheet;
}

class ToolBarPicturesTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        // No desktop theme: the program's own pictures show.
        ASSERT_TRUE(m_themes.isValid());
        // The theme searches an empty temporary folder and is set before MainFrameTest::SetUp, so
        // everything the base set-up creates already sees a theme without icons.
        m_theme = std::make_unique<ScopedIconTheme>(m_themes.path(), "vell-test");
        MainFrameTest::SetUp();
        OpenProject();
        // Every bar shows, also the two the frame starts with hidden.
        for (SECCustomToolBar* bar : Manager().ToolBars())
            m_frame->ShowControlBar(bar, TRUE, FALSE);
        // The layout is recalculated and pending events are run, so the newly shown bars are
        // placed before any button is read or grabbed.
        m_frame->RecalcLayout();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The frame goes first and the theme is restored after it, the reverse of SetUp.
        MainFrameTest::TearDown();
        m_theme.reset();
    }

    SECToolBarManager& Manager() { return *m_frame->m_pControlBarManager; }

    struct ImageButton {
        std::string name; // bar and command, for messages
        UINT id;
        QToolButton* widget;
    };
    // The buttons that show a picture (not the combos and the text button), bar by bar.
    std::vector<ImageButton> ImageButtons()
    {
        // Separators (id 0) are skipped, and so are ids whose map entry has a type other than
        // SEC_BTN_STANDARD. Ids with no map entry at all are kept.
        std::vector<ImageButton> buttons;
        for (SECCustomToolBar* bar : Manager().ToolBars()) {
            const QList<QToolButton*> widgets = bar->GetWidget()->findChildren<QToolButton*>();
            for (const UINT id : bar->GetButtons()) {
                const SECBtnMapEntry* entry = Manager().MapEntry(id);
                if (id == 0 || (entry && entry->m_nType != SEC_BTN_STANDARD))
                    continue;
                QAction* action = m_frame->Actions().Action(id);
                QToolButton* shown = nullptr;
                for (QToolButton* widget : widgets)
                    shown = widget->defaultAction() == action ? widget : shown;
                const std::string name =
                    std::string(static_cast<LPCTSTR>(Manager().GetBarTitle(static_cast<UINT>(bar->GetDlgCtrlID())))) + " " + std::to_string(id);
                buttons.push_back({name, id, shown});
            }
        }
        return buttons;
    }

    // What a bar's buttons show, at the given picture size.
    QImage BarPicture(SECCustomToolBar& bar, int edge)
    {
        const QList<QToolButton*> buttons = bar.GetWidget()->findChildren<QToolButton*>();
        if (buttons.isEmpty())
            return QImage();
        // The first button's parent is taken as the panel for the whole bar. An empty bar returns
        // a null image, which the screenshot test asserts against.
        QWidget* panel = buttons.front()->parentWidget();
        for (QToolButton* button : buttons)
            button->setIconSize(QSize(edge, edge));
        panel->layout()->activate();
        // The layout is activated and the panel resized to its hint, so the grab shows the buttons
        // at the new icon size and not at the old geometry.
        panel->resize(panel->sizeHint());
        return vell::test::GrabWidget(*panel);
    }

    QTemporaryDir m_themes;
    std::unique_ptr<ScopedIconTheme> m_theme;
};

TEST_F(ToolBarPicturesTest, EveryImageButtonShowsADrawnPictureOfItsOwnAtBothSizes)
{
    const std::vector<ImageButton> buttons = ImageButtons();
    // The count covers every qualifying button on every bar; adding or removing one changes this
    // number.
    ASSERT_EQ(buttons.size(), 34U);
    std::vector<QImage> seen;
    for (const ImageButton& button : buttons) {
        ASSERT_NE(button.widget, nullptr) << button.name << " has no button on its bar";
        for (const int edge : {kBarEdge, kLargeEdge}) {
            const QImage picture = Picture(button.widget->icon(), edge);
            // The tile is what ToolBarButtonIcon gives with an empty painter, the letter tile. It
            // is pictured at the same edge as the button, so the two images are comparable.
            const QImage tile = Picture(vell::ToolBarButtonIcon(button.id, {}, kBarEdge), edge);
            EXPECT_EQ(picture.size(), QSize(edge, edge)) << button.name << " is not drawn at " << edge;
            EXPECT_NE(picture, tile) << button.name << " shows a letter tile at " << edge;
            // A picture, not a few stray pixels.
            EXPECT_GE(PaintedPixels(picture), edge * edge / 8) << button.name << " at " << edge;
        }
        const QImage picture = Picture(button.widget->icon(), kBarEdge);
        // Each 16-pixel picture is compared with every earlier one. Because seen is filled in the
        // same order as buttons, buttons[other] names the look-alike.
        for (size_t other = 0; other < seen.size(); ++other)
            EXPECT_NE(picture, seen[other]) << button.name << " looks like " << buttons[other].name;
        seen.push_back(picture);
    }
}

TEST_F(ToolBarPicturesTest, ToolBarsAndSideBarLookRight)
{
    const std::string referenceDir = vell::test::paths::AppScreenshots();
    for (const int edge : {kBarEdge, kLargeEdge}) {
        std::vector<QImage> bars;
        for (SECCustomToolBar* bar : Manager().ToolBars()) {
            bars.push_back(BarPicture(*bar, edge));
            ASSERT_FALSE(bars.back().isNull()) << static_cast<LPCTSTR>(Manager().GetBarTitle(static_cast<UINT>(bar->GetDlgCtrlID())));
        }
        // The reference image is named tool_bars_16 or tool_bars_24 after the edge, and each size
        // is checked on its own.
        const auto result = vell::test::CheckScreenshot(Compose(bars), QString::fromStdString(referenceDir),
                                                        vell::test::ScreenshotOutputDir(),
                                                        QString("tool_bars_%1").arg(edge), {40, 300});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
    // The project browser's page tabs along its side carry their pages' pictures.
    // It takes the whole side with the bars above it hidden.
    CUI_ProjectBrowser& browser = *m_frame->GetProjectBrowserBar();
    m_frame->ShowControlBar(m_frame->GetOverviewBar(), FALSE, FALSE);
    m_frame->ShowControlBar(m_frame->GetComponentListBar(), FALSE, FALSE);
    m_frame->ShowControlBar(&browser, TRUE, FALSE);
    m_frame->RecalcLayout();
    // Pending events run before the grab, so the browser is shown at its new size.
    QApplication::processEvents();
    const auto result = vell::test::CheckScreenshot(vell::test::GrabWidget(*browser.GetWidget()),
                                                    QString::fromStdString(referenceDir),
                                                    vell::test::ScreenshotOutputDir(), "side_bar", {40, 300});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

// A theme of one icon, document-new, in a colour no drawn picture uses.
class ThemedToolBarTest : public MainFrameTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_themes.isValid());
        // This folder path matches the one directory the index file declares.
        const QString folder = m_themes.path() + "/vell-test/16x16/actions";
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile index(m_themes.path() + "/vell-test/index.theme");
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        // The index declares a single fixed 16-pixel Actions directory, which is enough for Qt's
        // theme lookup to find document-new in it.
        index.write("[Icon Theme]\nName=vell-test\nDirectories=16x16/actions\n\n"
                    "[16x16/actions]\nSize=16\nContext=Actions\nType=Fixed\n");
        index.close();
        m_themeIcon = QImage(kBarEdge, kBarEdge, QImage::Format_ARGB32);
        // The icon is one solid colour, so equality with the button's picture can only hold when
        // the theme's icon was used.
        m_themeIcon.fill(QColor(0xC0, 0x20, 0xC0));
        ASSERT_TRUE(m_themeIcon.save(folder + "/document-new.png"));
        // The theme is installed after its files exist and before the frame is made, so the
        // standard bar is built with the theme already present.
        m_theme = std::make_unique<ScopedIconTheme>(m_themes.path(), "vell-test");
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        MainFrameTest::TearDown();
        m_theme.reset();
    }

    QToolButton* StandardButton(UINT id)
    {
        // Only the standard bar is searched. The result is null when that bar or the command's
        // button is missing.
        SECCustomToolBar* bar = m_frame->m_pControlBarManager->ToolBarFromID(CMainFrame::IDW_STANDARD);
        if (!bar)
            return nullptr;
        for (QToolButton* button : bar->GetWidget()->findChildren<QToolButton*>()) {
            if (button->defaultAction() == m_frame->Actions().Action(id))
                return button;
        }
        return nullptr;
    }

    QTemporaryDir m_themes;
    std::unique_ptr<ScopedIconTheme> m_theme;
    QImage m_themeIcon;
};

TEST_F(ThemedToolBarTest, StandardCommandTakesTheThemesIconAndOthersKeepTheProgramsPicture)
{
    // These preconditions make sure the theme has document-new and lacks document-open, so the
    // test covers both the themed branch and the fallback.
    ASSERT_TRUE(QIcon::hasThemeIcon("document-new"));
    ASSERT_FALSE(QIcon::hasThemeIcon("document-open"));
    QToolButton* newButton = StandardButton(ID_FILE_NEW);
    QToolButton* openButton = StandardButton(ID_FILE_OPEN);
    ASSERT_NE(newButton, nullptr);
    ASSERT_NE(openButton, nullptr);

    EXPECT_EQ(Picture(newButton->icon(), kBarEdge), m_themeIcon);
    const vell::ToolBarResource* images = vell::ToolBarResource::Find(IDR_STANDARD_BAR_IMAGES);
    ASSERT_NE(images, nullptr);
    // A command the theme lacks must show exactly the picture drawn from the standard bar's own
    // images.
    EXPECT_EQ(Picture(openButton->icon(), kBarEdge),
              Picture(vell::ToolBarButtonIcon(ID_FILE_OPEN, images->Painter(), kBarEdge), kBarEdge));
    // The menu item of the command shows the same picture as its button.
    EXPECT_EQ(Picture(m_frame->Actions().Action(ID_FILE_NEW)->icon(), kBarEdge), m_themeIcon);
}

} // namespace
