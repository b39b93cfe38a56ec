// The Layout page: its tree, the notifications, the selection carried to the layout view and its
// context menus.
#include "browser/CUI_LayoutPrPage.h"

#include "app/resource.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "framework/IComponentDynamic.h"
#include "framework/ObjectID.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Subsystem.h"
#include "platform/qt/Menu.h"
#include "platform/qt/tests/CommonControlsTestSupport.h"

#include <QTreeWidget>

#include <functional>

namespace vell::test::browser {
namespace {

using namespace vell::test::subsystem;

// Fixture for the Layout page tests. BrowserTest supplies the document, the model helpers, the
// parent window and the shell whose calls the tests read back through m_shell. Each test gets its
// own page in m_page, and the page's tree reflects the document only after the test calls Refill.
class LayoutPageTest : public BrowserTest {
protected:
    // The base setup has to run first, so that everything BrowserTest prepares is in place before
    // Create(m_page) builds the page on top of it.
    void SetUp() override
    {
        BrowserTest::SetUp();
        Create(m_page);
    }
    // Selects the items of the identifiers, the last one focused, as the user's clicks leave them.
    void Select(std::initializer_list<DWORD> ids)
    {
        // Clearing first makes the list the whole selection. Without it, whatever an earlier step
        // left selected would stay selected alongside the new items.
        m_page.ClearSelectionStates();
        for (const DWORD id : ids) {
            // Identifier 0 stands for the root item, which carries no object; every other
            // identifier is looked up among the items the page already holds.
            HTREEITEM item = id == 0 ? m_page.GetRootItem() : m_page.FindItem(id);
            // In this void helper the ASSERT returns from Select only, leaving any earlier
            // identifiers of the list selected, and the test is marked failed.
            ASSERT_NE(item, nullptr);
            m_page.SelectItem(item);
        }
    }
    // The image index of a component type on this page.
    int IconOf(IExtObject* object) { return m_page.GetIconIndex(ComponentOf(object)->GetComponentProperties()); }

    // The page under test. A test that needs a second page, as the change-set test does, creates
    // and fills that page itself.
    CUI_LayoutPrPage m_page;
};

// A refill lists the design versions under the root, then each version's components. A subsystem
// shows its relayed ports before its inner components, and each component shows its ports beneath
// it.
TEST_F(LayoutPageTest, TheTreeShowsVersionsSubsystemsWithTheirPortsFirstAndComponentsWithPorts)
{
    // Version 1 gets a component and a text label. The expected rows show that the label gets no
    // row of its own.
    Place(Current(), "Attenuator");
    PlaceTextLabel(Current());
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    CDS_Subsystem* block = PlaceSubsystem(second);
    // Relaying port 0 gives the subsystem a port named Feed, which must come before its inner
    // Photodiode and Receiver rows.
    RelayPort(block, 0, "Feed", 0);
    Place(*block->GetInnerLayout(), "Photodiode");
    // The expected Receiver rows hold only In, so a component's rows list just the ports it has.
    Place(*block->GetInnerLayout(), "Receiver", 140);
    m_page.Refill(&m_document);
    // Texts renders each row indented by two spaces per tree level: root at 0, versions at 2,
    // components at 4, their ports at 6.
    const std::vector<std::string> first = Texts(m_page);
    EXPECT_EQ(first, (std::vector<std::string>{
                         "demo Design layout",
                         "  Version 1",
                         "    Attenuator",
                         "      In",
                         "      Out",
                         "  Version 2",
                         "    " + std::string(static_cast<IExtObject*>(block)->GetName()),
                         "      Feed",
                         "      Photodiode",
                         "        In",
                         "        Out",
                         "      Receiver",
                         "        In",
                     }));
    // The image count is taken after the first refill. A second refill over the same component
    // types must reuse those icons rather than append new ones.
    const int images = m_page.GetPageImageList().GetImageCount();
    m_page.Refill(&m_document);
    EXPECT_EQ(Texts(m_page), first);
    EXPECT_EQ(m_page.GetPageImageList().GetImageCount(), images) << "a refill adds no icon of a known type";
    // Tree appends each row's image index in brackets. The root has 0 and a version has 1; row 3
    // is Attenuator's In and has 4; the subsystem's row, at index 6, has 2.
    std::vector<std::string> shape = Tree(m_page);
    EXPECT_EQ(shape[0], "demo Design layout [0]");
    EXPECT_EQ(shape[1], "  Version 1 [1]");
    EXPECT_EQ(shape[3], "      In [4]");
    // Only the bracketed tail is compared, so the subsystem's generated name has no bearing on the
    // check.
    EXPECT_EQ(shape[6].substr(shape[6].rfind('[')), "[2]") << "a subsystem shows the block icon";
}

// Entering subsystems changes only the model's entered state. The tree keeps the same rows, and
// each subsystem still lists its own inner objects.
TEST_F(LayoutPageTest, ASubsystemShowsItsOwnInnerObjectsWhileANestedSubsystemIsEntered)
{
    CDS_Subsystem* outer = PlaceSubsystem(Current());
    Place(*outer->GetInnerLayout(), "Attenuator");
    CDS_Subsystem* inner = PlaceSubsystem(*outer->GetInnerLayout());
    Place(*inner->GetInnerLayout(), "Photodiode");
    m_page.Refill(&m_document);
    const std::vector<std::string> nothingEntered = Texts(m_page);

    // Enters the outer subsystem from Version 1, then the inner one from inside the outer, so two
    // levels are entered at once.
    Current().SetEnteredSubsystem(outer);
    outer->GetInnerLayout()->SetEnteredSubsystem(inner);
    m_page.Refill(&m_document);
    EXPECT_EQ(Texts(m_page), nothingEntered);
    HTREEITEM outerItem = m_page.FindComponentItem(static_cast<IExtObject*>(outer)->GetID());
    ASSERT_NE(outerItem, nullptr);
    // The first child of the outer item is still Attenuator, which is the outer's own inner
    // object, not the entered inner subsystem's Photodiode.
    EXPECT_EQ(m_page.GetItemText(m_page.GetChildItem(outerItem)), "Attenuator");
    // Leaves the model with no subsystem entered, as it was before this test changed it.
    Current().SetEnteredSubsystem(nullptr);
    outer->GetInnerLayout()->SetEnteredSubsystem(nullptr);
}

TEST_F(LayoutPageTest, NotificationsAddRemoveAndRenameItems)
{
    CDS_Subsystem* block = PlaceSubsystem(Current());
    Place(*block->GetInnerLayout(), "Photodiode");
    m_page.Refill(&m_document);

    IExtObject* added = Place(*block->GetInnerLayout(), "Receiver", 140);
    // The second argument is null here and the system manager in the rename below; the page is
    // exercised with both.
    m_page.OnObjectAdded(added->GetID(), nullptr);
    HTREEITEM blockItem = m_page.FindComponentItem(static_cast<IExtObject*>(block)->GetID());
    HTREEITEM last = m_page.GetChildItem(blockItem);
    // Walks to the subsystem's last child, to show that the added Receiver is appended after
    // Photodiode rather than inserted before it.
    while (m_page.GetNextSiblingItem(last) != nullptr)
        last = m_page.GetNextSiblingItem(last);
    EXPECT_EQ(m_page.GetItemText(last), "Receiver") << "after the subsystem's existing children";
    EXPECT_EQ(m_page.FindComponentItem(added->GetID()), last);

    added->SetName("Detector");
    m_page.OnObjectRenamed(added->GetID(), &SystemManager());
    EXPECT_EQ(m_page.GetItemText(last), "Detector");
    // A port is renamed through the object behind it. Its row is the component's first child
    // because In comes before Out.
    IPort* port = PortNamed(added, "In");
    ObjectOfPort(port)->SetName("Light");
    m_page.OnObjectRenamed(ObjectOfPort(port)->GetID(), nullptr);
    EXPECT_EQ(m_page.GetItemText(m_page.GetChildItem(last)), "Light");

    // Removing the component takes its port rows with it: the port's identifier no longer finds
    // any item.
    m_page.OnObjectRemoved(added->GetID(), nullptr);
    EXPECT_EQ(m_page.FindComponentItem(added->GetID()), nullptr);
    EXPECT_EQ(m_page.FindItem(ObjectOfPort(port)->GetID()), nullptr);

    // The second version is added to the model after the page was filled. One notice with the
    // version's identifier brings in its whole subtree, ending with Attenuator's Out at depth 6.
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    Place(second, "Attenuator");
    m_page.OnObjectAdded(static_cast<IExtObject&>(second).GetID(), nullptr);
    EXPECT_EQ(Texts(m_page).back(), "      Out");
    m_page.OnObjectRemoved(static_cast<IExtObject&>(second).GetID(), nullptr);
    // After the version is removed, the last row is Out of the Photodiode inside the subsystem, at
    // depth 8.
    EXPECT_EQ(Texts(m_page).back(), "        Out") << "the design version went with its subtree";
    // Six rows remain: the root, Version 1, the subsystem, Photodiode, In and Out.
    EXPECT_EQ(m_page.GetCount(), 6u);
}

// What a page shows of a notice set: every row (its identifier and text) in tree order, the
// selected rows and the row with the caret.
struct PageState {
    std::vector<std::string> rows;
    std::vector<std::string> selected;
    // Holds "(none)" when no item has the caret.
    std::string focused;
};

// Item data and text together identify a row, so two pages compare equal only when both match. A
// null item renders as "(none)".
std::string RowOf(CUI_TreePrPage& page, HTREEITEM item)
{
    if (item == nullptr)
        return "(none)";
    CString row;
    // The data is cast to unsigned long so that it matches %lx whatever the width of the item data
    // type; eight hex digits keep the rows aligned.
    row.Format("%08lx %s", static_cast<unsigned long>(page.GetItemData(item)), static_cast<LPCTSTR>(page.GetItemText(item)));
    return static_cast<LPCTSTR>(row);
}

// Pre-order walk: each item, then its whole subtree, then its next sibling. This is the order the
// tree displays.
void AddRows(CUI_TreePrPage& page, HTREEITEM item, std::vector<std::string>& rows)
{
    for (; item != nullptr; item = page.GetNextSiblingItem(item)) {
        rows.push_back(RowOf(page, item));
        AddRows(page, page.GetChildItem(item), rows);
    }
}

PageState StateOf(CUI_TreePrPage& page)
{
    PageState state;
    AddRows(page, page.GetRootItem(), state.rows);
    // Selected rows are collected in the order GetFirstSelectedItem and GetNextSelectedItem yield
    // them, so a difference in that order also fails the comparison.
    for (HTREEITEM item = page.GetFirstSelectedItem(); item != nullptr; item = page.GetNextSelectedItem(item))
        state.selected.push_back(RowOf(page, item));
    state.focused = RowOf(page, page.GetFocusedItem());
    return state;
}

// Delivering notices one at a time to m_page, and the same notices inside a
// BeginChanges/EndChanges set to a second page, must end in equal rows, selection and caret.
TEST_F(LayoutPageTest, NoticesOfAChangeSetLeaveTheRowsAndSelectionTheSameNoticesOneByOneLeave)
{
    CDS_Subsystem* block = PlaceSubsystem(Current());
    const DWORD blockId = static_cast<IExtObject*>(block)->GetID();
    const DWORD inner = Place(*block->GetInnerLayout(), "Photodiode")->GetID();
    std::vector<DWORD> chain;
    for (int i = 0; i < 6; ++i)
        chain.push_back(Place(Current(), "Attenuator", 20 + 100 * i)->GetID());
    // The second page is made with its own argument to Create and filled from the same document,
    // so both pages start from identical rows.
    CUI_LayoutPrPage batched;
    Create(batched, 0x67);
    m_page.Refill(&m_document);
    batched.Refill(&m_document);

    // The same notices to both pages, the second one's as one set; the model changes before them.
    const auto notify = [&](const char* step, const std::function<void(CUI_TreePrPage&)>& notices) {
        SCOPED_TRACE(step);
        notices(m_page);
        // The comparison runs only after EndChanges, so the batched page may settle its work at
        // the end of the set; only the final state has to match.
        batched.BeginChanges();
        notices(batched);
        batched.EndChanges();
        const PageState one = StateOf(m_page);
        const PageState set = StateOf(batched);
        EXPECT_EQ(set.rows, one.rows);
        EXPECT_EQ(set.selected, one.selected);
        EXPECT_EQ(set.focused, one.focused);
    };
    // Builds a notice function that clears the selection and then selects each identifier through
    // SelectObject, as the layout view's selection would report it.
    const auto select = [](std::vector<DWORD> ids) {
        return [ids](CUI_TreePrPage& page) {
            page.ClearSelectionStates();
            for (const DWORD id : ids)
                page.SelectObject(id);
        };
    };

    // The identifier named inner lies inside the subsystem, so the selection spans the main sheet
    // and a subsystem's sheet.
    notify("a rubber band over some, one inside the subsystem", select({chain[1], chain[3], inner, chain[4]}));
    notify("a click on the empty sheet", [](CUI_TreePrPage& page) { page.ClearSelectionStates(); });
    notify("one selected before the paste", select({chain[0]}));
    // The three Receivers are placed in the model before either page hears of them, keeping to the
    // rule that the model changes before the notices.
    std::vector<DWORD> pasted;
    for (int i = 0; i < 3; ++i)
        pasted.push_back(Place(Current(), "Receiver", 700 + 100 * i)->GetID());
    // Each pasted object is added and then selected in turn, so afterwards exactly the three
    // pasted rows are selected.
    notify("a paste", [&pasted](CUI_TreePrPage& page) {
        page.ClearSelectionStates();
        for (const DWORD id : pasted) {
            page.OnObjectAdded(id, nullptr);
            page.SelectObject(id);
        }
    });
    notify("selected before the delete", select({chain[2], inner, pasted[1]}));
    // chain[2] and pasted[1] are selected. chain[5] is not. blockId is not selected but holds the
    // selected inner Photodiode, so the removals drop both selected and unselected rows.
    notify("a delete of selected and unselected rows, a subsystem with its selected inside among them",
           [&](CUI_TreePrPage& page) {
               for (const DWORD id : {chain[2], blockId, chain[5], pasted[1]})
                   page.OnObjectRemoved(id, nullptr);
           });
    // Removing the subsystem also took its inner component from the batched page, while pasted[2],
    // which was never removed, keeps its item.
    EXPECT_EQ(batched.FindComponentItem(blockId), nullptr);
    EXPECT_EQ(batched.FindComponentItem(inner), nullptr);
    EXPECT_NE(batched.FindComponentItem(pasted[2]), nullptr);
}

// The search as a walk from the root: the design version item of the identifier's number, then its
// component items, down through subsystem items.
HTREEITEM WalkForComponent(CUI_TreePrPage& page, HTREEITEM first, DWORD id)
{
    // Searches the siblings starting at first, descending only through component items.
    for (HTREEITEM item = first; item != nullptr; item = page.GetNextSiblingItem(item)) {
        const auto data = static_cast<DWORD>(page.GetItemData(item));
        // Non-component items, such as ports, are skipped together with everything below them, so
        // a port never matches and the walk never looks beneath one.
        if (CUI_TreePrPage::GetObjectKind(data) != OBJECT_KIND_COMPONENT)
            continue;
        if (data == id)
            return item;
        if (HTREEITEM found = WalkForComponent(page, page.GetChildItem(item), id))
            return found;
    }
    return nullptr;
}

// Gives the reference answer that FindComponentItem is checked against in the search-index test.
HTREEITEM Walk(CUI_TreePrPage& page, DWORD id)
{
    for (HTREEITEM version = page.GetChildItem(page.GetRootItem()); version != nullptr;
         version = page.GetNextSiblingItem(version)) {
        const auto data = static_cast<DWORD>(page.GetItemData(version));
        // The design-version bits of the identifier pick the version item. If the identifier is
        // not of component kind, for example a version or a port, the answer is null, so
        // FindComponentItem must also answer null for those identifiers.
        if ((data & OBJECT_ID_DESIGN_VERSION_MASK) == (id & OBJECT_ID_DESIGN_VERSION_MASK))
            return CUI_TreePrPage::GetObjectKind(id) == OBJECT_KIND_COMPONENT
                       ? WalkForComponent(page, page.GetChildItem(version), id)
                       : nullptr;
    }
    return nullptr;
}

// The page's lookup by identifier must give the same item as a walk of the visible tree after
// every refill, addition, removal and clear.
TEST_F(LayoutPageTest, TheSearchIndexAnswersAsTheWalkThroughRefillsAndNotifications)
{
    std::vector<DWORD> ids;
    // Records the identifier and returns the object, so placing an object and noting it take one
    // expression.
    auto keep = [&ids](IExtObject* object) {
        ids.push_back(object->GetID());
        return object;
    };
    keep(Place(Current(), "Attenuator"));
    CDS_Subsystem* outer = PlaceSubsystem(Current());
    keep(static_cast<IExtObject*>(outer));
    keep(Place(*outer->GetInnerLayout(), "Photodiode"));
    CDS_Subsystem* inner = PlaceSubsystem(*outer->GetInnerLayout());
    keep(static_cast<IExtObject*>(inner));
    IExtObject* deep = keep(Place(*inner->GetInnerLayout(), "Receiver"));
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    IExtObject* other = keep(Place(second, "Attenuator"));
    // A port identifier and a version identifier are included on purpose, because the walk answers
    // null for both.
    ids.push_back(ObjectOfPort(PortNamed(deep, "In"))->GetID());
    ids.push_back(static_cast<IExtObject&>(second).GetID());
    auto check = [&](const char* when) {
        for (const DWORD id : ids)
            EXPECT_EQ(m_page.FindComponentItem(id), Walk(m_page, id)) << when << ", identifier " << std::hex << id;
    };
    m_page.Refill(&m_document);
    check("after the refill");

    IExtObject* added = keep(Place(*inner->GetInnerLayout(), "Attenuator", 140));
    m_page.OnObjectAdded(added->GetID(), nullptr);
    check("after an addition two subsystems deep");
    // Removing the outer subsystem removes everything nested in it: Photodiode, the inner
    // subsystem, the Receiver and the Attenuator added two levels deep.
    m_page.OnObjectRemoved(static_cast<IExtObject*>(outer)->GetID(), nullptr);
    check("after the outer subsystem went");
    EXPECT_EQ(m_page.FindComponentItem(deep->GetID()), nullptr);
    m_page.OnObjectRemoved(static_cast<IExtObject&>(second).GetID(), nullptr);
    check("after a design version went");
    EXPECT_EQ(m_page.FindComponentItem(other->GetID()), nullptr);
    // After ClearPage the walk finds no root and answers null for every identifier, so the page's
    // lookup must have forgotten them all too.
    m_page.ClearPage();
    check("after the page was cleared");
    m_page.Refill(&m_document);
    check("after a second refill");
}

// Selecting a single item shows its sheet in the layout view, selects it there and may change the
// current design version. Each row lists the shell calls expected, the page's current kind and the
// current version afterwards.
TEST_F(LayoutPageTest, OneSelectedItemCarriesOverToTheLayoutViewByItsRow)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    CDS_Subsystem* block = PlaceSubsystem(Current());
    IExtObject* inside = Place(*block->GetInnerLayout(), "Photodiode");
    CDS_DesignVersion& second = AddDesignVersion("Version 2");
    IExtObject* elsewhere = Place(second, "Receiver");
    const DWORD firstId = static_cast<IExtObject&>(Current()).GetID();
    const DWORD secondId = static_cast<IExtObject&>(second).GetID();
    const std::string blockName = static_cast<LPCTSTR>(static_cast<IExtObject*>(block)->GetName());
    m_page.Refill(&m_document);

    // kind is the page's current kind afterwards: 0 for the root, 1 for a design version, 2 for a
    // component and 4 for a port, as the rows below expect.
    struct Row {
        const char* name;
        DWORD id;
        std::vector<std::string> calls;
        int kind;
        DWORD currentAfter;
    };
    // The rows run in order, and each starts from the state the previous one left. After the
    // Receiver of Version 2 makes secondId current, selecting firstId is a selection of another
    // version: it ends with Views rather than Invalidate and UpdateLayoutView, and it makes
    // firstId current again.
    const std::vector<Row> rows = {
        {"root", 0, {"ShowMainLayout", "Clear", "Views"}, 0, firstId},
        {"current design version", firstId, {"ShowMainLayout", "Clear", "Invalidate", "UpdateLayoutView"}, 1, firstId},
        {"component, same design version", attenuator->GetID(),
         {"ShowMainLayout", "Clear", "Add Attenuator", "Invalidate", "UpdateLayoutView"}, 2, firstId},
        {"component inside a subsystem", inside->GetID(),
         {"OpenSubsystemLayout " + blockName, "Clear", "Add Photodiode", "Invalidate", "UpdateLayoutView"}, 2, firstId},
        {"port, same design version", ObjectOfPort(PortNamed(attenuator, "Out"))->GetID(),
         {"ShowMainLayout", "Clear", "Add Attenuator", "Views"}, 4, firstId},
        {"component of another design version", elsewhere->GetID(),
         {"ShowMainLayout", "Clear", "Add Receiver", "Views"}, 2, secondId},
        {"another design version", firstId, {"ShowMainLayout", "Clear", "Views"}, 1, firstId},
        {"port of another design version", ObjectOfPort(PortNamed(elsewhere, "In"))->GetID(),
         {"ShowMainLayout", "Clear", "Add Receiver", "Views"}, 4, secondId},
    };
    for (const Row& row : rows) {
        Select({row.id});
        // The calls are cleared after Select, so only what SyncSelection sends to the shell is
        // compared.
        m_shell.calls.clear();
        m_page.SyncSelection();
        EXPECT_EQ(m_shell.calls, row.calls) << row.name;
        EXPECT_EQ(m_page.GetCurrentKind(), row.kind) << row.name;
        EXPECT_EQ(SystemManager().GetCurrentDesignVersionID(), row.currentAfter) << row.name;
    }
}

TEST_F(LayoutPageTest, SeveralSelectedItemsGrowTheLayoutSelectionOnlyWithinOneKindAndSheet)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    CDS_Subsystem* block = PlaceSubsystem(Current());
    IExtObject* inside = Place(*block->GetInnerLayout(), "Photodiode");
    const DWORD firstId = static_cast<IExtObject&>(Current()).GetID();
    m_page.Refill(&m_document);

    // A first sync makes Attenuator alone the layout selection. Syncing with Receiver added then
    // sends only "Add Receiver", with no Clear.
    Select({attenuator->GetID()});
    m_page.SyncSelection();
    Select({attenuator->GetID(), receiver->GetID()});
    m_shell.calls.clear();
    m_page.SyncSelection();
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Add Receiver", "Invalidate", "UpdateLayoutView"}));
    EXPECT_EQ(m_shell.selection, (std::vector<IExtObject*>{attenuator, receiver}));
    EXPECT_EQ(m_page.GetSelectedCount(), 2u);

    // A component on another sheet starts the selection again there.
    Select({attenuator->GetID(), receiver->GetID(), inside->GetID()});
    m_shell.calls.clear();
    m_page.SyncSelection();
    const std::string blockName = static_cast<LPCTSTR>(static_cast<IExtObject*>(block)->GetName());
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"OpenSubsystemLayout " + blockName, "Clear", "Add Photodiode", "Views"}));
    EXPECT_EQ(m_page.GetSelectedCount(), 1u);

    // A design version item among components reduces the tree selection to itself.
    Select({attenuator->GetID()});
    m_page.SyncSelection();
    Select({attenuator->GetID(), receiver->GetID(), firstId});
    m_shell.calls.clear();
    m_page.SyncSelection();
    // With a design version among the selected items, the layout selection is cleared and the tree
    // keeps only the version item, whose kind is 1.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Clear", "Views"}));
    EXPECT_EQ(m_page.GetSelectedCount(), 1u);
    EXPECT_EQ(m_page.GetItemData(m_page.GetFirstSelectedItem()), firstId);
    EXPECT_EQ(m_page.GetCurrentKind(), 1);
}

TEST_F(LayoutPageTest, ClicksWithCtrlAndShiftGrowShrinkAndClearTheLayoutSelection)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    m_page.Refill(&m_document);
    // The window is shown and pending events are processed, so the tree has real geometry before
    // item rectangles are taken for the clicks.
    m_parent.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    auto* viewport = static_cast<QTreeWidget*>(m_page.ControlWidget())->viewport();
    auto click = [&](DWORD id, Qt::KeyboardModifiers keys) {
        CRect label;
        // TRUE asks for the rectangle of the item's label only. Its centre is the point that is
        // pressed.
        ASSERT_TRUE(m_page.GetItemRect(m_page.FindItem(id), &label, TRUE));
        // The press reports the left button as held and the release reports no button held, each
        // with the same modifiers.
        SendMouse(m_page.ControlWidget(), viewport, QEvent::MouseButtonPress, label.CenterPoint(), Qt::LeftButton,
                  Qt::LeftButton, keys);
        SendMouse(m_page.ControlWidget(), viewport, QEvent::MouseButtonRelease, label.CenterPoint(), Qt::LeftButton,
                  Qt::NoButton, keys);
    };

    click(attenuator->GetID(), Qt::NoModifier);
    click(receiver->GetID(), Qt::ControlModifier);
    EXPECT_EQ(m_shell.selection, (std::vector<IExtObject*>{attenuator, receiver}));
    EXPECT_EQ(m_page.GetSelectedCount(), 2u);

    m_shell.calls.clear();
    click(attenuator->GetID(), Qt::ControlModifier);
    // The Ctrl click on the already selected Attenuator removes just that component and leaves
    // Receiver selected in the layout view.
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"ShowMainLayout", "Remove Attenuator", "Views"}))
        << "a Ctrl click on a selected component takes just that one out";
    EXPECT_EQ(m_shell.selection, std::vector<IExtObject*>{receiver});

    m_shell.calls.clear();
    // A Shift click here clears the layout view and leaves no item selected in the tree.
    click(attenuator->GetID(), Qt::ShiftModifier);
    EXPECT_EQ(m_shell.calls, (std::vector<std::string>{"Clear", "Views"}));
    EXPECT_EQ(m_page.GetSelectedCount(), 0u) << "a Shift click clears the selection everywhere";
}

TEST_F(LayoutPageTest, ContextMenusEnableByTheSelection)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    CDS_Subsystem* block = PlaceSubsystem(Current());
    m_page.Refill(&m_document);
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT_MENUS));
    CMenu& components = *menu.GetSubMenu(CUI_LayoutPrPage::kComponentsPopup);
    CMenu& designVersion = *menu.GetSubMenu(CUI_LayoutPrPage::kDesignVersionPopup);
    // Collects the identifiers of items that are not grayed, in menu order. Items with identifier
    // 0, such as separators, are left out.
    auto enabled = [](CMenu& popup) {
        std::vector<UINT> on;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            const UINT id = popup.GetMenuItemID(i);
            if (id != 0 && (popup.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) == 0)
                on.push_back(id);
        }
        return on;
    };
    const UINT lookInside = ID_LOOK_INSIDE;
    // The items a single plain component enables, in their menu order.
    const std::vector<UINT> oneComponent = {ID_COMPONENT_PROPERTIES, ID_DESIGN_VERSION_PROPERTIES,
                                            ID_BACK_ONE, ID_FORWARD_ONE,
                                            ID_TO_BACK, ID_TO_FRONT};

    Select({attenuator->GetID()});
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_LayoutPrPage::kComponentsPopup);
    m_page.SetContextMenuStates(components, CUI_LayoutPrPage::kComponentsPopup);
    EXPECT_EQ(enabled(components), oneComponent);

    Select({static_cast<IExtObject*>(block)->GetID()});
    m_page.SetContextMenuStates(components, CUI_LayoutPrPage::kComponentsPopup);
    std::vector<UINT> subsystem = oneComponent;
    // A subsystem enables Look Inside as well. It is inserted at the front because the vectors are
    // compared in menu order.
    subsystem.insert(subsystem.begin(), lookInside);
    EXPECT_EQ(enabled(components), subsystem);

    Select({attenuator->GetID(), receiver->GetID()});
    m_page.SetContextMenuStates(components, CUI_LayoutPrPage::kComponentsPopup);
    // With two components selected, only the design version properties stay enabled.
    EXPECT_EQ(enabled(components), std::vector<UINT>{ID_DESIGN_VERSION_PROPERTIES});

    Select({static_cast<IExtObject&>(Current()).GetID()});
    ASSERT_EQ(m_page.ContextPopupIndex(), CUI_LayoutPrPage::kDesignVersionPopup);
    m_page.SetContextMenuStates(designVersion, CUI_LayoutPrPage::kDesignVersionPopup);
    EXPECT_EQ(enabled(designVersion),
              (std::vector<UINT>{ID_DV_NEW, ID_DV_RENAME, ID_DV_DUPLICATE,
                                 ID_DV_SET_CURRENT_ITERATION, ID_DV_SET_TOTAL_ITERATIONS,
                                 ID_DESIGN_VERSION_PROPERTIES}))
        << "one design version: no Delete; no layout objects on the clipboard: no Paste";
    AddDesignVersion("Version 2");
    // With a second version and something on the clipboard, two more items are enabled than the
    // six before, which accounts for the Delete and Paste named in the earlier message.
    m_shell.clipboard = TRUE;
    m_page.SetContextMenuStates(designVersion, CUI_LayoutPrPage::kDesignVersionPopup);
    EXPECT_EQ(enabled(designVersion).size(), 8u);

    Select({0});
    // Selecting the root leaves no popup to show, so ContextPopupIndex answers -1.
    EXPECT_EQ(m_page.ContextPopupIndex(), -1) << "the root has no menu";
}

TEST_F(LayoutPageTest, AComponentsRightClickMenuSelectsItAndHandsTheCommandToTheLayoutView)
{
    // Receiver is placed first, so Attenuator's row is not the first one and the right click has
    // to select it itself.
    Place(Current(), "Receiver", 140);
    IExtObject* attenuator = Place(Current(), "Attenuator");
    m_page.Refill(&m_document);
    Activate(m_page.ControlWidget());
    m_shell.calls.clear();
    // Opens the item's context menu, returns the enabled identifiers and chooses ID_TO_FRONT.
    const std::vector<UINT> offered =
        ChooseFromItemMenu(m_page, m_page.FindItem(attenuator->GetID()), ID_TO_FRONT);
    EXPECT_EQ(offered, (std::vector<UINT>{ID_COMPONENT_PROPERTIES, ID_DESIGN_VERSION_PROPERTIES,
                                          ID_BACK_ONE, ID_FORWARD_ONE,
                                          ID_TO_BACK, ID_TO_FRONT}));
    EXPECT_EQ(m_shell.selection, std::vector<IExtObject*>{attenuator}) << "the right click selects the component";
    ASSERT_FALSE(m_shell.calls.empty());
    // The chosen command reaches the shell as the last call, after the selection was carried over.
    EXPECT_EQ(m_shell.calls.back(), "Command " + std::to_string(ID_TO_FRONT));
}

// A component's ports are made when the user first opens it; until then its row shows the expand
// button over no child item.
TEST_F(LayoutPageTest, AComponentsPortsAreMadeWhenTheUserFirstOpensIt)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    m_page.Refill(&m_document);
    m_parent.ShowWindow(SW_SHOW);
    auto* tree = static_cast<QTreeWidget*>(m_page.ControlWidget());
    // The root's first child is Version 1, and that version's first child is the Attenuator row.
    QTreeWidgetItem* row = tree->topLevelItem(0)->child(0)->child(0);
    ASSERT_EQ(row->text(0), "Attenuator");
    // No port rows exist yet, but the expand indicator is forced on so the user can still open the
    // row.
    EXPECT_EQ(row->childCount(), 0);
    EXPECT_EQ(row->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);

    // The click selects the row, and the Right key then opens it, which makes the port rows.
    ClickItem(m_page, m_page.FindItem(attenuator->GetID()));
    PressKey(m_page.ControlWidget(), Qt::Key_Right);
    EXPECT_TRUE(row->isExpanded());
    // Port rows take the image slot the page reports for ports, rather than a fixed index.
    const std::string port = " [" + std::to_string(m_page.GetIconSlot(CUI_TreePrPage::SlotPort)) + "]";
    EXPECT_EQ(Tree(m_page), (std::vector<std::string>{"demo Design layout [0]", "  Version 1 [1]",
                                                      "    Attenuator [" + std::to_string(IconOf(attenuator)) + "]",
                                                      "      In" + port, "      Out" + port}));
}

TEST_F(LayoutPageTest, APortSelectedElsewhereIsMadeAndSelectedInANeverOpenedComponent)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    m_page.Refill(&m_document);
    const DWORD out = ObjectOfPort(PortNamed(attenuator, "Out"))->GetID();

    // Selecting a port of a component that was never opened makes its port rows, expands the
    // component, selects the port and sets the current kind to port.
    m_page.SelectObject(out);
    HTREEITEM selected = m_page.GetFirstSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(static_cast<DWORD>(m_page.GetItemData(selected)), out);
    EXPECT_EQ(m_page.GetItemText(selected), "Out");
    EXPECT_EQ(m_page.GetItemText(m_page.GetPrevSiblingItem(selected)), "In") << "the ports in their order";
    EXPECT_TRUE(m_page.GetItemState(m_page.GetParentItem(selected), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(m_page.GetCurrentKind(), OBJECT_KIND_PORT);
}

// Notices about the ports of components not opened yet leave each, once opened, as the same notices
// leave a branch made at once: an added port after those it had, a new name, and a removed port
// gone, also when its notice came while the model still listed it.
TEST_F(LayoutPageTest, PortNoticesBeforeAComponentIsOpenedShowOnceItIs)
{
    IExtObject* attenuator = Place(Current(), "Attenuator");
    IExtObject* receiver = Place(Current(), "Receiver", 140);
    IExtObject* photodiode = Place(Current(), "Photodiode", 260);
    m_page.Refill(&m_document);

    // The port is added to the model before its notice, as it would be during an edit.
    IPort* monitor = dynamic_cast<IComponentDynamic*>(attenuator)->AddPort(2, 0.8, "Monitor", 1, nullptr);
    ASSERT_NE(monitor, nullptr);
    m_page.OnObjectAdded(ObjectOfPort(monitor)->GetID(), nullptr);
    IExtObject* out = ObjectOfPort(PortNamed(attenuator, "Out"));
    out->SetName("Through");
    m_page.OnObjectRenamed(out->GetID(), nullptr);
    const DWORD receiverIn = ObjectOfPort(PortNamed(receiver, "In"))->GetID();
    // Receiver's In is removed from the model before its notice. Photodiode's In, below, gets its
    // removal notice while the model still lists it.
    ASSERT_TRUE(dynamic_cast<IComponentDynamic*>(receiver)->RemovePort(receiverIn));
    m_page.OnObjectRemoved(receiverIn, nullptr);
    m_page.OnObjectRemoved(ObjectOfPort(PortNamed(photodiode, "In"))->GetID(), nullptr);

    // Opening each component builds its ports from the model and applies the notices received
    // earlier: Attenuator shows In, Through and Monitor, Receiver shows nothing, and Photodiode
    // shows only Out.
    for (IExtObject* component : {attenuator, receiver, photodiode})
        m_page.Expand(m_page.FindItem(component->GetID()), TVE_EXPAND);
    EXPECT_EQ(Texts(m_page), (std::vector<std::string>{"demo Design layout", "  Version 1", "    Attenuator", "      In",
                                                       "      Through", "      Monitor", "    Receiver", "    Photodiode",
                                                       "      Out"}));
}

} // namespace
} // namespace vell::test::browser
