/*
 * Checks the subsystem block. Entering one sends the design version's list, size, drawing and undo
 * calls to the inner sheet. Settings, numbers and identifiers reach objects at any depth, and
 * relay ports pair with ports inside and are added, detached, removed and restored from records.
 * Scripts inside see the subsystem's parameters before the global ones, and records and pictures
 * are stored and read back. The fixture creates design versions numbered 1 and 2 and installs
 * ProjectManager as the active system manager through the app services, so lookups by identifier
 * go through its decoding; Part is the plain block used inside and outside, and ScriptFrame
 * collects script errors.
 */
#include "model/CDS_Subsystem.h"
#include "model/tests/SubsystemFixtures.h"

#include "framework/CDS_Component.h"
#include "framework/CDS_Port.h"
#include "framework/CExtCategoryMgr.h"
#include "framework/IParameter.h"
#include "framework/IPort.h"
#include "framework/ObjectID.h"
#include "framework/tests/RecordBytes.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_LinkInfo.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoLink.h"
#include "model/IRelayPort.h"
#include "model/IScriptFrame.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/RecordingDC.h"
#include "testsupport/ScopedAppServices.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using vell::test::Bytes;
using vell::test::Concat;
using vell::test::F64;
using vell::test::Le32;
using vell::test::ObjectRecord;
using vell::test::Str;

namespace {

using namespace vell::test::subsystem;

// A block with an input port "In" and an output port "Out" that copies itself.
class Part : public CDS_Component {
public:
    // Names the part, adds its two ports and places it at (40, 40)-(60, 60); the drawing check
    // expects exactly this rectangle from FillSolidRect once the inner sheet is shown.
    explicit Part(const char* name = "Part")
    {
        static_cast<IExtObject*>(this)->SetName(name);
        AddPort(PORT_SIDE_LEFT, 0.5, "In", 0, &GUID_AnySignal);
        AddPort(PORT_SIDE_RIGHT, 0.5, "Out", 1, &GUID_AnySignal);
        static_cast<ILayoutObject*>(this)->SetRect(CRect(40, 40, 60, 60), TRUE);
    }
    // A fresh Part already has both ports from its constructor, and CopyFrom carries the rest of
    // the component over, so copies made while cloning a subsystem are Parts again.
    IExtObject* Clone() override
    {
        auto* copy = new Part;
        copy->CopyFrom(*this);
        return static_cast<IExtObject*>(copy);
    }
    // Exposes the notify window so the settings check can see that SetNotifyWindow on the outer
    // subsystem reached a part two levels down.
    HWND NotifyWindow() const { return m_hNotifyWindow; }

    // Scripts write into this field through the "Length" parameter, which is given its address; as
    // a member it lives as long as the part that owns the parameter.
    double length = 0.0;
};

// The main frame as far as scripts need it: errors are kept.
class ScriptFrame : public IScriptFrame {
public:
    HWND GetScriptWindow() override { return nullptr; }
    void SetScriptComponentID(DWORD) override {}
    void SetScriptComponentName(const CString&) override {}
    void SetScriptParameterName(const CString&) override {}
    // Only the text is kept, because the error passed to OnScriptError is not read; each report
    // appends whatever text was set last.
    void SetScriptErrorText(const CString& text) override { m_text = text; }
    int OnScriptError(const vell::ScriptError&) override
    {
        errors.emplace_back(m_text);
        // Every report is recorded, so the script check's expectation of an empty list holds only
        // if neither evaluation reports an error.
        return 0;
    }

    std::vector<std::string> errors;

private:
    CString m_text;
};

// Finds objects in its design versions as the project's system manager does: the component by its
// number anywhere in its design version, subsystems included, then the port or parameter.
class ProjectManager : public CDS_SystemManager {
public:
    CDS_DesignVersion* GetCurrentDesignVersion() override { return current; }
    // Bits 28 and up choose the design version and bits 16 to 27 the component number, and number
    // 0 means no component. Example: 0x10010000 gives design version 1, number 1; 0x10020000 gives
    // number 2. FindByNumber searches inside subsystems as well, so a component at any depth is
    // found.
    IExtObject* GetComponentFromID(DWORD id) override
    {
        CDS_DesignVersion* designVersion = DesignVersionOf(id);
        // Twelve bits, so a component number found this way lies between 1 and 4095.
        const int number = static_cast<int>((id >> 16) & 0xFFF);
        return designVersion != nullptr && number != 0 ? designVersion->FindByNumber(number) : nullptr;
    }
    // Resolves the design version and component first, then answers by kind: the component itself,
    // a port of that component, or a parameter. A parameter identifier without a component falls
    // back to the design version's global parameter list, while a port identifier without a
    // component answers null.
    IExtObject* GetObjectFromID(DWORD id) override
    {
        CDS_DesignVersion* designVersion = DesignVersionOf(id);
        if (designVersion == nullptr)
            return nullptr;
        IExtObject* component = GetComponentFromID(id);
        // GetObjectIDKind takes no identifier, so the global is set to this one after the
        // component lookup and just before the switch reads the kind.
        g_dwObjectID = id;
        switch (GetObjectIDKind()) {
        case OBJECT_KIND_COMPONENT:
            return component;
        case OBJECT_KIND_PORT:
            return component != nullptr ? ComponentOf(component)->GetPorts()->FindByID(id) : nullptr;
        case OBJECT_KIND_PARAMETER:
            return component != nullptr ? ComponentOf(component)->GetParameters()->FindByID(id)
                                        : designVersion->GetParameterMgr()->FindByID(id);
        default:
            return nullptr;
        }
    }
    // Compares the top four bits with each design version's number; with no match both lookups
    // above answer null. Example: 0x1FFF4001 >> 28 is 1, the current design version.
    CDS_DesignVersion* DesignVersionOf(DWORD id)
    {
        auto found = std::find_if(designVersions.begin(), designVersions.end(), [id](CDS_DesignVersion* candidate) {
            return static_cast<IExtObject*>(candidate)->GetNumber() == static_cast<int>(id >> 28);
        });
        return found != designVersions.end() ? *found : nullptr;
    }

    // The script check switches this to design version 2 and back; everything else sees design
    // version 1.
    CDS_DesignVersion* current = nullptr;
    // Borrowed pointers; the fixture's unique_ptrs own the design versions and reset them in
    // TearDown.
    std::vector<CDS_DesignVersion*> designVersions;
};

// Design version 1, the current one, and design version 2, with the project's system manager
// active.
class SubsystemTest : public testing::Test {
protected:
    // Copies the app services, points the active system manager at m_manager and installs the copy
    // through ScopedAppServices, kept in an optional so TearDown decides when that scope ends.
    void SetUp() override
    {
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return &m_manager; };
        m_services.emplace(services);
        // Both design versions are made alike: numbered 1 and 2, given parent 0, and registered so
        // DesignVersionOf finds them by that number.
        for (auto [designVersion, number] : {std::pair{&m_design, 1}, std::pair{&m_other, 2}}) {
            *designVersion = std::make_unique<CDS_DesignVersion>();
            // Numbered as the design version list does, which hands the identifier down.
            static_cast<IExtObject*>(designVersion->get())->SetNumber(number);
            static_cast<IExtObject*>(designVersion->get())->SetParentID(0);
            m_manager.designVersions.push_back(designVersion->get());
        }
        // Design version 1 is the current one unless a check changes it.
        m_manager.current = m_design.get();
    }
    // Reverses SetUp: the design versions are destroyed while the test services are still
    // installed, and the services scope ends last.
    void TearDown() override
    {
        m_design.reset();
        m_other.reset();
        m_services.reset();
    }

    // Places and names a new subsystem; the name shows up in drawn headers and stored records,
    // such as "S" in the record check.
    CDS_Subsystem* AddSubsystem(CDS_Layout& layout, const char* name)
    {
        auto* subsystem = PlaceOn(layout, new CDS_Subsystem);
        static_cast<IExtObject*>(subsystem)->SetName(name);
        return subsystem;
    }

    // Replaces only the script frame in the current services; the script check installs its local
    // frame and sets null again before that frame goes out of scope.
    void UseScriptFrame(IScriptFrame* frame)
    {
        vell::AppServices services = vell::GetAppServices();
        services.scriptFrame = frame;
        vell::SetAppServices(services);
    }

    ProjectManager m_manager;
    std::unique_ptr<CDS_DesignVersion> m_design;
    std::unique_ptr<CDS_DesignVersion> m_other;

private:
    // Optional so SetUp can build it from adjusted services and TearDown can end it at a chosen
    // point.
    std::optional<vell::test::ScopedAppServices> m_services;
};

// While entered, list calls, layout size and undo act on the inner sheet, and the subsystem's
// rectangle reads empty; leaving brings back the 34 by 34 block and the outer sheet's own size.
TEST_F(SubsystemTest, EnteringMakesTheInnerSheetTheOneThatEditingActsOn)
{
    Part* outer = PlaceOn(*m_design, new Part("Outer"));
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    CDS_Layout* inner = subsystem->GetInnerLayout();
    Part* first = PlaceOn(*inner, new Part("First"));
    Part* second = PlaceOn(*inner, new Part("Second"));
    CDS_DesignVersion& design = *m_design;
    // Walks the active list, which follows the entered subsystem, rather than the design version's
    // own list.
    auto activeNames = [&design] {
        std::vector<std::string> names;
        for (POSITION position = design.GetActiveHeadPosition(); position != nullptr;)
            names.emplace_back(design.GetActiveNext(position)->GetName());
        return names;
    };
    CSize size;

    EXPECT_EQ(static_cast<ILayoutObject*>(subsystem)->GetRect(), CRect(0, 0, 34, 34));
    EXPECT_EQ(design.GetCount(), 2);
    EXPECT_EQ(design.GetActiveLayout(), &design);

    // Both the design version and the subsystem are told; leaving undoes the two in the same
    // order.
    design.SetEnteredSubsystem(subsystem);
    subsystem->SetEntered(TRUE);
    EXPECT_TRUE(design.IsSubsystemOpen());
    EXPECT_EQ(static_cast<ILayoutObject*>(subsystem)->GetRect(), CRect(0, 0, 0, 0));
    EXPECT_EQ(design.GetActiveLayout(), inner);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"First", "Second"}));
    // Two in either case, since the outer sheet holds Outer and S and the inner one First and
    // Second; the Find calls are what show which list answers.
    EXPECT_EQ(design.GetCount(), 2);
    EXPECT_EQ(design.Find(static_cast<IExtObject*>(outer)), nullptr);
    EXPECT_NE(design.Find(static_cast<IExtObject*>(second)), nullptr);
    EXPECT_TRUE(design.MoveToHead(static_cast<IExtObject*>(second)));
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Second", "First"}));
    // Removing First and adding it at the tail keeps the order Second, First, so AddTail acts on
    // the inner list too.
    EXPECT_TRUE(design.Remove(static_cast<IExtObject*>(first)));
    design.AddTail(static_cast<IExtObject*>(first));
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Second", "First"}));

    // Read while entered, the size is the inner sheet's 200 by 200, which is also what an empty
    // inner sheet stores; the 300 by 250 set next is then read back from the inner sheet directly.
    design.GetLayoutSize(size);
    EXPECT_EQ(size, CSize(200, 200));
    design.SetLayoutSize(300, 250);
    inner->GetLayoutSize(size);
    EXPECT_EQ(size, CSize(300, 250));

    // A link edit made inside goes into the inner sheet's history, and undo acts there.
    auto* record = new CDS_UndoRedoLink;
    // Links are captured from the design version before and after connecting; adding the record
    // files it under the active layout, so it has the inner sheet as its layout and only that
    // history holds it.
    record->CaptureLinksBefore(&design);
    ASSERT_TRUE(PortNamed(second, "Out")->Connect(PortNamed(first, "In"), TRUE));
    record->CaptureLinksAfter(&design);
    design.AddUndoRecord(record);
    EXPECT_EQ(record->GetLayout(), inner);
    EXPECT_EQ(inner->GetUndoRedoMgr().GetCurrentRecord(), record);
    EXPECT_EQ(design.GetUndoRedoMgr().GetCurrentRecord(), nullptr);
    // Undo through the design version reaches the inner history and disconnects; Redo connects
    // Second's Out to First's In again.
    design.Undo();
    EXPECT_EQ(PortNamed(first, "In")->GetConnectedPort(), nullptr);
    design.Redo();
    EXPECT_EQ(PortNamed(first, "In")->GetConnectedPort(), PortNamed(second, "Out"));

    design.SetEnteredSubsystem(nullptr);
    subsystem->SetEntered(FALSE);
    EXPECT_EQ(static_cast<ILayoutObject*>(subsystem)->GetRect(), CRect(0, 0, 34, 34));
    EXPECT_EQ(design.GetCount(), 2);
    EXPECT_NE(design.Find(static_cast<IExtObject*>(outer)), nullptr);
    design.GetLayoutSize(size);
    // After leaving, the outer sheet answers with its own 640 by 480, untouched by the size set
    // while entered.
    EXPECT_EQ(size, CSize(640, 480));
}

TEST_F(SubsystemTest, EnteredItShowsItsInnerSheetWithTheRelayPortsOnItsBorder)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "Amplifier");
    PlaceOn(*subsystem->GetInnerLayout(), new Part);
    IPort* relay = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    // Keeps the first four integers of each FillSolidRect call, the rectangle: the 34 by 34 block
    // outside, the part's (40, 40)-(60, 60) once entered.
    const auto filled = [](const vell::RecordingDC& dc) {
        std::vector<std::vector<long long>> rects;
        for (const vell::DrawCall& call : dc.CallsNamed("FillSolidRect"))
            rects.push_back({call.ints.begin(), call.ints.begin() + 4});
        return rects;
    };
    const auto texts = [](const vell::RecordingDC& dc) {
        std::vector<std::string> lines;
        for (const vell::DrawCall& call : dc.CallsNamed("DrawText"))
            lines.emplace_back(call.texts.at(0));
        return lines;
    };

    vell::RecordingDC block;
    m_design->Draw(&block);
    EXPECT_EQ(filled(block), (std::vector<std::vector<long long>>{{0, 0, 34, 34}}));
    EXPECT_FALSE(block.CallsNamed("Polygon").empty());
    // Before entering, (4, 100) finds no port, so the later hit at the same point comes from the
    // entered view.
    EXPECT_EQ(m_design->HitTestPort(CPoint(4, 100)), nullptr);

    m_design->SetEnteredSubsystem(subsystem);
    subsystem->SetEntered(TRUE);
    vell::RecordingDC entered;
    m_design->Draw(&entered);
    // The inner part, not the block; the relay port's symbol on the left edge of the inner sheet.
    EXPECT_EQ(filled(entered), (std::vector<std::vector<long long>>{{40, 40, 60, 60}}));
    const std::vector<vell::DrawCall> symbols = entered.CallsNamed("Polygon");
    // Three polygons when entered; the third is taken as the relay port's symbol, and each of its
    // points must lie in the relay's inner rectangle, an 8-high band around y = 100, the middle of
    // the 200-high inner sheet.
    ASSERT_EQ(symbols.size(), 3u);
    RECT border{};
    RelayOf(relay)->GetInnerRect(&border);
    EXPECT_EQ(CRect(border), CRect(0, 96, 9, 104));
    const std::vector<long long>& points = symbols[2].ints;
    // Points come as x, y pairs; the bound i + 1 < size stops before a lone trailing value.
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        EXPECT_TRUE(points[i] >= border.left && points[i] <= border.right && points[i + 1] >= border.top
                    && points[i + 1] <= border.bottom)
            << points[i] << ", " << points[i + 1];
    }
    // Port queries look at the border too.
    EXPECT_EQ(m_design->HitTestPort(CPoint(4, 100)), relay);
    CPtrList ports;
    // The query rectangle (0, 90)-(10, 110) covers the relay's inner rectangle, so exactly the one
    // relay port is collected.
    m_design->GetRelayPortsInRect(CRect(0, 90, 10, 110), ports);
    EXPECT_EQ(ports.GetCount(), 1);
    // The report header names the subsystem over the inner sheet's width.
    EXPECT_EQ(texts(entered)[0], "Subsystem: Amplifier");
    EXPECT_EQ(texts(entered)[1], "Sweep Iteration: 1/1");
    const std::vector<vell::DrawCall> cells = entered.CallsNamed("Rectangle");
    ASSERT_GE(cells.size(), 3u);
    // The second and third header cells are each 101 wide and share their edge at x = 100 and 101,
    // together spanning 0 to 201 over the 200-wide inner sheet.
    EXPECT_EQ(cells[1].ints, (std::vector<long long>{0, 0, 101, 15}));
    EXPECT_EQ(cells[2].ints, (std::vector<long long>{100, 0, 201, 15}));
}

TEST_F(SubsystemTest, SettingsReachEveryObjectInsideAtAnyDepth)
{
    CDS_Subsystem* outer = AddSubsystem(*m_design, "Outer");
    CDS_Subsystem* middle = AddSubsystem(*outer->GetInnerLayout(), "Middle");
    Part* part = PlaceOn(*middle->GetInnerLayout(), new Part);
    IExtObject* innermost = part;
    ISystemManager* other = &m_manager;

    // Setting null first and then the manager shows the value is handed two levels down each time,
    // not left from before.
    static_cast<IExtObject*>(outer)->SetSystemManager(nullptr);
    EXPECT_EQ(innermost->GetSystemManager(), nullptr);
    static_cast<IExtObject*>(outer)->SetSystemManager(other);
    EXPECT_EQ(innermost->GetSystemManager(), other);

    // The iteration count and current iteration reach the part inside Middle and even its port.
    static_cast<IExtObject*>(outer)->SetIterationCount(4);
    static_cast<IExtObject*>(outer)->SetCurrentIteration(3);
    EXPECT_EQ(innermost->GetIterationCount(), 4);
    EXPECT_EQ(innermost->GetCurrentIteration(), 3);
    EXPECT_EQ(ObjectOf(PortNamed(part, "Out"))->GetIterationCount(), 4);

    // Only compared here, so any non-null handle value serves.
    const HWND window = reinterpret_cast<HWND>(0x1234);
    static_cast<ICIDF*>(outer)->SetNotifyWindow(window);
    EXPECT_EQ(part->NotifyWindow(), window);

    // Objects inside are parented by their subsystem; their identifiers stay those of their design
    // version and their own numbers.
    static_cast<IExtObject*>(outer)->SetParentID(0x10000000);
    // The inner sheet, Middle and the part each take the identifier of the object holding them as
    // parent, while the part's own identifier is made from design version 1 and its number alone.
    EXPECT_EQ(outer->GetInnerLayout()->GetParentID(), static_cast<IExtObject*>(outer)->GetID());
    EXPECT_EQ(static_cast<IExtObject*>(middle)->GetParentID(), static_cast<IExtObject*>(outer)->GetID());
    EXPECT_EQ(innermost->GetParentID(), static_cast<IExtObject*>(middle)->GetID());
    EXPECT_EQ(innermost->GetID(), MakeObjectID(1, static_cast<DWORD>(innermost->GetNumber()), OBJECT_KIND_COMPONENT, 0));
}

TEST_F(SubsystemTest, NumbersAreUniqueInTheDesignVersionAndFoundAtAnyDepth)
{
    CDS_Subsystem* outer = AddSubsystem(*m_design, "Outer");
    PlaceOn(*m_design, new Part("Beside"));
    CDS_Subsystem* middle = AddSubsystem(*outer->GetInnerLayout(), "Middle");
    Part* deep = PlaceOn(*middle->GetInnerLayout(), new Part("Deep"));
    IExtObject* deepObject = deep;

    // One counter serves the whole design version: Outer 1, Beside 2, then Middle 3 and Deep 4
    // inside, so numbering does not restart within a subsystem.
    EXPECT_EQ((std::vector<int>{static_cast<IExtObject*>(outer)->GetNumber(), static_cast<IExtObject*>(middle)->GetNumber(),
                                deepObject->GetNumber()}),
              (std::vector<int>{1, 3, 4}));
    // Without SetParentID on Outer, as the settings check does, Deep carries the design version's
    // identifier as parent.
    EXPECT_EQ(deepObject->GetParentID(), static_cast<IExtObject*>(m_design.get())->GetID());
    EXPECT_EQ(m_design->FindByNumber(4), deepObject);
    EXPECT_EQ(m_design->FindByNumber(3), static_cast<IExtObject*>(middle));
    EXPECT_EQ(m_design->FindByNumber(5), nullptr);
    // FindSubsystemOf answers the innermost subsystem holding the object: Middle for Deep, Outer
    // for Middle; 0x10020000 decodes to number 2, Beside on the outer sheet, which is in no
    // subsystem.
    EXPECT_EQ(outer->FindSubsystemOf(deepObject->GetID()), static_cast<ISubsystem*>(middle));
    EXPECT_EQ(outer->FindSubsystemOf(static_cast<IExtObject*>(middle)->GetID()), static_cast<ISubsystem*>(outer));
    EXPECT_EQ(outer->FindSubsystemOf(0x10020000), nullptr);
    // The stored variant answers null for Deep here, although FindSubsystemOf finds Middle.
    EXPECT_EQ(outer->FindSubsystemOfStored(deepObject->GetID()), nullptr);
    // Asked of Outer, the numbers of Outer and the objects inside it count, while Beside's 2 does
    // not.
    for (int number : {1, 3, 4})
        EXPECT_TRUE(static_cast<IExtObject*>(outer)->IsNumberUsed(number)) << number;
    EXPECT_FALSE(static_cast<IExtObject*>(outer)->IsNumberUsed(2));

    // Restoring links finds objects inside subsystems too.
    CDS_LinkInfo links;
    // Links name components by number: Beside (2) Out to Deep (4) In, and RestoreLinks resolves 4
    // although Deep sits two subsystems down.
    links.Add({2, PortNamed(m_design->FindByNumber(2), "Out")->GetPortNumber(), 4,
               PortNamed(deep, "In")->GetPortNumber(), 1, 0});
    EXPECT_TRUE(m_design->RestoreLinks(&links));
    EXPECT_EQ(PortNamed(deep, "In")->GetConnectedPort(), PortNamed(m_design->FindByNumber(2), "Out"));
}

// The clone keeps number 1 from its source, the same as Existing; after adoption the six objects,
// Existing, the pasted subsystem, Nested, A, B and C, must hold 1 to 6 with no repeats.
TEST_F(SubsystemTest, APastedSubsystemGetsANumberOfItsOwnForEveryObjectInside)
{
    PlaceOn(*m_design, new Part("Existing"));
    // A copy as the clipboard gives it: its objects keep the numbers of the ones copied.
    CDS_Subsystem source;
    static_cast<IExtObject&>(source).SetNumber(1);
    CDS_Subsystem* nested = AddSubsystem(*source.GetInnerLayout(), "Nested");
    PlaceOn(*source.GetInnerLayout(), new Part("A"));
    PlaceOn(*nested->GetInnerLayout(), new Part("B"));
    PlaceOn(*nested->GetInnerLayout(), new Part("C"));
    IExtObject* pasted = source.Clone();
    pasted->AddRef();

    // Adoption renumbers the whole tree before AddTail lists it in the design version.
    m_design->AdoptTree(pasted);
    m_design->AddTail(pasted);

    std::vector<int> numbers;
    // A std::function so the lambda can call itself for each inner sheet; it walks each sheet's
    // own list, not the active one.
    const std::function<void(CDS_Layout&)> collect = [&](CDS_Layout& sheet) {
        for (POSITION position = sheet.GetHeadPosition(); position != nullptr;) {
            IExtObject* object = sheet.GetNext(position);
            numbers.push_back(object->GetNumber());
            if (auto* subsystem = dynamic_cast<CDS_Subsystem*>(object))
                collect(*subsystem->GetInnerLayout());
        }
    };
    collect(*m_design);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Each new number must lead FindByNumber back to an object holding that number, so the adopted
    // objects are reachable by their new numbers.
    for (int number : numbers)
        EXPECT_EQ(m_design->FindByNumber(number)->GetNumber(), number);
}

TEST_F(SubsystemTest, ScriptsInsideUseTheSubsystemsParametersBeforeTheGlobalOnes)
{
    ScriptFrame frame;
    UseScriptFrame(&frame);
    CDS_Subsystem* outer = AddSubsystem(*m_design, "Outer");
    CDS_Subsystem* nested = AddSubsystem(*outer->GetInnerLayout(), "Nested");
    double sequence = 3.0;
    // The global "Sequence length" (128) is shadowed inside; "Bit rate" (2.5e9) is not.
    nested->AddFloatParameter(&sequence, "Sequence length", "", 0, 1000, "Main");
    Part* part = PlaceOn(*nested->GetInnerLayout(), new Part);
    IParameter* length = part->AddFloatParameter(&part->length, "Length", "m", -1e9, 1e9, "Main");
    length->SetMode(PARAMETER_MODE_SCRIPT);
    length->SetScript("Sequence length * 2 + Bit rate / 1e9");

    // Sequence length resolves to the nested subsystem's 3 and Bit rate to the global 2.5e9: 3 * 2
    // + 2.5e9 / 1e9 = 8.5.
    m_design->EvaluateScripts();
    EXPECT_EQ(part->length, 8.5);

    // A design version that is not the current one, as a whole-project run evaluates it after
    // loading: its own global parameters count.
    m_manager.current = m_other.get();
    CDS_Subsystem* elsewhere = AddSubsystem(*m_other, "Elsewhere");
    Part* other = PlaceOn(*elsewhere->GetInnerLayout(), new Part);
    IParameter* otherLength = other->AddFloatParameter(&other->length, "Length", "m", -1e9, 1e9, "Main");
    otherLength->SetMode(PARAMETER_MODE_SCRIPT);
    otherLength->SetScript("Bit rate / 1e9");
    // Design version 2's own Bit rate becomes 10e9 while design version 1 keeps 2.5e9, so the
    // result tells which globals were used.
    dynamic_cast<IParameter*>(m_other->GetParameterMgr()->FindByName("Bit rate"))->SetValue(10e9);
    // With the inner sheet's design version cleared and design version 1 current again, 10 can
    // only come from design version 2's own parameters; the current one's 2.5e9 would give 2.5.
    elsewhere->GetInnerLayout()->SetDesignVersion(nullptr);
    m_manager.current = m_design.get();
    m_other->EvaluateScripts();
    EXPECT_EQ(other->length, 10.0);

    EXPECT_EQ(frame.errors, std::vector<std::string>{});
    UseScriptFrame(nullptr);
}

// Refusing means: the relay port stays unpaired and the port named keeps its connection.
TEST_F(SubsystemTest, PartnersNamedByFilesMustBeInsideTheSubsystemAndFree)
{
    // Each row sets the relay's stored partner to the named port's identifier and says whether
    // reconnecting should pair them.
    struct Row {
        const char* name;
        // The port the stored identifier names; null names no object.
        std::function<IPort*()> named;
        bool paired;
    };
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    Part* inside = PlaceOn(*subsystem->GetInnerLayout(), new Part("Inside"));
    Part* outside = PlaceOn(*m_design, new Part("Outside"));
    Part* elsewhere = PlaceOn(*m_other, new Part("Elsewhere"));
    // Another design version's part under the very number of the part inside.
    static_cast<IExtObject*>(elsewhere)->SetNumber(static_cast<IExtObject*>(inside)->GetNumber());
    IPort* relay = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    IPort* sibling = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_OUTPUT, "Output", PORT_SIDE_RIGHT);
    Part* taken = PlaceOn(*subsystem->GetInnerLayout(), new Part("Taken"));
    // Taken's In is held by the sibling relay, which makes the "paired with another relay port"
    // row refused.
    Pair(subsystem, sibling, PortNamed(taken, "In"));

    const std::vector<Row> rows = {
        {"a port inside", [&] { return PortNamed(inside, "In"); }, true},
        {"the port itself", [&] { return relay; }, false},
        {"a port of another design version", [&] { return PortNamed(elsewhere, "In"); }, false},
        {"a port outside the subsystem", [&] { return PortNamed(outside, "Out"); }, false},
        {"a port paired with another relay port", [&] { return PortNamed(taken, "In"); }, false},
        {"no object", [] { return nullptr; }, false},
    };
    for (const Row& row : rows) {
        IPort* named = row.named();
        IPort* before = named != nullptr ? named->GetConnectedPort() : nullptr;
        // For no object, 0x1FFF4001 decodes to design version 1 and number 4095, which no object
        // here holds.
        RelayOf(relay)->SetPartnerID(named != nullptr ? ObjectOf(named)->GetID() : 0x1FFF4001);
        subsystem->ReconnectRelayPartners();
        EXPECT_EQ(RelayOf(relay)->GetPartner(), row.paired ? named : nullptr) << row.name;
        if (named != nullptr) {
            // Refused, the named port keeps the connection it had; paired, it is connected to the
            // relay.
            EXPECT_EQ(named->GetConnectedPort(), row.paired ? relay : before) << row.name;
        }
        // Unpairing resets the relay so every row starts unpaired.
        RelayOf(relay)->Unpair();
    }
    // Through all the rows, the sibling's own pairing with Taken stayed in place.
    EXPECT_EQ(RelayOf(sibling)->GetPartner(), PortNamed(taken, "In"));

    // Two relay ports of the subsystem are each other's partners.
    RelayOf(sibling)->Unpair();
    // Two relay ports of one subsystem become each other's partners, but the sibling gets no
    // connection from it.
    RelayOf(relay)->SetPartnerID(ObjectOf(sibling)->GetID());
    subsystem->ReconnectRelayPartners();
    EXPECT_EQ(RelayOf(relay)->GetPartner(), sibling);
    EXPECT_EQ(RelayOf(sibling)->GetPartner(), relay);
    EXPECT_EQ(sibling->GetConnectedPort(), nullptr);
    RelayOf(relay)->Unpair();

    // Records that would pair a port with itself, or steal a paired port, are refused alike.
    const LONG number = static_cast<IExtObject*>(subsystem)->GetNumber();
    Pair(subsystem, sibling, PortNamed(taken, "In"));
    CDS_LinkInfo hostile;
    // Each entry gives the subsystem's number and relay port number, then the partner's: the first
    // names the relay itself, the second Taken's In, which the sibling holds.
    hostile.Add({number, relay->GetPortNumber(), number, relay->GetPortNumber(), 0, 0});
    hostile.Add({number, relay->GetPortNumber(), static_cast<IExtObject*>(taken)->GetNumber(),
                 PortNamed(taken, "In")->GetPortNumber(), 0, 0});
    // Answers false, leaving the relay unpaired and Taken's In still on the sibling.
    EXPECT_FALSE(subsystem->RestoreRelayPairs(&hostile));
    EXPECT_EQ(RelayOf(relay)->GetPartner(), nullptr);
    EXPECT_EQ(PortNamed(taken, "In")->GetConnectedPort(), sibling);
}

TEST_F(SubsystemTest, RemovingARelayPortLetsGoOfBothSides)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    Part* inside = PlaceOn(*subsystem->GetInnerLayout(), new Part("Inside"));
    Part* outside = PlaceOn(*m_design, new Part("Outside"));
    IPort* relay = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    ASSERT_TRUE(PortNamed(outside, "Out")->Connect(relay, TRUE));
    Pair(subsystem, relay, PortNamed(inside, "In"));

    // Removal disconnects the outside Out and unpairs the inside In before the relay leaves the
    // port list.
    subsystem->RemoveRelayPort(relay);

    EXPECT_EQ(PortNames(subsystem), std::vector<std::string>{});
    EXPECT_EQ(PortNamed(outside, "Out")->GetConnectedPort(), nullptr);
    EXPECT_EQ(PortNamed(inside, "In")->GetConnectedPort(), nullptr);
    // A port of another object is not the subsystem's to remove.
    subsystem->RemoveRelayPort(PortNamed(inside, "In"));
    // Inside keeps both its ports, since the subsystem only removes ports it lists.
    EXPECT_EQ(PortNames(inside), (std::vector<std::string>{"In", "Out"}));
}

TEST_F(SubsystemTest, ADetachedRelayPortComesBackToItsPlaceWithItsNumber)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "A", PORT_SIDE_LEFT);
    IPort* middle = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "B", PORT_SIDE_LEFT);
    RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_OUTPUT, "C", PORT_SIDE_RIGHT);
    const int number = middle->GetPortNumber();

    // Answers the port's place before removal, 1 between A and C; a second detach finds nothing
    // and answers -1.
    const int index = subsystem->DetachRelayPort(middle);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(PortNames(subsystem), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(subsystem->DetachRelayPort(middle), -1);

    // Put back at that place, B sits between A and C again and is found under its old number.
    EXPECT_TRUE(subsystem->ReattachRelayPort(middle, index));
    EXPECT_EQ(PortNames(subsystem), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(subsystem->GetPortByNumber(number), middle);
    // Listed already: not a second time.
    EXPECT_FALSE(subsystem->ReattachRelayPort(middle, 0));
}

TEST_F(SubsystemTest, AFullPortListTakesNoRelayPort)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    // 4095 relay ports fill the list; each add must succeed, 0 being the failure answer.
    for (int i = 0; i < 4095; ++i)
        ASSERT_NE(subsystem->AddPort(PORT_SIDE_LEFT, 0.5, "In", SUBSYSTEM_PORT_RELAY_INPUT), 0u) << i;
    // The next add fails and the count stays at 4095, with no port holding number 0.
    EXPECT_EQ(subsystem->AddPort(PORT_SIDE_RIGHT, 0.5, "Out", SUBSYSTEM_PORT_RELAY_OUTPUT), 0u);
    IExtObjectMgr* ports = ComponentOf(subsystem)->GetPorts();
    EXPECT_EQ(ports->GetCount(), 4095);
    EXPECT_EQ(ports->FindByNumber(0), nullptr);
}

// A subsystem being built or loaded is counted by no one yet: asking its relay ports about their
// owner must not release it to nothing.
TEST_F(SubsystemTest, RelayPortsOfASubsystemNoOneCountsYetLeaveItAlive)
{
    auto* subsystem = new CDS_Subsystem;
    IPort* relay = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT);
    ASSERT_NE(relay, nullptr);
    subsystem->SetEntered(TRUE);
    // Both queries go through the relay to a subsystem that no one counts yet.
    EXPECT_TRUE(RelayOf(relay)->IsOwnerEntered());
    RECT inner{};
    RelayOf(relay)->GetInnerRect(&inner);
    EXPECT_TRUE(subsystem->IsEntered()) << "the subsystem is still there";
    // One AddRef and one Release bring the count back to 0, freeing the subsystem; the queries
    // above left it alive and uncounted.
    static_cast<IExtObject*>(subsystem)->AddRef();
    EXPECT_EQ(static_cast<IExtObject*>(subsystem)->Release(), 0u);
}

TEST_F(SubsystemTest, UndoInsideRestoresTheRelayPairings)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    Part* inside = PlaceOn(*subsystem->GetInnerLayout(), new Part("Inside"));
    IPort* relay = RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_OUTPUT, "Output", PORT_SIDE_RIGHT);
    m_design->SetEnteredSubsystem(subsystem);
    subsystem->SetEntered(TRUE);

    auto* record = new CDS_UndoRedoLink;
    record->CaptureLinksBefore(m_design.get());
    relay->Connect(PortNamed(inside, "Out"), TRUE);
    record->CaptureLinksAfter(m_design.get());
    m_design->AddUndoRecord(record);
    // The single pairing of the relay and the inside Out shows as two entries in the capture after
    // the change.
    EXPECT_EQ(record->GetLinksAfter().GetCount(), 2);

    // Undo clears both the relay's partner and the inside port's connection; Redo restores both.
    m_design->Undo();
    EXPECT_EQ(RelayOf(relay)->GetPartner(), nullptr);
    EXPECT_EQ(PortNamed(inside, "Out")->GetConnectedPort(), nullptr);
    m_design->Redo();
    EXPECT_EQ(RelayOf(relay)->GetPartner(), PortNamed(inside, "Out"));
    EXPECT_EQ(PortNamed(inside, "Out")->GetConnectedPort(), relay);
}

TEST_F(SubsystemTest, UnusedParameterCategoriesArePurgedAndTheCodesCloseUp)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    double gain = 0;
    double loss = 0;
    // Extra and More come after Main; once Gain is removed Extra is used by no parameter.
    subsystem->AddFloatParameter(&gain, "Gain", "dB", 0, 10, "Extra");
    IParameter* lossParameter = subsystem->AddFloatParameter(&loss, "Loss", "dB", 0, 10, "More");
    ASSERT_TRUE(subsystem->RemoveParameterByName("Gain"));

    subsystem->PurgeUnusedCategories();

    std::vector<std::pair<std::string, LONG>> categories;
    CExtCategoryMgr* list = static_cast<IExtObjectMgr*>(ComponentOf(subsystem)->GetParameters())->GetCategories();
    for (POSITION position = list->GetHeadPosition(); position != nullptr;) {
        IExtObject* category = list->GetNext(position);
        categories.emplace_back(category->GetName(), category->GetCategory());
    }
    // Purging drops Extra and closes the gap: More's code becomes 2, and the Loss parameter's
    // category is rewritten with it.
    EXPECT_EQ(categories, (std::vector<std::pair<std::string, LONG>>{{"Main", 1}, {"More", 2}}));
    EXPECT_EQ(dynamic_cast<IExtObject*>(lossParameter)->GetCategory(), 2);
}

TEST_F(SubsystemTest, ARecordWithoutRelayPortsHoldsEveryFieldInOrder)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    // Use Image without a picture: the flag is stored, no picture bytes.
    ParameterNamed(subsystem, "Use Image")->SetBooleanValue(TRUE);
    // By ProjectManager's decoding this is design version 1 and number 1; the inner sheet's
    // records carry it as their parent.
    const DWORD id = static_cast<IExtObject*>(subsystem)->GetID();
    ASSERT_EQ(id, 0x10010000u);
    const Bytes rect = Concat({Le32(0), Le32(0), Le32(34), Le32(34)});
    const Bytes emptyInnerLayout =
        Concat({ObjectRecord("", 0, id, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(0), Le32(0), Le32(200), Le32(200)});
    IComponent* component = subsystem;
    // The expected bytes follow the storing order field by field; with no relay ports there are no
    // pairing entries, and with no picture the Use Image flag is stored alone.
    const Bytes expected = Concat({
        ObjectRecord("S", 1, 0x10000000, 0, 1, "", "", 0), rect, Le32(3),
        Str("$VER 1.0"), Str(""), rect, Str(""), Str("All Files (*.*)|*.*||"), Str(""), Le32(0), Le32(1), F64(0.0),
        Le32(0), Le32(1), Str(""),
        RecordOf(component->GetGraphs()), RecordOf(component->GetResults()),
        ObjectRecord("", 0, id, 0, 1, "", "", 0), Str("$VER 1.0"), Le32(0),
        emptyInnerLayout,
        Le32(0),
        Le32(0), RecordOf(component->GetParameters()),
    });

    const Bytes stored = StoreBytes([&](CArchive& ar) { subsystem->Serialize(ar); });
    EXPECT_EQ(stored, expected);

    CDS_Subsystem loaded;
    LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_TRUE(loaded.IsUseImage());
    EXPECT_FALSE(loaded.IsImageLoaded());
    // Loading and storing again must reproduce the same bytes, Use Image included, while no
    // picture is loaded.
    EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), expected);
}

// A subsystem made from a user component's prototype already holds objects inside when its record
// is read into it; they are let go of, not forgotten.
TEST_F(SubsystemTest, ARecordReadIntoASubsystemWithObjectsInsideReleasesThem)
{
    CDS_Subsystem* empty = AddSubsystem(*m_design, "Empty");
    // The record of an empty subsystem, read later into one that holds objects.
    const Bytes record = StoreBytes([&](CArchive& ar) { empty->Serialize(ar); });
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    Part* inside = PlaceOn(*subsystem->GetInnerLayout(), new Part("Inside"));
    Pair(subsystem, RelayPort(subsystem, SUBSYSTEM_PORT_RELAY_INPUT, "Input", PORT_SIDE_LEFT), PortNamed(inside, "In"));
    IExtObject* kept = inside;
    // An extra reference so the part outlives the sheet's release and its count can be checked.
    kept->AddRef();

    LoadBytes(record, [&](CArchive& ar) { subsystem->Serialize(ar); });

    EXPECT_EQ(subsystem->GetInnerLayout()->GetCount(), 0);
    EXPECT_EQ(PortNamed(inside, "In")->GetConnectedPort(), nullptr);
    // Release answering 0 shows the sheet let go of its reference while the record was read.
    EXPECT_EQ(kept->Release(), 0u) << "the sheet still held the object it replaced";
}

// A folder for picture files, removed afterwards.
class SubsystemPictureTest : public SubsystemTest {
protected:
    // The folder is created after the base setup and removed before the base teardown.
    void SetUp() override
    {
        SubsystemTest::SetUp();
        m_directory.emplace("vell_subsystem");
    }
    void TearDown() override
    {
        m_directory.reset();
        SubsystemTest::TearDown();
    }

    // Writes a bitmap of the given width, 2 high, in one colour and returns its path; the red one
    // loads as 3 by 2.
    CString Bitmap(const std::string& name, int width, vell::Pixel colour)
    {
        const std::string path = (*m_directory / name).string();
        EXPECT_TRUE(vell::WriteBmpFile(path.c_str(), vell::PixelBuffer(width, 2, colour)));
        return CString(path.c_str());
    }
    // Text under a .bmp name, so reading it as a picture must fail.
    CString NotABitmap()
    {
        const std::string path = (*m_directory / "notes.bmp").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("not a picture", file);
        std::fclose(file);
        return CString(path.c_str());
    }

    // Applies "Filename" as the properties dialog does; the message and status it answers.
    static std::pair<std::string, LONG> ApplyFilename(CDS_Subsystem* subsystem, const CString& name)
    {
        PARAMETER record;
        record.m_strName = "Filename";
        record.m_strValue = name;
        record.m_nCategory = 1;
        record.m_bVisible = TRUE;
        CString message;
        LONG status = 0;
        EXPECT_TRUE(static_cast<ISubsystem*>(subsystem)->ApplyParameterRecord(record, &message, &status));
        return {std::string(message), status};
    }

private:
    std::optional<vell::test::TemporaryDirectory> m_directory;
};

TEST_F(SubsystemPictureTest, TheFilenameAppliedDecidesOnThePicture)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    const CString red = Bitmap("red.bmp", 3, 0xFFFF0000);
    const CString blue = Bitmap("blue.bmp", 5, 0xFF0000FF);

    // Without "Use Image" the name is kept and nothing is read.
    EXPECT_EQ(ApplyFilename(subsystem, red), (std::pair<std::string, LONG>{"", 0}));
    EXPECT_EQ(subsystem->GetImageFileName(), red);
    EXPECT_FALSE(subsystem->IsImageLoaded());

    // The first picture chosen is read although no name was stored before.
    ApplyFilename(subsystem, "");
    ParameterNamed(subsystem, "Use Image")->SetBooleanValue(TRUE);
    EXPECT_EQ(ApplyFilename(subsystem, red), (std::pair<std::string, LONG>{"", 0}));
    EXPECT_TRUE(subsystem->IsImageLoaded());
    EXPECT_EQ(subsystem->GetImage().GetSize(), CSize(3, 2));
    EXPECT_EQ(subsystem->GetImageFileName(), red);

    // Changing the name reads the new file, so the picture becomes 5 by 2.
    EXPECT_EQ(ApplyFilename(subsystem, blue), (std::pair<std::string, LONG>{"", 0}));
    EXPECT_EQ(subsystem->GetImage().GetSize(), CSize(5, 2));

    // A file that is no bitmap leaves the picture and the name as they were.
    EXPECT_EQ(ApplyFilename(subsystem, NotABitmap()), (std::pair<std::string, LONG>{"Invalid File", 8}));
    EXPECT_EQ(subsystem->GetImage().GetSize(), CSize(5, 2));
    EXPECT_EQ(subsystem->GetImageFileName(), blue);

    // No name, no picture.
    ApplyFilename(subsystem, "");
    EXPECT_FALSE(subsystem->IsImageLoaded());
    EXPECT_TRUE(subsystem->GetImage().IsEmpty());
}

TEST_F(SubsystemPictureTest, CopiesAndRecordsKeepThePictureAndItsFileName)
{
    CDS_Subsystem* subsystem = AddSubsystem(*m_design, "S");
    const CString red = Bitmap("red.bmp", 3, 0xFFFF0000);
    ParameterNamed(subsystem, "Use Image")->SetBooleanValue(TRUE);
    ApplyFilename(subsystem, red);
    ASSERT_TRUE(subsystem->IsImageLoaded());

    // The copy is owned by the unique_ptr; its picture, file name and "Filename" parameter all
    // match the original.
    std::unique_ptr<CDS_Subsystem> copy(dynamic_cast<CDS_Subsystem*>(static_cast<IExtObject*>(subsystem)->Clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsImageLoaded());
    EXPECT_EQ(copy->GetImage().GetImage(), subsystem->GetImage().GetImage());
    EXPECT_EQ(copy->GetImageFileName(), red);
    EXPECT_EQ(ParameterNamed(copy.get(), "Filename")->GetValueText(0), red);

    vell::RecordingDC dc;
    copy->Draw(&dc);
    // With a picture loaded, drawing stretches it once and draws one focus rectangle.
    ASSERT_EQ(dc.CallsNamed("StretchBlt").size(), 1u);
    EXPECT_EQ(dc.CallsNamed("DrawFocusRect").size(), 1u);

    Bytes stored = StoreBytes([&](CArchive& ar) { subsystem->Serialize(ar); });
    CDS_Subsystem loaded;
    LoadBytes(stored, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetImage().GetImage(), subsystem->GetImage().GetImage());

    // The picture is a whole bitmap file; one that does not begin with "BM" is refused.
    const Bytes name = Str(std::string(red));
    // The picture bytes follow the stored file name directly, and a bitmap file begins with "BM".
    auto picture = std::search(stored.begin(), stored.end(), name.begin(), name.end()) + name.size();
    ASSERT_EQ(std::string(picture, picture + 2), "BM");
    *picture = 'X';
    CDS_Subsystem refused;
    // With the first byte changed to 'X', loading throws a CArchiveException whose cause is
    // genericException.
    EXPECT_EQ(vell::test::ArchiveCause([&] { LoadBytes(stored, [&](CArchive& ar) { refused.Serialize(ar); }); }),
              CArchiveException::genericException);
}

} // namespace
