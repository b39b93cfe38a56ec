// The control's info window over a drawn surface: floating inside the control, docked in its own
// column, and transparent over the graph, each written as a screenshot; and the owned tool window the
// control makes when "Child info window" is off.
#include "trivista/CRegistryKey.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/control/CUI_TrivistaCtrl.h"
#include "trivista/control/TrivistaIds.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/com/Com.h"
#include "platform/com/DispatchDriver.h"
#include "platform/com/SafeArray.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/RegisteredServers.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace trivista {

namespace {

using vell::test::paths::DrawletServer;
using vell::test::paths::FakeEngineServer;
using vell::test::paths::RuxGLServer;
using vell::test::paths::TrivdataServer;
using vell::test::paths::TrivistaControl;
using vell::test::paths::Vregsvr;

// Writes a DWORD under the key that Open(CString()) opens. Tests call it before EmbedWithSurface
// so that the control finds the value when it is created; FloatingOverTheSurface checks that the
// stored InfoLeft/Top/Right/Bottom come back as the window's rectangle.
void StoreDWord(const char* name, DWORD value)
{
    CRegistryKey key;
    key.Open(CString());
    key.SetDWord(name, value);
}

// A smooth hill of 40 x 40 values.
vell::ComPtr<ITrivistaDataObject> Hill()
{
    // The hill is 40 x 40, and the tick vectors below hold one tick per row and column.
    constexpr ULONG size = 40;
    vell::ComPtr<ITrivistaDataObject> object;
    EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                               object.ReleaseAndGetVoidAddressOf()),
              S_OK);
    // Each bound is {element count, lower bound}, so both dimensions run from 0 to 39.
    SAFEARRAYBOUND bounds[2] = {{size, 0}, {size, 0}};
    SAFEARRAY* data = SafeArrayCreate(VT_R8, 2, bounds);
    // The value for (x, y) is written at x * size + y, so y varies fastest in the buffer.
    auto* values = static_cast<double*>(data->pvData);
    for (ULONG x = 0; x < size; ++x)
        for (ULONG y = 0; y < size; ++y) {
            // dx and dy run from -0.5 at index 0 through 0 at index 20 to 0.475 at index 39.
            const double dx = (x - size / 2.0) / size;
            const double dy = (y - size / 2.0) / size;
            // The peak is 100 at (20, 20). At the corner (0, 0), dx² + dy² = 0.5, so the quadratic
            // term is 0 and the 10 * dx tilt leaves -5.
            values[x * size + y] = 100.0 * (1.0 - 2.0 * (dx * dx + dy * dy)) + 10.0 * dx;
        }
    // Ticks 0 to 39, handed to both the X and Y axes.
    SAFEARRAY* ticks = SafeArrayCreateVector(VT_R8, 0, size);
    for (ULONG i = 0; i < size; ++i)
        static_cast<double*>(ticks->pvData)[i] = static_cast<double>(i);
    EXPECT_EQ(object->putref_Data(data), S_OK);
    EXPECT_EQ(object->putref_TicksX(ticks), S_OK);
    EXPECT_EQ(object->putref_TicksY(ticks), S_OK);
    SafeArrayDestroy(data);
    SafeArrayDestroy(ticks);
    return object;
}

class InfoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The control and every server it draws through must be registered before CreateControl
        // can instantiate CLSID_Trivista.
        ASSERT_EQ(vell::test::RegisterServers(Vregsvr(), {TrivistaControl(), TrivdataServer(), RuxGLServer(),
                                                          DrawletServer(), FakeEngineServer()}),
                  "");
        // The software engine, so that the pictures need no graphics driver.
        CRegistryKey engines;
        // Reads the drawlet registered under the name "DirectX" in the Engine subkey and makes it
        // the control's engine in the main key.
        engines.Open(CString("Engine"));
        const CString drawlet = engines.GetString("DirectX");
        engines.Close();
        CRegistryKey key;
        key.Open(CString());
        key.SetString("Engine", drawlet);
        key.SetString("EngineName", "DirectX");
        key.SetDWord("Visible", 1);
    }

    void TearDown() override
    {
        // The control is a child of m_frame, so its window is destroyed and the wrapper released
        // before the frame goes.
        if (m_wrapper) {
            if (CWnd* window = m_wrapper->GetControlWnd(); window && window->GetSafeHwnd())
                window->DestroyWindow();
            m_wrapper.reset();
        }
        if (m_frame.GetSafeHwnd())
            m_frame.DestroyWindow();
    }

    // The control in a frame, showing the hill in 3D, its info window holding a marker's section.
    CUI_TrivistaCtrl* EmbedWithSurface()
    {
        // The frame is 640 x 480 and the control 600 x 400 at its origin. The tests' expected
        // widths (600, 430, 400) and column edges derive from this 600 x 400 client.
        if (!m_frame.CreateEx(0, nullptr, "Container", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr, 0))
            return nullptr;
        m_wrapper = std::make_unique<CWnd>();
        if (!m_wrapper->CreateControl(CLSID_Trivista, "Trivista", WS_VISIBLE, CRect(0, 0, 600, 400), &m_frame, 7))
            return nullptr;
        // A null return makes every test's ASSERT_NE stop before touching the control.
        auto* control = dynamic_cast<CUI_TrivistaCtrl*>(m_wrapper->GetControlWnd());
        if (!control)
            return nullptr;
        vell::DispatchDriver driver(static_cast<IDispatch*>(control), false);
        m_data = Hill();
        // Dispid 500 is SetData; m_data keeps the hill alive for the test's length.
        driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(m_data.get()));
        CUIW_InfoWnd& info = control->InfoWnd();
        // AddSection fills section through its out parameter, and AddLine then appends the
        // coordinates line to that section.
        POSITION section = nullptr;
        info.AddSection(2, "Marker A:", &section, 0);
        info.AddLine(section, "\tX(12.50) Y(7.25) Z(88.10)", 0);
        return control;
    }

    static QImage Picture(CUI_TrivistaCtrl* control, const char* name)
    {
        // Redraws first so the grab shows the settings the test just changed; the PNG is saved for
        // inspection only, and the returned image is what the checks use.
        control->Redraw(TRUE);
        QImage picture = vell::test::GrabWidget(*control->GetWidget());
        QDir().mkpath(vell::test::ScreenshotOutputDir());
        picture.save(vell::test::ScreenshotOutputDir() + "/" + name);
        return picture;
    }

    // How many pixels of the rectangle (control client coordinates) have about the colour.
    static int PixelsNear(const QImage& picture, const CRect& rect, QColor colour)
    {
        int count = 0;
        // Loops are clamped to the picture, so a rectangle reaching past the grab counts only its
        // visible part.
        for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, picture.height()); ++y)
            for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, picture.width()); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Each channel must differ by less than 8; for example, (250, 250, 220) counts as
                // near (255, 255, 225).
                if (std::abs(c.red() - colour.red()) < 8 && std::abs(c.green() - colour.green()) < 8
                    && std::abs(c.blue() - colour.blue()) < 8)
                    ++count;
            }
        return count;
    }

    static CRect InfoRect(CUI_TrivistaCtrl* control)
    {
        CRect rect;
        // GetWindowRect gives screen coordinates; converting them to the control's client makes
        // them line up with the pixels of the control's grab.
        control->InfoWnd().GetWindowRect(&rect);
        control->ScreenToClient(&rect);
        return rect;
    }

    // The registry scratch is constructed before the other members, so it exists before any test
    // writes a key.
    const vell::test::ScratchRegistry m_registry{"vell-trivista-info"};
    vell::ScriptedMessageBoxes m_boxes;
    CWnd m_frame;
    // Owns the wrapper window that hosts the control; TearDown destroys its control window before
    // resetting it.
    std::unique_ptr<CWnd> m_wrapper;
    vell::ComPtr<ITrivistaDataObject> m_data;
};

TEST_F(InfoWindowTest, FloatingOverTheSurface)
{
    StoreDWord("InfoDocked", 0);
    StoreDWord("InfoLeft", 380);
    StoreDWord("InfoTop", 60);
    StoreDWord("InfoRight", 580);
    StoreDWord("InfoBottom", 300);
    CUI_TrivistaCtrl* control = EmbedWithSurface();
    ASSERT_NE(control, nullptr);
    CUIW_InfoWnd& info = control->InfoWnd();
    info.m_BackColor = RGB(255, 255, 225);
    info.m_TextColor = RGB(0, 0, 128);
    // Relayout makes the new colours take effect before the picture is taken.
    info.Relayout();
    const QImage picture = Picture(control, "trivista_info_floating.png");
    const CRect rect = InfoRect(control);
    // Exactly the stored InfoLeft/Top/Right/Bottom values: a floating window is not moved by the
    // layout.
    EXPECT_EQ(rect, CRect(380, 60, 580, 300));
    EXPECT_FALSE(info.IsDocked());
    // Its background and its text inside, its caption on top.
    const CPoint origin = info.ClientOrigin();
    // The client area starts at ClientOrigin (below the caption) and stops 4 pixels inside the
    // right and bottom edges.
    const CRect client(rect.left + origin.x, rect.top + origin.y, rect.right - 4, rect.bottom - 4);
    // The area is about 196 x 236 minus the caption, so more than 1000 background pixels means the
    // background was painted.
    EXPECT_GT(PixelsNear(picture, client, QColor(255, 255, 225)), 1000);
    EXPECT_GT(PixelsNear(picture, client, QColor(0, 0, 128)), 20);
    // The views keep the full width under a floating window.
    CRect view;
    control->View3D().GetWindowRect(&view);
    EXPECT_EQ(view.Width(), 600);
}

TEST_F(InfoWindowTest, DockedInAColumnOfItsOwn)
{
    CUI_TrivistaCtrl* control = EmbedWithSurface();
    ASSERT_NE(control, nullptr);
    CUIW_InfoWnd& info = control->InfoWnd();
    // With no stored placement the window starts docked; its width of 170 decides the column width
    // once SetViewMode lays the control out again.
    info.MoveWindow(0, 0, 170, 100);
    control->SetViewMode(0, 0, 0);
    const QImage picture = Picture(control, "trivista_info_docked.png");
    EXPECT_TRUE(info.IsDocked());
    // The column is 600 - 170 = 430 to 600 across the full 400-pixel height.
    EXPECT_EQ(InfoRect(control), CRect(430, 0, 600, 400));
    // Docked and opaque it has no caption: the bitmap starts at the top.
    EXPECT_EQ(info.ClientOrigin(), CPoint(0, 0));
    const QColor face = QColor::fromRgb(GetRValue(info.m_BackColor), GetGValue(info.m_BackColor),
                                        GetBValue(info.m_BackColor));
    // The column is 170 x 400 = 68000 pixels, and more than 20000 of them must show the
    // background.
    EXPECT_GT(PixelsNear(picture, CRect(430, 0, 600, 400), face), 20000);
    CRect view;
    control->View3D().GetWindowRect(&view);
    // The 3D view shrinks to the 430 pixels left of the column.
    EXPECT_EQ(view.Width(), 430);
}

TEST_F(InfoWindowTest, TransparentOverTheSurface)
{
    CUI_TrivistaCtrl* control = EmbedWithSurface();
    ASSERT_NE(control, nullptr);
    CUIW_InfoWnd& info = control->InfoWnd();
    info.MoveWindow(0, 0, 200, 100);
    info.m_TextColor = RGB(255, 255, 0);
    info.SetTransparent(TRUE);
    info.SetDocked(TRUE);
    control->SetViewMode(0, 0, 0);
    const QImage opaqueView = vell::test::GrabWidget(*control->View3D().GetWidget());
    const QImage picture = Picture(control, "trivista_info_transparent.png");
    const CRect rect = InfoRect(control);
    // Docked at width 200, the window occupies 400 to 600, even though the views keep the full
    // width under it.
    EXPECT_EQ(rect, CRect(400, 0, 600, 400));
    // The views lie under it at the full width; its text shows in the text colour, and between the
    // glyphs the graph shows through.
    CRect view;
    control->View3D().GetWindowRect(&view);
    EXPECT_EQ(view.Width(), 600);
    const CPoint origin = info.ClientOrigin();
    // A 60-pixel band from the client origin holds the section's title and coordinate line.
    const CRect text(rect.left + origin.x, rect.top + origin.y, rect.right - 4, rect.top + origin.y + 60);
    EXPECT_GT(PixelsNear(picture, text, QColor(255, 255, 0)), 20);
    const QColor face = QColor::fromRgb(GetRValue(info.m_BackColor), GetGValue(info.m_BackColor),
                                        GetBValue(info.m_BackColor));
    // Below the text, fewer than 100 background pixels means the graph shows through instead of a
    // painted face.
    EXPECT_LT(PixelsNear(picture, CRect(rect.left + origin.x, rect.top + 100, rect.right - 30, rect.bottom - 10), face),
              100);
    EXPECT_FALSE(opaqueView.isNull());
}

TEST_F(InfoWindowTest, ARedrawRepaintsAroundATransparentWindowOnly)
{
    // Floating at the top left, 200 x 300, so that it covers the title strip but not the hint
    // strip.
    StoreDWord("InfoDocked", 0);
    StoreDWord("InfoLeft", 0);
    StoreDWord("InfoTop", 0);
    StoreDWord("InfoRight", 200);
    StoreDWord("InfoBottom", 300);
    CUI_TrivistaCtrl* control = EmbedWithSurface();
    ASSERT_NE(control, nullptr);
    CUIW_InfoWnd& info = control->InfoWnd();
    CWnd* title = control->GetDlgItem(static_cast<int>(kTitleTextId));
    CWnd* hint = control->GetDlgItem(static_cast<int>(kHintTextId));
    ASSERT_TRUE(title && hint);
    for (const BOOL transparent : {FALSE, TRUE}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        info.SetTransparent(transparent);
        // The first Redraw settles pending paints, validating the three windows clears what
        // remains, and the second Redraw alone decides which of them get new update regions.
        control->Redraw(FALSE);
        for (CWnd* window : {static_cast<CWnd*>(&info), title, hint})
            window->ValidateRect(nullptr);
        control->Redraw(FALSE);
        // The title strip lies under the window, the hint strip does not.
        EXPECT_EQ(info.GetUpdateRect(nullptr), transparent);
        EXPECT_EQ(title->GetUpdateRect(nullptr), transparent);
        EXPECT_FALSE(hint->GetUpdateRect(nullptr));
    }
}

TEST_F(InfoWindowTest, WithoutChildInfoWindowTheControlOwnsAToolWindow)
{
    // Stored before embedding, since the control chooses between a child window and an owned one
    // when it creates the info window.
    StoreDWord("Child info window", 0);
    CUI_TrivistaCtrl* control = EmbedWithSurface();
    ASSERT_NE(control, nullptr);
    CUIW_InfoWnd& info = control->InfoWnd();
    EXPECT_FALSE(info.IsChildWindow());
    EXPECT_EQ(info.GetStyle() & WS_CHILD, 0u);
    EXPECT_EQ(info.GetWindow(GW_OWNER), control);
    // Made 100 x 500, then placed where the settings keep it.
    CRect rect;
    info.GetWindowRect(&rect);
    // Only the size is compared with m_rcInfoWnd; the position is in screen coordinates and
    // depends on where the frame lies.
    EXPECT_EQ(rect.Size(), CRect(control->Settings().m_rcInfoWnd).Size());
    QWidget* widget = info.GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isWindow());
    // Kept above its owner, with the frame it draws itself.
    EXPECT_EQ(widget->windowType(), Qt::Tool);
    EXPECT_TRUE(widget->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(widget->parentWidget(), control->GetWidget());
    // Never docked into the layout.
    control->SetViewMode(0, 0, 0);
    CRect view;
    control->View3D().GetWindowRect(&view);
    // The 3D view keeps all 600 pixels because an owned window takes no column.
    EXPECT_EQ(view.Width(), 600);
}

} // namespace

} // namespace trivista
