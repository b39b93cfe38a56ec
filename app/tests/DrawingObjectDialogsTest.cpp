/*
 * Drives the property dialogs for lines, rectangles, circles and text labels, and the layout size
 * dialog, by running each modally with a callback that reads and clicks its controls before
 * closing it. Colour and font dialogs answer from a queue filled before each run, and message
 * boxes only record their texts. The line, rectangle and circle dialogs share one table of
 * lambdas, so a single loop covers all three. Each test then checks what the object holds and
 * whether the recording project was marked modified, which only OK should do.
 */
#include "app/CUID_LayoutSize.h"
#include "app/CUID_PropertiesLabel.h"
#include "app/CUID_PropertiesLine.h"
#include "app/CUID_PropertiesRect.h"
#include "app/CUID_ProprtiesCircle.h"
#include "app/DrawingObjectDialogs.h"
#include "app/tests/ModalDialogTesting.h"
#include "app/tests/RecordingProject.h"
#include "model/CDS_BitmapBox.h"
#include "model/CDS_Circle.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_TextLabel.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vell::test::Click;
using vell::test::RunModal;

// Lets Photograph and any other caller compare the dialog exactly as it stands when called.
void CheckPicture(CDialog& dialog, const char* name)
{
    vell::test::CheckDialogPicture(dialog, name);
}

// The dialog as it opens, compared with its reference picture.
void Photograph(CDialog& dialog, const char* name)
{
    // The Cancel click is what ends the modal run, so the picture is taken before any input can
    // change the dialog.
    RunModal(dialog, [name](CDialog& d) {
        CheckPicture(d, name);
        Click(d, IDCANCEL);
    });
}

// The line, rectangle and circle dialogs through one face: the object's colour and flag, and a
// dialog on it.
struct ShapeCase {
    // Used only in SCOPED_TRACE, so a failure names the shape.
    const char* name;
    // Control IDs taken from the dialog class, so one callback can click the colour button and
    // flag box of any of the three dialogs.
    UINT colorButton;
    UINT flagCheck;
    // Builds an object already holding the given colour and flag; color and flag read them back
    // after the dialog closes.
    std::function<std::unique_ptr<CDS_LayoutObject>(COLORREF, BOOL)> make;
    std::function<COLORREF(CDS_LayoutObject&)> color;
    std::function<BOOL(CDS_LayoutObject&)> flag;
    // Builds the matching dialog pointed at the object by raw pointer, so the object must outlive
    // the dialog.
    std::function<std::unique_ptr<CDialog>(CDS_LayoutObject&)> dialog;
};

// The flag is reached through member pointers because each class names it differently
// (HasArrowHead on lines, IsFilled on rectangles and circles). The lambdas static_cast the base
// reference back to Object, so each case's functions must only be given objects built by that same
// case's make.
template <typename Object, typename Dialog>
ShapeCase MakeShapeCase(const char* name, BOOL (Object::*getFlag)() const, void (Object::*setFlag)(BOOL))
{
    return {name,
            Dialog::IDC_COLOR_BUTTON,
            Dialog::IDC_FLAG,
            [setFlag](COLORREF color, BOOL flag) {
                auto object = std::make_unique<Object>();
                object->SetColor(color);
                (object.get()->*setFlag)(flag);
                // The object is returned as the base type so all three cases fit one std::function
                // signature.
                return std::unique_ptr<CDS_LayoutObject>(std::move(object));
            },
            [](CDS_LayoutObject& object) { return static_cast<Object&>(object).GetColor(); },
            [getFlag](CDS_LayoutObject& object) { return (static_cast<Object&>(object).*getFlag)(); },
            [](CDS_LayoutObject& object) {
                auto dialog = std::make_unique<Dialog>();
                // The dialog keeps only this pointer; the test declares the object before the
                // dialog, so the object is destroyed after it.
                dialog->m_pObject = &static_cast<Object&>(object);
                return std::unique_ptr<CDialog>(std::move(dialog));
            }};
}

// Returns a fresh vector on each call; the shape test calls it once for the loop and once for the
// request count.
std::vector<ShapeCase> ShapeCases()
{
    return {
        MakeShapeCase<CDS_Line, CUID_PropertiesLine>("line", &CDS_Line::HasArrowHead, &CDS_Line::SetArrowHead),
        MakeShapeCase<CDS_Rectangle, CUID_PropertiesRect>("rectangle", &CDS_Rectangle::IsFilled,
                                                          &CDS_Rectangle::SetFilled),
        MakeShapeCase<CDS_Circle, CUID_ProprtiesCircle>("circle", &CDS_Circle::IsFilled, &CDS_Circle::SetFilled),
    };
}

// Two different colours, so a check can tell whether the object kept its own colour or took the
// one the colour dialog returned.
constexpr COLORREF kOriginal = RGB(10, 120, 30);
constexpr COLORREF kChosen = RGB(200, 40, 0);

// The fixture members are built anew for each test, and every dialog in these tests reports to
// this project and answers through these queues.
class DrawingObjectDialogTest : public ::testing::Test {
protected:
    vell::test::RecordingProject project;
    vell::ScriptedCommonDialogs commonDialogs;
    vell::ScriptedMessageBoxes boxes;
};

TEST_F(DrawingObjectDialogTest, ShapeDialogsWriteColourAndFlagOnOkOnly)
{
    struct Run {
        const char* name;
        bool chooseColour; // the colour dialog is confirmed, else cancelled
        // The button clicked last, which is also the result RunModal must return.
        UINT closeWith;
        COLORREF colour;
        BOOL flag;
    };
    // For example, in the second run the flag is clicked from FALSE to TRUE, but Cancel discards
    // it, so the object still holds kOriginal and FALSE.
    const std::vector<Run> runs{
        {"a colour chosen and OK", true, IDOK, kChosen, TRUE},
        {"a colour chosen, then Cancel", true, IDCANCEL, kOriginal, FALSE},
        {"the colour dialog cancelled, then OK", false, IDOK, kOriginal, TRUE},
    };
    for (const ShapeCase& shape : ShapeCases()) {
        for (const Run& run : runs) {
            SCOPED_TRACE(std::string(shape.name) + ": " + run.name);
            // The fixture outlives the loops, so the flag is cleared before each run to check only
            // that run's close.
            project.modified = FALSE;
            // Exactly one colour answer per run, used by the colour button click: three runs times
            // three shapes gives nine, which the request count and UnusedAnswers below confirm.
            if (run.chooseColour)
                commonDialogs.AnswerColor(kChosen);
            else
                commonDialogs.CancelColor();
            // Starting with the flag FALSE is what makes the box open unchecked and a single click
            // turn it TRUE.
            std::unique_ptr<CDS_LayoutObject> object = shape.make(kOriginal, FALSE);
            std::unique_ptr<CDialog> dialog = shape.dialog(*object);
            const INT_PTR result = RunModal(*dialog, [&](CDialog& d) {
                EXPECT_EQ(d.IsDlgButtonChecked(static_cast<int>(shape.flagCheck)), BST_UNCHECKED);
                Click(d, shape.colorButton);
                Click(d, shape.flagCheck);
                Click(d, run.closeWith);
            });
            EXPECT_EQ(result, static_cast<INT_PTR>(run.closeWith));
            EXPECT_EQ(shape.color(*object), run.colour);
            EXPECT_EQ(shape.flag(*object), run.flag);
            // Even when the colour dialog was cancelled, OK still marks the project modified
            // because the flag changed.
            EXPECT_EQ(project.modified, run.closeWith == IDOK ? TRUE : FALSE);
        }
    }
    // Every colour dialog opened with black and no flags, without a parent.
    const std::vector<vell::ColorDialogRequest> requests = commonDialogs.ColorRequests();
    // Three is the number of runs for each shape.
    ASSERT_EQ(requests.size(), ShapeCases().size() * 3);
    for (const vell::ColorDialogRequest& request : requests) {
        EXPECT_EQ(request.color, RGB(0, 0, 0));
        EXPECT_EQ(request.flags, 0u);
        EXPECT_EQ(request.parent, nullptr);
    }
    EXPECT_EQ(commonDialogs.UnusedAnswers(), 0);
}

// A font answer whose face, height, weight and italic are each read back after OK; a negative
// lfHeight gives the character height in LOGFONT terms.
LOGFONT CourierBold()
{
    LOGFONT font{};
    font.lfHeight = -20;
    font.lfWeight = FW_BOLD;
    font.lfItalic = 1;
    std::strcpy(font.lfFaceName, "Courier New");
    return font;
}

class LabelDialogTest : public DrawingObjectDialogTest {
protected:
    // Each test gets a label with known text and colour, so a Cancel can be checked against them.
    void SetUp() override
    {
        label.SetText("Mixer");
        label.SetTextColor(kOriginal);
    }

    // The dialog lives only for this call; its result is handed back for the test to check.
    INT_PTR Run(const std::function<void(CDialog&)>& act)
    {
        CUID_PropertiesLabel dialog;
        dialog.m_pLabel = &label;
        return RunModal(dialog, act);
    }

    CDS_TextLabel label;
};

TEST_F(LabelDialogTest, OkTakesTextFontAndColour)
{
    // Queues a font together with kChosen as the text colour.
    commonDialogs.AnswerFont(CourierBold(), kChosen);
    EXPECT_EQ(Run([](CDialog& d) {
                  CString text;
                  d.GetDlgItemText(CUID_PropertiesLabel::IDC_LABEL_TEXT, text);
                  EXPECT_EQ(text, "Mixer");
                  d.SetDlgItemText(CUID_PropertiesLabel::IDC_LABEL_TEXT, "Local oscillator");
                  Click(d, CUID_PropertiesLabel::IDC_FONT_BUTTON);
                  Click(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(label.GetText(), "Local oscillator");
    EXPECT_EQ(label.GetTextColor(), kChosen);
    LOGFONT font{};
    label.GetLogFont(&font);
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_TRUE(project.modified);

    // The font dialog started from the label's own font and colour, with screen fonts and effects.
    const std::vector<vell::FontDialogRequest> requests = commonDialogs.FontRequests();
    ASSERT_EQ(requests.size(), 1u);
    // The label was never given a font, so the dialog must start from the default one.
    EXPECT_STREQ(requests[0].font.lfFaceName, CDS_TextLabel::DefaultLogFont().lfFaceName);
    EXPECT_EQ(requests[0].color, kOriginal);
    EXPECT_EQ(requests[0].flags & (CF_SCREENFONTS | CF_EFFECTS), CF_SCREENFONTS | CF_EFFECTS);
}

// Cancel discards the typed text and the font and colour returned by the font dialog alike.
TEST_F(LabelDialogTest, CancelAfterChoosingAFontKeepsTheLabel)
{
    commonDialogs.AnswerFont(CourierBold(), kChosen);
    EXPECT_EQ(Run([](CDialog& d) {
                  d.SetDlgItemText(CUID_PropertiesLabel::IDC_LABEL_TEXT, "Changed");
                  Click(d, CUID_PropertiesLabel::IDC_FONT_BUTTON);
                  Click(d, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(label.GetText(), "Mixer");
    EXPECT_EQ(label.GetTextColor(), kOriginal);
    LOGFONT font{};
    label.GetLogFont(&font);
    EXPECT_STREQ(font.lfFaceName, CDS_TextLabel::DefaultLogFont().lfFaceName);
    EXPECT_FALSE(project.modified);
}

TEST_F(LabelDialogTest, ACancelledFontDialogKeepsFontAndColour)
{
    // The font dialog is cancelled but the label dialog is closed with OK, so only the font
    // dialog's refusal decides what is kept.
    commonDialogs.CancelFont();
    EXPECT_EQ(Run([](CDialog& d) {
                  Click(d, CUID_PropertiesLabel::IDC_FONT_BUTTON);
                  Click(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(label.GetTextColor(), kOriginal);
    LOGFONT font{};
    label.GetLogFont(&font);
    EXPECT_STREQ(font.lfFaceName, CDS_TextLabel::DefaultLogFont().lfFaceName);
    EXPECT_EQ(font.lfHeight, CDS_TextLabel::DefaultLogFont().lfHeight);
}

TEST_F(DrawingObjectDialogTest, EachDrawingObjectOpensItsOwnDialogAndBitmapBoxesNone)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDS_LayoutObject>()> make;
        CString caption; // empty: no dialog
    };
    const std::vector<Case> cases{
        {"label", [] { return std::make_unique<CDS_TextLabel>(); }, "Label Properties"},
        {"line", [] { return std::make_unique<CDS_Line>(); }, "Line Properties"},
        {"rectangle", [] { return std::make_unique<CDS_Rectangle>(); }, "Rectangle Properties"},
        {"circle", [] { return std::make_unique<CDS_Circle>(); }, "Circle Properties"},
        {"bitmap box", [] { return std::make_unique<CDS_BitmapBox>(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CDS_LayoutObject> object = c.make();
        CString shown;
        // Queued before the dialog runs, so it fires inside its modal loop; processEvents lets the
        // window appear before it is looked up, and closing it gives IDCANCEL.
        QTimer::singleShot(0, [&shown] {
            QApplication::processEvents();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                // Converted to UTF-8 so it can be compared with the CString caption.
                shown = modal->windowTitle().toUtf8().constData();
                modal->close();
            }
        });
        const INT_PTR result = vell::RunDrawingObjectDialog(*object);
        // A bitmap box opens nothing and returns 0.
        if (c.caption.IsEmpty()) {
            EXPECT_EQ(result, 0);
            // Lets the still-pending timer fire now, finding no modal window, rather than inside
            // the next case after shown has gone out of scope.
            QApplication::processEvents();
            continue;
        }
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(shown, c.caption);
    }
}

// Clicks the button of that text in the modal window that shows.
void ClickInModal(const QString& text)
{
    // ASSERT_NE in a void function only returns from it, so a missing window does not stop the
    // caller.
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    // The first button whose text matches exactly is clicked; none matching is a non-fatal
    // failure.
    for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

TEST_F(DrawingObjectDialogTest, AnObjectsOwnEditPropertiesRunsItsDialog)
{
    // The current services are copied and only editDrawingObject replaced, so the test expects
    // EditProperties to reach RunDrawingObjectDialog through this entry.
    vell::AppServices services = vell::GetAppServices();
    services.editDrawingObject = &vell::RunDrawingObjectDialog;
    vell::test::ScopedAppServices scoped(services);
    commonDialogs.AnswerColor(kChosen);
    CDS_Circle circle;
    QTimer::singleShot(0, [] {
        QApplication::processEvents();
        // "..." is the colour button's text; clicking it uses the queued kChosen answer before OK
        // closes the dialog.
        ClickInModal("...");
        ClickInModal("OK");
    });
    EXPECT_TRUE(circle.EditProperties());
    EXPECT_EQ(circle.GetColor(), kChosen);
    EXPECT_TRUE(project.modified);
}

// The accepted range is 20 to 10000 inclusive, and each case sits just inside or just outside one
// end for one dimension.
TEST_F(DrawingObjectDialogTest, LayoutSizeTakesTwentyToTenThousand)
{
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"smallest", "20", "20", true},
        {"largest", "10000", "10000", true},
        {"width 19", "19", "500", false},
        {"height 19", "500", "19", false},
        {"width 10001", "10001", "500", false},
        {"height 10001", "500", "10001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUID_LayoutSize dialog;
        // Known starting values, so the test can check that the width field shows "800" when the
        // dialog opens.
        dialog.m_nWidth = 800;
        dialog.m_nHeight = 600;
        // The message texts add up across cases, so each case counts from where the previous one
        // left off.
        const size_t boxesBefore = boxes.Texts().size();
        bool stayedOpen = false;
        const INT_PTR result = RunModal(dialog, [&](CDialog& d) {
            CString width;
            d.GetDlgItemText(CUID_LayoutSize::IDC_LAYOUT_WIDTH, width);
            EXPECT_EQ(width, "800");
            d.SetDlgItemText(CUID_LayoutSize::IDC_LAYOUT_WIDTH, c.width);
            d.SetDlgItemText(CUID_LayoutSize::IDC_LAYOUT_HEIGHT, c.height);
            Click(d, IDOK);
            // A refused value shows its message and keeps the dialog open for Cancel.
            stayedOpen = boxes.Texts().size() > boxesBefore;
            if (stayedOpen)
                Click(d, IDCANCEL);
        });
        const std::vector<CString> texts = boxes.Texts();
        if (c.accepted) {
            EXPECT_EQ(result, IDOK);
            // Accepted text is written back as integers, for example "10000" becomes 10000.
            EXPECT_EQ(dialog.m_nWidth, std::atoi(c.width));
            EXPECT_EQ(dialog.m_nHeight, std::atoi(c.height));
            EXPECT_EQ(texts.size(), boxesBefore);
            continue;
        }
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, IDCANCEL);
        // A refused value must show exactly one message.
        ASSERT_EQ(texts.size(), boxesBefore + 1);
        EXPECT_EQ(texts.back(), "Please enter an integer between 20 and 10000.");
    }
}

// Each object gets its own colour, and only the rectangle is filled, so each reference picture
// shows distinct state; the layout size dialog opens showing 1600 by 1200.
TEST_F(DrawingObjectDialogTest, Pictures)
{
    CDS_Line line;
    line.SetColor(RGB(0, 0, 255));
    CUID_PropertiesLine lineDialog;
    lineDialog.m_pObject = &line;
    Photograph(lineDialog, "line_properties");

    CDS_Rectangle rectangle;
    rectangle.SetColor(RGB(0, 160, 0));
    rectangle.SetFilled(TRUE);
    CUID_PropertiesRect rectangleDialog;
    rectangleDialog.m_pObject = &rectangle;
    Photograph(rectangleDialog, "rectangle_properties");

    CDS_Circle circle;
    circle.SetColor(RGB(220, 0, 0));
    CUID_ProprtiesCircle circleDialog;
    circleDialog.m_pObject = &circle;
    Photograph(circleDialog, "circle_properties");

    CDS_TextLabel label;
    label.SetText("Band-pass filter");
    CUID_PropertiesLabel labelDialog;
    labelDialog.m_pLabel = &label;
    Photograph(labelDialog, "label_properties");

    CUID_LayoutSize sizeDialog;
    sizeDialog.m_nWidth = 1600;
    sizeDialog.m_nHeight = 1200;
    Photograph(sizeDialog, "layout_size");
}

} // namespace
