// The viewer's window as a new user first meets it: made at its default size around the control,
// a data file shown in 3D.
#include "trivista/CGD_GraphObject.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "trivista/viewer/CViewerFrame.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QRect>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace trivista {

namespace trivista_control_test {
namespace {

// The box around everything in a picture that is not the background: the scene with its labels.
QRect DrawnBox(const QImage& picture, QRgb background)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & RGB_MASK) != (background & RGB_MASK))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Where the axes anchor their texts (CGD_Axis::DrawAxis3D): the three names and both ends of each
// row of values. The texts between lie on the lines joining these, so these are the outermost.
std::vector<tagVertex> LabelAnchors(const tagVertex& lo, const tagVertex& hi)
{
    const double dx = hi.x - lo.x;
    const double dy = hi.y - lo.y;
    const double dz = hi.z - lo.z;
    return {
        {lo.x + dx / 2, hi.y + 0.1 * dy, lo.z, 0}, {hi.x + 0.1 * dx, lo.y + dy / 2, lo.z, 0},
        {lo.x, lo.y, hi.z + 0.1 * dz, 0},          {lo.x, hi.y, lo.z, 0},
        {hi.x, hi.y, lo.z, 0},                     {hi.x, lo.y, lo.z, 0},
        {hi.x, lo.y, hi.z, 0},
    };
}

// The viewer made as the program makes it, on the sample file scripts/run-viewer opens, written by
// the same program.
class ViewerWindowTest : public EmbeddedControlTest {
protected:
    CUI_TrivistaCtrl* OpenViewer(const char* engine)
    {
        UseEngine(engine);
        m_viewer = new CViewerFrame; // goes with its window
        if (!m_viewer->CreateViewer())
            return nullptr;
        m_viewer->ShowWindow(SW_SHOW);
        const std::string file = (m_folder / "Hills.tvx").string();
        const std::string write = "\"" + std::string(vell::test::paths::ViewerSample()) + "\" \"" + file + "\"";
        if (std::system(write.c_str()) != 0 || !m_viewer->OpenDataFile(file.c_str()))
            return nullptr;
        auto* control = dynamic_cast<CUI_TrivistaCtrl*>(m_viewer->Control());
        if (control)
            control->Redraw(TRUE);
        return control;
    }

    void TearDown() override
    {
        if (m_viewer && m_viewer->GetSafeHwnd())
            m_viewer->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EmbeddedControlTest::TearDown();
    }

    CViewerFrame* m_viewer = nullptr;
    const vell::test::TemporaryDirectory m_folder{"vell-viewer"};
};

TEST_F(ViewerWindowTest, TheDefaultWindowShowsTheWholeHintLine)
{
    CUI_TrivistaCtrl* control = OpenViewer("OpenGL");
    ASSERT_NE(control, nullptr);
    vell::test::SavePicture(vell::test::GrabWidget(*m_viewer->GetWidget()), "viewer_default_window.png");

    CWnd& hint = *CWnd::FromHandle(control->GetHintTextHwnd());
    CString text;
    hint.GetWindowText(text);
    ASSERT_FALSE(text.IsEmpty());
    CRect line;
    hint.GetWindowRect(&line);
    CRect client;
    m_viewer->GetClientRect(&client);
    m_viewer->ClientToScreen(&client);
    CRect inside;
    inside.IntersectRect(&line, &client);
    EXPECT_EQ(inside, line) << "the hint line reaches past the window";
    const int textWidth = QFontMetrics(hint.GetWidget()->font()).horizontalAdvance(QString::fromUtf8(text.GetString()));
    EXPECT_LE(textWidth, line.Width()) << text.GetString();
}

// The menu item "text" of the viewer's menu bar, or null.
QAction* MenuItem(CViewerFrame& viewer, const QString& text)
{
    for (QAction* popup : viewer.MenuBar()->actions()) {
        if (!popup->menu())
            continue;
        for (QAction* item : popup->menu()->actions()) {
            if (item->text() == text)
                return item;
        }
    }
    return nullptr;
}

TEST_F(ViewerWindowTest, ControlPropertiesOpensTheControlsPropertyFrameThroughItsVerb)
{
    ASSERT_NE(OpenViewer("OpenGL"), nullptr);
    QAction* item = MenuItem(*m_viewer, "Control &Properties...");
    ASSERT_NE(item, nullptr);
    CString caption;
    int pages = 0;
    vell::test::WhileShown(
        [&] {
            item->trigger();
            return INT_PTR{0};
        },
        [&](CDialog& page) {
            auto* sheet = dynamic_cast<CPropertySheet*>(page.GetParent());
            ASSERT_NE(sheet, nullptr);
            sheet->GetWindowText(caption);
            pages = sheet->GetPageCount();
            vell::test::SavePicture(vell::test::GrabWidget(*sheet->GetWidget()), "viewer_control_properties.png");
            sheet->EndDialog(IDCANCEL);
        });
    EXPECT_EQ(caption, "Trivista Control Properties");
    EXPECT_EQ(pages, 6) << "General, the three axes, the info window and the 3D view";
}

// File > Open... on a pipe or a file of another kind: the box names the file and why, and the
// window goes on showing the file it showed.
TEST_F(ViewerWindowTest, AFileThatCannotBeShownIsNamedWithItsCauseAndTheShownOneStays)
{
    CUI_TrivistaCtrl* control = OpenViewer("OpenGL");
    ASSERT_NE(control, nullptr);
    const std::string pipe = (m_folder / "pipe.tvx").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string text = (m_folder / "notes.tvx").string();
    std::ofstream(text) << "not a data file\n";
    QAction* open = MenuItem(*m_viewer, "&Open...");
    ASSERT_NE(open, nullptr);
    CString title;
    m_viewer->GetWindowText(title);
    vell::ScriptedCommonDialogs dialogs;
    for (const auto& [path, cause] : {std::pair{pipe, "is not a regular file."},
                                      std::pair{text, "is not a Trivista data file."}}) {
        dialogs.AnswerFile(path.c_str());
        open->trigger();
        EXPECT_EQ(m_boxes.Texts().back(), CString(("'" + path + "' " + cause).c_str()));
        CString now;
        m_viewer->GetWindowText(now);
        EXPECT_EQ(now, title);
        EXPECT_EQ(control->GetGraphObjectList()->GetCount(), 1);
    }
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
}

// File > Open... while a file shows: the opened file shows in its place, alone in the view and the
// legend, in the view the user had chosen.
TEST_F(ViewerWindowTest, FileOpenShowsTheOpenedFileInPlaceOfTheShownOne)
{
    ASSERT_NE(OpenViewer("OpenGL"), nullptr);
    QAction* view2D = MenuItem(*m_viewer, "&2D");
    QAction* open = MenuItem(*m_viewer, "&Open...");
    ASSERT_NE(view2D, nullptr);
    ASSERT_NE(open, nullptr);
    view2D->trigger();
    const std::string small = (m_folder / "Small.tvx").string();
    const std::string write = "\"" + std::string(vell::test::paths::ViewerSample()) + "\" \"" + small + "\" 25";
    ASSERT_EQ(std::system(write.c_str()), 0);
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFile(small.c_str());
    open->trigger();

    auto* control = dynamic_cast<CUI_TrivistaCtrl*>(m_viewer->Control());
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->GetGraphObjectList()->GetCount(), 1);
    int size[2] = {0, 0};
    control->GetGraphObjectList()->GetAt(0)->GetDataSize(size);
    EXPECT_EQ((std::vector<int>{size[0], size[1]}), (std::vector<int>{25, 25}));
    EXPECT_EQ(control->Legend().List().GetItemCount(), 1);
    EXPECT_NE(control->ViewMode(), 1) << "the 2D view stays";
    CString title;
    m_viewer->GetWindowText(title);
    EXPECT_EQ(title, "Trivista Viewer - Small.tvx");
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// Each engine frames the scene its own way: the OpenGL one by the view's height, the DirectX one (a
// new registry's engine) by its wider side, so a wide view pushes the lowest and highest labels out.
class ViewerSceneTest : public ViewerWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ViewerSceneTest, TheDefaultWindowShowsTheWholeSceneWithItsLabels)
{
    CUI_TrivistaCtrl* control = OpenViewer(GetParam());
    ASSERT_NE(control, nullptr);
    const QImage view = vell::test::GrabWidget(*CWnd::FromHandle(control->Get3DViewHwnd())->GetWidget());
    vell::test::SavePicture(view, QString("viewer_default_scene_%1.png").arg(GetParam()));

    // Every text's anchor lies in the view: no label is left out whole.
    IVellDraw3D* draw3D = nullptr;
    ASSERT_EQ(control->GetVellDraw()->GetVellDraw3D(&draw3D), S_OK);
    ASSERT_NE(draw3D, nullptr);
    tagVertex lo{};
    tagVertex hi{};
    control->GetVisibleRange(&lo, &hi);
    for (const tagVertex& anchor : LabelAnchors(lo, hi)) {
        tagPOINT at{};
        int inRange = 0;
        draw3D->DataToScreen(&at, anchor, &inRange, 0);
        EXPECT_TRUE(QRect(QPoint(0, 0), view.size()).contains(at.x, at.y))
            << "(" << anchor.x << ", " << anchor.y << ", " << anchor.z << ") at " << at.x << ", " << at.y;
    }
    draw3D->Release();

    // None reaches an edge: a band of background lies around the scene on every side.
    const COLORREF background = control->GetBackgroundColor();
    const QRect drawn = DrawnBox(view, qRgb(GetRValue(background), GetGValue(background), GetBValue(background)));
    ASSERT_GT(drawn.height(), view.height() / 2) << "the view shows no scene";
    constexpr int kBand = 8;
    EXPECT_GE(drawn.top(), kBand);
    EXPECT_GE(view.height() - 1 - drawn.bottom(), kBand);
    EXPECT_GE(drawn.left(), kBand);
    EXPECT_GE(view.width() - 1 - drawn.right(), kBand);
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewerSceneTest, ::testing::Values("DirectX", "OpenGL"));

} // namespace
} // namespace trivista_control_test

} // namespace trivista
