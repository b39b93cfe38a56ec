// The layer as a person first sees it: a frame with its menu open, a view drawing through the toolkit
// DC, and a dialog from a template over it, in one picture.
#include "platform/qt/Dialog.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/Menu.h"
#include "platform/qt/PaintDC.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/View.h"
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/ResourceModule.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

// One id serves the frame's menu and its title string, and the other serves the dialog template.
constexpr UINT kDemoFrame = 9501;
constexpr UINT kDemoDialog = 9502;
constexpr UINT kNameEdit = 1001;
constexpr UINT kGridCheck = 1002;

// The menu is registered under the frame's id, so LoadFrame(kDemoFrame) finds it.
const vell::MenuResource kDemoMenu(vell::ApplicationResources(), kDemoFrame, {
    vell::MenuPopup("&File", {
        vell::MenuCommand("&New\tCtrl+N", 57600),
        vell::MenuCommand("&Open...\tCtrl+O", 57601),
        vell::MenuCommand("&Save\tCtrl+S", 57603),
        vell::MenuSeparator(),
        vell::MenuCommand("E&xit", 57665),
    }),
    vell::MenuPopup("&View", {vell::MenuCommand("&Status Bar", ID_VIEW_STATUS_BAR)}),
});

// The positions are in dialog units of the template's font.
const vell::DialogResource kDemoDialogTemplate(vell::ApplicationResources(), kDemoDialog, {
    "Link Properties", 160, 70, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, "MS Sans Serif", 8, {
        {"STATIC", "Name:", IDC_STATIC, SS_LEFT, 7, 9, 30, 8},
        {"EDIT", "", kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 113, 12},
        {"BUTTON", "Show grid", kGridCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 40, 25, 80, 10},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 49, 49, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 103, 49, 50, 14},
    }});

// The frame creates this view from its runtime class through the create context, which is why it
// declares dynamic creation.
class DemoView : public CView {
    DECLARE_DYNCREATE(DemoView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect client;
        GetClientRect(&client);
        CBrush white(RGB(255, 255, 255));
        // The whole client area is filled white first, so the pixels checked later see only what
        // this method draws.
        pDC->FillRect(&client, &white);
        // A transmitter, a fibre and a receiver, as a layout would show a link.
        CPen outline(PS_SOLID, 2, RGB(20, 40, 120));
        CBrush box(RGB(200, 220, 255));
        // The pen and brush in place before the drawing are kept so they can be put back at the
        // end.
        CPen* oldPen = pDC->SelectObject(&outline);
        CBrush* oldBrush = pDC->SelectObject(&box);
        // Both boxes span y 60..120, so their middle row is y 90.
        pDC->Rectangle(40, 60, 140, 120);
        pDC->Rectangle(400, 60, 500, 120);
        CPen fibre(PS_SOLID, 3, RGB(220, 60, 40));
        // The fibre pen replaces the outline pen while the box brush stays. The line runs from the
        // left box's right edge (x 140) to the right box's left edge (x 400) at y 90.
        pDC->SelectObject(&fibre);
        pDC->MoveTo(140, 90);
        pDC->LineTo(400, 90);
        CBrush lens(RGB(255, 210, 80));
        pDC->SelectObject(&outline);
        pDC->SelectObject(&lens);
        // The lens is drawn after the line and covers it, centred on (270, 90). The test reads its
        // yellow there and the fibre's red at (200, 90).
        pDC->Ellipse(250, 70, 290, 110);
        // The old pen and brush go back before the local pens and brushes are destroyed.
        pDC->SelectObject(oldPen);
        pDC->SelectObject(oldBrush);
        // Transparent mode keeps the text from painting its background over the box fill.
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(52, 82, CString("Laser"));
        pDC->TextOut(410, 82, CString("Receiver"));
    }
};
IMPLEMENT_DYNCREATE(DemoView, CView)

class DemoFrame : public CFrameWnd {
public:
    SECStatusBar m_status;
    // If the base creation fails, or the status bar with its single separator pane cannot be made,
    // this answers -1 and the frame is not created. SetMessageText writes into this bar later.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override
    {
        if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
            return -1;
        const UINT indicators[] = {ID_SEPARATOR};
        return m_status.Create(this) && m_status.SetIndicators(indicators, 1) ? 0 : -1;
    }
};

// Where `widget` lies in `frame`'s picture.
QPoint OffsetIn(QWidget& frame, QWidget& widget)
{
    // This is the difference of the two global positions, so it is relative to the frame's
    // top-left corner.
    return widget.mapToGlobal(QPoint(0, 0)) - frame.mapToGlobal(QPoint(0, 0));
}

TEST(DemoWindowTest, FrameWithOpenMenuDrawingAndDialog)
{
    // The frame's title is a string under the frame's id.
    vell::ApplicationResources().AddStrings({{kDemoFrame, "Vellichord Demo"}});
    auto* frame = new DemoFrame;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(DemoView);
    ASSERT_TRUE(frame->LoadFrame(kDemoFrame, WS_OVERLAPPEDWINDOW, nullptr, &context));
    // The handle is kept so that the end of the test can check whether it still maps to this frame
    // object before destroying it.
    const HWND frameHandle = frame->GetSafeHwnd();
    frame->MoveWindow(0, 0, 560, 320);
    frame->ShowWindow(SW_SHOW);
    frame->SetMessageText("Ready");
    // Pending events are processed so that layout and painting are done before anything is
    // grabbed.
    QCoreApplication::processEvents();

    CDialog dialog(kDemoDialog, frame);
    // The dialog is created modeless, so the test goes on while it is open.
    ASSERT_TRUE(dialog.Create(kDemoDialog, frame));
    dialog.SetDlgItemText(kNameEdit, "Fibre link 1");
    dialog.CheckDlgButton(kGridCheck, BST_CHECKED);
    dialog.ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();

    // The menu bar is looked up by its Qt type inside the frame's widget.
    QMenuBar* bar = frame->GetWidget()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->actions().isEmpty());
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    QStringList items;
    for (QAction* action : file->actions())
        items << action->text();
    // The separator comes out as empty text, and the accelerator text after the tab is kept in the
    // item text.
    EXPECT_EQ(items, (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "", "E&xit"}));

    // Offscreen there is no desktop to composite the menu and the dialog over the frame: the picture
    // puts each where the desktop would show it.
    QImage picture = vell::test::GrabWidget(*frame->GetWidget());
    {
        QPainter painter(&picture);
        // The menu is placed one pixel below the bottom-left corner of the File item, in frame
        // coordinates.
        const QRect fileItem = bar->actionGeometry(bar->actions().front());
        file->ensurePolished();
        file->adjustSize();
        painter.drawImage(OffsetIn(*frame->GetWidget(), *bar) + fileItem.bottomLeft() + QPoint(0, 1),
                          vell::test::GrabWidget(*file));
        // The dialog is put at a fixed point, over the view.
        painter.drawImage(QPoint(230, 150), vell::test::GrabWidget(*dialog.GetWidget()));
    }
    // The drawing shows: the fibre's red between the two boxes, the lens's yellow.
    const QWidget* view = frame->GetActiveView()->GetWidget();
    const QPoint viewAt = OffsetIn(*frame->GetWidget(), *const_cast<QWidget*>(view));
    // x 200 lies on the fibre between the boxes, and x 270 is the lens's centre. Both are offset
    // by the view's position in the frame.
    EXPECT_EQ(picture.pixelColor(viewAt + QPoint(200, 90)), QColor(220, 60, 40));
    EXPECT_EQ(picture.pixelColor(viewAt + QPoint(270, 90)), QColor(255, 210, 80));
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "demo-window", {40, 2500});
    EXPECT_TRUE(result.matches) << result.message.toStdString();

    dialog.DestroyWindow();
    // The frame is destroyed only if its handle still maps to this object.
    if (CWnd::FromHandle(frameHandle) == frame)
        frame->DestroyWindow();
}

} // namespace
