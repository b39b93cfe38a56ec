/*
 * Tests three dialogs: the current sweep iteration, the total sweep iterations and the design
 * version's properties. Most tests drive them through the document or design version, the way a
 * command would. Each fixture first redirects the document's dialog hooks or the application
 * services to the real dialog runners and puts the design version in a known state. WhileShown
 * then runs the command and acts on the dialog from inside its modal loop. The effect is checked
 * on the design version after the dialog ends.
 */
#include "dialogs/CUID_CurrentIterationSetUp.h"
#include "dialogs/CUID_DesignVersionProperties.h"
#include "dialogs/CUID_TotalIterationsSetUp.h"

#include "app/tests/ProjectFixtures.h"
#include "dialogs/tests/ModalDialogs.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/DateTimeCtrl.h"

#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using namespace vell::test;
using Doc = CVellich_DesignDoc;
using Current = CUID_CurrentIterationSetUp;
using Total = CUID_TotalIterationsSetUp;
using Properties = CUID_DesignVersionProperties;

// The dialog on iteration 2 of 5 as it opens, compared with its reference picture.
template <class Dialog>
void PhotographIterationDialog(const char* name)
{
    Dialog dialog;
    // The members are set before the dialog runs, so it opens showing 2 and 5.
    dialog.m_nCurrentIteration = 2;
    dialog.m_nTotalIterations = 5;
    RunModal(dialog, [name](CDialog& d) {
        CheckPicture(d, name);
        // Cancel ends the modal loop after the picture, so nothing is handed back.
        Click(d, IDCANCEL);
    });
}

class SweepIterationDialogTest : public project::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // SetDialogHooks hands back the hooks it replaces; they are kept so TearDown can put them
        // back. The third hook stays empty.
        m_previousHooks = Doc::SetDialogHooks({&vell::RunCurrentIterationDialog, &vell::RunTotalIterationsDialog, {}});
        // A count of 5 sets the spin's upper bound in the tests below.
        static_cast<IExtObject*>(m_document.GetCurrentDesignVersion())->SetIterationCount(5);
        // The stored iteration is zero-based, so 1 here shows as "2" in the dialog.
        m_document.GetSystemManager()->SetCurrentIteration(1, nullptr);
    }
    void TearDown() override
    {
        // Restored before the base fixture tears down, the reverse of SetUp's order.
        Doc::SetDialogHooks(m_previousHooks);
        ProjectTest::TearDown();
    }

    IExtObject& DesignVersion() { return *m_document.GetCurrentDesignVersion(); }

    Doc m_document;
    Doc::DialogHooks m_previousHooks;
};

TEST_F(SweepIterationDialogTest, TheCurrentIterationSpinsWithinTheSweepAndTheDocumentIgnoresAnyOtherNumber)
{
    struct Row {
        const char* typed;
        int expected; // zero-based, as the design version keeps it
    };
    // "4" is stored as 3. "9" and "0" fall outside 1..5, so the stored 1 stays. "5" is the upper
    // bound and is stored as 4.
    const std::vector<Row> rows{{"4", 3}, {"9", 1}, {"0", 1}, {"5", 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Reset on each row, so a refused number reads as the unchanged 1 rather than the previous
        // row's result.
        m_document.GetSystemManager()->SetCurrentIteration(1, nullptr);
        // The handler returns nothing, so the lambda returns 0 to fit WhileShown.
        WhileShown([this] { m_document.OnSetCurrentSweepIteration(); return INT_PTR{0}; },
                   [&row](CDialog& d) {
                       auto& dialog = dynamic_cast<Current&>(d);
                       EXPECT_EQ(Text(dialog, Current::IDC_CURRENT_ITERATION), "2");
                       EXPECT_EQ(Text(dialog, Current::IDC_TOTAL_ITERATIONS), "5");
                       int lower = 0;
                       int upper = 0;
                       dialog.m_Spin.GetRange32(lower, upper);
                       EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(1, 5));
                       // The spin must step the edit, not some other control.
                       EXPECT_EQ(dialog.m_Spin.GetBuddy(), dialog.GetDlgItem(Current::IDC_CURRENT_ITERATION));
                       dialog.SetDlgItemText(Current::IDC_CURRENT_ITERATION, row.typed);
                       Click(dialog, IDOK);
                   });
        EXPECT_EQ(DesignVersion().GetCurrentIteration(), row.expected);
    }
}

TEST_F(SweepIterationDialogTest, TheTotalIsRefusedOutsideOneToAHundred)
{
    struct Row {
        const char* typed;
        bool accepted;
    };
    // 0 and 101 lie just outside the range, and 1 and 100 are its bounds.
    const std::vector<Row> rows{{"0", false}, {"101", false}, {"1", true}, {"100", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Made per row, so each row's collected message box texts start empty.
        vell::ScriptedMessageBoxes boxes;
        // Modeless, so that OK hides the dialog exactly when it would end.
        Total dialog;
        dialog.m_nCurrentIteration = 2;
        dialog.m_nTotalIterations = 5;
        // Create builds the dialog as a modeless window from its template. If that fails, the
        // row's checks have no window, so the test stops.
        ASSERT_TRUE(dialog.Create(Total::IDD));
        dialog.ShowWindow(SW_SHOW);
        int lower = 0;
        int upper = 0;
        dialog.m_Spin.GetRange32(lower, upper);
        EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(1, 100));
        EXPECT_EQ(dialog.m_Spin.GetBuddy(), dialog.GetDlgItem(Total::IDC_TOTAL_ITERATIONS));
        dialog.SetDlgItemText(Total::IDC_TOTAL_ITERATIONS, row.typed);
        Click(dialog, IDOK);
        // A refused total leaves the dialog showing, while an accepted one hides it.
        EXPECT_EQ(dialog.IsWindowVisible() == FALSE, row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(boxes.Texts().empty());
            // On acceptance the member holds the typed number, for example 100 for "100".
            EXPECT_EQ(dialog.m_nTotalIterations, std::atoi(row.typed));
        } else {
            EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Please enter an integer between 1 and 100."});
        }
        // The window goes before the dialog object leaves scope at the row's end.
        dialog.DestroyWindow();
    }
}

TEST_F(SweepIterationDialogTest, TheTotalReachesTheDesignVersion)
{
    WhileShown([this] { m_document.OnSetTotalSweepIterations(); return INT_PTR{0}; },
               [](CDialog& d) {
                   // The total is what the user came to type.
                   EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(Total::IDC_TOTAL_ITERATIONS));
                   EXPECT_EQ(Text(d, Total::IDC_CURRENT_ITERATION), "2");
                   EXPECT_EQ(Text(d, Total::IDC_TOTAL_ITERATIONS), "5");
                   // Typed over the shown total, which the focus selects; Return is OK.
                   TypeText("12", d.GetWidget());
                   PressKey(d.GetWidget(), Qt::Key_Return);
               });
    // The count goes from the fixture's 5 to the typed 12.
    EXPECT_EQ(DesignVersion().GetIterationCount(), 12);
}

TEST_F(SweepIterationDialogTest, TheSpinsArrowsStepTheCurrentIterationAndTheKeysEndTheDialog)
{
    struct Row {
        const char* name;
        int arrow; // 0 up, 1 down
        Qt::Key end;
        int expected; // zero-based
    };
    // Up from the shown 2 gives 3, stored as 2, and down gives 1, stored as 0. Escape cancels, so
    // the stored 1 stays.
    const std::vector<Row> rows{{"up, Return", 0, Qt::Key_Return, 2}, {"down, Return", 1, Qt::Key_Return, 0},
                                {"up, Escape", 0, Qt::Key_Escape, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_document.GetSystemManager()->SetCurrentIteration(1, nullptr);
        WhileShown([this] { m_document.OnSetCurrentSweepIteration(); return INT_PTR{0}; }, [&row](CDialog& d) {
            QWidget* spin = ControlWidgetOf(d, Current::IDC_CURRENT_ITERATION_SPIN);
            ASSERT_NE(spin, nullptr);
            const auto arrows = spin->findChildren<QToolButton*>();
            // The spin must have exactly two arrow buttons, or the index in the row means nothing.
            ASSERT_EQ(arrows.size(), 2);
            Click(*arrows.at(row.arrow), arrows.at(row.arrow)->rect().center());
            // The edit follows the arrow at once, before the dialog ends.
            EXPECT_EQ(Text(d, Current::IDC_CURRENT_ITERATION), std::to_string(row.arrow == 0 ? 3 : 1).c_str());
            PressKey(d.GetWidget(), row.end);
        });
        EXPECT_EQ(DesignVersion().GetCurrentIteration(), row.expected);
    }
}

class DesignVersionPropertiesTest : public project::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // A copy of the current services with only the properties editor replaced. The optional
        // lets TearDown end the scoped services before the base fixture tears down.
        vell::AppServices services = vell::GetAppServices();
        services.editDesignVersionProperties = &vell::RunDesignVersionPropertiesDialog;
        m_services.emplace(services);
        CDS_DesignVersion& designVersion = *m_document.GetCurrentDesignVersion();
        // Known values, so the dialog's opening texts and an unchanged cancel can be checked.
        designVersion.SetName("Version 1");
        designVersion.SetAuthor("Ada");
        designVersion.SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
        designVersion.SetVersionDescription("First try");
    }
    void TearDown() override
    {
        m_services.reset();
        ProjectTest::TearDown();
    }

    struct Values {
        CString name;
        CString author;
        COleDateTime date;
        CString description;
        // The defaulted comparison covers all four fields, so one check shows nothing changed.
        bool operator==(const Values&) const = default;
    };
    Values Held()
    {
        CDS_DesignVersion& designVersion = *m_document.GetCurrentDesignVersion();
        // The name is read through IExtObject, as the iteration fixture reads it.
        return {static_cast<IExtObject&>(designVersion).GetName(), designVersion.GetAuthor(),
                designVersion.GetCreationDate(), designVersion.GetVersionDescription()};
    }
    // Edits the properties through the design version, with `act` on the dialog.
    BOOL Edit(const std::function<void(CDialog&)>& act)
    {
        BOOL edited = FALSE;
        // The dialog's result is caught inside the callback, because WhileShown only runs it.
        WhileShown([&] { edited = static_cast<IExtObject*>(m_document.GetCurrentDesignVersion())->EditProperties(); return INT_PTR{0}; },
                   act);
        return edited;
    }
    static QDateTimeEdit* DateEdit(CDialog& d)
    {
        // The date control wraps a widget whose QDateTimeEdit sits somewhere beneath it. A null
        // comes back when the control is not a wrapper or holds no such edit.
        auto* control = dynamic_cast<vell::ControlWnd*>(d.GetDlgItem(Properties::IDC_DATE));
        return control != nullptr ? control->ControlWidget()->findChild<QDateTimeEdit*>() : nullptr;
    }

    std::optional<ScopedAppServices> m_services;
    Doc m_document;
};

TEST_F(DesignVersionPropertiesTest, CancelLeavesTheDesignVersionAsItWas)
{
    const Values before = Held();
    const BOOL edited = Edit([](CDialog& d) {
        EXPECT_EQ(Text(d, Properties::IDC_NAME), "Version 1");
        EXPECT_EQ(Text(d, Properties::IDC_AUTHOR), "Ada");
        EXPECT_EQ(Text(d, Properties::IDC_DESCRIPTION), "First try");
        // The date field must be the date-time control type.
        EXPECT_NE(dynamic_cast<SECDateTimeCtrl*>(d.GetDlgItem(Properties::IDC_DATE)), nullptr);
        d.SetDlgItemText(Properties::IDC_NAME, "Changed");
        d.SetDlgItemText(Properties::IDC_AUTHOR, "Someone");
        d.SetDlgItemText(Properties::IDC_DESCRIPTION, "Other");
        // The date is only changed when its edit is found, so a missing edit does not stop the
        // cancel check.
        if (QDateTimeEdit* date = DateEdit(d))
            date->setDate(QDate(2030, 1, 1));
        Click(d, IDCANCEL);
    });
    // EditProperties returns FALSE when the dialog is cancelled.
    EXPECT_FALSE(edited);
    EXPECT_EQ(Held(), before);
}

TEST_F(DesignVersionPropertiesTest, OkHandsBackAllFourAndAnEmptyNameIsAccepted)
{
    const BOOL edited = Edit([](CDialog& d) {
        d.SetDlgItemText(Properties::IDC_NAME, "");
        d.SetDlgItemText(Properties::IDC_AUTHOR, "Grace");
        // The CRLF line break must come back unchanged.
        d.SetDlgItemText(Properties::IDC_DESCRIPTION, "Two lines\r\nof text");
        QDateTimeEdit* date = DateEdit(d);
        ASSERT_NE(date, nullptr);
        date->setDate(QDate(2027, 5, 17));
        Click(d, IDOK);
    });
    EXPECT_TRUE(edited);
    const Values after = Held();
    EXPECT_EQ(after.name, "");
    EXPECT_EQ(after.author, "Grace");
    EXPECT_EQ(after.description, "Two lines\r\nof text");
    EXPECT_EQ(after.date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(after.date.Format("%Y-%m-%d"), "2027-05-17");
}

TEST_F(DesignVersionPropertiesTest, TypedFieldsAndAStepOfTheDateComeBackOnReturn)
{
    QDate shownDate;
    const BOOL edited = Edit([&shownDate](CDialog& d) {
        TypeIntoEdit(d, Properties::IDC_NAME, "Version 2");
        // Tab moves on to the author with its text selected, so typing replaces it.
        PressKey(d.GetWidget(), Qt::Key_Tab);
        TypeText("Grace", d.GetWidget());
        // The description keeps Return as a line break.
        TypeIntoEdit(d, Properties::IDC_DESCRIPTION, "Two");
        PressKey(d.GetWidget(), Qt::Key_Return);
        TypeText("lines", d.GetWidget());
        QDateTimeEdit* date = DateEdit(d);
        ASSERT_NE(date, nullptr);
        // A click near the edit's left edge puts the cursor in its first section. The Up key then
        // steps whichever section that is.
        Click(*date, QPoint(8, date->height() / 2));
        PressKey(date, Qt::Key_Up);
        shownDate = date->date();
        // The step must actually move the date away from the seeded one, or the test would prove
        // nothing.
        EXPECT_NE(shownDate, QDate(2026, 3, 2));
        // Return anywhere else is the default button's.
        ClickControl(d, Properties::IDC_AUTHOR);
        PressKey(d.GetWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(edited);
    const Values after = Held();
    EXPECT_EQ(after.name, "Version 2");
    EXPECT_EQ(after.author, "Grace");
    EXPECT_EQ(after.description, "Two\r\nlines");
    // The stored date is compared with what the edit showed after the step.
    EXPECT_EQ(after.date.Format("%Y-%m-%d"), shownDate.toString("yyyy-MM-dd").toUtf8().constData());
}

TEST_F(DesignVersionPropertiesTest, ADateWithoutValueComesBackWithItsStatus)
{
    // A null and an invalid date must each survive an unchanged OK.
    for (const COleDateTime::DateTimeStatus status : {COleDateTime::null, COleDateTime::invalid}) {
        SCOPED_TRACE(static_cast<int>(status));
        COleDateTime date(2026, 3, 2, 0, 0, 0);
        date.SetStatus(status);
        m_document.GetCurrentDesignVersion()->SetCreationDate(date);
        EXPECT_TRUE(Edit([](CDialog& d) { Click(d, IDOK); }));
        const COleDateTime& after = m_document.GetCurrentDesignVersion()->GetCreationDate();
        EXPECT_EQ(after.GetStatus(), status);
        // The raw value is kept alongside the status, not replaced by some default.
        EXPECT_EQ(after.m_dt, date.m_dt);
    }
}

TEST_F(DesignVersionPropertiesTest, Pictures)
{
    Edit([](CDialog& d) {
        CheckPicture(d, "design_version_properties");
        Click(d, IDCANCEL);
    });
    // The iteration dialogs are photographed directly rather than through the document.
    PhotographIterationDialog<Total>("total_sweep_iterations");
    PhotographIterationDialog<Current>("current_sweep_iteration");
}

} // namespace
