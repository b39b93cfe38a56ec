// The graph builder: its picker trees, the preview it draws from two picks, the rejections, and the
// external graphs it adds, run modally with scripted message boxes.
#include "app/tests/MainFrameDouble.h"
#include "browser/CUID_GraphBuilder.h"
#include "browser/CUI_GraphsPrPage.h"
#include "browser/CUI_ParametersPrPage.h"
#include "browser/CUI_ResultsPrPage.h"
#include "browser/tests/BrowserFixture.h"
#include "platform/qt/testing/UserInput.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ExternalGraph.h"
#include "model/CDS_ExternalGraphMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vell::test::browser {
namespace {

using vell::test::subsystem::ParameterNamed;

// Takes the calls the builder makes of its preview, one line each.
class RecordingPreview : public CVELL2dGraphControl {
public:
    // Each override appends one readable line, so a test can compare the builder's whole drawing
    // sequence as a list of strings.
    void SetAxisXBottomTitle(LPCTSTR title) override { calls.push_back(std::string("X ") + title); }
    void SetAxisYLeftTitle(LPCTSTR title) override { calls.push_back(std::string("Y ") + title); }
    void SetTitle(LPCTSTR title) override { calls.push_back(std::string("Title ") + title); }
    BOOL RemoveAllCurves() override
    {
        calls.push_back("RemoveAll");
        return TRUE;
    }
    BOOL AddMultiCurveData(LPCTSTR signature, double* x, double* y, long points, BOOL hide, BOOL left, BOOL bottom,
                           short style, long colour, LONG* sizes, long pieces, long group) override
    {
        // Lines longer than the buffer are cut off by snprintf rather than overflowing it.
        char text[200];
        // The colour prints as six hex digits and the sizes pointer only as set or null, since
        // only its presence is checked.
        std::snprintf(text, sizeof text, "Add [%s] points %ld hide %d axes %d%d style %d colour %06lX sizes %s %ld "
                      "group %ld", signature, points, hide, left, bottom, style, colour, sizes ? "set" : "null",
                      pieces, group);
        calls.push_back(text);
        // The points are copied, so a later Add replaces the values of an earlier one.
        xs.assign(x, x + points);
        ys.assign(y, y + points);
        return TRUE;
    }
    void SetPreviewMode(BOOL on) override { calls.push_back("PreviewMode " + std::to_string(on)); }
    void RedrawControl() override { calls.push_back("Redraw"); }

    std::vector<std::string> calls;
    std::vector<double> xs;
    std::vector<double> ys;
};

// Makes the builder draw into the recording preview instead of a real graph control; preview is
// public so tests read its calls after the dialog closes.
class RecordingBuilder : public CUID_GraphBuilder {
public:
    using CUID_GraphBuilder::CUID_GraphBuilder;
    RecordingPreview preview;

protected:
    CVELL2dGraphControl& Preview() override { return preview; }
};

// The project window's side as far as the builder's notice goes: the browser bar's Graphs page.
class GraphsBrowser : public IProjectBrowserSink {
public:
    // Records each added identifier, then forwards it to the real Graphs page with a null system
    // manager. This lets a test check both the order of the notices and that the page grew
    // matching items. Every other notice is ignored, and Serves accepts any system manager.
    explicit GraphsBrowser(CUI_GraphsPrPage& page) : m_page(page) {}
    void OnObjectAdded(DWORD id, CDS_SystemManager*) override
    {
        added.push_back(id);
        m_page.OnObjectAdded(id, nullptr);
    }
    void OnObjectRenamed(DWORD, CDS_SystemManager*) override {}
    void OnObjectRemoved(DWORD, CDS_SystemManager*) override {}
    void RefillPages(ISystemManagerDocument*) override {}
    void ClearPages() override {}
    void SelectObject(DWORD) override {}
    void RefreshSelectionStates() override {}
    BOOL Serves(CDS_SystemManager*) override { return TRUE; }
    std::vector<DWORD> added;

private:
    CUI_GraphsPrPage& m_page;
};

class GraphBuilderTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // The fixture's current design version gets a power swept over 1, 2 and 3 and a receiver
        // result of 10, 20 and 30, three iterations each.
        m_power = SweptPower(Current(), "Laser", {1, 2, 3});
        m_result = ResultOf(Current(), "Rx", {10, 20, 30});
    }

    // A laser of the design version whose power is swept over the values (one iteration each).
    static IParameter* SweptPower(CDS_DesignVersion& designVersion, const char* name, std::vector<double> values)
    {
        // The iteration count is set before the laser is placed and before the values are written,
        // so each value has an iteration slot.
        static_cast<IExtObject&>(designVersion).SetIterationCount(static_cast<int>(values.size()));
        IExtObject* laser = Place(designVersion, "Single Signal Laser");
        laser->SetName(name);
        IParameter* power = ParameterNamed(laser, "Power");
        power->SetMode(PARAMETER_MODE_SWEEP);
        for (size_t i = 0; i < values.size(); ++i)
            power->SetIterationValue(static_cast<int>(i), values[i]);
        return power;
    }
    // The first result of a receiver of the design version, with the values over the iterations.
    static IExtObject* ResultOf(CDS_DesignVersion& designVersion, const char* name, std::vector<double> values)
    {
        IExtObject* receiver = Place(designVersion, "Receiver", 140);
        receiver->SetName(name);
        // The count is set after the receiver is placed. The result then holds one value per
        // iteration, and the test writes its values straight into that stored array.
        static_cast<IExtObject&>(designVersion).SetIterationCount(static_cast<int>(values.size()));
        IExtObject* result = dynamic_cast<IComponent*>(receiver)->GetResults()->GetHead();
        int count = 0;
        double* stored = dynamic_cast<IResult*>(result)->GetValues(&count);
        EXPECT_EQ(count, static_cast<int>(values.size()));
        // Bounded by both sizes, so a count mismatch already reported by the EXPECT does not write
        // past either array.
        for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i)
            stored[i] = values[static_cast<size_t>(i)];
        return result;
    }
    static DWORD IdOf(IParameter* parameter) { return dynamic_cast<IExtObject*>(parameter)->GetID(); }

    // Selects the object's item in the page, whichever kind the page is.
    static void Pick(CUI_TreePrPage* page, DWORD id)
    {
        // ASSERT only leaves Pick; the dialog steps carry on, and the failure shows in the test's
        // report.
        ASSERT_NE(page, nullptr);
        HTREEITEM item = nullptr;
        if (auto* parameters = dynamic_cast<CUI_ParametersPrPage*>(page))
            item = id == 0 ? page->GetRootItem() : parameters->FindItem(id, nullptr);
        else if (auto* results = dynamic_cast<CUI_ResultsPrPage*>(page))
            item = id == 0 ? page->GetRootItem() : results->FindItem(id);
        // On failure the missing identifier prints in hex.
        ASSERT_NE(item, nullptr) << std::hex << id;
        page->SelectItem(item);
    }
    static int ExternalGraphCount(CDS_DesignVersion& designVersion)
    {
        return static_cast<int>(designVersion.GetExternalGraphMgr()->GetCount());
    }
    // Runs the builder modally with the steps, then closes it.
    void Run(CUID_GraphBuilder& builder, const std::function<void(CUID_GraphBuilder&)>& steps)
    {
        // The steps run while the dialog is shown modally; EndDialog(IDOK) then lets RunModal
        // return, and its answer must be IDOK.
        const INT_PTR answer = RunModal(builder, [&](CDialog&) {
            steps(builder);
            builder.EndDialog(IDOK);
        });
        EXPECT_EQ(answer, IDOK);
    }

    IParameter* m_power = nullptr;
    IExtObject* m_result = nullptr;
};

TEST_F(GraphBuilderTest, OpensWithAParametersTreeOnTheLeftAndAResultsTreeOnTheRight)
{
    RecordingBuilder builder(&m_document);
    Run(builder, [&](CUID_GraphBuilder& dialog) {
        EXPECT_EQ(Text(dialog, CUID_GraphBuilder::IDC_X_SOURCE), "Parameter");
        EXPECT_EQ(Text(dialog, CUID_GraphBuilder::IDC_Y_SOURCE), "Result");
        // Index 0 is Parameter and index 1 is Result, so X opens on parameters and Y on results.
        EXPECT_EQ(dialog.GetXSourceIndex(), 0);
        EXPECT_EQ(dialog.GetYSourceIndex(), 1);
        // Both lists are sorted whatever order they were filled in.
        CString entry;
        // Entry 0 of the Y list is "Parameter" even though Y shows results, which proves the list
        // is sorted rather than ordered by source.
        dialog.GetYCombo().GetLBText(0, entry);
        EXPECT_EQ(entry, "Parameter");
        ASSERT_NE(dynamic_cast<CUI_ParametersPrPage*>(dialog.GetXPage()), nullptr);
        ASSERT_NE(dynamic_cast<CUI_ResultsPrPage*>(dialog.GetYPage()), nullptr);
        // The pages are the dialog's tree controls, filled from the project.
        EXPECT_EQ(dialog.GetDlgItem(CUID_GraphBuilder::IDC_X_TREE), dialog.GetXPage());
        EXPECT_EQ(dialog.GetDlgItem(CUID_GraphBuilder::IDC_Y_TREE), dialog.GetYPage());
        EXPECT_NE(dynamic_cast<CUI_ParametersPrPage*>(dialog.GetXPage())->FindItem(IdOf(m_power), nullptr), nullptr);
        EXPECT_NE(dynamic_cast<CUI_ResultsPrPage*>(dialog.GetYPage())->FindItem(m_result->GetID()), nullptr);
        EXPECT_EQ(dialog.GetXPage()->GetTreeExStyle(), CUID_GraphBuilder::kPickerTreeExStyle);
        // Only the low 16 bits are compared, the style bits that belong to the tree control
        // itself.
        EXPECT_EQ(dialog.GetXPage()->GetStyle() & 0xFFFF, CUID_GraphBuilder::kPickerTreeStyle & 0xFFFF);
        EXPECT_TRUE(dialog.GetXPage()->IsWindowVisible());
    });
    // The calls are checked after the dialog has closed: opening the dialog only switches the
    // preview into preview mode and draws nothing.
    EXPECT_EQ(builder.preview.calls, (std::vector<std::string>{"PreviewMode 1"}));
}

TEST_F(GraphBuilderTest, SwitchingASourceReplacesItsTreeAndTheSameSourceChangesNothing)
{
    RecordingBuilder builder(&m_document);
    Run(builder, [&](CUID_GraphBuilder& dialog) {
        // Sets the selection, then sends CBN_SELCHANGE itself with the combo's window, as the
        // combo would notify its dialog after a user's choice.
        const auto choose = [&](int entry) {
            dialog.GetXCombo().SetCurSel(entry);
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CUID_GraphBuilder::IDC_X_SOURCE, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(dialog.GetXCombo().GetSafeHwnd()));
        };
        CUI_TreePrPage* parameters = dialog.GetXPage();
        choose(CUID_GraphBuilder::SourceParameter);
        // Choosing the source already shown keeps the very same page object.
        EXPECT_EQ(dialog.GetXPage(), parameters) << "the source it already shows";

        choose(CUID_GraphBuilder::SourceResult);
        auto* results = dynamic_cast<CUI_ResultsPrPage*>(dialog.GetXPage());
        ASSERT_NE(results, nullptr);
        EXPECT_EQ(dialog.GetXSourceIndex(), 1);
        EXPECT_EQ(dialog.GetDlgItem(CUID_GraphBuilder::IDC_X_TREE), results) << "the new page holds the control";
        EXPECT_TRUE(results->IsWindowVisible());
        EXPECT_NE(results->FindItem(m_result->GetID()), nullptr);

        choose(CUID_GraphBuilder::SourceParameter);
        // Going back to parameters builds a parameters page again, placed in the same control
        // slot.
        auto* again = dynamic_cast<CUI_ParametersPrPage*>(dialog.GetXPage());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(dialog.GetDlgItem(CUID_GraphBuilder::IDC_X_TREE), again);
        EXPECT_NE(again->FindItem(IdOf(m_power), nullptr), nullptr);
        // The other side keeps its page.
        EXPECT_NE(dynamic_cast<CUI_ResultsPrPage*>(dialog.GetYPage()), nullptr);
    });
}

TEST_F(GraphBuilderTest, PreviewDrawsOneDarkRedCurveOfThePicksAndAddsNothing)
{
    RecordingBuilder builder(&m_document);
    ScriptedMessageBoxes boxes;
    Run(builder, [&](CUID_GraphBuilder& dialog) {
        Pick(dialog.GetXPage(), IdOf(m_power));
        Pick(dialog.GetYPage(), m_result->GetID());
        // Clearing the calls leaves only what the Preview button itself causes.
        builder.preview.calls.clear();
        Click(dialog, CUID_GraphBuilder::IDC_PREVIEW_BUTTON);
    });
    EXPECT_TRUE(boxes.Requests().empty());
    const std::string x = "Power";
    const std::string y = static_cast<LPCTSTR>(m_result->GetName());
    const std::string name = y + " vs. " + x;
    EXPECT_EQ(builder.preview.calls,
              (std::vector<std::string>{"RemoveAll", "X " + x, "Y " + y, "Title " + name,
                                        "Add [" + name + "] points 3 hide 0 axes 11 style 0 colour 000032 sizes "
                                        "null 0 group 0",
                                        "Redraw"}));
    // X takes the sweep values 1, 2 and 3; Y takes the result's values over the same three
    // iterations.
    EXPECT_EQ(builder.preview.xs, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(builder.preview.ys, (std::vector<double>{10, 20, 30}));
    // Preview draws without adding any graph to the project.
    EXPECT_EQ(ExternalGraphCount(Current()), 0);
}

TEST_F(GraphBuilderTest, PicksThatMakeNoGraphAreRefusedWithAnEmptyPreview)
{
    // A second design version supplies a result, for the case of picks from two different design
    // versions.
    CDS_DesignVersion& second = AddDesignVersion("Second");
    IExtObject* otherResult = ResultOf(second, "Rx2", {4, 5, 6});
    struct Case {
        const char* name;
        DWORD x;
        DWORD y;
    };
    // ~0u marks a side left unpicked, while 0 picks that side's root item.
    const std::vector<Case> cases = {
        {"nothing picked", ~0u, ~0u},
        {"the X root", 0, m_result->GetID()},
        {"the Y root", IdOf(m_power), 0},
        {"different design versions", IdOf(m_power), otherResult->GetID()},
        {"a design version, which gives no values", static_cast<IExtObject&>(Current()).GetID(), m_result->GetID()},
    };
    for (const Case& row : cases) {
        // Each case gets its own builder and message boxes, so the counts below belong to that
        // case alone.
        RecordingBuilder builder(&m_document);
        ScriptedMessageBoxes boxes;
        Run(builder, [&](CUID_GraphBuilder& dialog) {
            if (row.x != ~0u)
                Pick(dialog.GetXPage(), row.x);
            if (row.y != ~0u)
                Pick(dialog.GetYPage(), row.y);
            builder.preview.calls.clear();
            Click(dialog, CUID_GraphBuilder::IDC_PREVIEW_BUTTON);
            Click(dialog, CUID_GraphBuilder::IDC_ADD_BUTTON);
        });
        // Both Preview and Add are refused, each with the same exclamation box.
        EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CUID_GraphBuilder::kUnableText, CUID_GraphBuilder::kUnableText}))
            << row.name;
        for (const MessageBoxRequest& request : boxes.Requests())
            EXPECT_EQ(request.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION)) << row.name;
        // Each refused press still clears the preview before stopping, which gives two RemoveAll
        // calls and no Add.
        EXPECT_EQ(builder.preview.calls, (std::vector<std::string>{"RemoveAll", "RemoveAll"})) << row.name;
        // No graph lands in either design version.
        EXPECT_EQ(ExternalGraphCount(Current()), 0) << row.name;
        EXPECT_EQ(ExternalGraphCount(second), 0) << row.name;
    }
}

TEST_F(GraphBuilderTest, TheDocumentsCommandShowsTheBuilderModallyOnTheDocument)
{
    // Points the document's hook at the real builder runner. The previous hooks are kept and
    // restored afterwards, so later tests see the hooks they had.
    CVellich_DesignDoc::DialogHooks hooks;
    hooks.graphBuilder = &vell::RunGraphBuilder;
    const CVellich_DesignDoc::DialogHooks previous = CVellich_DesignDoc::SetDialogHooks(hooks);
    CString caption;
    IProjectDocument* document = nullptr;
    // The first function issues the command, which blocks while the builder is modal. The second
    // runs inside the shown dialog, records what it needs and clicks OK to end it.
    WhileShown(
        [&] {
            m_document.OnCmdMsg(ID_GRAPH_BUILDER, CN_COMMAND, nullptr, nullptr);
            return INT_PTR{0};
        },
        [&](CDialog& shown) {
            // The dialog the command shows must be a CUID_GraphBuilder.
            auto* builder = dynamic_cast<CUID_GraphBuilder*>(&shown);
            ASSERT_NE(builder, nullptr);
            shown.GetWindowText(caption);
            // The builder must be bound to the document that ran the command.
            document = builder->GetDocument();
            Click(shown, IDOK);
        });
    CVellich_DesignDoc::SetDialogHooks(previous);
    EXPECT_EQ(caption, "Graph Builder");
    EXPECT_EQ(document, &m_document);
}

// The bar's Graphs page learns of every graph the builder adds.
class GraphBuilderAddTest : public GraphBuilderTest {
protected:
    void SetUp() override
    {
        GraphBuilderTest::SetUp();
        // The Graphs page is created and filled from the document before the builder runs. The
        // main frame is then routed to GraphsBrowser, so the builder's add notices reach the page.
        Create(m_graphsPage, 0x69);
        m_graphsPage.Refill(&m_document);
        m_mainSink.browser = &m_browser;
        SystemManager().SetMainFrame(&m_mainSink);
    }
    void TearDown() override
    {
        // The main frame is detached before the base teardown, which goes through the document.
        SystemManager().SetMainFrame(nullptr);
        GraphBuilderTest::TearDown();
    }
    // Picks the power against the result and presses Add the times given.
    void Add(RecordingBuilder& builder, DWORD x, DWORD y, int times)
    {
        Run(builder, [&](CUID_GraphBuilder& dialog) {
            Pick(dialog.GetXPage(), x);
            Pick(dialog.GetYPage(), y);
            // Each press of Add with the same picks adds one more graph.
            for (int i = 0; i < times; ++i)
                Click(dialog, CUID_GraphBuilder::IDC_ADD_BUTTON);
        });
    }

    CUI_GraphsPrPage m_graphsPage;
    GraphsBrowser m_browser{m_graphsPage};
    MainFrameDouble m_mainSink;
};

TEST_F(GraphBuilderAddTest, EachAddListsOneExternalGraphAnnouncesItAndLeavesItsPreview)
{
    RecordingBuilder builder(&m_document);
    ScriptedMessageBoxes boxes;
    Add(builder, IdOf(m_power), m_result->GetID(), 2);

    // Two presses give two external graphs in the current design version.
    ASSERT_EQ(ExternalGraphCount(Current()), 2);
    CDS_ExternalGraphMgr& graphs = *Current().GetExternalGraphMgr();
    std::vector<DWORD> ids;
    // Walks the graph list in order; every graph must point at the power and the result.
    for (POSITION position = graphs.GetHeadPosition(); position != nullptr;) {
        auto* graph = dynamic_cast<CDS_ExternalGraph*>(graphs.GetNext(position));
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->GetXId(), IdOf(m_power));
        EXPECT_EQ(graph->GetYId(), m_result->GetID());
        ids.push_back(static_cast<IExtObject*>(graph)->GetID());
    }
    // The notices arrive one per graph and in the list's order.
    EXPECT_EQ(m_browser.added, ids);
    for (DWORD id : ids)
        EXPECT_NE(m_graphsPage.FindItem(id), nullptr) << std::hex << id;
    // Each successful Add shows the information box once.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CUID_GraphBuilder::kAddedText, CUID_GraphBuilder::kAddedText}));
    for (const MessageBoxRequest& request : boxes.Requests())
        EXPECT_EQ(request.type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // Every Add clears the preview and draws the graph again, which stays.
    ASSERT_FALSE(builder.preview.calls.empty());
    EXPECT_EQ(builder.preview.calls.back(), "Redraw");
    // Each of the two Adds clears the preview once, and the drawing made by the last one stays.
    EXPECT_EQ(std::count(builder.preview.calls.begin(), builder.preview.calls.end(), "RemoveAll"), 2);
    // Adding a graph marks the document modified.
    EXPECT_TRUE(m_document.IsModified());
}

TEST_F(GraphBuilderAddTest, AGraphOfAnotherDesignVersionsPicksGoesToThatDesignVersion)
{
    CDS_DesignVersion& first = Current();
    CDS_DesignVersion& second = AddDesignVersion("Second");
    IParameter* power = SweptPower(second, "Laser2", {5, 6});
    IExtObject* result = ResultOf(second, "Rx2", {7, 8});
    // The first design version is still current, so the graph's destination comes from the picks,
    // not from the current design version.
    ASSERT_EQ(m_document.GetCurrentDesignVersion(), &first);
    // Refilled so the Graphs page holds the second design version's objects before the builder
    // runs.
    m_graphsPage.Refill(&m_document);

    RecordingBuilder builder(&m_document);
    ScriptedMessageBoxes boxes;
    Add(builder, IdOf(power), result->GetID(), 1);
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CUID_GraphBuilder::kAddedText}));
    EXPECT_EQ(ExternalGraphCount(first), 0);
    ASSERT_EQ(ExternalGraphCount(second), 1);
    IExtObject* graph = second.GetExternalGraphMgr()->GetHead();
    // The top four of the identifier's 32 bits are compared, which the test takes as the
    // identifier's design version.
    EXPECT_EQ(graph->GetID() >> 28, IdOf(power) >> 28) << "the graph is named within its sources' design version";
    // The preview shows the second design version's sweep, 5 and 6.
    EXPECT_EQ(builder.preview.xs, (std::vector<double>{5, 6}));
}

TEST_F(GraphBuilderAddTest, AGraphTheDesignVersionCannotTakeIsNotAnnouncedAsAdded)
{
    // Fill every number the design version's list has.
    CDS_ExternalGraphMgr& graphs = *Current().GetExternalGraphMgr();
    // Every number the list allows is taken; each AddTailNumbered must still succeed until the
    // list is full.
    const int max = graphs.GetMaxNumber();
    for (int i = 0; i < max; ++i)
        ASSERT_NE(graphs.AddTailNumbered(new CDS_ExternalGraph(0, 0)), 0u) << i;
    RecordingBuilder builder(&m_document);
    ScriptedMessageBoxes boxes;
    Add(builder, IdOf(m_power), m_result->GetID(), 1);
    // A full list refuses the graph with kUnableText.
    EXPECT_EQ(boxes.Texts(), (std::vector<CString>{CUID_GraphBuilder::kUnableText}));
    // The count stays at its maximum.
    EXPECT_EQ(ExternalGraphCount(Current()), max);
    // Nothing is announced to the browser.
    EXPECT_TRUE(m_browser.added.empty());
}

// The builder with the real graph control, as the user sees it after a preview.
TEST_F(GraphBuilderTest, PictureAfterAPreview)
{
    // Registers the real graph control's server; an empty string is the success answer.
    ASSERT_EQ(vell::test::RegisterServers(paths::Vregsvr(), {paths::Graph2dControl()}), "");
    // A plain builder, so the preview is the real control and not the recording.
    CUID_GraphBuilder builder(&m_document);
    ScriptedMessageBoxes boxes;
    Run(builder, [&](CUID_GraphBuilder& dialog) {
        Pick(dialog.GetXPage(), IdOf(m_power));
        Pick(dialog.GetYPage(), m_result->GetID());
        Click(dialog, CUID_GraphBuilder::IDC_PREVIEW_BUTTON);
        // Lets the control paint before the widget is grabbed.
        QApplication::processEvents();
        const QImage picture = GrabWidget(*dialog.GetWidget());
        ASSERT_FALSE(picture.isNull());
        // The grab is compared with the stored screenshot of that name within the tolerances
        // given.
        const auto result = CheckScreenshot(picture, QString::fromUtf8(paths::AppScreenshots()),
                                            ScreenshotOutputDir(), "graph_builder_preview", {40, 2500});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    });
    EXPECT_TRUE(boxes.Requests().empty());
}

TEST_F(GraphBuilderAddTest, TheUserPicksWithClicksPreviewsAddsAndSwitchesASourceByItsList)
{
    RecordingBuilder builder(&m_document);
    ScriptedMessageBoxes boxes;
    Run(builder, [&](CUID_GraphBuilder& dialog) {
        auto* parameters = dynamic_cast<CUI_ParametersPrPage*>(dialog.GetXPage());
        auto* results = dynamic_cast<CUI_ResultsPrPage*>(dialog.GetYPage());
        ASSERT_NE(parameters, nullptr);
        ASSERT_NE(results, nullptr);
        // Real clicks on the items, unlike Pick, which selects in code. GetPickedID must then read
        // back exactly those objects.
        ClickItem(*parameters, parameters->FindItem(IdOf(m_power), nullptr));
        ClickItem(*results, results->FindItem(m_result->GetID()));
        EXPECT_EQ(CUID_GraphBuilder::GetPickedID(parameters), IdOf(m_power));
        EXPECT_EQ(CUID_GraphBuilder::GetPickedID(results), m_result->GetID());

        builder.preview.calls.clear();
        // A click on the button itself rather than a command message.
        ClickControl(dialog, CUID_GraphBuilder::IDC_PREVIEW_BUTTON);
        EXPECT_EQ(builder.preview.xs, (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(builder.preview.ys, (std::vector<double>{10, 20, 30}));
        ClickControl(dialog, CUID_GraphBuilder::IDC_ADD_BUTTON);
        // One Add by click gives one graph.
        EXPECT_EQ(ExternalGraphCount(Current()), 1);

        // The X source's list, dropped with a click, and the next entry taken with the keys.
        auto* combo = dialog.GetXCombo().ControlWidget()->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, combo->rect().center());
        // The list pops up asynchronously, so the test waits until its view is visible.
        ASSERT_TRUE(WaitUntil([combo] { return combo->view()->isVisible(); }));
        // Down moves from Parameter to the next sorted entry, Result, and Return takes it.
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // The page switch follows the combo's notice, so the test waits for it rather than
        // checking at once.
        ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<CUI_ResultsPrPage*>(dialog.GetXPage()) != nullptr; }));
        EXPECT_EQ(dialog.GetXSourceIndex(), static_cast<int>(CUID_GraphBuilder::SourceResult));
        EXPECT_NE(dynamic_cast<CUI_ResultsPrPage*>(dialog.GetXPage()), nullptr);
    });
    // The only box is the one from the single Add.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{CUID_GraphBuilder::kAddedText});
    EXPECT_EQ(m_browser.added.size(), 1u);
}

} // namespace
} // namespace vell::test::browser
