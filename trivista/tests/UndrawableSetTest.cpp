#include "trivista/tests/Fixture.h"

#include "Trivdata/ITrivistaDataObjectEvents.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ConnectionPoint.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <string>

namespace trivista {

using namespace trivista_test;

namespace {

using UndrawableSetTest = SetFixture;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void PutTicksX(ITrivistaDataObject* object, SAFEARRAY* ticks)
{
    ASSERT_EQ(object->putref_TicksX(ticks), S_OK);
    SafeArrayDestroy(ticks);
}

// A folder of the test's own, removed with what it holds.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "undrawable-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const char* name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::vector<double> ValuesOf(ITrivistaDataObject* object)
{
    vell::ComPtr<ITrivdataCalc> calc;
    SAFEARRAY* matrix = nullptr;
    if (FAILED(object->QueryInterface(IID_ITrivdataCalc, calc.ReleaseAndGetVoidAddressOf()))
        || FAILED(calc->get_DataDirect(&matrix)) || !matrix)
        return {};
    const std::size_t cells = static_cast<std::size_t>(matrix->rgsabound[0].cElements) * matrix->rgsabound[1].cElements;
    const auto* values = static_cast<const double*>(matrix->pvData);
    return std::vector<double>(values, values + cells);
}

size_t Connections(ITrivistaDataObject* object)
{
    vell::ComPtr<IConnectionPointContainer> container;
    vell::ComPtr<IConnectionPoint> point;
    if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, container.ReleaseAndGetVoidAddressOf()))
        || FAILED(container->FindConnectionPoint(DIID__ITrivistaDataObjectEvents, point.ReleaseAndGetAddressOf())))
        return 0;
    return static_cast<vell::ConnectionPoint*>(point.get())->ConnectionCount();
}

// Every member that a handler, a tool or an automation call reaches on a set that cannot be drawn
// answers without raising anything; the set is drawn as nothing and is left out of the ranges.
TEST_F(UndrawableSetTest, EveryMemberReachedOnASetThatCannotBeDrawnReturns)
{
    struct Loss {
        const char* name;
        std::function<void(ITrivistaDataObject*)> make;
        const char* why;
    };
    const Loss losses[] = {
        {"its X ticks taken away", [](ITrivistaDataObject* object) { object->putref_TicksX(nullptr); },
         "no Ticks defined for X Axis"},
        {"X ticks of another count than the grid", [](ITrivistaDataObject* object) { PutTicksX(object, DataObject::Ticks(5, {})); },
         "ranges in Data and both Ticks must be the same"},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        for (int view : {0, 1}) {
            SCOPED_TRACE(view == 1 ? "3D view" : "2D view");
            host.view3D = view;
            DataObject good(8, 6, [](int ix, int iy) { return ix + iy; }, [](int i) { return 100.0 + i; });
            DataObject data(12, 10);
            ASSERT_NE(list.Add(good.unknown()), nullptr);
            CGD_GraphObject* set = list.Add(data.unknown());
            ASSERT_NE(set, nullptr);
            list.SetActiveSet(set);
            loss.make(data.p);
            EXPECT_FALSE(set->CanDraw());
            EXPECT_NE(set->WhyNotDrawable().Find(loss.why), -1) << set->WhyNotDrawable().GetString();

            vell::ScriptedMessageBoxes boxes;
            double low = -1.0;
            double high = -1.0;
            EXPECT_FALSE(set->GetXRange(&low, &high));
            EXPECT_EQ(low, 0.0);
            EXPECT_EQ(high, 0.0);
            EXPECT_FALSE(set->GetYRange(&low, &high));
            EXPECT_FALSE(set->GetZRange(&low, &high));
            const std::function<void()> calls[] = {
                [&] { set->SetShadingMode(!set->m_bSmoothShading); },
                [&] {
                    set->m_n1DMode = 1;
                    set->UpdateAxes();
                    set->SetSecantPlane(30.0);
                    set->SelectSecant(99);
                    tagVertex a{};
                    tagVertex b{};
                    list.GetRange(&a, &b);
                    list.RenderAll();
                    set->m_n1DMode = 0;
                },
                [&] { list.SetActive(list.GetActiveIndex()); },
                [&] { list.SetVisibleRange(0, 5, 0, 5); },
                [&] { EXPECT_EQ(list.GetXResolution(), 7.0); },
                [&] { EXPECT_EQ(list.GetYResolution(), 5.0); },
                [&] { list.RenderAll(); },
                [&] { set->DrawContours(0); },
                [&] { set->DrawContourAt(3.0, TRUE, 0); },
                [&] { set->DrawMesh(1, 1, 0); },
                [&] { EXPECT_EQ(set->GetValueAt(1.0, 1.0), 0.0); },
                [&] { EXPECT_FALSE(set->StoreValueAt(1.0, 1.0, 5.0)); },
                [&] { EXPECT_FALSE(set->ShowProperties()); },
                [&] { EXPECT_FALSE(set->EditData()); },
                [&] { list.UpdateRanges(set); },
            };
            for (std::size_t i = 0; i < std::size(calls); ++i) {
                SCOPED_TRACE(i);
                EXPECT_NO_THROW(calls[i]());
            }
            // Only the drawable set makes the range.
            tagVertex a{};
            tagVertex b{};
            list.GetRange(&a, &b);
            EXPECT_EQ(a.x, 100.0);
            EXPECT_EQ(b.x, 107.0);
            // Properties and the data editor say why, naming the data.
            const std::vector<CString> texts = boxes.Texts();
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_NE(texts[0].Find("cannot be drawn"), -1) << texts[0].GetString();
            EXPECT_NE(texts[0].Find(loss.why), -1) << texts[0].GetString();

            // Adding a set next to it, and removing it: nothing raised, no sink left on its object.
            DataObject more(4, 4);
            EXPECT_NO_THROW(list.Add(more.unknown()));
            ASSERT_EQ(Connections(data.p), 1u);
            EXPECT_NO_THROW(list.Remove(set));
            EXPECT_EQ(Connections(data.p), 0u);
            // Events after the removal reach no deleted set (the sanitizer build would see it).
            PutTicksX(data.p, DataObject::Ticks(12, {}));
            EXPECT_EQ(list.GetCount(), 2);
            list.RemoveAll();
        }
    }
}

TEST_F(UndrawableSetTest, ASetRestoredWithoutItsDataObjectAnswersEveryMember)
{
    auto* set = new CGD_GraphObject;
    set->SetHost(&host);
    list.AddSet(set);
    vell::ScriptedMessageBoxes boxes;
    double low = 0.0;
    double high = 0.0;
    EXPECT_NO_THROW({
        EXPECT_FALSE(set->GetXRange(&low, &high));
        set->SetShadingMode(!set->m_bSmoothShading);
        set->m_n1DMode = 2;
        set->UpdateAxes();
        set->SetSecantPlane(50.0);
        list.RenderAll();
        EXPECT_FALSE(set->ShowProperties());
        EXPECT_EQ(set->GetName(), "");
        list.RemoveAt(0);
    });
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].Find("it has no data object"), -1);
}

// Removing a set whose sink is connected leaves none behind, whatever the set holds: the object can
// be released and fire events after the set is gone.
TEST_F(UndrawableSetTest, RemovingAnySetDisconnectsItFirst)
{
    struct Case {
        const char* name;
        std::function<void(ITrivistaDataObject*)> make;
    };
    const Case cases[] = {
        {"a drawable set", [](ITrivistaDataObject*) {}},
        {"a set without Y ticks", [](ITrivistaDataObject* object) { object->putref_TicksY(nullptr); }},
        {"a set in its 1D view without ticks", [](ITrivistaDataObject* object) { object->putref_TicksX(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* data = new DataObject(6, 6);
        CGD_GraphObject* set = list.Add(data->unknown());
        ASSERT_NE(set, nullptr);
        set->m_n1DMode = 1;
        c.make(data->p);
        EXPECT_EQ(Connections(data->p), 1u);
        EXPECT_TRUE(list.RemoveAt(0));
        EXPECT_EQ(Connections(data->p), 0u);
        data->p->putref_TicksY(nullptr);
        delete data;
    }
}

// A removal that fails once the set is out of the list (here the host cannot take the new range)
// still leaves no sink of the deleted set on its data object, which goes on firing events.
TEST_F(UndrawableSetTest, ARemovalThatFailsHalfwayLeavesNoSinkOfTheDeletedSet)
{
    auto* data = new DataObject(6, 6);
    ASSERT_NE(list.Add(data->unknown()), nullptr);
    host.failDataRange = true;
    EXPECT_THROW(list.RemoveAt(0), std::bad_alloc);
    host.failDataRange = false;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(Connections(data->p), 0u);
    // Reaches no deleted set (the sanitizer build would see it).
    PutTicksX(data->p, DataObject::Ticks(6, {}));
    delete data;
}

// Data files the object accepts but whose values or ticks are odd: what can be drawn is drawn, from
// the finite values and rising axes; what cannot is said once, naming the data.
TEST_F(UndrawableSetTest, OddDataDrawWhatIsFiniteOrSayWhyOnce)
{
    host.view3D = 1;
    const auto plain = [](int ix, int iy) { return ix * 0.5 + iy; };
    struct Case {
        const char* name;
        std::function<double(int, int)> value;
        std::function<double(int)> tickX;
        std::function<double(int)> tickY;
        const char* said;   // empty: drawn
        double x0, x1, z0, z1; // the ranges when drawn
    };
    const Case cases[] = {
        {"one NaN", [&](int ix, int iy) { return ix == 2 && iy == 3 ? kNaN : plain(ix, iy); }, {}, {}, "", 0, 7, 0, 8.5},
        {"one +inf", [&](int ix, int iy) { return ix == 2 && iy == 3 ? kInf : plain(ix, iy); }, {}, {}, "", 0, 7, 0, 8.5},
        {"one -inf at the lowest corner", [&](int ix, int iy) { return ix == 0 && iy == 0 ? -kInf : plain(ix, iy); },
         {}, {}, "", 0, 7, 0.5, 8.5},
        {"values spanning past a double", [&](int ix, int iy) { return ix == 0 && iy == 0 ? -1.7e308 : ix == 1 ? 1.7e308 : 0.0; },
         {}, {}, "its values span more than a number can hold", 0, 0, 0, 0},
        // A finite span whose scene would not be: the camera and the axes overflow past it.
        {"values near the largest number", [&](int ix, int iy) { return ix == 0 && iy == 0 ? -8.9e307 : ix == 1 ? 8.9e307 : 0.0; },
         {}, {}, "its values lie too far from 0 to be drawn", 0, 0, 0, 0},
        {"X ticks near the largest number", plain, [](int i) { return -8e307 + i * (16e307 / 7); }, {},
         "its X ticks lie too far from 0 to be drawn", 0, 0, 0, 0},
        {"large values that fit", [&](int ix, int iy) { return ix == 0 && iy == 0 ? -1e300 : ix == 1 ? 1e300 : 0.0; },
         {}, {}, "", 0, 7, -1e300, 1e300},
        {"all NaN", [](int, int) { return kNaN; }, {}, {}, "it holds no value that is a number", 0, 0, 0, 0},
        {"X ticks falling", plain, [](int i) { return 3.0 - i; }, {}, "", -4, 3, 0, 8.5},
        {"one tick far off", plain, [](int i) { return i == 4 ? 1e6 : i; }, {}, "", 0, 7, 0, 8.5},
        {"all X ticks equal", plain, [](int) { return 2.0; }, {}, "its X ticks begin and end at the same value", 0, 0, 0, 0},
        {"a NaN Y tick", plain, {}, [](int i) { return i == 1 ? kNaN : i; }, "its Y ticks are not all numbers", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell::ScriptedMessageBoxes boxes;
        DataObject data(8, 6, c.value, c.tickX, c.tickY);
        vell::Bstr name(CString("Odd"));
        data.p->put_Name(name.Get());
        CGD_GraphObject* set = list.Add(data.unknown());
        ASSERT_NE(set, nullptr);
        // The control hands every set the whole range when nothing is zoomed.
        list.SetVisibleRange(-10, 10, -10, 10);
        log.clear();
        list.RenderAll();
        list.RenderAll();
        double x0 = 0.0;
        double x1 = 0.0;
        double z0 = 0.0;
        double z1 = 0.0;
        set->GetXRange(&x0, &x1);
        set->GetZRange(&z0, &z1);
        if (*c.said) {
            EXPECT_FALSE(set->CanDraw());
            ASSERT_EQ(boxes.Texts().size(), 1u);
            EXPECT_EQ(boxes.Texts()[0], CString("The data 'Odd' cannot be drawn: ") + c.said + ".");
            EXPECT_TRUE(Matching(log, "3D DrawObject").empty());
        } else {
            EXPECT_TRUE(set->CanDraw()) << set->WhyNotDrawable().GetString();
            EXPECT_TRUE(boxes.Texts().empty());
            const std::vector<std::string> drawn = Matching(log, "3D DrawObject");
            ASSERT_EQ(drawn.size(), 2u);
            EXPECT_EQ(drawn[0].rfind("3D DrawObject w 8 h 6 ", 0), 0u) << drawn[0];
            EXPECT_EQ(x0, c.x0);
            EXPECT_EQ(x1, c.x1);
            EXPECT_EQ(z0, c.z0);
            EXPECT_EQ(z1, c.z1);
            // The engine meets no infinity: a value that is not finite is a hole.
            const std::vector<double>& first = engine->side3D->firstColumn;
            ASSERT_EQ(first.size(), 6u);
            for (double v : first)
                EXPECT_FALSE(std::isinf(v));
        }
        list.RemoveAll();
    }
}

TEST_F(UndrawableSetTest, FallingTicksDrawTheSurfaceMirroredOntoRisingAxes)
{
    host.view3D = 1;
    // Column ix holds ix everywhere; the X ticks fall from 3 to -3.
    DataObject data(7, 5, [](int ix, int) { return ix; }, [](int i) { return 3.0 - i; }, [](int i) { return 10.0 - i; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    list.SetVisibleRange(-3, 3, 6, 10);
    log.clear();
    list.RenderAll();
    EXPECT_EQ(Matching(log, "3D DrawObject"), std::vector<std::string>{"3D DrawObject w 7 h 5 x -3..3 y 6..10 flags 0x92 mesh 1 1"});
    // The column drawn first, at X = -3, is the data's last one.
    ASSERT_EQ(engine->side3D->firstColumn.size(), 5u);
    EXPECT_EQ(engine->side3D->firstColumn[0], 6.0);
    host.view3D = 0;
    log.clear();
    list.SetActive(0);
    EXPECT_EQ(Matching(log, "2D CreateSurface"),
              std::vector<std::string>{"2D CreateSurface top 10 bottom 6 left -3 right 3 z 0..6 h 5 w 7 interp 1"});
}

// A Load Data that fails leaves the set and its object as they were, and Save Data then writes what
// the user still sees.
TEST_F(UndrawableSetTest, AFailedLoadKeepsTheDataAndSaveWritesIt)
{
    TempFolder folder;
    DataObject data(40, 40, [](int ix, int iy) { return ix * 100.0 + iy; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    const std::vector<double> before = ValuesOf(data.p);
    const std::string whole = folder / "whole.tvx";
    ASSERT_TRUE(set->SaveToFile(whole.c_str()));
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The data stream begins with the object's class and the X count.
    std::string start(sizeof(CLSID) + 4, '\0');
    std::memcpy(start.data(), &CLSID_DataObjectTVX, sizeof(CLSID));
    start[sizeof(CLSID)] = 40;
    const std::size_t stream = bytes.find(start);
    ASSERT_NE(stream, std::string::npos);
    ASSERT_EQ(bytes.find(start, stream + 1), std::string::npos);
    std::string oneColumnMore = bytes;
    oneColumnMore[stream + sizeof(CLSID)] = 41;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        // A whole file whose data stream says 41 columns and holds 40: the values run short.
        {"an X count of 41 for 40 columns", oneColumnMore},
        // Cut short: the file fails before its data stream is read.
        {"cut in half", bytes.substr(0, bytes.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = folder / "damaged.tvx";
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << c.bytes;
        vell::ScriptedMessageBoxes boxes;
        EXPECT_FALSE(set->LoadFromFile(damaged.c_str()));
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_NE(boxes.Texts()[0].Find(damaged.c_str()), -1) << boxes.Texts()[0].GetString();
        EXPECT_TRUE(set->CanDraw());
        EXPECT_EQ(ValuesOf(data.p), before);
        double low = 0.0;
        double high = 0.0;
        EXPECT_TRUE(set->GetXRange(&low, &high));
        EXPECT_EQ(high, 39.0);
    }

    const std::string again = folder / "again.tvx";
    EXPECT_TRUE(set->SaveToFile(again.c_str()));
    DataObject reread(1, 1);
    vell::ComPtr<IPersistFile> file;
    ASSERT_EQ(reread.p->QueryInterface(IID_IPersistFile, file.ReleaseAndGetVoidAddressOf()), S_OK);
    ASSERT_EQ(file->Load(vell::Bstr(CString(again.c_str())).Get(), 0), S_OK);
    EXPECT_EQ(ValuesOf(reread.p), before);
}

} // namespace

} // namespace trivista
