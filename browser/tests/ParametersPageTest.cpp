// The Parameters page: its items, icons by mode, the picker's selection and the synchronisation.
#include "browser/CUI_ParametersPrPage.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"

namespace vell::test::browser {
namespace {

using namespace vell::test::subsystem;

// The page is created as in the other fixtures. ParameterObject gives the IExtObject side of a
// named parameter, and a missing parameter yields null through dynamic_cast.
class ParametersPageTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        Create(m_page, 0x67);
    }
    IExtObject* ParameterObject(IExtObject* owner, const char* name)
    {
        return dynamic_cast<IExtObject*>(ParameterNamed(owner, name));
    }
    CUI_ParametersPrPage m_page;
};

TEST_F(ParametersPageTest, ItemTextsFollowTheParametersModeAndType)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* attenuation = ParameterObject(attenuator, "Attenuation");
    IParameter* parameter = ParameterNamed(attenuator, "Attenuation");
    ASSERT_NE(attenuation, nullptr);
    attenuation->SetName("Gain");
    PARAMETER record;
    // Each change reads the parameter's current record, alters one field and applies the record
    // back. The second change therefore starts from a fresh read and keeps the unit.
    record.ReadFrom(parameter);
    record.m_strUnit = "dB";
    ComponentOf(attenuator)->ApplyParameterRecord(record, nullptr, nullptr);

    record.ReadFrom(parameter);
    record.m_dValue = 1e10;
    ComponentOf(attenuator)->ApplyParameterRecord(record, nullptr, nullptr);
    // The text is "name = value unit", and the value 1e10 prints as "1e+10".
    EXPECT_EQ(CUI_ParametersPrPage::GetParameterText(attenuation), "Gain = 1e+10 dB");
    parameter->SetMode(PARAMETER_MODE_SCRIPT);
    // In script mode the value part is empty, which leaves two spaces before the unit.
    EXPECT_EQ(CUI_ParametersPrPage::GetParameterText(attenuation), "Gain =  dB");
    // A component has no parameter side, so its text is empty.
    EXPECT_EQ(CUI_ParametersPrPage::GetParameterText(attenuator), "") << "no parameter";
}

TEST_F(ParametersPageTest, IconsDistinguishSweptParametersOnly)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IParameter* parameter = ParameterNamed(attenuator, "Attenuation");
    struct Row {
        const char* name;
        int mode;
        CUI_TreePrPage::IconSlot slot;
    };
    const Row rows[] = {
        {"normal", PARAMETER_MODE_NORMAL, CUI_TreePrPage::SlotParameter},
        {"sweep", PARAMETER_MODE_SWEEP, CUI_TreePrPage::SlotSweptParameter},
        {"optimize", PARAMETER_MODE_OPTIMIZE, CUI_TreePrPage::SlotParameter},
        {"script", PARAMETER_MODE_SCRIPT, CUI_TreePrPage::SlotParameter},
    };
    for (const Row& row : rows) {
        parameter->SetMode(row.mode);
        // The tree is rebuilt after each mode change, so each row sees a freshly made item.
        m_page.Refill(nullptr);
        HTREEITEM item = m_page.FindItem(ParameterObject(attenuator, "Attenuation")->GetID(), nullptr);
        ASSERT_NE(item, nullptr) << row.name;
        int image = 0;
        int selected = 0;
        m_page.GetItemImage(item, image, selected);
        // Only sweep mode gets its own icon, and the selected image always equals the normal one.
        EXPECT_EQ(image, m_page.GetIconSlot(row.slot)) << row.name;
        EXPECT_EQ(selected, image) << row.name;
    }
}

TEST_F(ParametersPageTest, APickerSelectsByIdentifierAndShowsSubsystemsWithTheirOwnInnerObjects)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    CDS_Subsystem* outer = PlaceSubsystem(Current());
    // The inner subsystem sits in the outer one's layout and the attenuator sits in the inner
    // one's, so `deep` lies two subsystems down.
    CDS_Subsystem* inner = PlaceSubsystem(*outer->GetInnerLayout());
    IExtObject* deep = Place(*inner->GetInnerLayout(), "Attenuator");
    m_page.Refill(nullptr);
    const std::vector<std::string> nothingEntered = Texts(m_page);
    Current().SetEnteredSubsystem(outer);
    outer->GetInnerLayout()->SetEnteredSubsystem(inner);
    m_page.Refill(nullptr);
    // Entering the subsystems changes no item of the tree.
    EXPECT_EQ(Texts(m_page), nothingEntered) << "the outer subsystem keeps its own inner objects";
    EXPECT_EQ(m_page.GetItemText(m_page.GetRootItem()), "demo Parameter list");

    const DWORD id = ParameterObject(deep, "Attenuation")->GetID();
    m_page.SelectObject(id);
    HTREEITEM selected = m_page.GetSelectedItem();
    ASSERT_NE(selected, nullptr) << "found two subsystems deep with the nested one entered";
    EXPECT_EQ(m_page.GetItemData(selected), id);
    // 5 is the kind these tests expect whenever a parameter is the current item.
    EXPECT_EQ(m_page.GetCurrentKind(), 5);
    m_page.SelectObject(attenuator->GetID());
    EXPECT_EQ(m_page.GetItemData(m_page.GetSelectedItem()), attenuator->GetID());
    // The entered subsystems are set back to none.
    Current().SetEnteredSubsystem(nullptr);
    outer->GetInnerLayout()->SetEnteredSubsystem(nullptr);
}

// A picker preselects a parameter of a component nobody has opened: the component's parameters are
// made then, in their order, and the one asked for is selected with its component open above it.
TEST_F(ParametersPageTest, APickerSelectsAParameterOfANeverOpenedComponent)
{
    IExtObject* pump = Place(Current(), "Pump Laser");
    m_page.Refill(nullptr);
    const DWORD id = ParameterObject(pump, "Wavelength")->GetID();

    m_page.SelectObject(id);
    HTREEITEM selected = m_page.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(m_page.GetItemData(selected), id);
    HTREEITEM component = m_page.GetParentItem(selected);
    EXPECT_EQ(m_page.GetItemData(component), pump->GetID());
    // The component's item is expanded above the selected parameter.
    EXPECT_TRUE(m_page.GetItemState(component, TVIS_EXPANDED) & TVIS_EXPANDED);
    std::vector<DWORD> order;
    for (HTREEITEM item = m_page.GetChildItem(component); item != nullptr; item = m_page.GetNextSiblingItem(item))
        order.push_back(static_cast<DWORD>(m_page.GetItemData(item)));
    std::vector<DWORD> listed;
    IExtObjectMgr& parameters = *ComponentOf(pump)->GetParameters();
    for (POSITION position = parameters.GetHeadPosition(); position != nullptr;)
        listed.push_back(parameters.GetNext(position)->GetID());
    EXPECT_EQ(order, listed);
    // With more than two parameters, a wrong order of the created items would show.
    EXPECT_GT(listed.size(), 2u);
}

TEST_F(ParametersPageTest, OneSelectedItemCarriesOverToTheLayoutViewAndTheCurrentDesignVersion)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    IExtObject* elsewhere = Place(second, "Attenuator");
    const DWORD firstId = static_cast<IExtObject&>(Current()).GetID();
    const DWORD secondId = static_cast<IExtObject&>(second).GetID();
    m_page.Refill(nullptr);
    struct Row {
        const char* name;
        DWORD id;
        std::vector<std::string> calls;
        int kind;
        DWORD currentAfter;
    };
    // Each row expects its own shell calls, current kind and current design version. The rows
    // depend on their order: the third row makes Version 2 current, so the fourth row selects
    // Version 1 as the other design version and makes it current again.
    const std::vector<Row> rows = {
        {"component", attenuator->GetID(), {"ShowMainLayout", "Clear", "Add Attenuator", "Invalidate", "UpdateOverview"}, 2, firstId},
        {"parameter", ParameterObject(attenuator, "Attenuation")->GetID(),
         {"ShowMainLayout", "Clear", "Add Attenuator", "Invalidate", "UpdateOverview"}, 5, firstId},
        {"parameter of another design version", ParameterObject(elsewhere, "Attenuation")->GetID(),
         {"ShowMainLayout", "Clear", "Add Attenuator", "Views"}, 5, secondId},
        {"the other design version", firstId, {"ShowMainLayout", "Clear", "Views"}, 1, firstId},
        {"root", 0, {"ShowMainLayout", "Clear", "Views"}, 0, firstId},
    };
    for (const Row& row : rows) {
        m_page.ClearSelectionStates();
        // Id 0 stands for the root item, which has no object of its own.
        m_page.SelectItem(row.id == 0 ? m_page.GetRootItem() : m_page.FindItem(row.id, nullptr));
        m_shell.calls.clear();
        m_page.SyncSelection();
        EXPECT_EQ(m_shell.calls, row.calls) << row.name;
        EXPECT_EQ(m_page.GetCurrentKind(), row.kind) << row.name;
        EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), row.currentAfter) << row.name;
    }
}

} // namespace
} // namespace vell::test::browser

namespace vell::test::browser {
namespace {

TEST_F(ParametersPageTest, SeveralSelectedItemsGrowTheComponentsAndLeaveParametersOutOfTheLayout)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    m_page.Refill(nullptr);
    auto select = [this](std::initializer_list<DWORD> ids) {
        m_page.ClearSelectionStates();
        for (const DWORD id : ids)
            m_page.SelectItem(m_page.FindItem(id, nullptr));
        m_shell.calls.clear();
        m_page.SyncSelection();
    };
    select({attenuator->GetID()});
    // Growing the selection from one component to two only adds the receiver, without clearing the
    // layout first.
    select({attenuator->GetID(), receiver->GetID()});
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Add Receiver", "Invalidate", "UpdateOverview"}));
    EXPECT_EQ(m_shell.selection, (std::vector<IExtObject*>{attenuator, receiver}));

    const DWORD first = ParameterObject(attenuator, "Attenuation")->GetID();
    const DWORD second = ParameterObject(receiver, "Label")->GetID();
    // A parameter selected together with components leaves only the parameter selected, as the
    // next two checks show.
    select({attenuator->GetID(), receiver->GetID(), first});
    EXPECT_EQ(m_page.GetSelectedCount(), 1u) << "a parameter among components starts the selection again";
    EXPECT_EQ(m_page.GetCurrentKind(), 5);
    select({first, second});
    // Two parameters clear the layout and select nothing in it.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Clear", "Views"}));
    EXPECT_TRUE(m_shell.selection.empty()) << "several parameters leave the layout selection empty";
    // The receiver's Label parameter holds an empty string and has no unit, so the text ends in
    // "=" and two spaces.
    EXPECT_EQ(m_page.GetItemText(m_page.FindItem(second, nullptr)), "Label =  ") << "an empty string and no unit";
}

TEST_F(ParametersPageTest, TheUsersClicksCarryComponentsAndAnotherDesignVersionsParameterOver)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    IExtObject* elsewhere = Place(second, "Attenuator");
    // Version 1 is made current again, so Version 2's parameter lies in a design version other
    // than the current one.
    SystemManager().ActivateDesignVersionPtr(&Current());
    m_page.Refill(nullptr);
    Activate(m_page.ControlWidget());

    ClickItem(m_page, m_page.FindItem(attenuator->GetID(), nullptr));
    // A control-click adds the receiver to the attenuator instead of replacing it.
    ClickItem(m_page, m_page.FindItem(receiver->GetID(), nullptr), Qt::ControlModifier);
    EXPECT_EQ(m_shell.selection, (std::vector<IExtObject*>{attenuator, receiver}));
    EXPECT_EQ(m_page.GetSelectedCount(), 2u);

    // A plain click on a parameter of Version 2 replaces the selection, makes Version 2 current
    // and selects the parameter's component in the layout.
    ClickItem(m_page, m_page.FindItem(ParameterObject(elsewhere, "Attenuation")->GetID(), nullptr));
    EXPECT_EQ(m_page.GetSelectedCount(), 1u);
    EXPECT_EQ(m_page.GetCurrentKind(), 5);
    EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), static_cast<IExtObject&>(second).GetID());
    EXPECT_EQ(m_shell.selection, std::vector<IExtObject*>{elsewhere}) << "a parameter selects its component";
}

} // namespace
} // namespace vell::test::browser
