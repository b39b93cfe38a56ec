/*
 * Drives the user-optimization dialog through the optimization's own EditProperties while the
 * dialog is shown modally, scripting selections, clicks and typed text, then checks both what the
 * dialog shows and what the optimization holds afterwards. SetUp builds the project, installs the
 * active system manager and the dialog runner as app services for the test's lifetime, and clears
 * the modified flag so a test can tell whether editing marked the document. Edit hands the live
 * dialog to a callback and returns EditProperties' result. Choose selects a parameter and a result
 * by object ID in the dialog's two tree pages.
 */
#include "browser/CUID_UserOptimization.h"

#include "app/tests/ProjectFixtures.h"
#include "dialogs/tests/ModalDialogs.h"
#include "framework/IResult.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UserOptimization.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vell::test;
using Dlg = CUID_UserOptimization;

// Precondition: the object must also be an IExtObject. The IDs it returns are what the dialog
// pages select and what the optimization stores.
DWORD IDOf(IUnknown* object)
{
    return dynamic_cast<IExtObject*>(object)->GetID();
}

// A project of two design versions: in the first two lasers (floating-point "Power" from 0 to 10,
// integer "Samples") and a receiver whose result "Gain" is 1.5, 2.5 and 3.5 over the sweep, at
// iteration 2; in the second one more receiver. The first design version holds an optimization.
class UserOptimizationDialogTest : public project::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Copies the current services and overrides two of them. The scoped holder keeps them
        // installed until TearDown resets it.
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return m_document.GetSystemManager(); };
        services.editUserOptimization = &vell::RunUserOptimizationDialog;
        m_services.emplace(services);

        CDS_DesignVersion& first = *m_document.GetCurrentDesignVersion();
        // Three iterations give the receiver's result three values, which are written just below.
        static_cast<IExtObject&>(first).SetIterationCount(3);
        m_laser = Place(first, "Single Signal Laser", 20);
        m_otherLaser = Place(first, "Single Signal Laser", 140);
        for (IExtObject* laser : {m_laser, m_otherLaser}) {
            Parameter(laser, "Power")->SetMinimum(0.0);
            Parameter(laser, "Power")->SetMaximum(10.0);
        }
        m_receiver = Place(first, "Receiver", 260);
        IExtObject* gain = ComponentOf(m_receiver)->GetResults()->FindByName("Average power");
        gain->SetName("Gain");
        // The returned array holds one value per iteration, so exactly indices 0 to 2 are filled
        // here.
        double* values = dynamic_cast<IResult*>(gain)->GetValues(nullptr);
        values[0] = 1.5;
        values[1] = 2.5;
        values[2] = 3.5;
        // Index 1 is the second of the three iterations, so the current Gain is values[1] = 2.5.
        // That is the text Get target is expected to fill in.
        m_document.GetSystemManager()->SetCurrentIteration(1, nullptr);

        // The optimization starts with no parameter or result chosen. CancelChangesNothing relies
        // on this when it expects parameter ID 0.
        m_optimization = new CDS_UserOptimization;
        CDS_OptimizationMgr& optimizations = *first.GetOptimizationMgr();
        optimizations.AddTailObject(m_optimization);
        optimizations.InitChild(m_optimization);

        // Adding a design version makes it current, so the next Place goes into the second
        // version.
        m_document.OnAddDesignVersion();
        m_secondReceiver = Place(*m_document.GetCurrentDesignVersion(), "Receiver", 20);
        // Setup itself marks the document. Clearing the flag lets tests see only what the dialog
        // changed.
        m_document.SetModifiedFlag(FALSE);
    }
    void TearDown() override
    {
        // The services go first, the reverse of the order in SetUp.
        m_services.reset();
        ProjectTest::TearDown();
    }

    DWORD Power(IExtObject* laser) { return IDOf(Parameter(laser, "Power")); }
    DWORD Samples() { return IDOf(Parameter(m_laser, "Samples")); }
    DWORD Gain() { return IDOf(ComponentOf(m_receiver)->GetResults()->FindByName("Gain")); }
    // Only the first receiver's result was renamed, so the second one is still found under its
    // original name.
    DWORD SecondGain() { return IDOf(ComponentOf(m_secondReceiver)->GetResults()->FindByName("Average power")); }

    // Edits the optimization through its own properties, with `act` on the dialog.
    BOOL Edit(const std::function<void(Dlg&)>& act)
    {
        // The first callable runs the modal EditProperties and stores its BOOL. The second
        // receives the dialog while it is shown. If the callback leaves through Cancel, edited
        // stays FALSE.
        BOOL edited = FALSE;
        WhileShown([&] { edited = m_optimization->EditProperties(); return INT_PTR{0}; },
                   [&act](CDialog& d) { act(dynamic_cast<Dlg&>(d)); });
        return edited;
    }
    static void Choose(Dlg& d, DWORD parameter, DWORD result)
    {
        // ID 0 is passed for "nothing chosen" rows.
        d.m_ParametersPage.SelectObject(parameter);
        d.m_ResultsPage.SelectObject(result);
    }
    // Assumes the control ID exists in the dialog, because GetDlgItem's result is dereferenced.
    static bool Enabled(Dlg& d, UINT id) { return d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE; }

    std::optional<ScopedAppServices> m_services;
    CVellich_DesignDoc m_document;
    IExtObject* m_laser = nullptr;
    IExtObject* m_otherLaser = nullptr;
    IExtObject* m_receiver = nullptr;
    IExtObject* m_secondReceiver = nullptr;
    CDS_UserOptimization* m_optimization = nullptr;
};

// Each row opens a fresh dialog. The row order follows the order in which OK tests the choices:
// both chosen, same design version, floating-point type.
TEST_F(UserOptimizationDialogTest, OkRefusesWhatCannotBeOptimizedInOrder)
{
    struct Row {
        const char* name;
        DWORD parameter;
        DWORD result;
        const char* message;
    };
    const std::vector<Row> rows{
        {"nothing chosen", 0, 0, Dlg::kSelectBoth},
        {"no result", Power(m_laser), 0, Dlg::kSelectBoth},
        // An integer parameter of another design version: the design versions are told first.
        {"another design version", Samples(), SecondGain(), Dlg::kSameDesignVersion},
        {"an integer parameter", Samples(), Gain(), Dlg::kNotFloat},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new recorder per row, so Requests holds only this row's message boxes.
        vell::ScriptedMessageBoxes boxes;
        bool stayedOpen = false;
        const BOOL edited = Edit([&](Dlg& d) {
            Choose(d, row.parameter, row.result);
            d.SetDlgItemText(Dlg::IDC_NAME, "Kept");
            // A refused OK must leave the dialog open with the typed name intact. Cancel then
            // closes it, so EditProperties returns FALSE.
            Click(d, IDOK);
            stayedOpen = d.IsWindowVisible() != FALSE;
            EXPECT_EQ(Text(d, Dlg::IDC_NAME), "Kept");
            Click(d, IDCANCEL);
        });
        EXPECT_FALSE(edited);
        EXPECT_TRUE(stayedOpen);
        // Exactly one box per refusal, an OK-only box carrying the row's message.
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, row.message);
        EXPECT_EQ(boxes.Requests()[0].type, static_cast<UINT>(MB_OK));
    }
}

TEST_F(UserOptimizationDialogTest, GenerateAndGetFillTheFieldsFromTheChoices)
{
    Edit([this](Dlg& d) {
        Choose(d, Power(m_laser), Gain());
        // The generated name combines the parameter and result names. Get limits copies the 0 and
        // 10 set in SetUp. Get target copies the current iteration's 2.5.
        Click(d, Dlg::IDC_GENERATE);
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), "Optimize Power w.r.t. Gain");
        Click(d, Dlg::IDC_GET_LIMITS);
        EXPECT_EQ(Text(d, Dlg::IDC_MINIMUM), "0");
        EXPECT_EQ(Text(d, Dlg::IDC_MAXIMUM), "10");
        Click(d, Dlg::IDC_GET_TARGET);
        EXPECT_EQ(Text(d, Dlg::IDC_TARGET), "2.5");
        Click(d, IDCANCEL);
    });
}

TEST_F(UserOptimizationDialogTest, OnlyTheTargetModeTakesATarget)
{
    // Starting in Maximize mode shows that the target is disabled at once. The rows then alternate
    // into and out of Target mode.
    m_optimization->SetMode(CDS_UserOptimization::ModeMaximize);
    Edit([](Dlg& d) {
        EXPECT_FALSE(Enabled(d, Dlg::IDC_TARGET));
        const struct {
            UINT button;
            bool enabled;
        } rows[] = {{Dlg::IDC_MODE_TARGET, true}, {Dlg::IDC_MODE_MINIMIZE, false}, {Dlg::IDC_MODE_TARGET, true},
                    {Dlg::IDC_MODE_MAXIMIZE, false}};
        for (const auto& row : rows) {
            Click(d, row.button);
            EXPECT_EQ(Enabled(d, Dlg::IDC_TARGET), row.enabled) << row.button;
        }
        Click(d, IDCANCEL);
    });
}

TEST_F(UserOptimizationDialogTest, ATypedNameIsKeptAndOnlyAnEmptyOneIsGenerated)
{
    // The name is cleared on each pass because the first pass's OK stores "My search".
    for (const char* typed : {"My search", ""}) {
        SCOPED_TRACE(typed);
        m_optimization->SetName("");
        EXPECT_TRUE(Edit([&](Dlg& d) {
            Choose(d, Power(m_laser), Gain());
            d.SetDlgItemText(Dlg::IDC_NAME, typed);
            Click(d, IDOK);
        }));
        // A non-empty typed name is stored as typed. An empty one is replaced by the generated
        // name on OK.
        EXPECT_EQ(m_optimization->GetName(), *typed ? CString(typed) : CString("Optimize Power w.r.t. Gain"));
    }
}

TEST_F(UserOptimizationDialogTest, OkHandsTheSettingsToTheOptimizationWhichMarksTheParameters)
{
    // Power of the first laser is both stored and in optimize mode beforehand, so the test can
    // watch the mode move to the other laser.
    m_optimization->SetParameterID(Power(m_laser));
    m_optimization->SetResultID(Gain());
    Parameter(m_laser, "Power")->SetMode(PARAMETER_MODE_OPTIMIZE);
    const BOOL edited = Edit([this](Dlg& d) {
        // The stored choices show selected.
        EXPECT_EQ(d.GetSelectedParameterID(), Power(m_laser));
        EXPECT_EQ(d.GetSelectedResultID(), Gain());
        // The pass and tolerance fields show the optimization's values before anything is typed.
        EXPECT_EQ(Text(d, Dlg::IDC_MAX_PASSES), "3");
        EXPECT_EQ(Text(d, Dlg::IDC_TOLERANCE), "0.5");
        Choose(d, Power(m_otherLaser), Gain());
        d.SetDlgItemText(Dlg::IDC_NAME, "Second laser");
        d.SetDlgItemText(Dlg::IDC_MINIMUM, "1");
        d.SetDlgItemText(Dlg::IDC_MAXIMUM, "9");
        d.SetDlgItemText(Dlg::IDC_MAX_PASSES, "7");
        d.SetDlgItemText(Dlg::IDC_TOLERANCE, "0.25");
        d.SetDlgItemText(Dlg::IDC_TARGET, "3");
        Click(d, Dlg::IDC_MODE_MINIMIZE);
        Click(d, IDOK);
    });
    EXPECT_TRUE(edited);
    EXPECT_EQ(m_optimization->GetParameterID(), Power(m_otherLaser));
    EXPECT_EQ(m_optimization->GetResultID(), Gain());
    EXPECT_EQ(m_optimization->GetName(), "Second laser");
    EXPECT_EQ(m_optimization->GetMinimumValue(), 1.0);
    EXPECT_EQ(m_optimization->GetMaximumValue(), 9.0);
    EXPECT_EQ(m_optimization->GetMaxPasses(), 7);
    EXPECT_EQ(m_optimization->GetTolerance(), 0.25);
    EXPECT_EQ(m_optimization->GetTarget(), 3.0);
    EXPECT_EQ(m_optimization->GetMode(), CDS_UserOptimization::ModeMinimize);
    // Moving the choice marks the new parameter for optimizing and returns the old one to normal
    // mode.
    EXPECT_EQ(Parameter(m_otherLaser, "Power")->GetMode(), PARAMETER_MODE_OPTIMIZE);
    EXPECT_EQ(Parameter(m_laser, "Power")->GetMode(), PARAMETER_MODE_NORMAL);
    // An accepted edit marks the document as needing to be saved.
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(UserOptimizationDialogTest, CancelChangesNothing)
{
    m_optimization->SetName("Before");
    // Cancel discards both the selection and the typed name.
    EXPECT_FALSE(Edit([this](Dlg& d) {
        Choose(d, Power(m_laser), Gain());
        d.SetDlgItemText(Dlg::IDC_NAME, "After");
        Click(d, IDCANCEL);
    }));
    EXPECT_EQ(m_optimization->GetName(), "Before");
    EXPECT_EQ(m_optimization->GetParameterID(), DWORD{0});
    // The flag cleared in SetUp stays clear.
    EXPECT_FALSE(m_document.IsModified());
}

TEST_F(UserOptimizationDialogTest, ItemsPickedInTheTreesAndTypedFieldsReachTheOptimization)
{
    // Uses simulated mouse and keyboard input on the real controls rather than direct calls. The
    // trees must therefore be laid out as the item paths expect.
    const BOOL edited = Edit([this](Dlg& d) {
        // Version 1, the second laser, its Power; Version 1, the receiver, its Gain.
        ASSERT_NE(ClickTreeItem(d.m_ParametersPage, {0, 0, 1, 0}), nullptr);
        EXPECT_EQ(d.GetSelectedParameterID(), Power(m_otherLaser));
        ASSERT_NE(ClickTreeItem(d.m_ResultsPage, {0, 0, 2, 0}), nullptr);
        EXPECT_EQ(d.GetSelectedResultID(), Gain());

        ClickControl(d, Dlg::IDC_GENERATE);
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), "Optimize Power w.r.t. Gain");
        // Get limits fills 0 and 10. Only the maximum is then retyped, so the minimum stays 0.
        ClickControl(d, Dlg::IDC_GET_LIMITS);
        TypeIntoEdit(d, Dlg::IDC_MAXIMUM, "9");
        TypeIntoEdit(d, Dlg::IDC_MAX_PASSES, "7");
        ClickControl(d, Dlg::IDC_MODE_MINIMIZE);
        EXPECT_FALSE(Enabled(d, Dlg::IDC_TARGET));
        ClickControl(d, IDOK);
    });
    EXPECT_TRUE(edited);
    EXPECT_EQ(m_optimization->GetParameterID(), Power(m_otherLaser));
    EXPECT_EQ(m_optimization->GetResultID(), Gain());
    EXPECT_EQ(m_optimization->GetName(), "Optimize Power w.r.t. Gain");
    EXPECT_EQ(m_optimization->GetMinimumValue(), 0.0);
    EXPECT_EQ(m_optimization->GetMaximumValue(), 9.0);
    EXPECT_EQ(m_optimization->GetMaxPasses(), 7);
    EXPECT_EQ(m_optimization->GetMode(), CDS_UserOptimization::ModeMinimize);
    EXPECT_EQ(Parameter(m_otherLaser, "Power")->GetMode(), PARAMETER_MODE_OPTIMIZE);
}

// With a stored parameter, result and name, the shown dialog is compared with the stored picture
// named user_optimization.
TEST_F(UserOptimizationDialogTest, Picture)
{
    m_optimization->SetParameterID(Power(m_laser));
    m_optimization->SetResultID(Gain());
    m_optimization->SetName("Optimize Power w.r.t. Gain");
    Edit([](Dlg& d) {
        CheckPicture(d, "user_optimization");
        Click(d, IDCANCEL);
    });
}

} // namespace

