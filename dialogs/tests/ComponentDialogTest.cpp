// The component properties dialog and the design-version parameters dialog over a project of the
// design model: a real system manager, design versions with their script engines, subsystems with
// parameters of their own. Message boxes and the add-parameter dialogs are answered by the test.
#include "dialogs/CUID_Component.h"
#include "dialogs/CUID_DesignVersion.h"

#include "dialogs/AddParameterDialog.h"

#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"
#include "app/CMainFrame.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/CExtCategory.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/PARAMETER.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_Subsystem.h"
#include "model/tests/SubsystemFixtures.h"
#include "model/tests/SystemManagerFixtures.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/Gdi.h"
#include "platform/qt/Menu.h"
#include "platform/qt/WinApp.h"

// After the model: Qt takes the word "signals".
#include "dialogs/tests/ModalDialogs.h"
#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QTabBar>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using vell::test::Click;
using vell::test::Hex;
using vell::test::RunModal;
using vell::test::Text;

namespace {

// Reaches the steps the buttons and the grids reach, without a click through hidden buttons.
class ComponentDialog : public CUID_Component {
public:
    using CUID_Component::ActiveTabIndex;
    using CUID_Component::GridOfTab;
    using CUID_Component::OnEditParam;
    using CUID_Component::OnRemoveParam;
    using CUID_Component::OnVerifyScripts;
};

// Makes the version dialog's tab helpers callable from the tests.
class DesignVersionDialog : public CUID_DesignVersion {
public:
    using CUID_DesignVersion::ActiveTabIndex;
    using CUID_DesignVersion::GridOfTab;
};

// Reads each tab's label in order; a null tab window, which a dialog without a design version has,
// gives an empty list.
std::vector<std::string> TabLabels(CUIC_ComponentTabWnd* tabs)
{
    std::vector<std::string> labels;
    for (int index = 0; tabs && index < tabs->GetTabCount(); ++index) {
        LPCTSTR label = nullptr;
        BOOL selected = FALSE;
        CWnd* window = nullptr;
        void* extra = nullptr;
        tabs->GetTabInfo(index, label, selected, window, extra);
        labels.emplace_back(label);
    }
    return labels;
}

// Names in container order, the order the tests compare after a removal and its restore.
std::vector<std::string> ParameterNames(IExtObjectMgr* parameters)
{
    std::vector<std::string> names;
    for (POSITION position = parameters->GetHeadPosition(); position != nullptr;)
        names.emplace_back(parameters->GetNext(position)->GetName());
    return names;
}

// Reads the control's own WS_VISIBLE style bit, which does not depend on whether its parents are
// shown.
bool IsVisible(CDialog& dialog, UINT id)
{
    return (dialog.GetDlgItem(static_cast<int>(id))->GetStyle() & WS_VISIBLE) != 0;
}

bool IsEnabled(CDialog& dialog, UINT id)
{
    return dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
}

// A category that carries an icon handle as its tag.
class TaggedCategory : public CExtCategory {
public:
    // The handle is kept as a number in the tag, which the dialog turns into the tab's icon.
    explicit TaggedCategory(HICON icon) { m_nTag = static_cast<LONG>(reinterpret_cast<intptr_t>(icon)); }
};

HICON MakeIcon(COLORREF color)
{
    // Every pixel gets the same colour, and the all-zero mask leaves every pixel opaque.
    std::vector<DWORD> colorBits(16 * 16, vell::ColorToPixel(color));
    std::vector<DWORD> maskBits(16 * 16, 0);
    HBITMAP colorBitmap = CreateBitmap(16, 16, 1, 32, colorBits.data());
    HBITMAP maskBitmap = CreateBitmap(16, 16, 1, 32, maskBits.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, colorBitmap};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are deleted at once; the caller destroys the
    // icon.
    DeleteObject(colorBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

// Answers every message box with the next scripted answer (No when none is left) and keeps the texts.
class ScriptedBoxes {
public:
    ScriptedBoxes()
    {
        // Answers are used first to last; once they run out, every box answers No, which declines
        // a removal.
        m_previous = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            texts.emplace_back(request.text);
            if (answers.empty())
                return IDNO;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    // Puts back the message box service that was in place before.
    ~ScriptedBoxes() { vell::SetMessageBoxService(m_previous); }

    std::vector<int> answers;
    std::vector<std::string> texts;

private:
    vell::MessageBoxService m_previous;
};

// The application's main frame (no window is needed) as the holder of the last script error.
class ScriptErrorFrame {
public:
    // A window object only; the app services point at it as the script frame that the engine
    // returns to.
    ScriptErrorFrame() : m_app("Vellichord")
    {
        m_frame = new CMainFrame;
        m_app.m_pMainWnd = m_frame;
        vell::AppServices services = vell::GetAppServices();
        services.scriptFrame = m_frame;
        vell::SetAppServices(services);
    }
    ~ScriptErrorFrame()
    {
        // Detached from the app before it is deleted, so the app does not keep a deleted window.
        m_app.m_pMainWnd = nullptr;
        delete m_frame;
    }
    CMainFrame& Frame() { return *m_frame; }

private:
    CWinApp m_app;
    CMainFrame* m_frame = nullptr;
};

class ParameterDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three user parameters beside the subsystem's own: Gain and Loss under Main and Delay
        // under Timing, which gives the tabs Main and Timing.
        subsystem = vell::test::subsystem::PlaceOn(project.Version(1), new CDS_Subsystem);
        Object(subsystem)->SetName("Amplifier");
        AddUserFloat(subsystem, "Gain", 2.0, "Main");
        AddUserFloat(subsystem, "Loss", 3.0, "Main");
        AddUserFloat(subsystem, "Delay", 1.0, "Timing");
    }

    static IExtObject* Object(CDS_Subsystem* s) { return static_cast<IExtObject*>(s); }
    static IComponent* Component(CDS_Subsystem* s) { return static_cast<IComponent*>(s); }
    IExtObjectMgr* Parameters() { return Component(subsystem)->GetParameters(); }
    IExtObject* ParameterNamed(const char* name) { return Parameters()->FindByName(name); }
    double FloatValue(const char* name)
    {
        // The value pointer points at the double that the parameter's record holds.
        return *static_cast<double*>(dynamic_cast<IParameter*>(ParameterNamed(name))->GetValuePtr());
    }

    // As the add-parameter dialog leaves it: listed under its category, its record kept by the owner.
    static IExtObject* AddUserFloat(CDS_Subsystem* owner, const char* name, double value, const char* category)
    {
        auto record = std::make_unique<PARAMETER>();
        record->m_strName = name;
        record->m_dValue = value;
        record->m_dMin = 0;
        record->m_dMax = 100;
        IParameter* parameter =
            owner->AddFloatParameter(&record->m_dValue, name, "dB", 0.0, 100.0, category);
        auto* object = dynamic_cast<IExtObject*>(parameter);
        // The owner takes the record under the parameter's number; release hands ownership over so
        // that the unique_ptr does not also free it.
        Component(owner)->StoreParameterRecord(static_cast<DWORD>(object->GetNumber()), record.release());
        return object;
    }

    // Runs the component dialog on the object with the steps done once it shows.
    INT_PTR RunComponent(IExtObject* object, const std::function<void(ComponentDialog&)>& steps)
    {
        ComponentDialog dialog;
        dialog.SetObject(object);
        // SetObject comes before the run, so the dialog is filled from the object when it opens.
        return RunModal(dialog, [&](CDialog&) { steps(dialog); });
    }

    // The grid of the tab makes the parameter's row the last edited one, as a click into it does.
    static void SelectInGrid(CDialog& dialog, CUIC_ComponentGrid* grid, IExtObject* parameter)
    {
        ASSERT_NE(grid, nullptr);
        // Making the value cell current and then starting an edit on it is what tells Edit and
        // Remove which parameter to act on.
        grid->ShowParameterCell(parameter, CUIC_ComponentGrid::ColValue);
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        grid->OnStartEditing(row, col);
        (void)dialog;
    }

    // A subsystem without parameters or categories.
    CDS_Subsystem* EmptySubsystem()
    {
        auto* empty = vell::test::subsystem::PlaceOn(project.Version(1), new CDS_Subsystem);
        // Both the parameters and their categories go, so the dialog falls back to a single All
        // tab.
        Component(empty)->GetParameters()->DeleteAll();
        Component(empty)->GetParameters()->GetCategories()->DeleteAll();
        return empty;
    }

    // Presses the button that opens the add-parameter dialog and does the steps in that dialog.
    static void InParameterDialog(CDialog& dialog, UINT button, const std::function<void(CDialog&)>& steps)
    {
        vell::test::WhileShown(
            [&] {
                // The click opens the add or edit dialog modally; WhileShown runs the steps in it
                // once it shows.
                Click(dialog, button);
                return INT_PTR{0};
            },
            steps);
    }

    bool Logged(const std::string& call) const
    {
        return std::find(project.log.calls.begin(), project.log.calls.end(), call) != project.log.calls.end();
    }

    vell::test::Project project;
    CDS_Subsystem* subsystem = nullptr;
};

// --- Filling ---------------------------------------------------------------------------------------

TEST_F(ParameterDialogsTest, SubsystemShowsOneTabPerCategoryCaptionCostAndItsButtons)
{
    // The cost is shown with two decimals: 3 becomes "3.00".
    Component(subsystem)->SetCost(3);
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(caption, "Amplifier Properties");
        EXPECT_EQ(Text(dialog, CUID_Component::IDC_COST), "3.00");
        EXPECT_EQ(Text(dialog, CUID_Component::IDC_LABEL), "Amplifier");
        EXPECT_EQ(TabLabels(dialog.GetTabWnd()), (std::vector<std::string>{"Main", "Timing"}));
        EXPECT_EQ(dialog.ActiveTabIndex(), 0);
        EXPECT_EQ(dialog.GridOfTab(0)->GetRowCount(), 4u) << "the subsystem's own two and Gain and Loss";
        EXPECT_EQ(dialog.GridOfTab(1)->GetRowCount(), 1u);
        for (UINT id : {CUID_Component::IDC_ADD_PARAM, CUID_Component::IDC_EDIT_PARAM, CUID_Component::IDC_REMOVE_PARAM}) {
            EXPECT_TRUE(IsVisible(dialog, id)) << id;
            EXPECT_TRUE(IsEnabled(dialog, id)) << id;
        }
        // A subsystem shows the parameter buttons but not the scriptable control.
        EXPECT_FALSE(IsVisible(dialog, CUID_Component::IDC_SCRIPTABLE));
        EXPECT_EQ(dialog.GetLegend()->GetValueRowCol(1, 1), "Enabled");
        EXPECT_EQ(dialog.GetLegend()->GetValueRowCol(3, 1), "Read Only");
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(ParameterDialogsTest, PlainComponentHidesTheParameterButtonsAndEmptySubsystemShowsAll)
{
    vell::test::Unit& unit = project.Place(1, "Source");
    RunComponent(&unit, [&](ComponentDialog& dialog) {
        // A plain component has one Main tab and no parameter buttons.
        EXPECT_EQ(TabLabels(dialog.GetTabWnd()), (std::vector<std::string>{"Main"}));
        for (UINT id : {CUID_Component::IDC_ADD_PARAM, CUID_Component::IDC_EDIT_PARAM, CUID_Component::IDC_REMOVE_PARAM})
            EXPECT_FALSE(IsVisible(dialog, id)) << id;
        dialog.EndDialog(IDCANCEL);
    });

    CDS_Subsystem* empty = EmptySubsystem();
    RunComponent(Object(empty), [&](ComponentDialog& dialog) {
        // With no categories the grid sits under an All tab; Add stays usable, while Edit and
        // Remove, which have nothing to act on, are disabled.
        EXPECT_EQ(TabLabels(dialog.GetTabWnd()), (std::vector<std::string>{"All"}));
        EXPECT_TRUE(IsVisible(dialog, CUID_Component::IDC_ADD_PARAM));
        EXPECT_TRUE(IsEnabled(dialog, CUID_Component::IDC_ADD_PARAM));
        EXPECT_FALSE(IsEnabled(dialog, CUID_Component::IDC_EDIT_PARAM));
        EXPECT_FALSE(IsEnabled(dialog, CUID_Component::IDC_REMOVE_PARAM));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(ParameterDialogsTest, ACategorysTagBecomesItsTabsIcon)
{
    HICON icon = MakeIcon(RGB(200, 0, 0));
    CExtCategoryMgr* categories = Parameters()->GetCategories();
    auto* tagged = new TaggedCategory(icon);
    tagged->SetName("Tagged");
    categories->AddTailObject(tagged);
    categories->InitChild(tagged);
    // The category's code is its 1-based place in the manager, third here, so it shows as tab
    // index 2.
    tagged->SetCategory(categories->GetCount());
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        QTabBar* strip = dialog.GetTabWnd()->GetWidget()->findChild<QTabBar*>();
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip->count(), 3);
        // Main has no tag and so no icon; the centre pixel of the tagged tab's icon is the icon's
        // red.
        EXPECT_TRUE(strip->tabIcon(0).isNull());
        EXPECT_EQ(strip->tabIcon(2).pixmap(16, 16).toImage().pixelColor(8, 8), QColor(200, 0, 0));
        dialog.EndDialog(IDCANCEL);
    });
    // The test made the icon, so it destroys it once the dialog is gone.
    DestroyIcon(icon);
}

// --- OK and Cancel -----------------------------------------------------------------------------------

TEST_F(ParameterDialogsTest, CostTextIsReadAsItsLeadingNumber)
{
    // The cost is the number the text begins with: "12abc" gives 12, "$5" begins with no number
    // and gives 0, and "4.25" gives 4.25.
    const struct {
        const char* text;
        double cost;
    } cases[] = {{"12abc", 12.0}, {"$5", 0.0}, {"4.25", 4.25}};
    for (const auto& c : cases) {
        EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                      dialog.SetDlgItemText(CUID_Component::IDC_COST, c.text);
                      dialog.SetDlgItemText(CUID_Component::IDC_LABEL, "Booster");
                      Click(dialog, IDOK);
                  }),
                  IDOK);
        EXPECT_EQ(Component(subsystem)->GetCost(), c.cost) << c.text;
    }
    // The label, set in each round, becomes the object's name on OK.
    EXPECT_EQ(Object(subsystem)->GetName(), "Booster");
}

TEST_F(ParameterDialogsTest, RemovedParametersComeBackAtTheirPlacesOnCancel)
{
    ScriptedBoxes boxes;
    // Both removals are confirmed.
    boxes.answers = {IDYES, IDYES};
    dynamic_cast<IParameter*>(ParameterNamed("Loss"))->SetFromRecord([&] {
        PARAMETER record;
        record.ReadFrom(dynamic_cast<IParameter*>(ParameterNamed("Loss")));
        return record;
    }());
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  // Cleared once the dialog shows, so only changes made from here on are logged.
                  project.log.Clear();
                  SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Gain"));
                  Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
                  EXPECT_EQ(dialog.GetMessageText(), "Parameter 'Gain' was removed.");
                  EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_DONE);
                  SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Loss"));
                  Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
                  // A removal takes effect at once, not only on OK; the two built-in parameters
                  // stay.
                  EXPECT_EQ(ParameterNames(Parameters()), (std::vector<std::string>{"Use Image", "Filename", "Delay"}));
                  // An edit of the remaining parameter is undone as well.
                  PARAMETER changed;
                  changed.ReadFrom(dynamic_cast<IParameter*>(ParameterNamed("Delay")));
                  changed.m_dValue = 50;
                  dynamic_cast<IParameter*>(ParameterNamed("Delay"))->SetFromRecord(changed);
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Remove parameter 'Gain'?", "Remove parameter 'Loss'?"}));
    // Cancel puts both parameters back at their old places and restores Delay's value from 50 to
    // 1.
    EXPECT_EQ(ParameterNames(Parameters()), (std::vector<std::string>{"Use Image", "Filename", "Gain", "Loss", "Delay"}));
    EXPECT_EQ(FloatValue("Gain"), 2.0);
    EXPECT_EQ(FloatValue("Delay"), 1.0);
    EXPECT_FALSE(Logged("doc modified")) << "Cancel leaves the document as it was";
}

TEST_F(ParameterDialogsTest, RemovedParameterIsReportedDestroyedAndStaysRemovedInTheFile)
{
    ScriptedBoxes boxes;
    boxes.answers = {IDYES};
    // Id and number are read before the removal, because the parameter is gone after OK.
    const DWORD lossId = ParameterNamed("Loss")->GetID();
    const DWORD lossNumber = static_cast<DWORD>(ParameterNamed("Loss")->GetNumber());
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Loss"));
                  Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
                  Click(dialog, IDOK);
              }),
              IDOK);
    // OK reports the removal by the parameter's id in hex.
    EXPECT_TRUE(Logged("browser removed " + Hex(lossId)));
    EXPECT_TRUE(Logged("doc modified"));
    EXPECT_EQ(subsystem->FindParameterRecord(lossNumber), nullptr) << "the kept record is dropped";

    // The subsystem is stored and loaded again to check that the removal reaches the saved file.
    const auto bytes = vell::test::subsystem::StoreBytes([&](CArchive& ar) { Object(subsystem)->GetObject()->Serialize(ar); });
    auto* reopened = new CDS_Subsystem;
    // The new object is used through its reference count: this AddRef and the Release at the end
    // balance each other.
    Object(reopened)->AddRef();
    vell::test::subsystem::LoadBytes(bytes, [&](CArchive& ar) { Object(reopened)->GetObject()->Serialize(ar); });
    EXPECT_EQ(ParameterNames(Component(reopened)->GetParameters()), (std::vector<std::string>{"Use Image", "Filename", "Gain", "Delay"}));
    Object(reopened)->Release();
}

TEST_F(ParameterDialogsTest, OkReportsEveryParameterAndOnlyTheLastRefillsTheSweepPageAndGroupBar)
{
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  // Cleared after the dialog has filled, so the log holds only what OK sends.
                  project.log.Clear();
                  Click(dialog, IDOK);
              }),
              IDOK);
    std::vector<std::string> sweepCalls;
    for (const std::string& call : project.log.calls) {
        // Only calls that begin with "sweep" or "group values" are kept; rfind at position 0 is a
        // prefix test.
        if (call.rfind("sweep", 0) == 0 || call.rfind("group values", 0) == 0)
            sweepCalls.push_back(call);
    }
    // One notice per parameter in container order, none in sweep mode; then the component's own.
    std::vector<std::string> expected;
    for (POSITION position = Parameters()->GetHeadPosition(); position != nullptr;)
        expected.push_back("sweep remove " + Hex(Parameters()->GetNext(position)->GetID()));
    // The first refill pair follows the last parameter's notice and the second the component's
    // own; earlier parameters refill nothing.
    expected.insert(expected.end(), {"sweep refill", "group values", "sweep refill", "group values"});
    EXPECT_EQ(sweepCalls, expected);
    EXPECT_TRUE(Logged("doc modified"));
}

TEST_F(ParameterDialogsTest, ValidationFailureInTheThirdTabKeepsTheDialogOpenAndCommitsNothing)
{
    AddUserFloat(subsystem, "Noise", 4.0, "Noise");
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  // The added Noise category makes a third tab.
                  ASSERT_EQ(dialog.GetTabWnd()->GetTabCount(), 3);
                  CUIC_ComponentGrid* first = dialog.GridOfTab(0);
                  // A value goes into the first row of the first tab, and 500, above the 0 to 100
                  // range that AddUserFloat gave Noise, goes into the third tab's only row.
                  first->SetValueRange(CGXRange(1, CUIC_ComponentGrid::ColValue), "7");
                  CUIC_ComponentGrid* third = dialog.GridOfTab(2);
                  third->SetValueRange(CGXRange(1, CUIC_ComponentGrid::ColValue), "500");
                  Click(dialog, IDOK);
                  // The tab that failed is brought to the front.
                  EXPECT_EQ(dialog.ActiveTabIndex(), 2);
                  EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR);
                  EXPECT_FALSE(dialog.GetMessageText().IsEmpty());
                  EXPECT_EQ(FloatValue("Gain"), 2.0) << "the first grid was not committed";
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
}

TEST_F(ParameterDialogsTest, AddedParameterIsReportedOnOkAndDeletedWithItsRecordOnCancel)
{
    DWORD addedId = 0;
    DWORD addedNumber = 0;
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  InParameterDialog(dialog, CUID_Component::IDC_ADD_PARAM, [&](CDialog& add) {
                      add.SetDlgItemText(AddParameterDialog::IDC_NAME, "Bias");
                      Click(add, IDOK);
                  });
                  IExtObject* bias = ParameterNamed("Bias");
                  ASSERT_NE(bias, nullptr);
                  addedId = bias->GetID();
                  addedNumber = static_cast<DWORD>(bias->GetNumber());
                  // The add dialog leaves a record, kept by the subsystem under the parameter's
                  // number.
                  EXPECT_NE(subsystem->FindParameterRecord(addedNumber), nullptr);
                  EXPECT_EQ(dialog.GetMessageText(), "Parameter 'Bias' was added to category 'Main'.");
                  EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_DONE);
                  // Main had four rows before; Bias makes five.
                  EXPECT_EQ(dialog.GridOfTab(0)->GetRowCount(), 5u) << "the tabs are rebuilt";
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    // Cancel deletes the added parameter and its record.
    EXPECT_EQ(ParameterNamed("Bias"), nullptr);
    EXPECT_EQ(subsystem->FindParameterRecord(addedNumber), nullptr);

    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  InParameterDialog(dialog, CUID_Component::IDC_ADD_PARAM, [&](CDialog& add) {
                      add.SetDlgItemText(AddParameterDialog::IDC_NAME, "Bias");
                      Click(add, IDOK);
                  });
                  addedId = ParameterNamed("Bias")->GetID();
                  project.log.Clear();
                  Click(dialog, IDOK);
              }),
              IDOK);
    // A second session, this one confirmed with OK, reports the addition by id.
    EXPECT_TRUE(Logged("browser added " + Hex(addedId)));
}

TEST_F(ParameterDialogsTest, ParameterAddedAndRemovedWhileOpenIsReportedNeitherWay)
{
    ScriptedBoxes boxes;
    boxes.answers = {IDYES};
    DWORD addedId = 0;
    DWORD addedNumber = 0;
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  InParameterDialog(dialog, CUID_Component::IDC_ADD_PARAM, [&](CDialog& add) {
                      add.SetDlgItemText(AddParameterDialog::IDC_NAME, "Bias");
                      Click(add, IDOK);
                  });
                  IExtObject* bias = ParameterNamed("Bias");
                  addedId = bias->GetID();
                  addedNumber = static_cast<DWORD>(bias->GetNumber());
                  // Bias is selected right after it is added, within the same session.
                  SelectInGrid(dialog, dialog.GridOfTab(0), bias);
                  Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
                  EXPECT_EQ(ParameterNamed("Bias"), nullptr) << "deleted at once";
                  EXPECT_EQ(subsystem->FindParameterRecord(addedNumber), nullptr);
                  project.log.Clear();
                  Click(dialog, IDOK);
              }),
              IDOK);
    // A parameter added and removed in one session is reported neither as added nor as removed.
    EXPECT_FALSE(Logged("browser added " + Hex(addedId)));
    EXPECT_FALSE(Logged("browser removed " + Hex(addedId)));
}

TEST_F(ParameterDialogsTest, DeclinedAddAndEditAndACategoryMoveShowTheirMessages)
{
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Gain"));
        InParameterDialog(dialog, CUID_Component::IDC_ADD_PARAM, [](CDialog& add) { Click(add, IDCANCEL); });
        EXPECT_EQ(dialog.GetMessageText(), "Parameter was not added.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_DECLINED);

        // Gain is selected again before each step, because the previous inner dialog has closed.
        SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Gain"));
        InParameterDialog(dialog, CUID_Component::IDC_EDIT_PARAM, [](CDialog& edit) { Click(edit, IDCANCEL); });
        EXPECT_EQ(dialog.GetMessageText(), "Parameter 'Gain' was not modified.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_DECLINED);

        SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Gain"));
        InParameterDialog(dialog, CUID_Component::IDC_EDIT_PARAM, [](CDialog& edit) {
            edit.SetDlgItemText(AddParameterDialog::IDC_CATEGORY, "Timing");
            Click(edit, IDOK);
        });
        // A change of category is reported as a move, and the dialog turns to the new category's
        // tab, Timing at index 1.
        EXPECT_EQ(dialog.GetMessageText(), "Parameter 'Gain' was moved from category 'Main' to category 'Timing'.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_DONE);
        EXPECT_EQ(dialog.ActiveTabIndex(), 1);
        Click(dialog, IDCANCEL);
    });
}

TEST_F(ParameterDialogsTest, ScriptListingFormatsEachTypeOnItsOwnLine)
{
    // Value storage for the new parameters, declared first so it outlives them; both parameters
    // are deleted by name at the end, before this storage goes.
    auto count = std::make_unique<int>(5);
    auto enabled = std::make_unique<BOOL>(TRUE);
    // Switches a parameter to script mode by writing back its own record with only the mode
    // changed.
    const auto toScript = [](IParameter* parameter) {
        PARAMETER record;
        record.ReadFrom(parameter);
        record.m_nMode = PARAMETER_MODE_SCRIPT;
        parameter->SetFromRecord(record);
    };
    toScript(subsystem->AddIntegerParameter(count.get(), "Count", "", 0, 10, "Main"));
    toScript(subsystem->AddBooleanParameter(enabled.get(), "Enabled", "Main"));
    toScript(dynamic_cast<IParameter*>(ParameterNamed("Loss")));
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        dialog.OnVerifyScripts();
        // One line per script parameter in container order, separated by CR LF: floats with six
        // decimals, integers as they are, booleans as 0 or 1.
        EXPECT_EQ(dialog.GetMessageText(), "Loss,  3.000000\r\nCount,  5\r\nEnabled,  1");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_INFO);
        dialog.EndDialog(IDOK);
    });
    Parameters()->DeleteByName("Count");
    Parameters()->DeleteByName("Enabled");
}

TEST_F(ParameterDialogsTest, ScriptErrorOfTheComponentMarksItsParameterAndShowsTheTextInRed)
{
    ScriptErrorFrame main;
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        // While the dialog is open, it is the engine's frame window.
        EXPECT_EQ(project.Version(1).GetScriptEngine()->GetFrameWnd(), static_cast<IScriptFrame*>(&dialog));
        // The engine's record setters reach the main frame's record.
        dialog.SetScriptComponentID(Object(subsystem)->GetID());
        dialog.SetScriptParameterName("Delay");
        dialog.SetScriptErrorText("VB script syntax error: Amplifier - Delay");
        EXPECT_EQ(main.Frame().GetScriptParameterName(), "Delay");
        // The error is taken as the dialog's own: the text shows as an error, the tab of Delay's
        // category opens and Delay's value cell gets the invalid background.
        EXPECT_EQ(dialog.OnScriptError(vell::ScriptError{}), 0);
        EXPECT_EQ(dialog.ActiveTabIndex(), 1) << "the tab of the parameter's category";
        EXPECT_EQ(dialog.GetMessageText(), "VB script syntax error: Amplifier - Delay");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR);
        CGXStyle style;
        dialog.GridOfTab(1)->ComposeStyleRowCol(1, CUIC_ComponentGrid::ColValue, &style);
        EXPECT_EQ(style.GetInterior(), CUIC_ComponentGrid::InvalidBackground);

        // The line is emptied so that a still empty text afterwards shows the second error was
        // ignored.
        dialog.ShowMessage("", PARAMETER_MESSAGE_INFO);
        // An id one past the subsystem's belongs to some other component.
        main.Frame().SetScriptComponentID(Object(subsystem)->GetID() + 1);
        dialog.OnScriptError(vell::ScriptError{});
        EXPECT_EQ(dialog.GetMessageText(), "") << "an error of another component shows nothing";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(project.Version(1).GetScriptEngine()->GetFrameWnd(), static_cast<IScriptFrame*>(&main.Frame()))
        << "OK gives the engine back to the main frame";
}

// --- Messages ---------------------------------------------------------------------------------------

TEST_F(ParameterDialogsTest, MessageColoursFollowTheKind)
{
    const struct {
        int kind;
        COLORREF color;
    } cases[] = {{2, RGB(0, 128, 0)}, {4, RGB(221, 111, 0)}, {8, RGB(234, 0, 0)},
                 {16, RGB(0, 0, 0)},  {32, RGB(255, 255, 13)}, {0x11, RGB(0, 0, 0)}};
    // Each kind maps to its own colour; 0x11, which is not one of the single kinds listed, shows
    // black.
    for (const auto& c : cases)
        EXPECT_EQ(ParameterMessageColor(c.kind), c.color) << c.kind;
}

TEST_F(ParameterDialogsTest, RefusalsAndDeclinesShowTheirMessages)
{
    ScriptedBoxes boxes;
    vell::test::Unit& unit = project.Place(1, "Source");
    RunComponent(&unit, [&](ComponentDialog& dialog) {
        // Nothing selected yet.
        Click(dialog, CUID_Component::IDC_EDIT_PARAM);
        EXPECT_EQ(dialog.GetMessageText(), "Parameter not selected.\r\nPlease click on the parameter's 'Value' cell, "
                                           "then press 'Edit Param...' button again.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR);
        EXPECT_EQ(Text(dialog, CUID_Component::IDC_MESSAGE), dialog.GetMessageText()) << "line breaks are shown";
        Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
        EXPECT_EQ(dialog.GetMessageText(), "Parameter was not removed.\r\nParameter not selected.\r\nPlease click on "
                                           "the parameter's 'Value' cell, then press 'Remove Par' button again.");
        // The unit's Gain is selected so that Remove has a parameter to refuse.
        SelectInGrid(dialog, dialog.GridOfTab(0), unit.Gain());
        Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
        // The refusal comes without a question being asked.
        EXPECT_EQ(dialog.GetMessageText(), "Parameter was not removed.\r\nSystem parameters cannot be removed.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR);
        dialog.EndDialog(IDCANCEL);
    });
    // No refusal asked a question.
    EXPECT_TRUE(boxes.texts.empty());

    CDS_Subsystem* empty = EmptySubsystem();
    RunComponent(Object(empty), [&](ComponentDialog& dialog) {
        // Called directly, because the buttons are disabled on a component without parameters.
        dialog.OnEditParam();
        EXPECT_EQ(dialog.GetMessageText(), "This component does not have any parameters.");
        dialog.OnRemoveParam();
        EXPECT_EQ(dialog.GetMessageText(), "Parameter was not removed.\r\nThis component does not have any parameters.");
        dialog.EndDialog(IDCANCEL);
    });

    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        SelectInGrid(dialog, dialog.GridOfTab(0), ParameterNamed("Gain"));
        // No answers are scripted, so the question gets No and the removal is declined.
        Click(dialog, CUID_Component::IDC_REMOVE_PARAM);
        EXPECT_EQ(dialog.GetMessageText(), "Parameter was not removed.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_DECLINED);
        EXPECT_EQ(ParameterNames(Parameters()), (std::vector<std::string>{"Use Image", "Filename", "Gain", "Loss", "Delay"}));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(ParameterDialogsTest, GridMessagesShowWithTheirKind)
{
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        const CString text = "Value too large";
        // The WPARAM carries a pointer to the text and the LPARAM carries the kind.
        dialog.SendMessage(WM_PARAMETER_GRID_CHANGED, reinterpret_cast<WPARAM>(&text), PARAMETER_MESSAGE_ERROR);
        EXPECT_EQ(dialog.GetMessageText(), "Value too large");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR);
        auto* line = dynamic_cast<vell::ControlWnd*>(dialog.GetDlgItem(CUID_Component::IDC_MESSAGE));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->ControlWidget()->palette().color(QPalette::Text), QColor(234, 0, 0)) << "errors show in red";
        // A zero text pointer leaves the line empty.
        dialog.SendMessage(WM_PARAMETER_GRID_CHANGED, 0, 1);
        EXPECT_EQ(dialog.GetMessageText(), "");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_INFO);
        dialog.EndDialog(IDCANCEL);
    });
}

// --- Scripts ----------------------------------------------------------------------------------------

TEST_F(ParameterDialogsTest, VerifyScriptsEmptiesTheOutputAppliesTheIdentifierAndListsScriptParameters)
{
    // Label and flag are set before the dialog, so Cancel has values to restore.
    Component(subsystem)->SetLabel("amp");
    Component(subsystem)->SetLabelFlag(0);
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        project.log.Clear();
        dialog.SetDlgItemText(CUID_Component::IDC_SCRIPT_IDENTIFIER, "booster");
        // Verify first clears the output and then applies the typed identifier as the component's
        // label.
        dialog.OnVerifyScripts();
        EXPECT_TRUE(Logged("output clear"));
        EXPECT_EQ(Component(subsystem)->GetLabel(), "booster");
        EXPECT_EQ(dialog.GetMessageText(), "None of the parameters of this component are using scripts.");
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_INFO);

        PARAMETER record;
        record.ReadFrom(dynamic_cast<IParameter*>(ParameterNamed("Gain")));
        record.m_nMode = PARAMETER_MODE_SCRIPT;
        record.m_strScript = "2";
        dynamic_cast<IParameter*>(ParameterNamed("Gain"))->SetFromRecord(record);
        dialog.OnVerifyScripts();
        // Gain, now in script mode with the script "2", is listed with its value.
        EXPECT_EQ(dialog.GetMessageText(), "Gain,  2.000000");
        Click(dialog, IDCANCEL);
    });
    // Cancel gives back the label and flag the component had.
    EXPECT_EQ(Component(subsystem)->GetLabel(), "amp");
    EXPECT_EQ(Component(subsystem)->GetLabelFlag(), 0);
}

// --- Through the user's mouse and keys -----------------------------------------------------------

ROWCOL RowNamed(CUIC_ComponentGrid& grid, const char* name)
{
    // Rows count from 1; a missing name fails the test and returns 0.
    for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row) {
        if (grid.GetValueRowCol(row, CUIC_ComponentGrid::ColName) == name)
            return row;
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
}

// A click makes the cell current, a second click into it opens its editor as the grid's own does.
void ClickInto(CUIC_ComponentGrid& grid, const char* name)
{
    const ROWCOL row = RowNamed(grid, name);
    vell::test::ClickCell(grid, row, CUIC_ComponentGrid::ColValue);
    // The second click on the now current cell opens its editor.
    vell::test::ClickCell(grid, row, CUIC_ComponentGrid::ColValue);
    // The editor opens through the event loop, so the test polls until it is active.
    EXPECT_TRUE(vell::test::WaitUntil([&grid] { return grid.IsActiveCurrentCell() != FALSE; }));
}

void TypeValue(CUIC_ComponentGrid& grid, const char* name, const char* text, Qt::Key end = Qt::Key_Return)
{
    vell::test::ClickCell(grid, RowNamed(grid, name), CUIC_ComponentGrid::ColValue);
    QWidget* table = vell::test::GridTable(grid);
    vell::test::TypeText(text, table);
    // Return keeps the typed value, while Escape drops it.
    vell::test::PressKey(table, end);
}

TEST_F(ParameterDialogsTest, ValuesTypedIntoTheGridsOfTwoTabsReachTheParametersOnOk)
{
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  CUIC_ComponentGrid& main = *dialog.GridOfTab(0);
                  const CString before = main.GetValueRowCol(RowNamed(main, "Gain"), CUIC_ComponentGrid::ColValue);
                  // Escape and Return end the cell's edit; the dialog stays open.
                  TypeValue(main, "Gain", "9", Qt::Key_Escape);
                  EXPECT_EQ(main.GetValueRowCol(RowNamed(main, "Gain"), CUIC_ComponentGrid::ColValue), before);
                  TypeValue(main, "Gain", "7");
                  TypeValue(main, "Loss", "8");

                  auto* strip = dialog.GetTabWnd()->GetWidget()->findChild<QTabBar*>();
                  ASSERT_NE(strip, nullptr);
                  // The tab is switched by clicking the strip, as a user does.
                  vell::test::Click(*strip, strip->tabRect(1).center());
                  ASSERT_EQ(dialog.ActiveTabIndex(), 1);
                  TypeValue(*dialog.GridOfTab(1), "Delay", "4");
                  vell::test::ClickControl(dialog, IDOK);
              }),
              IDOK);
    // Values typed in both tabs reach the parameters once OK is pressed.
    EXPECT_EQ(FloatValue("Gain"), 7.0);
    EXPECT_EQ(FloatValue("Loss"), 8.0);
    EXPECT_EQ(FloatValue("Delay"), 4.0);
}

TEST_F(ParameterDialogsTest, TheParameterClickedIntoIsTheOneRemoveRemoves)
{
    ScriptedBoxes boxes;
    boxes.answers = {IDYES};
    EXPECT_EQ(RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
                  // Clicking into Loss's value cell is what makes Loss the selected parameter.
                  ClickInto(*dialog.GridOfTab(0), "Loss");
                  vell::test::ClickControl(dialog, CUID_Component::IDC_REMOVE_PARAM);
                  EXPECT_EQ(dialog.GetMessageText(), "Parameter 'Loss' was removed.");
                  vell::test::ClickControl(dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Remove parameter 'Loss'?"}));
    EXPECT_EQ(ParameterNames(Parameters()), (std::vector<std::string>{"Use Image", "Filename", "Gain", "Delay"}));
}

TEST_F(ParameterDialogsTest, ScriptMenuOpensOnlyOverAScriptParameterAndAppendsTheName)
{
    PARAMETER record;
    record.ReadFrom(dynamic_cast<IParameter*>(ParameterNamed("Loss")));
    record.m_nMode = PARAMETER_MODE_SCRIPT;
    record.m_strScript = "2*";
    dynamic_cast<IParameter*>(ParameterNamed("Loss"))->SetFromRecord(record);

    CString first;
    // When a menu shows, the item named first is clicked; first is filled in inside the dialog
    // before any right click.
    vell::test::WhenShown clicker(vell::test::WhenShown::IsMenu,
                                  [&first](QWidget& menu) { vell::test::ClickMenuItem(menu, first.GetString()); });
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        ASSERT_GT(dialog.GetScriptNames().GetSize(), 0);
        first = dialog.GetScriptNames()[0];
        CUIC_ComponentGrid& grid = *dialog.GridOfTab(0);
        // Gain is not in script mode, so a right click on it opens nothing.
        vell::test::ClickCell(grid, RowNamed(grid, "Gain"), CUIC_ComponentGrid::ColValue, Qt::RightButton);
        EXPECT_FALSE(clicker.Happened()) << "no menu over a parameter in another mode";

        const ROWCOL loss = RowNamed(grid, "Loss");
        // Loss's cell is made current before the right click that opens the menu.
        vell::test::ClickCell(grid, loss, CUIC_ComponentGrid::ColValue);
        vell::test::ClickCell(grid, loss, CUIC_ComponentGrid::ColValue, Qt::RightButton);
        EXPECT_TRUE(clicker.Happened());
        // The chosen name is appended to the script "2*", giving "2*" followed by the name.
        const CString appended = "2*" + first;
        EXPECT_EQ(dynamic_cast<IParameter*>(ParameterNamed("Loss"))->GetScript(), appended);
        EXPECT_EQ(grid.GetValueRowCol(loss, CUIC_ComponentGrid::ColValue), appended);
        dialog.EndDialog(IDOK);
    });
}

// --- Design version ------------------------------------------------------------------------------

class DesignVersionDialogTest : public ParameterDialogsTest {
protected:
    CDS_DesignVersion& designVersion() { return project.Version(1); }

    IExtObject* AddUserGlobal(const char* name, double value, const char* category)
    {
        // A heap record whose value the parameter uses in place; the design version keeps the
        // record.
        auto* record = new PARAMETER;
        record->m_strName = name;
        record->m_dValue = value;
        CDS_ParameterMgr* parameters = designVersion().GetParameterMgr();
        const DWORD id = parameters->AddFloatParameter(&record->m_dValue, name, "dB", 0, 100);
        IExtObject* object = parameters->FindByID(id);
        // GetCategoryCode gives the named category's code and makes the category when the name is
        // new, as Spare shows below.
        object->SetCategory(parameters->GetCategories()->GetCategoryCode(category));
        // The version keeps the record under the id's low twelve bits.
        designVersion().SetParameter(id & 0xFFF, record);
        return object;
    }

    INT_PTR RunDesignVersion(const std::function<void(DesignVersionDialog&)>& steps)
    {
        DesignVersionDialog dialog;
        dialog.SetObject(&designVersion());
        return RunModal(dialog, [&](CDialog&) { steps(dialog); });
    }
};

TEST_F(DesignVersionDialogTest, CaptionTabsAndButtons)
{
    static_cast<IExtObject&>(designVersion()).SetName("Version A");
    RunDesignVersion([&](DesignVersionDialog& dialog) {
        CString caption;
        dialog.GetWindowText(caption);
        EXPECT_EQ(caption, "Version A Parameters");
        EXPECT_EQ(Text(dialog, CUID_DesignVersion::IDC_LABEL), "Version A");
        EXPECT_GE(dialog.GetTabWnd()->GetTabCount(), 1);
        EXPECT_EQ(dialog.ActiveTabIndex(), 0);
        for (UINT id : {CUID_DesignVersion::IDC_ADD_PARAM, CUID_DesignVersion::IDC_EDIT_PARAM,
                        CUID_DesignVersion::IDC_REMOVE_PARAM}) {
            EXPECT_TRUE(IsVisible(dialog, id)) << id;
            EXPECT_TRUE(IsEnabled(dialog, id)) << id;
        }
        // The version dialog does not show the Verify Scripts button.
        EXPECT_FALSE(IsVisible(dialog, CUID_DesignVersion::IDC_VERIFY_SCRIPTS));
        dialog.EndDialog(IDCANCEL);
    });

    // Without parameters, Edit and Remove are shown but disabled.
    designVersion().GetParameterMgr()->DeleteAll();
    RunDesignVersion([&](DesignVersionDialog& dialog) {
        EXPECT_TRUE(IsVisible(dialog, CUID_DesignVersion::IDC_EDIT_PARAM));
        EXPECT_FALSE(IsEnabled(dialog, CUID_DesignVersion::IDC_EDIT_PARAM));
        EXPECT_FALSE(IsEnabled(dialog, CUID_DesignVersion::IDC_REMOVE_PARAM));
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(DesignVersionDialogTest, WithoutADesignVersionTheDialogHasNeitherTabsNorLegendAndClosesQuietly)
{
    // Both closing buttons are tried.
    for (UINT button : {IDOK, IDCANCEL}) {
        DesignVersionDialog dialog;
        EXPECT_EQ(RunModal(dialog,
                           [&](CDialog&) {
                               EXPECT_EQ(dialog.GetTabWnd(), nullptr);
                               // The legend window is never made without a design version.
                               EXPECT_EQ(dialog.GetLegend()->GetSafeHwnd(), nullptr);
                               // Add and Remove do nothing here; the button that follows then
                               // closes the dialog with its own ID.
                               Click(dialog, CUID_DesignVersion::IDC_ADD_PARAM);
                               Click(dialog, CUID_DesignVersion::IDC_REMOVE_PARAM);
                               Click(dialog, button);
                           }),
                  static_cast<INT_PTR>(button));
    }
}

TEST_F(DesignVersionDialogTest, RemoveThenCancelRestoresAndRemoveThenOkDropsTheRecordForGood)
{
    ScriptedBoxes boxes;
    boxes.answers = {IDYES, IDYES};
    AddUserGlobal("Span", 5.0, "Link");
    IExtObjectMgr* parameters = designVersion().GetParameterMgr();
    const std::vector<std::string> before = ParameterNames(parameters);
    // Category codes count from 1 and tab indices from 0.
    const int linkTab = static_cast<int>(parameters->FindByName("Span")->GetCategory()) - 1;

    EXPECT_EQ(RunDesignVersion([&](DesignVersionDialog& dialog) {
                  dialog.GetTabWnd()->ActivateTab(linkTab);
                  SelectInGrid(dialog, dialog.GridOfTab(linkTab), parameters->FindByName("Span"));
                  Click(dialog, CUID_DesignVersion::IDC_REMOVE_PARAM);
                  // The removal takes effect at once; Cancel brings the parameter back.
                  EXPECT_EQ(parameters->FindByName("Span"), nullptr);
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(ParameterNames(parameters), before);

    const DWORD number = static_cast<DWORD>(parameters->FindByName("Span")->GetNumber());
    EXPECT_EQ(RunDesignVersion([&](DesignVersionDialog& dialog) {
                  dialog.GetTabWnd()->ActivateTab(linkTab);
                  SelectInGrid(dialog, dialog.GridOfTab(linkTab), parameters->FindByName("Span"));
                  Click(dialog, CUID_DesignVersion::IDC_REMOVE_PARAM);
                  Click(dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(parameters->FindByName("Span"), nullptr);
    // OK drops the kept record as well.
    EXPECT_EQ(designVersion().GetParameter(number), nullptr) << "the kept record is dropped";
    // Link held only Span, so removing Span empties Link and drops it.
    EXPECT_EQ(parameters->GetCategories()->FindByName("Link"), nullptr) << "the emptied category is removed";
}

TEST_F(DesignVersionDialogTest, AddedGlobalParameterIsANamedItemAndCancelKeepsNoRecord)
{
    CDS_ScriptEngine* engine = designVersion().GetScriptEngine();
    const auto isNamedItem = [engine](DWORD id) {
        // Walks the engine's named-item ids looking for the new parameter's id.
        for (POSITION position = engine->GetNamedItemIds().GetHeadPosition(); position != nullptr;) {
            if (engine->GetNamedItemIds().GetNext(position) == id)
                return true;
        }
        return false;
    };
    IExtObjectMgr* parameters = designVersion().GetParameterMgr();
    const size_t recordsBefore = designVersion().GetParameterRecords().size();
    EXPECT_EQ(RunDesignVersion([&](DesignVersionDialog& dialog) {
                  EXPECT_EQ(engine->GetFrameWnd(), static_cast<IScriptFrame*>(&dialog));
                  InParameterDialog(dialog, CUID_DesignVersion::IDC_ADD_PARAM, [&](CDialog& add) {
                      add.SetDlgItemText(AddParameterDialog::IDC_NAME, "Span");
                      Click(add, IDOK);
                  });
                  ASSERT_NE(parameters->FindByName("Span"), nullptr);
                  EXPECT_TRUE(isNamedItem(parameters->FindByName("Span")->GetID()));
                  EXPECT_EQ(designVersion().GetParameterRecords().size(), recordsBefore + 1);
                  Click(dialog, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(parameters->FindByName("Span"), nullptr);
    EXPECT_EQ(designVersion().GetParameterRecords().size(), recordsBefore);
    EXPECT_EQ(engine->GetFrameWnd(), nullptr) << "the main frame (none here) is the frame window again";
}

TEST_F(DesignVersionDialogTest, EmptiedCategoriesGoAndLaterOnesMoveDownOnOkAndOnCancel)
{
    IExtObjectMgr* parameters = designVersion().GetParameterMgr();
    CExtCategoryMgr* categories = parameters->GetCategories();
    AddUserGlobal("Span", 5.0, "Link");
    IExtObject* reach = AddUserGlobal("Reach", 1.0, "Reach");
    const LONG link = categories->FindByName("Link")->GetCategory();
    // Reach's category comes right after Link's.
    ASSERT_EQ(reach->GetCategory(), link + 1);

    EXPECT_EQ(RunDesignVersion([&](DesignVersionDialog& dialog) {
                  // As the edit dialog moves it: the last parameter of "Link" goes to the first category.
                  parameters->FindByName("Span")->SetCategory(1);
                  Click(dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(categories->FindByName("Link"), nullptr);
    // With Link gone, the later category and its parameter move down by one, into Link's code.
    EXPECT_EQ(categories->FindByName("Reach")->GetCategory(), link);
    EXPECT_EQ(reach->GetCategory(), link);

    // Asking for an unknown name makes an empty category after the others.
    const LONG spare = categories->GetCategoryCode("Spare");
    ASSERT_GT(spare, link);
    EXPECT_EQ(RunDesignVersion([&](DesignVersionDialog& dialog) { Click(dialog, IDCANCEL); }), IDCANCEL);
    EXPECT_EQ(categories->FindByName("Spare"), nullptr) << "Cancel removes an empty category too";
}

TEST_F(DesignVersionDialogTest, RefusedEditShowsInRedAndAScriptParameterKeepsTheLineClear)
{
    RunDesignVersion([&](DesignVersionDialog& dialog) {
        CUIC_ComponentGrid* grid = dialog.GridOfTab(0);
        ROWCOL row = 1;
        // Finds the "Samples per bit" row by name; running past the last row means it is missing.
        while (row <= grid->GetRowCount() && grid->GetValueRowCol(row, CUIC_ComponentGrid::ColName) != "Samples per bit")
            ++row;
        ASSERT_LE(row, grid->GetRowCount());
        // A value this large is refused when the edit ends.
        grid->SetValueRange(CGXRange(row, CUIC_ComponentGrid::ColValue), "100000000");
        grid->OnEndEditing(row, CUIC_ComponentGrid::ColValue);
        QApplication::processEvents();
        EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR);
        EXPECT_FALSE(dialog.GetMessageText().IsEmpty());
        EXPECT_EQ(ParameterMessageColor(dialog.GetMessageKind()), RGB(234, 0, 0));
        Click(dialog, IDCANCEL);
    });

    IExtObject* span = AddUserGlobal("Span", 5.0, "Link");
    PARAMETER record;
    record.ReadFrom(dynamic_cast<IParameter*>(span));
    record.m_nMode = PARAMETER_MODE_SCRIPT;
    record.m_strScript = "1";
    // Span is put in script mode with the script "1".
    dynamic_cast<IParameter*>(span)->SetFromRecord(record);
    RunDesignVersion([&](DesignVersionDialog& dialog) {
        dialog.ShowMessage("Something happened", PARAMETER_MESSAGE_DONE);
        // An edit notice while a script parameter is present clears the line, even the Done
        // message shown just before.
        dialog.SendMessage(WM_PARAMETER_GRID_CHANGED, 0, PARAMETER_GRID_MODE_EDITED);
        EXPECT_EQ(dialog.GetMessageText(), "");
        Click(dialog, IDCANCEL);
    });
}

TEST_F(DesignVersionDialogTest, TooManySamplesAreNamedAndAnEditTakenAfterwardsClearsTheRefusal)
{
    // Each length times the 64 samples per bit these pairs imply gives the named count: 33554432 ×
    // 64 = 2147483648, one above the largest 32-bit signed int, and 536870912 × 64 = 34359738368.
    const struct {
        const char* length;
        const char* samples;
    } cases[] = {{"33554432", "2147483648"}, {"536870912", "34359738368"}};
    for (const auto& c : cases) {
        RunDesignVersion([&](DesignVersionDialog& dialog) {
            CUIC_ComponentGrid& grid = *dialog.GridOfTab(0);
            TypeValue(grid, GLOBAL_SEQUENCE_LENGTH, c.length);
            // The refusal names the sample count and the allowed range.
            const CString refusal = CString("Sequence length not valid\nIt gives ") + c.samples
                                    + " samples (sequence length x samples per bit); the number of samples must be "
                                      "between 1 and 1e+09";
            // The message line's edit control keeps its lines apart by CR LF.
            const auto shown = [&dialog] {
                CString text = dialog.GetMessageText();
                text.Remove('\r');
                return text;
            };
            EXPECT_TRUE(vell::test::WaitUntil([&] { return shown() == refusal; }))
                << c.length << ": " << shown().GetString();
            EXPECT_EQ(dialog.GetMessageKind(), PARAMETER_MESSAGE_ERROR) << c.length;
            // The same cell again, so that no move of the current cell clears the line.
            TypeValue(grid, GLOBAL_SEQUENCE_LENGTH, "256");
            EXPECT_TRUE(vell::test::WaitUntil([&] { return dialog.GetMessageText().IsEmpty(); }))
                << c.length << ": " << dialog.GetMessageText().GetString();
            // 256 is accepted and replaces the refused length.
            EXPECT_EQ(designVersion().GetGlobalParameters().m_nSequenceLength, 256) << c.length;
            Click(dialog, IDCANCEL);
        });
    }
}

TEST_F(DesignVersionDialogTest, RemovedGlobalParameterStaysRemovedAfterSaveAndReopen)
{
    ScriptedBoxes boxes;
    boxes.answers = {IDYES};
    AddUserGlobal("Span", 5.0, "Link");
    AddUserGlobal("Reach", 1.0, "Link");
    IExtObjectMgr* parameters = designVersion().GetParameterMgr();
    const int linkTab = static_cast<int>(parameters->FindByName("Span")->GetCategory()) - 1;
    RunDesignVersion([&](DesignVersionDialog& dialog) {
        dialog.GetTabWnd()->ActivateTab(linkTab);
        SelectInGrid(dialog, dialog.GridOfTab(linkTab), parameters->FindByName("Span"));
        Click(dialog, CUID_DesignVersion::IDC_REMOVE_PARAM);
        Click(dialog, IDOK);
    });
    // The sheet's subsystem is of no registered class here: the file keeps the global parameters only.
    static_cast<IExtObjectMgr&>(designVersion()).RemoveAndRelease(Object(subsystem));
    // Cleared so that no later step uses the released subsystem.
    subsystem = nullptr;
    const auto bytes = vell::test::subsystem::StoreBytes([&](CArchive& ar) { designVersion().Serialize(ar); });
    CDS_DesignVersion reopened;
    vell::test::subsystem::LoadBytes(bytes, [&](CArchive& ar) { reopened.Serialize(ar); });
    EXPECT_EQ(reopened.GetParameterMgr()->FindByName("Span"), nullptr);
    EXPECT_NE(reopened.GetParameterMgr()->FindByName("Reach"), nullptr);
    // Only Span's record was dropped, so only Reach's record is saved.
    EXPECT_EQ(reopened.GetParameterRecords().size(), 1u);
}

TEST_F(ParameterDialogsTest, ScreenshotOfASubsystemWithTwoCategoriesAndAMessage)
{
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        // A two-line message, so the picture shows how the message line holds both lines.
        dialog.ShowMessage("Parameter 'Gain' was removed.\nSecond line of the message.", PARAMETER_MESSAGE_DONE);
        QApplication::processEvents();
        vell::test::CheckPicture(dialog, "component_properties");
        dialog.EndDialog(IDCANCEL);
    });
}

// Run again on the X display (VELL_TEST_PLATFORM=xcb under a virtual X server): the picture the X
// server shows of a component's properties.
class XDisplayParameterDialogsTest : public ParameterDialogsTest {
protected:
    void SetUp() override
    {
        // Skipped unless the test runs on an X display.
        if (!vell::test::OnXDisplay())
            GTEST_SKIP() << "runs on the X display only";
        ParameterDialogsTest::SetUp();
    }
};

TEST_F(XDisplayParameterDialogsTest, ComponentPropertiesShowTheirTabsGridAndMessageWhole)
{
    RunComponent(Object(subsystem), [&](ComponentDialog& dialog) {
        dialog.ShowMessage("Parameter 'Gain' was removed.\nSecond line of the message.", PARAMETER_MESSAGE_DONE);
        const auto result = vell::test::CheckShownOnXDisplay(
            *dialog.GetWidget(), QString::fromUtf8(vell::test::paths::AppScreenshots()), "component_properties");
        EXPECT_TRUE(result.matches) << result.message.toStdString();
        dialog.EndDialog(IDCANCEL);
    });
}

TEST_F(DesignVersionDialogTest, ScreenshotOfTheGlobalParametersWithAUserParameter)
{
    static_cast<IExtObject&>(designVersion()).SetName("Version 1");
    AddUserGlobal("Span", 5.0, "Link");
    RunDesignVersion([&](DesignVersionDialog& dialog) {
        dialog.ShowMessage("Parameter 'Span' was added to category 'Link'.", PARAMETER_MESSAGE_DONE);
        QApplication::processEvents();
        vell::test::CheckPicture(dialog, "design_version_parameters");
        dialog.EndDialog(IDCANCEL);
    });
}

} // namespace
