// The number index of a design version's sheets: after every kind of edit it must answer as a walk
// of the sheets does, since the free-number search, FindByNumber and the system manager's lookups by
// identifier all go through it.
#include "model/CDS_Circle.h"
#include "model/CDS_ComponentProperties.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_UndoRedoAdd.h"
#include "model/CDS_UndoRedoDelete.h"

#include "framework/CDS_Component.h"
#include "framework/ObjectID.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class Part : public CDS_Component {
public:
    explicit Part(const char* name = "Part") { static_cast<IExtObject*>(this)->SetName(name); }
    IExtObject* Clone() override
    {
        auto* copy = new Part;
        copy->CopyFrom(*this);
        return static_cast<IExtObject*>(copy);
    }
};

IExtObject* AsObject(CExtObject* object)
{
    return object;
}

// What FindByNumber answers by definition: depth first in list order, a subsystem before what it
// holds.
IExtObject* WalkFor(CDS_Layout& sheet, int number)
{
    for (POSITION position = sheet.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = sheet.GetNext(position);
        if (object->GetNumber() == number)
            return object;
        if (auto* subsystem = dynamic_cast<CDS_Subsystem*>(object)) {
            if (IExtObject* found = WalkFor(*subsystem->GetInnerLayout(), number))
                return found;
        }
    }
    return nullptr;
}

void ForEachInTree(CDS_Layout& sheet, const std::function<void(IExtObject*)>& visit)
{
    for (POSITION position = sheet.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = sheet.GetNext(position);
        visit(object);
        if (auto* subsystem = dynamic_cast<CDS_Subsystem*>(object))
            ForEachInTree(*subsystem->GetInnerLayout(), visit);
    }
}

// A project of one design version whose system manager is the active one, as the editor has it:
// inner sheets number their objects in the current design version.
class Project : public ISystemManagerDocument {
public:
    Project()
    {
        m_manager.SetDocument(this);
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = [this] { return &m_manager; };
        m_services = std::make_unique<vell::test::ScopedAppServices>(services);
    }
    ~Project()
    {
        // The design versions go while the services they may ask for are still in force.
        m_designVersions.reset();
    }
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    CDS_DesignVersionMgr* GetDesignVersionMgr() override { return m_designVersions.get(); }
    CDS_ViewMgr* GetViewMgr() override { return nullptr; }
    BOOL GetSaveMonitorData() override { return FALSE; }
    void SetModifiedFlag(BOOL) override {}
    void UpdateAllViews() override {}
    CDS_CalculationScheduler* GetCalculationScheduler() override { return nullptr; }

    CDS_DesignVersion& Design() { return *m_designVersions->GetCurrent(); }
    CDS_SystemManager& Manager() { return m_manager; }

    // Numbered in the design version through the sheet, then listed with its own reference.
    template <typename Object>
    Object* Place(CDS_Layout& sheet, Object* object, const char* name)
    {
        IExtObject* asObject = static_cast<IExtObject*>(object);
        asObject->AddRef();
        asObject->SetName(name);
        sheet.Adopt(asObject);
        sheet.AddTail(asObject);
        m_named[name] = asObject;
        return object;
    }

    // A: 1, Outer: 2 holding B: 3 and Middle: 4 holding C: 5, Label: 6, D: 7.
    void Build()
    {
        CDS_DesignVersion& design = Design();
        Place(design, new Part, "A");
        auto* outer = Place(design, new CDS_Subsystem, "Outer");
        Place(*outer->GetInnerLayout(), new Part, "B");
        auto* middle = Place(*outer->GetInnerLayout(), new CDS_Subsystem, "Middle");
        Place(*middle->GetInnerLayout(), new Part, "C");
        Place(design, new CDS_Circle, "Label");
        Place(design, new Part, "D");
    }

    IExtObject* Named(const char* name) { return m_named.at(name); }
    CDS_Layout& InnerOf(const char* name) { return *dynamic_cast<CDS_Subsystem*>(Named(name))->GetInnerLayout(); }

private:
    CDS_SystemManager m_manager;
    std::unique_ptr<CDS_DesignVersionMgr> m_designVersions = std::make_unique<CDS_DesignVersionMgr>();
    std::unique_ptr<vell::test::ScopedAppServices> m_services;
    std::map<std::string, IExtObject*> m_named;
};

// What FindByID of a sheet with nothing entered answers by definition: the first object of its own
// list that answers to the identifier.
IExtObject* WalkForID(CDS_Layout& sheet, DWORD id)
{
    for (POSITION position = sheet.GetHeadPosition(); position != nullptr;) {
        if (IExtObject* found = sheet.GetNext(position)->FindObjectByID(id))
            return found;
    }
    return nullptr;
}

// Every sheet's lookup by identifier against a walk of that sheet, for the identifiers of every
// object of the tree, the same numbers under another design version and a number nobody carries.
void ExpectLookupsByIDAgreeWithWalks(CDS_DesignVersion& design)
{
    std::vector<CDS_Layout*> sheets{&design};
    std::vector<DWORD> ids;
    int highest = 0;
    ForEachInTree(design, [&](IExtObject* object) {
        if (auto* subsystem = dynamic_cast<CDS_Subsystem*>(object))
            sheets.push_back(subsystem->GetInnerLayout());
        const DWORD id = object->GetID();
        ids.push_back(id);
        ids.push_back(id ^ 0x30000000u);
        highest = std::max(highest, object->GetNumber());
    });
    ids.push_back(MakeObjectID(1, static_cast<DWORD>(highest + 1), OBJECT_KIND_COMPONENT, 0));
    for (CDS_Layout* sheet : sheets) {
        for (DWORD id : ids)
            EXPECT_EQ(sheet->FindByID(id), WalkForID(*sheet, id)) << std::hex << "identifier " << id;
    }
}

// The index against a walk: its own check, then every number a search might ask for, then the
// system manager's lookups by identifier of every object in the design version.
void ExpectIndexAgreesWithWalk(Project& project, CDS_DesignVersion& design)
{
    ExpectLookupsByIDAgreeWithWalks(design);
    EXPECT_EQ(std::string(design.CheckNumberIndex()), "");
    int highest = 0;
    ForEachInTree(design, [&](IExtObject* object) { highest = std::max(highest, object->GetNumber()); });
    for (int number = 0; number <= highest + 1; ++number)
        EXPECT_EQ(design.FindByNumber(number), WalkFor(design, number)) << "number " << number;
    ForEachInTree(design, [&](IExtObject* object) {
        IExtObject* expected = object->GetNumber() != 0 ? WalkFor(design, object->GetNumber()) : nullptr;
        EXPECT_EQ(project.Manager().GetComponentFromID(object->GetID()), expected) << object->GetName();
        EXPECT_EQ(project.Manager().GetObjectFromID(object->GetID()), expected) << object->GetName();
    });
}

CDS_UndoRedoDelete* RecordRemoval(CDS_DesignVersion& design, IExtObject* object)
{
    CDS_ComponentMgr selection;
    selection.AddTail(object);
    auto* record = new CDS_UndoRedoDelete;
    record->SetObjects(&selection);
    record->CaptureLinksBefore(&design);
    design.RemoveByID(object->GetID());
    record->CaptureLinksAfter(&design);
    design.AddUndoRecord(record);
    selection.RemoveAll();
    return record;
}

} // namespace

TEST(NumberIndexTest, EveryEditKeepsTheIndexInStepWithAWalk)
{
    struct Edit {
        const char* name;
        std::function<void(Project&)> apply;
    };
    const std::vector<Edit> edits{
        {"placing on the sheet", [](Project& p) { p.Place(p.Design(), new Part, "E"); }},
        {"placing at the head and inserting",
         [](Project& p) {
             for (int index : {-1, 2}) {
                 IExtObject* part = AsObject(new Part);
                 part->AddRef();
                 p.Design().Adopt(part);
                 if (index < 0)
                     p.Design().AddHead(part);
                 else
                     p.Design().InsertBefore(index, part);
             }
         }},
        {"placing inside an entered subsystem",
         [](Project& p) {
             p.Design().SetEnteredSubsystem(dynamic_cast<CDS_Subsystem*>(p.Named("Outer")));
             IExtObject* part = AsObject(new Part);
             part->AddRef();
             p.Design().ActiveAdopt(part);
             p.Design().AddTail(part);
             p.Design().SetEnteredSubsystem(nullptr);
         }},
        {"removing an object",
         [](Project& p) {
             ASSERT_TRUE(p.Design().Remove(p.Named("A")));
             p.Named("A")->Release();
         }},
        {"removing a subsystem with what it holds",
         [](Project& p) {
             ASSERT_TRUE(p.Design().RemoveByID(p.Named("Outer")->GetID()));
             p.Named("Outer")->Release();
         }},
        {"removing from a sheet inside",
         [](Project& p) {
             ASSERT_TRUE(p.InnerOf("Middle").Remove(p.Named("C")));
             p.Named("C")->Release();
         }},
        {"moving an object into a subsystem",
         [](Project& p) {
             ASSERT_TRUE(p.Design().Remove(p.Named("D")));
             p.InnerOf("Middle").AddTail(p.Named("D"));
         }},
        {"moving a subsystem out to the design version",
         [](Project& p) {
             ASSERT_TRUE(p.InnerOf("Outer").Remove(p.Named("Middle")));
             p.Design().AddTail(p.Named("Middle"));
         }},
        {"renumbering an object on the sheet", [](Project& p) { p.Design().Adopt(p.Named("Label")); }},
        {"pasting a copy, listed before it is numbered",
         [](Project& p) {
             IExtObject* copy = p.Named("A")->Clone();
             copy->AddRef();
             p.Design().AddTail(copy);
             p.Design().ActiveAdopt(copy);
         }},
        {"pasting a copy of a subsystem, listed before it is numbered",
         [](Project& p) {
             IExtObject* copy = p.Named("Outer")->Clone();
             copy->AddRef();
             p.Design().AddTail(copy);
             p.Design().AdoptTree(copy);
         }},
        {"pasting a copy of a subsystem, numbered before it is listed",
         [](Project& p) {
             IExtObject* copy = p.Named("Outer")->Clone();
             copy->AddRef();
             p.Design().AdoptTree(copy);
             p.Design().AddTail(copy);
         }},
        {"emptying the sheet", [](Project& p) { p.Design().ReleaseAll(); }},
        {"forgetting the sheet's objects",
         [](Project& p) {
             std::vector<IExtObject*> listed;
             for (POSITION position = p.Design().GetHeadPosition(); position != nullptr;)
                 listed.push_back(p.Design().GetNext(position));
             p.Design().RemoveAllActive();
             for (IExtObject* object : listed)
                 object->Release();
         }},
        {"deleting by number", [](Project& p) { ASSERT_TRUE(p.Design().DeleteByNumber(2)); }},
        {"undoing a removal",
         [](Project& p) {
             RecordRemoval(p.Design(), p.Named("Outer"));
             p.Design().Undo();
         }},
        {"redoing a removal",
         [](Project& p) {
             RecordRemoval(p.Design(), p.Named("Outer"));
             p.Design().Undo();
             p.Design().Redo();
         }},
        {"undoing and redoing an addition",
         [](Project& p) {
             Part* part = p.Place(p.Design(), new Part, "E");
             auto* record = new CDS_UndoRedoAdd;
             record->AddObject(AsObject(part));
             p.Design().AddUndoRecord(record);
             p.Design().Undo();
             p.Design().Redo();
         }},
        {"copying another sheet",
         [](Project& p) {
             CDS_Layout other;
             p.Place(other, new CDS_Subsystem, "Other");
             p.Place(p.InnerOf("Other"), new Part, "Inside");
             p.Design().CDS_Layout::CopyFrom(other);
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        Project project;
        project.Build();
        // The index exists from the first search on; every edit after it must keep it in step.
        ASSERT_EQ(project.Design().FindByNumber(5), project.Named("C"));
        edit.apply(project);
        ExpectIndexAgreesWithWalk(project, project.Design());
    }
}

TEST(NumberIndexTest, ADuplicatedDesignVersionIsIndexedUnderItsNewNumbers)
{
    Project project;
    project.Build();
    CDS_DesignVersion& source = project.Design();
    ASSERT_NE(source.FindByNumber(1), nullptr);
    CDS_DesignVersion* copy = project.GetDesignVersionMgr()->DuplicateCurrent("Copy");
    ASSERT_EQ(&project.Design(), copy);

    // The copy's own objects are numbered on from the source's next free number; those inside its
    // subsystems keep theirs.
    std::vector<int> numbers;
    for (POSITION position = copy->GetHeadPosition(); position != nullptr;)
        numbers.push_back(copy->GetNext(position)->GetNumber());
    EXPECT_EQ(numbers, (std::vector<int>{8, 9, 10, 11}));
    ExpectIndexAgreesWithWalk(project, *copy);
    EXPECT_EQ(std::string(source.CheckNumberIndex()), "");
    EXPECT_EQ(source.FindByNumber(5), project.Named("C"));
}

TEST(NumberIndexTest, ReadingASheetIndexesWhatWasRead)
{
    std::unique_ptr<CDS_ComponentProperties> subsystemType = CDS_Subsystem::RegisterBuiltInType();
    CLSID subsystemClass = GUID_NULL;
    subsystemType->GetCLSID(&subsystemClass);
    {
        Project project;
        CDS_DesignVersion& design = project.Design();
        project.Place(design, new CDS_Circle, "Label");
        auto* subsystem = dynamic_cast<CDS_Subsystem*>(
            CDS_ComponentRegistration::CreateComponent(subsystemClass, CDS_Subsystem::RegistrationName));
        ASSERT_NE(subsystem, nullptr);
        project.Place(design, subsystem, "Outer");
        project.Place(*subsystem->GetInnerLayout(), new CDS_Circle, "Inside");

        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            design.CDS_Layout::Serialize(ar);
            ar.Close();
        }
        const auto length = static_cast<UINT>(file.GetLength());
        BYTE* data = file.Detach();
        ASSERT_EQ(design.FindByNumber(3), project.Named("Inside"));

        CMemFile stored(data, length);
        CArchive ar(&stored, CArchive::load);
        design.CDS_Layout::Serialize(ar);
        ar.Close();
        std::free(data);
        ASSERT_EQ(design.GetCount(), 2);
        ExpectIndexAgreesWithWalk(project, design);
        EXPECT_NE(design.FindByNumber(3), nullptr);
    }
    CDS_ComponentRegistration::RemoveAll();
}

TEST(NumberIndexTest, AFullDesignVersionNumbersNothingUntilANumberIsFreed)
{
    Project project;
    CDS_DesignVersion& design = project.Design();
    const int maximum = design.GetMaxNumber();
    std::vector<IExtObject*> parts;
    for (int i = 0; i < maximum; ++i)
        parts.push_back(AsObject(project.Place(design, new Part, "Filler")));
    ASSERT_EQ(parts.back()->GetNumber(), maximum);

    // Freed numbers come back in rising order from where the search stopped, then none is left.
    for (int number : {100, 7}) {
        ASSERT_TRUE(design.Remove(parts[number - 1]));
        parts[number - 1]->Release();
    }
    std::vector<int> given;
    for (int i = 0; i < 3; ++i)
        given.push_back(AsObject(project.Place(design, new Part, "Late"))->GetNumber());
    EXPECT_EQ(given, (std::vector<int>{7, 100, 0}));
    EXPECT_EQ(std::string(design.CheckNumberIndex()), "");
    for (int number : {0, 1, 7, 100, maximum})
        EXPECT_EQ(design.FindByNumber(number), WalkFor(design, number)) << "number " << number;
}

TEST(NumberIndexTest, ASubsystemOutlivingItsSheetKeepsAnIndexOfItsOwn)
{
    CDS_Subsystem* subsystem = nullptr;
    {
        CDS_Layout sheet;
        subsystem = new CDS_Subsystem;
        IExtObject* asObject = subsystem;
        asObject->AddRef();
        sheet.AddTail(asObject);
        Part* inside = new Part;
        AsObject(inside)->AddRef();
        AsObject(inside)->SetNumber(4);
        subsystem->GetInnerLayout()->AddTail(AsObject(inside));
        ASSERT_EQ(sheet.FindByNumber(4), AsObject(inside));
        // Kept by someone else (a removal record, a clipboard) when the sheet goes.
        asObject->AddRef();
    }
    CDS_Layout* inner = subsystem->GetInnerLayout();
    EXPECT_NE(inner->FindByNumber(4), nullptr);
    EXPECT_EQ(std::string(inner->CheckNumberIndex()), "");
    static_cast<IExtObject*>(subsystem)->Release();
}

// An object that counts how often it is asked for its identifier, as a walk over the sheet asks
// every object it passes.
class CountedPart : public Part {
public:
    DWORD GetID() override
    {
        ++asked;
        return Part::GetID();
    }
    static inline int asked = 0;
};

TEST(NumberIndexTest, ALookupByIdentifierAsksNoObjectButTheOneItFinds)
{
    Project project;
    CDS_DesignVersion& design = project.Design();
    constexpr int kPlaced = 200;
    std::vector<IExtObject*> placed;
    for (int i = 0; i < kPlaced; ++i)
        placed.push_back(AsObject(project.Place(design, new CountedPart, "Placed")));
    // Listed as a file written elsewhere lists them: numbered on after the placed ones, with no
    // design version in their identifiers, so the system manager does not know them.
    std::vector<IExtObject*> listed;
    for (int i = 0; i < kPlaced; ++i) {
        IExtObject* part = AsObject(new CountedPart);
        part->AddRef();
        part->SetNumber(kPlaced + 1 + i);
        design.AddTail(part);
        listed.push_back(part);
    }
    ASSERT_EQ(project.Manager().GetObjectFromID(listed.front()->GetID()), nullptr);

    const auto askedFor = [](const std::function<void()>& lookups) {
        CountedPart::asked = 0;
        lookups();
        return CountedPart::asked;
    };
    for (const auto* objects : {&placed, &listed}) {
        std::vector<DWORD> ids;
        for (IExtObject* object : *objects)
            ids.push_back(object->GetID());
        // A walk would ask kPlaced * (kPlaced + 1) / 2 times for the placed ones, more for the others.
        EXPECT_LE(askedFor([&] {
                      for (size_t i = 0; i < ids.size(); ++i)
                          EXPECT_EQ(design.FindByID(ids[i]), (*objects)[i]);
                  }),
                  kPlaced);
    }
    // Misses: a number nobody carries, and a carried one under another design version.
    EXPECT_EQ(askedFor([&] {
                  EXPECT_EQ(design.FindByID(MakeObjectID(1, 2 * kPlaced + 1, OBJECT_KIND_COMPONENT, 0)), nullptr);
              }),
              0);
    EXPECT_LE(askedFor([&] {
                  EXPECT_EQ(design.FindByID(MakeObjectID(9, 5, OBJECT_KIND_COMPONENT, 0)), nullptr);
              }),
              1);
}
