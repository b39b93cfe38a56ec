// The add-parameter dialogs inside a project document: a subsystem and a design version take new
// parameters, keep their records and find them again after the project is saved and opened.
#include "dialogs/CUID_DesignVersionParameter.h"
#include "dialogs/CUID_Parameter.h"

#include "app/tests/ProjectFixtures.h"
#include "dialogs/tests/ModalDialogs.h"
#include "framework/CDS_Component.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/IParameter.h"
#include "framework/ObjectID.h"
#include "framework/PARAMETER.h"
#include "model/CDS_ScriptEngine.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/ComboBox.h"

#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace vell::test;
using Dlg = AddParameterDialog;

// What the user types and picks; null leaves a control as the dialog proposed it.
struct Entries {
    // Each entry is a C string so that null can mean "leave the control alone". An empty string is
    // a real entry that clears the control, and the empty-name and empty-category rows below
    // depend on that.
    const char* name = nullptr;
    const char* type = nullptr;
    const char* category = nullptr;
    const char* minimum = nullptr;
    const char* maximum = nullptr;
    const char* value = nullptr;
    const char* units = nullptr;
};

// Fills the controls in a fixed order. The type comes right after the name because the value step
// below reads whether the value list is visible, and that follows the type picked. Controls whose
// entry is null keep what the dialog proposed, so a test only names the entries it cares about.
void Enter(Dlg& d, const Entries& entries)
{
    // Writes the text into the control with that id and does nothing for a null entry.
    auto set = [&d](UINT id, const char* text) {
        if (text != nullptr)
            d.SetDlgItemText(static_cast<int>(id), text);
    };
    set(Dlg::IDC_NAME, entries.name);
    // An unknown type name makes FindStringExact return CB_ERR, which SetCurSel takes as "no
    // selection". The dialog is still told of the change.
    if (entries.type != nullptr) {
        d.m_TypeCombo.SetCurSel(d.m_TypeCombo.FindStringExact(-1, entries.type));
        // SetCurSel does not notify the dialog, so the notification is sent by hand, as the combo
        // itself would send it. WPARAM carries the combo's id and CBN_SELCHANGE, and LPARAM
        // carries its window handle. Without this message the enabled and shown entries would not
        // follow the new type.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(Dlg::IDC_TYPE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(d.m_TypeCombo.GetSafeHwnd()));
    }
    // The category combo takes free text. Setting its window text both picks an offered category
    // and names a new one, such as "Tuning" or "noise" in the tests below.
    if (entries.category != nullptr)
        d.m_CategoryCombo.SetWindowText(entries.category);
    set(Dlg::IDC_MINIMUM, entries.minimum);
    set(Dlg::IDC_MAXIMUM, entries.maximum);
    // A type whose value is shown as a list, such as boolean, takes the value by selection. Any
    // other type takes it typed into the current-value edit. So the same "false" or "12" reaches
    // whichever control the chosen type shows.
    if (entries.value != nullptr && d.m_ValueCombo.IsWindowVisible())
        d.m_ValueCombo.SetCurSel(d.m_ValueCombo.FindStringExact(-1, entries.value));
    else
        set(Dlg::IDC_CURRENT_VALUE, entries.value);
    set(Dlg::IDC_UNITS, entries.units);
}

// Compares with FALSE because IsWindowEnabled returns a BOOL. The id has to name a control of the
// dialog, since the window GetDlgItem yields is used at once.
bool Enabled(Dlg& d, UINT id)
{
    return d.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
}

// Same reading as Enabled, but for visibility. The value edit and the value list replace each
// other by type.
bool Visible(Dlg& d, UINT id)
{
    return d.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != FALSE;
}

// Reads every entry of the combo in list order, so the offered choices and their order are
// compared in one check. An empty list gives an empty vector.
std::vector<CString> Items(const CComboBox& combo)
{
    std::vector<CString> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString item;
        combo.GetLBText(i, item);
        items.push_back(item);
    }
    return items;
}

// Walks the owner's categories from the head. A manager that has no category list gives no names.
std::vector<CString> CategoryNames(IExtObjectMgr* parameters)
{
    std::vector<CString> names;
    CExtCategoryMgr* categories = parameters->GetCategories();
    // The position starts null without a list, so the loop body never runs.
    for (POSITION position = categories ? categories->GetHeadPosition() : nullptr; position != nullptr;)
        names.push_back(categories->GetNext(position)->GetName());
    return names;
}

// The parameter and the object are two interfaces of one instance. The cast crosses from the
// parameter view to the object view to read the name, id and category. A null parameter gives
// null.
IExtObject* ObjectOf(IParameter* parameter)
{
    return dynamic_cast<IExtObject*>(parameter);
}

// The entry controls that a parameter the user did not add shows disabled.
constexpr UINT kEntryControls[] = {Dlg::IDC_UNITS,   Dlg::IDC_CURRENT_VALUE, Dlg::IDC_MAXIMUM,
                                   Dlg::IDC_MINIMUM, Dlg::IDC_NAME,          Dlg::IDC_CATEGORY,
                                   Dlg::IDC_TYPE,    Dlg::IDC_BOOLEAN_VALUE};

// A project whose design version holds a subsystem (its parameters in category "Main") and an
// attenuator of the sample library, as the active project.
class AddParameterDialogTest : public project::ProjectTest {
protected:
    // The base fixture comes first. Then the active project is pointed at this test's document,
    // before anything is placed, so dialogs that were not handed a system manager serve this
    // document.
    void SetUp() override
    {
        ProjectTest::SetUp();
        // Only the active system manager is replaced. Every other service stays as the base
        // fixture set it, and m_services holds the changed set for the length of the test.
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return m_document.GetSystemManager(); };
        m_services.emplace(services);
        // The subsystem's parameters live in category "Main". The attenuator is a library
        // component, which takes no new parameters.
        m_subsystem = static_cast<IExtObject*>(PlaceSubsystem(DesignVersion()));
        m_attenuator = Place(DesignVersion(), "Attenuator", 140);
        // The counters are static and shared by every dialog of their class across tests.
        // Resetting them makes the first proposal in each test Param1, as the name test expects.
        CUID_Parameter::s_nDefaultNameCounter = 0;
        CUID_DesignVersionParameter::s_nDefaultNameCounter = 0;
    }
    void TearDown() override
    {
        // The changed services go before the base fixture tears down, which is the reverse of
        // SetUp.
        m_services.reset();
        ProjectTest::TearDown();
    }

    CDS_DesignVersion& DesignVersion() { return *m_document.GetCurrentDesignVersion(); }
    IComponent* Subsystem() { return ComponentOf(m_subsystem); }
    IExtObjectMgr* SubsystemParameters() { return Subsystem()->GetParameters(); }
    IExtObjectMgr* GlobalParameters() { return DesignVersion().GetParameterMgr(); }
    // The same subsystem seen as a CDS_Component reaches its parameter records and the
    // user-defined check.
    CDS_Component& SubsystemComponent() { return *dynamic_cast<CDS_Component*>(m_subsystem); }

    // Runs the dialog modally with `act` on it; `act` ends it.
    static INT_PTR Run(Dlg& dialog, const std::function<void(Dlg&)>& act)
    {
        // Adapts RunModal's CDialog callback to the dialog's own type. The reference dynamic_cast
        // throws std::bad_cast if the running dialog is of another type.
        return RunModal(dialog, [&act](CDialog& d) { act(dynamic_cast<Dlg&>(d)); });
    }
    // Adds through the component dialog with the entries and "Add"; the new parameter or null.
    IParameter* AddToSubsystem(const Entries& entries, INT_PTR* result = nullptr)
    {
        // Stays null when the dialog adds nothing, as with a full list or an owner that takes no
        // parameters. The last constructor argument, 1, preselects the first category.
        IParameter* added = nullptr;
        CUID_Parameter dialog(nullptr, Dlg::kModeAdd, Subsystem(), &added, 1);
        const INT_PTR answer = Run(dialog, [&](Dlg& d) {
            Enter(d, entries);
            Click(d, IDOK);
        });
        // The modal result is handed back only on request, since a refused add can still end with
        // IDOK.
        if (result != nullptr)
            *result = answer;
        return added;
    }
    IParameter* AddToDesignVersion(const Entries& entries)
    {
        IParameter* added = nullptr;
        // The design version's counterpart of AddToSubsystem. Here the modal result is checked to
        // be IDOK rather than returned.
        CUID_DesignVersionParameter dialog(nullptr, Dlg::kModeAdd, &DesignVersion(), &added, 1);
        EXPECT_EQ(Run(dialog,
                      [&](Dlg& d) {
                          Enter(d, entries);
                          Click(d, IDOK);
                      }),
                  IDOK);
        return added;
    }

    // Values of parameters a test binds itself; they outlive the document that holds the parameters.
    std::vector<double> m_boundValues;
    // The project each test works in. SetUp makes its system manager the active one.
    CVellich_DesignDoc m_document;
    // Placed in SetUp into the current design version of m_document.
    IExtObject* m_subsystem = nullptr;
    IExtObject* m_attenuator = nullptr;
};

TEST_F(AddParameterDialogTest, DefaultNamesCountPerClassSkipTakenNamesAndEditDialogsUseUpANumber)
{
    CUID_Parameter first(nullptr, Dlg::kModeAdd, Subsystem(), nullptr, 1);
    // The counter was reset to 0, so the first proposal takes number 1. Bounds 0 to 100 and value
    // 0 are proposed with it.
    EXPECT_EQ(first.m_strName, "Param1");
    EXPECT_EQ(first.m_strValue, "0");
    EXPECT_EQ(first.m_strMinimum, "0");
    EXPECT_EQ(first.m_strMaximum, "100");
    EXPECT_EQ(first.m_strUnits, "");

    // The design version's dialogs count on their own.
    CUID_DesignVersionParameter global(nullptr, Dlg::kModeAdd, &DesignVersion(), nullptr, 1);
    // The design version's counter is separate, so it also starts at 1 while the component counter
    // stands at 1.
    EXPECT_EQ(global.m_strName, "Param1");

    IParameter* none = nullptr;
    CUID_Parameter edit(nullptr, Dlg::kModeEdit, Subsystem(), &none, 1);
    // An edit dialog whose slot holds no parameter still proposes a name and so uses up number 2.
    EXPECT_EQ(edit.m_strName, "Param2");

    // Param3 is taken, by exactly that name; param4 is another name.
    ASSERT_NE(AddToSubsystem({.name = "Param3"}), nullptr);
    // Proposes Param4 (counter 4) but adds "param4". Names are compared exactly, so Param4 stays
    // free.
    ASSERT_NE(AddToSubsystem({.name = "param4"}), nullptr);
    // Both adding dialogs proposed a name too: 3 and 4.
    CUID_Parameter next(nullptr, Dlg::kModeAdd, Subsystem(), nullptr, 1);
    // The counter stands at 4, so the next number is 5.
    EXPECT_EQ(next.m_strName, "Param5");

    // From 2 the next number is 3, but Param3 is taken, so the dialog goes on to 4. "param4" does
    // not block Param4, and the counter ends at 4.
    CUID_Parameter::s_nDefaultNameCounter = 2;
    CUID_Parameter skipping(nullptr, Dlg::kModeAdd, Subsystem(), nullptr, 1);
    EXPECT_EQ(skipping.m_strName, "Param4");

    // Without an owner nothing is proposed and no number is used.
    CUID_Parameter ownerless(nullptr, Dlg::kModeAdd, nullptr, nullptr, 1);
    EXPECT_EQ(ownerless.m_strName, "");
    EXPECT_EQ(ownerless.m_strMaximum, "");
    // Still 4: the skipping proposal left it there, and the ownerless dialog took no number.
    EXPECT_EQ(CUID_Parameter::s_nDefaultNameCounter, 4);
}

TEST_F(AddParameterDialogTest, ChecksRunInOrderAndTheFirstFailureNamesItsControl)
{
    // Gain is added first so the taken-name row has a name to collide with.
    ASSERT_NE(AddToSubsystem({.name = "Gain"}), nullptr);
    struct Row {
        const char* name;
        Entries entries;
        const char* message; // null: valid
        UINT focus;
    };
    // The taken-name message puts the name between two fixed parts.
    const CString exists = CString(Dlg::kNameExistsBefore) + "Gain" + Dlg::kNameExistsAfter;
    // Each row gives the entries, the message of the first failing check (null when all pass) and
    // the control the check focuses. Order matters: with an empty name and an empty category only
    // the name is reported. Worked cases: 2.51 is above 2.5. For an integer, 1.5 and 1.9 read as 1
    // and 1, so value 1 passes, and 1.9 read as 1 is below 2. "abc" reads 0 and "12abc" reads 12,
    // so value 12 lies in 0..12.
    const std::vector<Row> rows{
        {"empty name", {.name = "", .category = ""}, Dlg::kEnterName, Dlg::IDC_NAME},
        {"taken name", {.name = "Gain", .category = ""}, exists.GetString(), Dlg::IDC_NAME},
        {"names compared exactly", {.name = "gain"}, nullptr, 0},
        {"empty category", {.name = "Loss", .category = ""}, Dlg::kEnterCategory, Dlg::IDC_CATEGORY},
        {"5, 5 and 5", {.type = Dlg::kTypeFloat, .minimum = "5", .maximum = "5", .value = "5"}, nullptr, 0},
        {"minimum above maximum",
         {.type = Dlg::kTypeFloat, .minimum = "5.5", .maximum = "5", .value = "9"},
         Dlg::kMinimumAboveMaximum,
         Dlg::IDC_MINIMUM},
        {"value above maximum",
         {.type = Dlg::kTypeFloat, .minimum = "-1.5", .maximum = "2.5", .value = "2.51"},
         "The Current value must be between the Minimum value and the Maximum value.\n"
         "Please enter a number between -1.5 and 2.5.",
         Dlg::IDC_CURRENT_VALUE},
        {"numbers read as far as they go", {.minimum = "abc", .maximum = "12abc", .value = "12"}, nullptr, 0},
        {"integer bounds read as integers",
         {.type = Dlg::kTypeInteger, .minimum = "1.5", .maximum = "1.9", .value = "1"},
         nullptr,
         0},
        {"integer minimum above maximum",
         {.type = Dlg::kTypeInteger, .minimum = "3", .maximum = "2", .value = "2"},
         Dlg::kMinimumAboveMaximum,
         Dlg::IDC_MINIMUM},
        {"integer value below minimum",
         {.type = Dlg::kTypeInteger, .minimum = "2", .maximum = "7", .value = "1.9"},
         "The Current value must be between the Minimum value and the Maximum value.\n"
         "Please enter a number between 2 and 7.",
         Dlg::IDC_CURRENT_VALUE},
        {"booleans skip the number checks", {.type = Dlg::kTypeBoolean, .minimum = "9", .maximum = "1"}, nullptr, 0},
        {"strings skip the number checks", {.type = Dlg::kTypeString, .minimum = "9", .maximum = "1"}, nullptr, 0},
    };
    // Every row opens a fresh adding dialog on the same subsystem, so each count is compared with
    // that row's own start.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Message boxes are recorded instead of shown, and this recorder sees only the boxes of
        // its row.
        vell::ScriptedMessageBoxes boxes;
        IParameter* added = nullptr;
        CUID_Parameter dialog(nullptr, Dlg::kModeAdd, Subsystem(), &added, 1);
        const int before = SubsystemParameters()->GetCount();
        Run(dialog, [&](Dlg& d) {
            Enter(d, row.entries);
            CString quietMessage;
            // UpdateData moves the control texts into the members Validate reads. Without it
            // Validate would check the proposed values.
            ASSERT_TRUE(d.UpdateData(TRUE));
            // Called with TRUE and a string, Validate only hands back the message. The empty box
            // list checked next proves that no box appeared.
            EXPECT_EQ(d.Validate(TRUE, quietMessage), row.message == nullptr ? TRUE : FALSE);
            EXPECT_EQ(quietMessage, row.message != nullptr ? row.message : "");
            EXPECT_TRUE(boxes.Requests().empty());
            // A passing row ends with Cancel, so nothing is added and the count check after the
            // dialog still holds.
            if (row.message == nullptr) {
                d.EndDialog(IDCANCEL);
                return;
            }
            // The failing check has already put the focus on the control it names.
            CWnd* focus = CWnd::GetFocus();
            EXPECT_EQ(focus != nullptr ? focus->GetDlgCtrlID() : 0, static_cast<int>(row.focus));
            // OK runs the checks again with a box. The dialog stays open, so Cancel is needed to
            // end it.
            Click(d, IDOK);
            EXPECT_TRUE(d.IsWindowVisible());
            Click(d, IDCANCEL);
        });
        // OK raised exactly one box with the same text, carrying only an OK button and the
        // exclamation icon.
        if (row.message != nullptr) {
            ASSERT_EQ(boxes.Requests().size(), 1u);
            EXPECT_EQ(boxes.Requests()[0].text, row.message);
            EXPECT_EQ(boxes.Requests()[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        }
        // Neither passing rows, which cancel, nor failing ones, which cancel after the refused OK,
        // add a parameter.
        EXPECT_EQ(SubsystemParameters()->GetCount(), before);
        EXPECT_EQ(added, nullptr);
    }
}

TEST_F(AddParameterDialogTest, EachTypeIsCreatedBoundToTheRecordTheSubsystemKeeps)
{
    // shown is the value as the grids show it. minimum and maximum stay 0 for types without
    // bounds. fileName separates the two string types.
    struct Row {
        const char* name;
        Entries entries;
        int type;
        const char* shown; // the value as the grids show it
        double minimum;
        double maximum;
        BOOL fileName;
    };
    const std::vector<Row> rows{
        {"floating-point",
         {.name = "Gain", .type = Dlg::kTypeFloat, .minimum = "-3", .maximum = "10", .value = "2.5", .units = "dB"},
         PARAMETER_TYPE_FLOAT, "2.5", -3, 10, FALSE},
        {"integer, minimum 1.5 read as 1",
         {.name = "Taps", .type = Dlg::kTypeInteger, .minimum = "1.5", .maximum = "8", .value = "4", .units = "n"},
         PARAMETER_TYPE_INTEGER, "4", 1, 8, FALSE},
        {"boolean", {.name = "Bypass", .type = Dlg::kTypeBoolean, .value = "false"}, PARAMETER_TYPE_BOOLEAN, "NO", 0, 0,
         FALSE},
        {"file name", {.name = "Table", .type = Dlg::kTypeFileName, .value = "gain.csv"}, PARAMETER_TYPE_STRING,
         "gain.csv", 0, 0, TRUE},
        {"text", {.name = "Note", .type = Dlg::kTypeString, .value = "tuned"}, PARAMETER_TYPE_STRING, "tuned", 0, 0,
         FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset for each row, so the check below proves the add itself set it to the new
        // parameter's id.
        g_dwObjectID = 0;
        INT_PTR result = 0;
        IParameter* parameter = AddToSubsystem(row.entries, &result);
        EXPECT_EQ(result, IDOK);
        ASSERT_NE(parameter, nullptr);
        IExtObject* object = ObjectOf(parameter);
        EXPECT_EQ(SubsystemParameters()->FindByName(row.entries.name), object);
        EXPECT_EQ(g_dwObjectID, object->GetID());
        EXPECT_EQ(parameter->GetType(), row.type);
        EXPECT_EQ(parameter->GetMode(), PARAMETER_MODE_NORMAL);
        // A boolean entered as "false" shows as "NO".
        EXPECT_EQ(parameter->GetValueText(0), row.shown);
        // The integer row's minimum "1.5" is stored as 1.
        EXPECT_EQ(parameter->GetMinimum(), row.minimum);
        EXPECT_EQ(parameter->GetMaximum(), row.maximum);
        EXPECT_EQ(parameter->IsFileName(), row.fileName);
        // Only the design version narrows a new parameter's modes.
        EXPECT_EQ(parameter->GetControlType(), PARAMETER_CONTROL_VALUE);
        EXPECT_TRUE(SubsystemComponent().IsUserDefinedParameter(parameter));

        // The record is found by the index part of the object id, with the other bits masked off.
        PARAMETER* record = SubsystemComponent().FindParameterRecord(object->GetID() & OBJECT_ID_INDEX_MASK);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_strName, row.entries.name);
        EXPECT_EQ(record->m_strUnit, row.entries.units != nullptr ? row.entries.units : "");
        EXPECT_EQ(record->m_nMode, PARAMETER_MODE_NORMAL);
        EXPECT_EQ(record->m_dMin, row.minimum);
        EXPECT_EQ(record->m_dMax, row.maximum);
        EXPECT_EQ(record->m_nCategory, object->GetCategory());
        // The parameter's value is the record's.
        const void* bound = parameter->GetValuePtr();
        const void* kept = row.type == PARAMETER_TYPE_FLOAT     ? static_cast<const void*>(&record->m_dValue)
                           : row.type == PARAMETER_TYPE_INTEGER ? static_cast<const void*>(&record->m_nValue)
                           : row.type == PARAMETER_TYPE_BOOLEAN ? static_cast<const void*>(&record->m_bValue)
                                                                : static_cast<const void*>(&record->m_strValue);
        EXPECT_EQ(bound, kept);
    }
    // Every one went into the preselected first category.
    EXPECT_EQ(CategoryNames(SubsystemParameters()), (std::vector<CString>{"Main"}));
    // Note shares its category with the subsystem's own built-in parameter, which is Main.
    EXPECT_EQ(SubsystemParameters()->FindByName("Note")->GetCategory(),
              SubsystemParameters()->FindByName(CDS_Subsystem::UseImageParameter)->GetCategory());
}

// The user-input helpers type and pick the way a user does, instead of setting texts and sending
// the notification as Enter does.
TEST_F(AddParameterDialogTest, AParameterTypedAndPickedWithKeysIsAddedByAClickOnOk)
{
    IParameter* added = nullptr;
    CUID_Parameter dialog(nullptr, Dlg::kModeAdd, Subsystem(), &added, 1);
    EXPECT_EQ(Run(dialog,
                  [](Dlg& d) {
                      vell::test::TypeIntoEdit(d, Dlg::IDC_NAME, "Gain");
                      vell::test::ChooseInCombo(d, Dlg::IDC_TYPE, Dlg::kTypeFloat);
                      vell::test::TypeIntoEdit(d, Dlg::IDC_MINIMUM, "-3");
                      vell::test::TypeIntoEdit(d, Dlg::IDC_MAXIMUM, "10");
                      vell::test::TypeIntoEdit(d, Dlg::IDC_CURRENT_VALUE, "2.5");
                      vell::test::TypeIntoEdit(d, Dlg::IDC_UNITS, "dB");
                      vell::test::ClickControl(d, IDOK);
                  }),
              IDOK);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ObjectOf(added)->GetName(), "Gain");
    EXPECT_EQ(added->GetType(), PARAMETER_TYPE_FLOAT);
    EXPECT_EQ(added->GetValueText(0), "2.5");
    EXPECT_EQ(added->GetUnit(), "dB");
}

TEST_F(AddParameterDialogTest, TheDesignVersionOffersItsNewParameterToScriptsInNormalAndSweepOnly)
{
    IParameter* parameter =
        AddToDesignVersion({.name = "Span", .type = Dlg::kTypeFloat, .category = "Signals", .value = "12"});
    ASSERT_NE(parameter, nullptr);
    const DWORD id = ObjectOf(parameter)->GetID();
    EXPECT_EQ(GlobalParameters()->FindByName("Span"), ObjectOf(parameter));
    // The design version narrows a new parameter to the modes kNewParameterModes names. The
    // subsystem's new parameters keep PARAMETER_CONTROL_VALUE.
    EXPECT_EQ(parameter->GetControlType(), CUID_DesignVersionParameter::kNewParameterModes);
    EXPECT_EQ(ObjectOf(parameter)->GetCategory(), GLOBAL_CATEGORY_SIGNALS);
    EXPECT_TRUE(DesignVersion().IsUserDefinedParameter(parameter));
    // A built-in global such as the bit rate is not user-defined, so the check tells the two kinds
    // apart.
    EXPECT_FALSE(DesignVersion().IsUserDefinedParameter(
        dynamic_cast<IParameter*>(GlobalParameters()->FindByName(GLOBAL_BIT_RATE))));
    PARAMETER* record = DesignVersion().GetParameter(id & OBJECT_ID_INDEX_MASK);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_dValue, 12.0);
    EXPECT_EQ(record->m_nCategory, GLOBAL_CATEGORY_SIGNALS);
    // The new id must be among the script engine's named items for scripts to reach the parameter.
    const CList<DWORD, DWORD>& named = DesignVersion().GetScriptEngine()->GetNamedItemIds();
    EXPECT_NE(named.Find(id), nullptr);
}

TEST_F(AddParameterDialogTest, CategoriesAreMatchedExactlyAndNewOnesNumberedByTheirPlace)
{
    // The design version keeps Simulation, Signals and Noise.
    IParameter* matched = AddToDesignVersion({.name = "A", .category = "Noise"});
    IParameter* created = AddToDesignVersion({.name = "B", .category = "noise"});
    IParameter* again = AddToDesignVersion({.name = "C", .category = "noise"});
    ASSERT_TRUE(matched && created && again);
    EXPECT_EQ(ObjectOf(matched)->GetCategory(), GLOBAL_CATEGORY_NOISE);
    EXPECT_EQ(ObjectOf(created)->GetCategory(), 4);
    EXPECT_EQ(ObjectOf(again)->GetCategory(), 4);
    EXPECT_EQ(CategoryNames(GlobalParameters()),
              (std::vector<CString>{"Simulation", "Signals", "Noise", "noise"}));

    // The list offers them in order and preselects the given position; one past the end selects none.
    for (int position : {1, 4, 5}) {
        SCOPED_TRACE(position);
        CUID_DesignVersionParameter dialog(nullptr, Dlg::kModeAdd, &DesignVersion(), nullptr, position);
        Run(dialog, [&](Dlg& d) {
            EXPECT_EQ(Items(d.m_CategoryCombo), CategoryNames(GlobalParameters()));
            EXPECT_EQ(d.m_CategoryCombo.GetCurSel(), position <= 4 ? position - 1 : CB_ERR);
            d.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(AddParameterDialogTest, AnOwnerWithoutCategoriesOffersAllWhichBecomesCategoryOne)
{
    // With categories off, the list offers only the all-category entry. Adding under it creates a
    // category "All", numbered 1.
    SubsystemParameters()->EnableCategories(FALSE);
    IParameter* added = nullptr;
    CUID_Parameter dialog(nullptr, Dlg::kModeAdd, Subsystem(), &added, 1);
    EXPECT_EQ(Run(dialog,
                  [](Dlg& d) {
                      EXPECT_EQ(Items(d.m_CategoryCombo), (std::vector<CString>{Dlg::kAllCategory}));
                      Click(d, IDOK);
                  }),
              IDOK);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(CategoryNames(SubsystemParameters()), (std::vector<CString>{"All"}));
    EXPECT_EQ(SubsystemParameters()->GetCategories()->GetHead()->GetCategory(), 1);
    EXPECT_EQ(ObjectOf(added)->GetCategory(), 1);
}

TEST_F(AddParameterDialogTest, OnlyASubsystemTakesNewParameters)
{
    IExtObjectMgr* parameters = ComponentOf(m_attenuator)->GetParameters();
    const int before = parameters->GetCount();
    // A non-null value the dialog would only keep if it never wrote the slot. Null could not tell
    // "untouched" apart from "wrote null".
    IParameter* sentinel = reinterpret_cast<IParameter*>(0x10);
    IParameter* slot = sentinel;
    CUID_Parameter dialog(nullptr, Dlg::kModeAdd, ComponentOf(m_attenuator), &slot, 1);
    // OK still ends the dialog with IDOK although the attenuator takes nothing and keeps no
    // record.
    EXPECT_EQ(Run(dialog, [](Dlg& d) { Click(d, IDOK); }), IDOK);
    EXPECT_EQ(slot, sentinel);
    EXPECT_EQ(parameters->GetCount(), before);
    EXPECT_EQ(dynamic_cast<CDS_Component*>(m_attenuator)->GetParameterRecordCount(), 0);
}

TEST_F(AddParameterDialogTest, AFullParameterListTakesNoneAndKeepsNoRecord)
{
    auto* manager = dynamic_cast<IParameterMgr*>(SubsystemParameters());
    ASSERT_NE(manager, nullptr);
    // One value per free place. The loop stops early once an add returns 0, and the assertion
    // after it proves the list is full.
    m_boundValues.resize(static_cast<std::size_t>(SubsystemParameters()->GetMaxNumber()));
    for (double& value : m_boundValues) {
        if (manager->AddFloatParameter(&value, "Filler", "", 0, 1) == 0)
            break;
    }
    const int full = SubsystemParameters()->GetCount();
    ASSERT_EQ(full, SubsystemParameters()->GetMaxNumber());

    // Set to 1 so the check below proves the refused add cleared it to 0.
    g_dwObjectID = 1;
    INT_PTR result = 0;
    EXPECT_EQ(AddToSubsystem({.name = "Overflow"}, &result), nullptr);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(g_dwObjectID, 0u);
    EXPECT_EQ(SubsystemParameters()->GetCount(), full);
    // No record is kept for the parameter that was refused.
    EXPECT_EQ(SubsystemComponent().GetParameterRecordCount(), 0);
}

TEST_F(AddParameterDialogTest, WithoutAResultSlotAddDoesNothingAndCancelChangesNothing)
{
    const int before = SubsystemParameters()->GetCount();
    // Without a slot, OK neither adds nor ends the dialog, so Cancel is the only way out.
    CUID_Parameter slotless(nullptr, Dlg::kModeAdd, Subsystem(), nullptr, 1);
    EXPECT_EQ(Run(slotless,
                  [](Dlg& d) {
                      Click(d, IDOK);
                      EXPECT_TRUE(d.IsWindowVisible());
                      Click(d, IDCANCEL);
                  }),
              IDCANCEL);

    IParameter* slot = nullptr;
    CUID_Parameter cancelled(nullptr, Dlg::kModeAdd, Subsystem(), &slot, 1);
    EXPECT_EQ(Run(cancelled,
                  [](Dlg& d) {
                      // Even a new category typed before Cancel must leave no trace, as the
                      // category list check below shows.
                      Enter(d, {.name = "Gain", .category = "New"});
                      Click(d, IDCANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(SubsystemParameters()->GetCount(), before);
    EXPECT_EQ(CategoryNames(SubsystemParameters()), (std::vector<CString>{"Main"}));
}

TEST_F(AddParameterDialogTest, TheTypeDecidesWhichEntriesAreEnabledAndShown)
{
    struct Row {
        const char* type;
        bool numbers; // units, minimum, maximum
        bool valueList;
    };
    const std::vector<Row> rows{{Dlg::kTypeFloat, true, false},
                                {Dlg::kTypeInteger, true, false},
                                {Dlg::kTypeBoolean, false, true},
                                {Dlg::kTypeFileName, false, false},
                                {Dlg::kTypeString, false, false}};
    // No slot is needed, since the dialog only ends by Cancel. The first checks read the state
    // before any type is entered.
    CUID_Parameter dialog(nullptr, Dlg::kModeAdd, Subsystem(), nullptr, 1);
    Run(dialog, [&](Dlg& d) {
        CString caption;
        d.GetWindowText(caption);
        EXPECT_EQ(caption, CUID_Parameter::kCaption);
        EXPECT_EQ(Text(d, IDOK), "Add");
        EXPECT_EQ(Items(d.m_TypeCombo), (std::vector<CString>{"floating-point", "integer", "boolean",
                                                              "string-filename", "string-regular"}));
        EXPECT_EQ(Text(d, Dlg::IDC_TYPE), Dlg::kTypeFloat);
        EXPECT_EQ(Items(d.m_ValueCombo), (std::vector<CString>{"true", "false"}));
        EXPECT_EQ(Text(d, Dlg::IDC_BOOLEAN_VALUE), Dlg::kTrue);
        EXPECT_EQ(Text(d, Dlg::IDC_CATEGORY), "Main");
        EXPECT_EQ(Text(d, Dlg::IDC_MAXIMUM), "100");
        // All rows run in one dialog, each type switched from the previous one. So enabling and
        // showing have to follow every change, not only the first.
        for (const Row& row : rows) {
            SCOPED_TRACE(row.type);
            Enter(d, {.type = row.type});
            EXPECT_TRUE(Enabled(d, Dlg::IDC_TYPE));
            EXPECT_EQ(Enabled(d, Dlg::IDC_UNITS), row.numbers);
            EXPECT_EQ(Enabled(d, Dlg::IDC_MINIMUM), row.numbers);
            EXPECT_EQ(Enabled(d, Dlg::IDC_MAXIMUM), row.numbers);
            EXPECT_EQ(Visible(d, Dlg::IDC_CURRENT_VALUE), !row.valueList);
            EXPECT_EQ(Visible(d, Dlg::IDC_BOOLEAN_VALUE), row.valueList);
            EXPECT_TRUE(Enabled(d, Dlg::IDC_NAME));
            EXPECT_TRUE(Enabled(d, Dlg::IDC_CATEGORY));
        }
        d.EndDialog(IDCANCEL);
    });
}

TEST_F(AddParameterDialogTest, EditModeShowsAndChangesTheUsersParameterInPlace)
{
    IParameter* gain = AddToSubsystem(
        {.name = "Gain", .type = Dlg::kTypeInteger, .minimum = "0", .maximum = "20", .value = "3", .units = "dB"});
    IParameter* loss = AddToSubsystem({.name = "Loss"});
    ASSERT_TRUE(gain && loss);
    const DWORD id = ObjectOf(gain)->GetID();

    // Renaming to another parameter's name is refused; to its own name it passes.
    vell::ScriptedMessageBoxes boxes;
    // The slot holding gain is what makes the edit dialog show and change that parameter.
    IParameter* slot = gain;
    CUID_Parameter dialog(nullptr, Dlg::kModeEdit, Subsystem(), &slot, 1);
    EXPECT_EQ(Run(dialog,
                  [](Dlg& d) {
                      CString caption;
                      d.GetWindowText(caption);
                      EXPECT_EQ(caption, Dlg::kEditCaption);
                      EXPECT_EQ(Text(d, IDOK), Dlg::kEditButton);
                      EXPECT_FALSE(Enabled(d, Dlg::IDC_TYPE));
                      EXPECT_TRUE(Enabled(d, Dlg::IDC_NAME));
                      EXPECT_EQ(Text(d, Dlg::IDC_NAME), "Gain");
                      EXPECT_EQ(Text(d, Dlg::IDC_TYPE), Dlg::kTypeInteger);
                      EXPECT_EQ(Text(d, Dlg::IDC_CURRENT_VALUE), "3");
                      EXPECT_EQ(Text(d, Dlg::IDC_MAXIMUM), "20");
                      EXPECT_EQ(Text(d, Dlg::IDC_UNITS), "dB");
                      // Loss is another parameter's name: one box, and the dialog stays open.
                      Enter(d, {.name = "Loss"});
                      Click(d, IDOK);
                      EXPECT_TRUE(d.IsWindowVisible());
                      // Back to its own name, the edit passes. Value 25.7 of an integer is stored
                      // as 25, and the new category Tuning takes number 2 after Main.
                      Enter(d, {.name = "Gain", .category = "Tuning", .maximum = "30", .value = "25.7", .units = "dBm"});
                      Click(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CString(Dlg::kNameExistsBefore) + "Loss" + Dlg::kNameExistsAfter}));
    EXPECT_EQ(slot, gain);
    // Same id and same slot: the parameter is changed in place, not replaced.
    EXPECT_EQ(ObjectOf(gain)->GetID(), id);
    EXPECT_EQ(gain->GetType(), PARAMETER_TYPE_INTEGER);
    EXPECT_EQ(gain->GetValueText(0), "25");
    EXPECT_EQ(gain->GetMaximum(), 30.0);
    EXPECT_EQ(gain->GetUnit(), "dBm");
    EXPECT_EQ(CategoryNames(SubsystemParameters()), (std::vector<CString>{"Main", "Tuning"}));
    EXPECT_EQ(ObjectOf(gain)->GetCategory(), 2);

    IParameter* fileSlot = AddToSubsystem({.name = "Table", .type = Dlg::kTypeFileName, .value = "a.csv"});
    CUID_Parameter file(nullptr, Dlg::kModeEdit, Subsystem(), &fileSlot, 1);
    Run(file, [](Dlg& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_TYPE), Dlg::kTypeFileName);
        EXPECT_EQ(Text(d, Dlg::IDC_CURRENT_VALUE), "a.csv");
        // A file name has no bounds, so the maximum shows empty.
        EXPECT_EQ(Text(d, Dlg::IDC_MAXIMUM), "");
        Enter(d, {.value = "b.csv"});
        Click(d, IDOK);
    });
    EXPECT_EQ(fileSlot->GetValueText(0), "b.csv");
    EXPECT_TRUE(fileSlot->IsFileName());
}

TEST_F(AddParameterDialogTest, ParametersTheOwnerDefinesAreOnlyShown)
{
    struct Row {
        const char* name;
        IExtObject* owner;
        const char* parameter;
        std::vector<CString> types;
    };
    // A library component with a choice parameter, whose type list the dialog leaves empty.
    IExtObject* laser = Place(DesignVersion(), "Pump Laser", 260);
    const std::vector<Row> rows{
        {"a subsystem's boolean", m_subsystem, CDS_Subsystem::UseImageParameter,
         {"floating-point", "integer", "boolean", "string-filename", "string-regular"}},
        {"a library component's choice", laser, "Wavelength", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IParameter* parameter = Parameter(row.owner, row.parameter);
        ASSERT_NE(parameter, nullptr);
        // The whole state is read before and after, so any change by the dialog, a rename
        // included, would make the two differ.
        PARAMETER before;
        before.ReadFrom(parameter);
        IParameter* slot = parameter;
        CUID_Parameter dialog(nullptr, Dlg::kModeEdit, ComponentOf(row.owner), &slot, 1);
        EXPECT_EQ(Run(dialog,
                      [&](Dlg& d) {
                          EXPECT_EQ(Items(d.m_TypeCombo), row.types);
                          for (UINT id : kEntryControls)
                              EXPECT_FALSE(Enabled(d, id)) << id;
                          EXPECT_TRUE(Enabled(d, IDOK));
                          // Text written straight into the disabled name control, to prove that OK
                          // ignores it.
                          d.SetDlgItemText(Dlg::IDC_NAME, "Renamed");
                          Click(d, IDOK);
                      }),
                  IDOK);
        PARAMETER after;
        after.ReadFrom(parameter);
        EXPECT_TRUE(after.IsEqual(before));
        EXPECT_EQ(slot, parameter);
    }
}

TEST_F(AddParameterDialogTest, AddedParametersStayTheUsersAfterSaveAndOpen)
{
    ASSERT_NE(AddToSubsystem({.name = "Gain", .category = "Tuning", .value = "7"}), nullptr);
    ASSERT_NE(AddToDesignVersion({.name = "Span", .type = Dlg::kTypeString, .value = "wide"}), nullptr);
    // Stored and loaded into a fresh document, so user-defined marks and values have to survive
    // the project file.
    const auto saved = project::StoreDocument(m_document);

    CVellich_DesignDoc reopened;
    project::LoadInto(reopened, saved);
    CDS_DesignVersion& designVersion = *reopened.GetCurrentDesignVersion();
    // Found again by its number, which survives reopening, unlike the pointer.
    auto* subsystem = dynamic_cast<CDS_Component*>(designVersion.FindByNumber(m_subsystem->GetNumber()));
    ASSERT_NE(subsystem, nullptr);
    auto* gain = dynamic_cast<IParameter*>(subsystem->GetParameters()->FindByName("Gain"));
    ASSERT_NE(gain, nullptr);
    EXPECT_TRUE(subsystem->IsUserDefinedParameter(gain));
    EXPECT_EQ(gain->GetValueText(0), "7");
    EXPECT_FALSE(subsystem->IsUserDefinedParameter(
        dynamic_cast<IParameter*>(subsystem->GetParameters()->FindByName(CDS_Subsystem::UseImageParameter))));
    auto* span = dynamic_cast<IParameter*>(designVersion.GetParameterMgr()->FindByName("Span"));
    ASSERT_NE(span, nullptr);
    EXPECT_TRUE(designVersion.IsUserDefinedParameter(span));
    EXPECT_EQ(span->GetValueText(0), "wide");
}

TEST_F(AddParameterDialogTest, Screenshots)
{
    IParameter* added = nullptr;
    CUID_Parameter add(nullptr, Dlg::kModeAdd, Subsystem(), &added, 1);
    Run(add, [](Dlg& d) {
        Enter(d, {.units = "dB"});
        CheckPicture(d, "add_parameter");
        d.EndDialog(IDCANCEL);
    });

    IParameter* flag = AddToDesignVersion({.name = "Coherent", .type = Dlg::kTypeBoolean, .category = "Signals"});
    ASSERT_NE(flag, nullptr);
    // Position 2 preselects the second category, Signals, which the parameter was added under.
    CUID_DesignVersionParameter edit(nullptr, Dlg::kModeEdit, &DesignVersion(), &flag, 2);
    Run(edit, [](Dlg& d) {
        CheckPicture(d, "edit_design_version_parameter");
        d.EndDialog(IDCANCEL);
    });
}

} // namespace
