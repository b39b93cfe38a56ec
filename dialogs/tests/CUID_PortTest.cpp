/*
 * Tests the port properties dialog, opened modeless on ports added to a test component so that the
 * test reads and works its controls directly. A port of an ordinary component is only shown, with
 * side and position locked, while a relay port can be edited; changes stay in the controls until
 * OK writes side, position and label to the port, marks the project modified and updates the view
 * once. An out-of-range or non-numeric position raises a message box and leaves both the port and
 * the dialog as they were. The slider holds the position in tenths, with halves rounded away from
 * zero.
 */
#include "dialogs/CUID_Port.h"

#include "app/tests/RecordingProject.h"
#include "framework/CDS_InputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/tests/PortFixtures.h"
#include "model/CDS_RelayInputPort.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/Button.h"
#include "platform/qt/Edit.h"
#include "platform/qt/SliderCtrl.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"
#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Dlg = CUID_Port;
using vell::test::TestComponent;

// {7D3C2B1A-0F9E-4D8C-B7A6-958473625140}: no library describes it.
constexpr GUID kUnknownType{0x7D3C2B1A, 0x0F9E, 0x4D8C, {0xB7, 0xA6, 0x95, 0x84, 0x73, 0x62, 0x51, 0x40}};
// By side number.
constexpr std::array<UINT, 4> kSideButtons{Dlg::IDC_SIDE_LEFT, Dlg::IDC_SIDE_TOP, Dlg::IDC_SIDE_RIGHT,
                                           Dlg::IDC_SIDE_BOTTOM};

// The port's label, as the dialog reaches it.
CString NameOf(IPort* port)
{
    // QueryInterface adds a reference on success, which Release gives back once the name is
    // copied; a port without the interface yields a marker text, so the comparison fails with a
    // readable value.
    IExtObject* named = nullptr;
    if (FAILED(port->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&named))) || named == nullptr)
        return "(no IExtObject)";
    const CString name = named->GetName();
    named->Release();
    return name;
}

void SetNameOf(IPort* port, const char* name)
{
    IExtObject* named = nullptr;
    // A failed ASSERT ends only this helper, not the test; the caller then goes on with the name
    // unset.
    ASSERT_TRUE(SUCCEEDED(port->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&named))) && named);
    named->SetName(name);
    named->Release();
}

class PortDialogTest : public ::testing::Test {
protected:
    // Gives the library the test signal type, which the dialog's signal field then names "Test".
    void SetUp() override { signalLibrary.AddType(vell::test::kTestSignalType, PS_SOLID, 1, RGB(0, 0, 0)); }
    void TearDown() override
    {
        // Only a dialog whose window was created and is not yet destroyed is torn down here; a
        // test that destroys its window itself leaves no handle.
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
    }

    // The dialog on the port, made modeless so that the test works its controls.
    Dlg& Open(IPort* port)
    {
        // Each call replaces the previous dialog object, so a returned reference is good only
        // until the next Open.
        dialog = std::make_unique<Dlg>(nullptr, port);
        EXPECT_TRUE(dialog->Create(Dlg::IDD));
        return *dialog;
    }

    CString Text(UINT id) const
    {
        CString text;
        dialog->GetDlgItemText(static_cast<int>(id), text);
        return text;
    }
    bool Enabled(UINT id) const { return dialog->GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }
    // ES_READONLY is the edit style that blocks typing while the text still shows.
    bool ReadOnly(UINT id) const { return (dialog->GetDlgItem(static_cast<int>(id))->GetStyle() & ES_READONLY) != 0; }
    int SliderPosition() const
    {
        return static_cast<int>(dialog->SendDlgItemMessage(Dlg::IDC_POSITION_SLIDER, TBM_GETPOS));
    }
    // The user drags the thumb to `step`: the slider has moved when the dialog hears of it.
    void DragSlider(int step)
    {
        // The thumb is moved first and the scroll message sent after it, so a handler that reads
        // the slider finds the new step.
        dialog->SendDlgItemMessage(Dlg::IDC_POSITION_SLIDER, TBM_SETPOS, TRUE, step);
        CWnd* slider = dialog->GetDlgItem(Dlg::IDC_POSITION_SLIDER);
        dialog->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, step),
                            reinterpret_cast<LPARAM>(slider->GetSafeHwnd()));
    }
    // The user replaces the edit's text by typing.
    void Type(UINT id, const char* text)
    {
        auto* edit = dynamic_cast<vell::ControlWnd*>(dialog->GetDlgItem(static_cast<int>(id)));
        auto* line = edit != nullptr ? qobject_cast<QLineEdit*>(edit->ControlWidget()) : nullptr;
        ASSERT_NE(line, nullptr);
        // Selecting everything first lets the single key event, which carries the whole text,
        // replace the old contents.
        line->selectAll();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(line, &typed);
        EXPECT_EQ(line->text(), QString::fromUtf8(text));
    }
    void Click(UINT id) { dialog->SendDlgItemMessage(static_cast<int>(id), BM_CLICK); }

    vell::test::TestSignalLibrary signalLibrary;
    // Declared after signalLibrary, whose address it keeps, so the library is built before it and
    // destroyed after it.
    TestComponent owner{CRect(0, 0, 80, 60), 1, &signalLibrary};
    vell::test::RecordingProject project;
    vell::ScriptedMessageBoxes boxes;
    // Declared last, so the dialog is destroyed before the port's owner and the project it reports
    // to.
    std::unique_ptr<Dlg> dialog;
};

TEST_F(PortDialogTest, AnOrdinaryComponentsPortIsOnlyShown)
{
    IPort* port = owner.AddPort<CDS_OutputPort>(PORT_SIDE_RIGHT, 0.25);
    SetNameOf(port, "out");
    Dlg& d = Open(port);

    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(caption, "Output Port Properties");
    EXPECT_EQ(Text(Dlg::IDC_PORT_LABEL), "out");
    EXPECT_EQ(Text(Dlg::IDC_PORT_SIGNAL), "Test");
    EXPECT_EQ(Text(Dlg::IDC_PORT_POSITION), "0.25");
    EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_SIDE_RIGHT), BST_CHECKED);
    // 0.25 is 2.5 tenths, which shows as step 3.
    EXPECT_EQ(SliderPosition(), 3);
    // kSideButtons is indexed by side number, so only the button of the port's own side, right,
    // may be enabled.
    for (std::size_t side = 0; side < kSideButtons.size(); ++side)
        EXPECT_EQ(Enabled(kSideButtons[side]), side == PORT_SIDE_RIGHT) << "side " << side;
    EXPECT_FALSE(Enabled(Dlg::IDC_POSITION_SLIDER));
    EXPECT_TRUE(ReadOnly(Dlg::IDC_PORT_LABEL));
    EXPECT_TRUE(ReadOnly(Dlg::IDC_PORT_POSITION));
}

TEST_F(PortDialogTest, ARelayPortIsEditedAndWrittenOnOk)
{
    IPort* port = owner.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    Dlg& d = Open(port);

    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(caption, "Input Port Properties");
    for (UINT id : kSideButtons)
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(Dlg::IDC_POSITION_SLIDER));
    EXPECT_FALSE(ReadOnly(Dlg::IDC_PORT_LABEL));
    EXPECT_FALSE(ReadOnly(Dlg::IDC_PORT_POSITION));

    d.SetDlgItemText(Dlg::IDC_PORT_LABEL, "feed");
    Click(Dlg::IDC_SIDE_BOTTOM);
    Type(Dlg::IDC_PORT_POSITION, "0.25");
    // Typing moves the thumb; 2.5 steps go away from zero.
    EXPECT_EQ(SliderPosition(), 3);
    // Edits stay in the controls: there is no view update before OK.
    EXPECT_EQ(project.viewUpdates, 0);
    Click(IDOK);

    EXPECT_EQ(port->GetSide(), PORT_SIDE_BOTTOM);
    EXPECT_EQ(port->GetPosition(), 0.25);
    EXPECT_EQ(NameOf(port), "feed");
    EXPECT_EQ(project.viewUpdates, 1);
    EXPECT_TRUE(project.modified);
    // No message box was raised, because a valid position passes without a prompt.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PortDialogTest, ARelayPortIsEditedWithTheMouseAndTheKeys)
{
    IPort* port = owner.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
    Dlg& d = Open(port);
    d.ShowWindow(SW_SHOW);
    d.GetWidget()->activateWindow();
    QApplication::processEvents();

    vell::test::TypeIntoEdit(d, Dlg::IDC_PORT_LABEL, "feed");
    vell::test::ClickControl(d, Dlg::IDC_SIDE_BOTTOM);
    EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_SIDE_BOTTOM), BST_CHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_SIDE_LEFT), BST_UNCHECKED);

    // The slider's keys move the thumb and the position follows.
    vell::test::ClickControl(d, Dlg::IDC_POSITION_SLIDER);
    QWidget* slider = vell::test::ControlWidgetOf(d, Dlg::IDC_POSITION_SLIDER);
    // Home puts the thumb at step 0 and each Right moves it one step, so two presses give step 2
    // and the text "0.2".
    vell::test::PressKey(slider, Qt::Key_Home);
    vell::test::PressKey(slider, Qt::Key_Right);
    vell::test::PressKey(slider, Qt::Key_Right);
    EXPECT_EQ(SliderPosition(), 2);
    EXPECT_EQ(Text(Dlg::IDC_PORT_POSITION), "0.2");

    vell::test::TypeIntoEdit(d, Dlg::IDC_PORT_POSITION, "0.75");
    // 0.75 is 7.5 tenths, rounded away from zero to step 8.
    EXPECT_EQ(SliderPosition(), 8);
    vell::test::ClickControl(d, IDOK);

    EXPECT_EQ(port->GetSide(), PORT_SIDE_BOTTOM);
    EXPECT_EQ(port->GetPosition(), 0.75);
    EXPECT_EQ(NameOf(port), "feed");
    EXPECT_TRUE(project.modified);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(PortDialogTest, MovingTheSliderSetsThePosition)
{
    IPort* port = owner.AddPort<CDS_RelayInputPort>(PORT_SIDE_TOP, 0.1);
    Open(port);
    DragSlider(7);
    // Step 7 shows as 0.7 in the position field.
    EXPECT_EQ(Text(Dlg::IDC_PORT_POSITION), "0.7");
    EXPECT_EQ(SliderPosition(), 7);
    // Only OK writes the port.
    EXPECT_EQ(port->GetPosition(), 0.1);
}

TEST_F(PortDialogTest, ASignalTypeNoLibraryDescribesIsAnyType)
{
    // kUnknownType is a signal type that the test library was never given.
    IPort* port = owner.AddPort<CDS_InputPort>(PORT_SIDE_LEFT, 0.5, kUnknownType);
    Open(port);
    EXPECT_EQ(Text(Dlg::IDC_PORT_SIGNAL), "Any type");
}

TEST_F(PortDialogTest, ARefusedFieldLeavesThePortUnchangedAndTheDialogOpen)
{
    struct Case {
        const char* position;
        const char* message;
    };
    // A value above one, a value below zero and non-numeric text each get their own refusal.
    const std::vector<Case> cases{
        {"1.5", "Please enter a number between 0 and 1."},
        {"-0.1", "Please enter a number between 0 and 1."},
        {"half", "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        IPort* port = owner.AddPort<CDS_RelayInputPort>(PORT_SIDE_LEFT, 0.5);
        Dlg& d = Open(port);
        d.ShowWindow(SW_SHOW);
        d.SetDlgItemText(Dlg::IDC_PORT_LABEL, "renamed");
        Click(Dlg::IDC_SIDE_RIGHT);
        d.SetDlgItemText(Dlg::IDC_PORT_POSITION, c.position);
        Click(IDOK);

        ASSERT_FALSE(boxes.Texts().empty());
        EXPECT_EQ(boxes.Texts().back(), c.message);
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(port->GetSide(), PORT_SIDE_LEFT);
        EXPECT_EQ(port->GetPosition(), 0.5);
        // The relay port started without a name, and "renamed" never reached it.
        EXPECT_EQ(NameOf(port), "");
        EXPECT_FALSE(project.modified);
        EXPECT_EQ(project.viewUpdates, 0);
        // Destroyed here so that the next case's Open starts on a fresh window.
        d.DestroyWindow();
    }
}

TEST_F(PortDialogTest, APortWithoutOwnerOpensEmptyAndUnlimited)
{
    CDS_OutputPort orphan;
    orphan.SetSide(PORT_SIDE_BOTTOM);
    orphan.SetPosition(0.8);
    // A port outside any component: the dialog shows no signal, position 0 and the left side
    // rather than the port's bottom and 0.8, and it leaves every field open to editing.
    Open(&orphan);
    EXPECT_EQ(Text(Dlg::IDC_PORT_SIGNAL), "");
    EXPECT_EQ(Text(Dlg::IDC_PORT_POSITION), "0");
    EXPECT_EQ(dialog->IsDlgButtonChecked(Dlg::IDC_SIDE_LEFT), BST_CHECKED);
    EXPECT_TRUE(Enabled(Dlg::IDC_SIDE_TOP));
    EXPECT_FALSE(ReadOnly(Dlg::IDC_PORT_POSITION));
    Click(IDCANCEL);
    EXPECT_EQ(orphan.GetSide(), PORT_SIDE_BOTTOM);
    EXPECT_EQ(orphan.GetPosition(), 0.8);
    // Cancel writes nothing, so the port keeps what was set before the dialog opened.
    EXPECT_FALSE(project.modified);
}

TEST_F(PortDialogTest, Picture)
{
    IPort* port = owner.AddPort<CDS_OutputPort>(PORT_SIDE_BOTTOM, 0.4);
    SetNameOf(port, "Q output");
    Dlg& d = Open(port);
    d.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    // The grab is compared with the stored picture named port_properties.
    const QImage picture = vell::test::GrabWidget(*d.GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "port_properties", {40, 300});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace
