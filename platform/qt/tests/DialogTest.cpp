#include "platform/qt/Dialog.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

constexpr UINT kSimpleDialog = 9101;
constexpr UINT kNoSuchDialog = 9199;
constexpr int kNameEdit = 1001;
constexpr int kCountEdit = 1002;
constexpr int kApplyButton = 1003;

const vell::DialogResource kSimple(vell::ApplicationResources(), kSimpleDialog,
                                   {"Simple", 200, 80, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                    "MS Sans Serif", 8,
                                    {
                                        {"STATIC", "&Name:", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
                                        {"EDIT", "", kNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 140, 14},
                                        {"EDIT", "", kCountEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 25, 40, 14},
                                        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 59, 50, 14},
                                        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 85, 59, 50, 14},
                                        {"BUTTON", "Apply", kApplyButton, BS_PUSHBUTTON | WS_TABSTOP, 140, 59, 50, 14},
                                    }});

// Runs the dialog modal and `act` on it once its loop runs. A guard ends a dialog left open, so a
// test that fails does not hang.
INT_PTR RunModal(CDialog& dialog, const std::function<void(CDialog&)>& act)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        dialog.EndDialog(-99);
    });
    guard.start(20000);
    QTimer step;
    step.setSingleShot(true);
    QObject::connect(&step, &QTimer::timeout, [&] { act(dialog); });
    step.start(0);
    const INT_PTR result = dialog.DoModal();
    EXPECT_FALSE(timedOut) << "the dialog was never ended";
    return result;
}

void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

QWidget* ControlWidget(const CWnd& dialog, int id)
{
    auto* control = dynamic_cast<vell::ControlWnd*>(dialog.GetDlgItem(id));
    return control ? control->ControlWidget() : nullptr;
}

class SimpleDialog : public CDialog {
public:
    explicit SimpleDialog(CWnd* parent = nullptr) : CDialog(kSimpleDialog, parent) {}

    CString m_name;
    int m_count = 0;
    int initCalls = 0;

    BOOL OnInitDialog() override
    {
        ++initCalls;
        return CDialog::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kNameEdit, m_name);
        DDX_Text(pDX, kCountEdit, m_count);
        DDV_MinMaxInt(pDX, m_count, 1, 10);
    }
};

} // namespace

TEST(DialogTest, TemplateIsLaidOutInTheFontsDialogUnits)
{
    SimpleDialog dialog;
    ASSERT_TRUE(dialog.Create(kSimpleDialog));
    const CSize units = vell::DialogBaseUnits("MS Sans Serif", 8);
    ASSERT_GT(units.cx, 0);
    ASSERT_GT(units.cy, 0);

    CRect client;
    dialog.GetClientRect(&client);
    EXPECT_EQ(client.Width(), (200 * units.cx + 2) / 4);
    EXPECT_EQ(client.Height(), (80 * units.cy + 4) / 8);

    CRect edit(50, 7, 190, 21);
    dialog.MapDialogRect(&edit);
    CRect actual;
    dialog.GetDlgItem(kNameEdit)->GetWindowRect(&actual);
    dialog.ScreenToClient(&actual);
    EXPECT_EQ(actual, edit);
    EXPECT_STREQ(dialog.GetDlgItem(IDOK)->GetSafeHwnd() ? "found" : "missing", "found");
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_STREQ(caption, "Simple");
    EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    dialog.DestroyWindow();
}

TEST(DialogTest, DialogUnitsRoundAsTheDesktopDoes)
{
    struct Case {
        const char* name;
        CSize units;
        CRect units_rect;
        CRect pixels;
    };
    const Case cases[] = {
        {"classic font", CSize(6, 13), CRect(10, 20, 60, 34), CRect(15, 33, 90, 55)},
        {"halves round up", CSize(5, 12), CRect(1, 1, 3, 3), CRect(1, 2, 4, 5)},
        {"zero", CSize(7, 15), CRect(0, 0, 0, 0), CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        CRect rect = c.units_rect;
        vell::MapDialogUnits(c.units, &rect);
        EXPECT_EQ(rect, c.pixels) << c.name;
    }
}

TEST(DialogTest, ModalDialogAnswersHowItWasEnded)
{
    struct Case {
        const char* name;
        std::function<void(CDialog&)> act;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"OK button", [](CDialog& d) { d.SetDlgItemText(kCountEdit, "3"); d.SendDlgItemMessage(IDOK, BM_CLICK); }, IDOK},
        {"Cancel button", [](CDialog& d) { d.SendDlgItemMessage(IDCANCEL, BM_CLICK); }, IDCANCEL},
        {"Escape in an edit", [](CDialog& d) { PressKey(ControlWidget(d, kNameEdit), Qt::Key_Escape); }, IDCANCEL},
        {"Enter in an edit presses the default button",
         [](CDialog& d) {
             d.SetDlgItemText(kCountEdit, "4");
             PressKey(ControlWidget(d, kNameEdit), Qt::Key_Return);
         },
         IDOK},
        {"Enter after SetDefID",
         [](CDialog& d) {
             d.SetDefID(IDCANCEL);
             PressKey(ControlWidget(d, kNameEdit), Qt::Key_Return);
         },
         IDCANCEL},
        {"Enter on a focused push button presses it",
         [](CDialog& d) { PressKey(ControlWidget(d, IDCANCEL), Qt::Key_Return); }, IDCANCEL},
        {"close box", [](CDialog& d) { d.GetWidget()->close(); }, IDCANCEL},
        {"EndDialog(7)", [](CDialog& d) { d.EndDialog(7); }, 7},
    };
    for (const Case& c : cases) {
        SimpleDialog dialog;
        EXPECT_EQ(RunModal(dialog, c.act), c.expected) << c.name;
        EXPECT_EQ(dialog.GetSafeHwnd(), nullptr) << c.name;
        EXPECT_EQ(dialog.initCalls, 1) << c.name;
    }
}

TEST(DialogTest, ModalDialogDisablesItsOwnerWhileItRuns)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Owner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, 0));
    SimpleDialog dialog(&owner);
    BOOL ownerEnabled = TRUE;
    BOOL dialogEnabled = FALSE;
    EXPECT_EQ(RunModal(dialog,
                       [&](CDialog& d) {
                           ownerEnabled = owner.IsWindowEnabled();
                           dialogEnabled = d.IsWindowEnabled();
                           d.EndDialog(IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    owner.DestroyWindow();
}

TEST(DialogTest, MissingTemplateAnswersMinusOne)
{
    CDialog dialog(kNoSuchDialog);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(kNoSuchDialog));
}
