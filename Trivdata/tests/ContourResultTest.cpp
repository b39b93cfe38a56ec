/*
 * Tests the two contour result objects: Contours holds one list of polylines, and MultiContours
 * holds one such list per level. The tests check three things. The point and level arrays handed
 * out are the objects' own storage. Bad indices and null outputs are refused without writing any
 * output. Each living object counts once in its server module and answers only its own interface
 * and IUnknown. Objects are made with a null module except where the module count is under test.
 */
#include "Trivdata/Contours.h"
#include "Trivdata/MultiContours.h"

#include "platform/com/HResult.h"
#include "platform/com/ServerModule.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Two lines: the first has four points and ends on its start point, the second is an open segment
// of two points; the level tests reuse them as level 0's lines.
const ContourLineArray kClosedAndOpen{{{1, 1}, {2, 1.5}, {1.5, 2}, {1, 1}}, {{3, 1}, {3, 2}}};

// The object is made with new and gets its first reference only from this QueryInterface, so a
// single Release frees it, as the last test shows.
template <class Interface, class Object>
Interface* HandOut(Object* object, REFIID iid)
{
    Interface* result = nullptr;
    EXPECT_EQ(object->QueryInterface(iid, reinterpret_cast<void**>(&result)), S_OK);
    return result;
}

IContours* MakeContours(vell::ServerModule* module, const ContourLineArray& lines)
{
    auto* object = new Contours(module);
    // Lines() gives write access to the stored lines, so they are filled before the object is
    // handed out.
    object->Lines() = lines;
    return HandOut<IContours>(object, IID_IContours);
}

IMultiContours* MakeMultiContours(vell::ServerModule* module, std::vector<double> levels,
                                  std::vector<ContourLineArray> sets)
{
    auto* object = new MultiContours(module);
    // levels and sets pair up by index; the tests here always pass as many sets as levels.
    object->Assign(std::move(levels), std::move(sets));
    return HandOut<IMultiContours>(object, IID_IMultiContours);
}

TEST(ContourResultTest, ContoursHandOutItsOwnPoints)
{
    IContours* contours = MakeContours(nullptr, kClosedAndOpen);
    LONG count = 0;
    ASSERT_EQ(contours->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);

    for (LONG line = 0; line < count; ++line) {
        SCOPED_TRACE(line);
        LONG size = 0;
        ASSERT_EQ(contours->get_ContourSize(line, &size), S_OK);
        tagDCOORD* points = nullptr;
        tagDCOORD* again = nullptr;
        ASSERT_EQ(contours->get_Contour(line, &points), S_OK);
        ASSERT_EQ(contours->get_Contour(line, &again), S_OK);
        // The same address comes back both times, which shows the array is held by the object and
        // is not made anew for each call.
        EXPECT_EQ(points, again);
        std::vector<tagDCOORD> oneByOne;
        for (LONG k = 0; k < size; ++k) {
            tagDCOORD point{};
            ASSERT_EQ(contours->get_ContourData(line, k, &point), S_OK);
            oneByOne.push_back(point);
        }
        // The points read one by one must match both the handed-out array and the source line.
        EXPECT_EQ(oneByOne, std::vector<tagDCOORD>(points, points + size));
        EXPECT_EQ(oneByOne, kClosedAndOpen[static_cast<std::size_t>(line)]);
    }
    contours->Release();
}

TEST(ContourResultTest, ContoursRefuseNullOutputsAndIndicesOutOfRange)
{
    IContours* contours = MakeContours(nullptr, kClosedAndOpen);
    IContours* empty = MakeContours(nullptr, {});
    // The outputs start at -7 or null, so the checks after the loop prove that no failing call
    // wrote to them.
    LONG number = -7;
    tagDCOORD* array = nullptr;
    tagDCOORD point{-7, -7};
    const struct {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT expected;
    } cases[] = {
        {"CountWithoutOutput", [&] { return contours->get_Count(nullptr); }, E_POINTER},
        {"SizeWithoutOutput", [&] { return contours->get_ContourSize(0, nullptr); }, E_POINTER},
        {"SizeOfNegativeLine", [&] { return contours->get_ContourSize(-1, &number); }, E_INVALIDARG},
        {"SizeOfLineBeyondCount", [&] { return contours->get_ContourSize(2, &number); }, E_INVALIDARG},
        {"SizeInEmptyResult", [&] { return empty->get_ContourSize(0, &number); }, E_INVALIDARG},
        {"ContourWithoutOutputBeforeIndex", [&] { return contours->get_Contour(5, nullptr); }, E_POINTER},
        {"ContourBeyondCount", [&] { return contours->get_Contour(2, &array); }, E_INVALIDARG},
        {"PointAtLineSize", [&] { return contours->get_ContourData(1, 2, &point); }, E_INVALIDARG},
        {"PointAtNegativeIndex", [&] { return contours->get_ContourData(0, -1, &point); }, E_INVALIDARG},
        {"PointOfLineBeyondCount", [&] { return contours->get_ContourData(2, 0, &point); }, E_INVALIDARG},
        {"PointWithoutOutput", [&] { return contours->get_ContourData(0, 0, nullptr); }, E_POINTER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    EXPECT_EQ(number, -7);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(point, (tagDCOORD{-7, -7}));
    LONG count = -1;
    // An empty result reports a count of 0 and accepts no line index at all.
    ASSERT_EQ(empty->get_Count(&count), S_OK);
    EXPECT_EQ(count, 0);
    empty->Release();
    contours->Release();
}

TEST(ContourResultTest, MultiContoursHandOutLevelsAndLinesPerLevel)
{
    // Level 0 (1.5) holds both lines and level 1 (2.5) holds none.
    IMultiContours* multi = MakeMultiContours(nullptr, {1.5, 2.5}, {kClosedAndOpen, {}});
    LONG count = 0;
    ASSERT_EQ(multi->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    double level = 0;
    ASSERT_EQ(multi->get_ZVal(1, &level), S_OK);
    EXPECT_EQ(level, 2.5);

    LONG listed = 0;
    double* levels = nullptr;
    ASSERT_EQ(multi->GetZVals(&listed, &levels), S_OK);
    EXPECT_EQ(std::vector<double>(levels, levels + listed), (std::vector<double>{1.5, 2.5}));
    double* again = nullptr;
    // GetZVals accepts a null count and still hands back the same array, so the level list is the
    // object's storage as well.
    ASSERT_EQ(multi->GetZVals(nullptr, &again), S_OK);
    EXPECT_EQ(again, levels);

    std::vector<LONG> lineCounts;
    for (LONG k = 0; k < count; ++k) {
        LONG lines = -1;
        ASSERT_EQ(multi->get_LineCount(k, &lines), S_OK);
        lineCounts.push_back(lines);
    }
    EXPECT_EQ(lineCounts, (std::vector<LONG>{2, 0}));

    LONG elements = 0;
    ASSERT_EQ(multi->get_ElementCount(0, 0, &elements), S_OK);
    EXPECT_EQ(elements, 4);
    tagDCOORD* points = nullptr;
    LONG length = 0;
    // GetContour gives the length and points of one line; like GetZVals, it takes a null length
    // and returns the same pointer.
    ASSERT_EQ(multi->GetContour(0, 1, &length, &points), S_OK);
    tagDCOORD* same = nullptr;
    ASSERT_EQ(multi->GetContour(0, 1, nullptr, &same), S_OK);
    EXPECT_EQ(same, points);
    EXPECT_EQ(std::vector<tagDCOORD>(points, points + length), kClosedAndOpen[1]);
    tagDCOORD point{};
    ASSERT_EQ(multi->get_Element(0, 0, 2, &point), S_OK);
    EXPECT_EQ(point, (tagDCOORD{1.5, 2}));
    multi->Release();
}

TEST(ContourResultTest, MultiContoursRefuseNullOutputsAndIndicesOutOfRange)
{
    IMultiContours* multi = MakeMultiContours(nullptr, {1.5, 2.5}, {kClosedAndOpen, {}});
    LONG number = -7;
    double value = -7;
    tagDCOORD* array = nullptr;
    tagDCOORD point{-7, -7};
    const struct {
        const char* name;
        std::function<HRESULT()> call;
        HRESULT expected;
    } cases[] = {
        {"CountWithoutOutput", [&] { return multi->get_Count(nullptr); }, E_POINTER},
        {"LevelBeyondCount", [&] { return multi->get_ZVal(2, &value); }, E_INVALIDARG},
        {"LevelWithoutOutput", [&] { return multi->get_ZVal(0, nullptr); }, E_POINTER},
        {"LineCountOfNegativeLevel", [&] { return multi->get_LineCount(-1, &number); }, E_INVALIDARG},
        {"ElementCountOfLineInLevelWithoutLines", [&] { return multi->get_ElementCount(1, 0, &number); }, E_INVALIDARG},
        {"ElementCountOfLineBeyondCount", [&] { return multi->get_ElementCount(0, 2, &number); }, E_INVALIDARG},
        {"LevelListWithoutOutput", [&] { return multi->GetZVals(&number, nullptr); }, E_POINTER},
        {"ContourWithoutOutput", [&] { return multi->GetContour(0, 0, &number, nullptr); }, E_POINTER},
        {"ContourOfLevelBeyondCount", [&] { return multi->GetContour(2, 0, &number, &array); }, E_INVALIDARG},
        {"ElementAtLineSize", [&] { return multi->get_Element(0, 1, 2, &point); }, E_INVALIDARG},
        {"ElementOfNegativeLine", [&] { return multi->get_Element(0, -1, 0, &point); }, E_INVALIDARG},
        {"ElementWithoutOutput", [&] { return multi->get_Element(0, 0, 0, nullptr); }, E_POINTER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.expected);
    }
    EXPECT_EQ(number, -7);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(array, nullptr);
    EXPECT_EQ(point, (tagDCOORD{-7, -7}));
    multi->Release();
}

TEST(ContourResultTest, ResultsCountInTheServerWhileTheyLiveAndAnswerOnlyTheirInterface)
{
    // A real module counts living results, one per object and not one per reference.
    vell::ServerModule module;
    IContours* contours = MakeContours(&module, kClosedAndOpen);
    IMultiContours* multi = MakeMultiContours(&module, {}, {});
    EXPECT_EQ(module.GetLockCount(), 2);

    // other starts non-null, which shows that a refused QueryInterface clears its output.
    void* other = &module;
    EXPECT_EQ(contours->QueryInterface(IID_IMultiContours, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(multi->QueryInterface(IID_IContours, &other), E_NOINTERFACE);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(multi->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    // IUnknown is answered with the same pointer as IMultiContours.
    EXPECT_EQ(unknown, static_cast<IUnknown*>(multi));

    // Release returns the references left: unknown still holds multi, so the module count stays at
    // 2 until that last reference goes.
    EXPECT_EQ(multi->Release(), 1u);
    EXPECT_EQ(module.GetLockCount(), 2);
    unknown->Release();
    contours->Release();
    EXPECT_EQ(module.GetLockCount(), 0);
}

} // namespace
