/*
 * Exercises the SAFEARRAY functions: creation with its size checks, element access by index and
 * the memory layout behind it, bounds, locking, Redim, and the copying of string, variant and
 * interface elements. Each array is held in an ArrayPtr, so SafeArrayDestroy runs at scope end
 * unless a test releases it first. GridTest fills a 3-by-2 grid of doubles whose values encode
 * their own indices, so a test reading raw memory can tell which element each value is. Reference
 * balance is checked through CountingUnknown's plain counter.
 */
#include "platform/com/SafeArray.h"

#include "platform/com/Variant.h"
#include "platform/com/tests/CountingObjects.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace {

struct ArrayDeleter {
    // SafeArrayDestroy also frees what the elements hold, which is how the interface test's count
    // returns to 1.
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

ArrayPtr Create(VARTYPE vt, std::vector<SAFEARRAYBOUND> bounds)
{
    // A refused creation returns null, which leaves the ArrayPtr empty; tests compare that with
    // nullptr.
    return ArrayPtr(SafeArrayCreate(vt, static_cast<UINT>(bounds.size()), bounds.data()));
}

// Reads count doubles in storage order; count must not exceed the element count. AccessData and
// UnaccessData are paired, so the lock count ends where it started.
std::vector<double> DataOf(SAFEARRAY* psa, std::size_t count)
{
    void* data = nullptr;
    EXPECT_EQ(SafeArrayAccessData(psa, &data), S_OK);
    const auto* values = static_cast<const double*>(data);
    std::vector<double> copy(values, values + count);
    SafeArrayUnaccessData(psa);
    return copy;
}

// Three rows (dimension 1, from -1) by two columns (dimension 2, from 10), as a grid whose first
// index runs fastest.
class GridTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each bound is {count, lower bound}: rows -1..1, columns 10..11.
        grid = Create(VT_R8, {{3, -1}, {2, 10}});
        ASSERT_NE(grid, nullptr);
        for (LONG column = 10; column <= 11; ++column) {
            for (LONG row = -1; row <= 1; ++row) {
                LONG indices[] = {row, column};
                // For example, row -1 in column 10 holds 999, and row 1 in column 11 holds 1101.
                double value = 100.0 * column + row;
                ASSERT_EQ(SafeArrayPutElement(grid.get(), indices, &value), S_OK);
            }
        }
    }

    ArrayPtr grid;
};

TEST_F(GridTest, FirstIndexVariesFastestInMemory)
{
    // Storage holds column 10's three rows (999, 1000, 1001) and then column 11's.
    EXPECT_EQ(DataOf(grid.get(), 6), (std::vector<double>{999, 1000, 1001, 1099, 1100, 1101}));

    LONG indices[] = {1, 10};
    double value = 0;
    ASSERT_EQ(SafeArrayGetElement(grid.get(), indices, &value), S_OK);
    // Indices {1, 10} give 100 * 10 + 1 = 1001.
    EXPECT_EQ(value, 1001);
}

TEST_F(GridTest, BoundsAreNumberedFromOneAndStoredLastDimensionFirst)
{
    EXPECT_EQ(SafeArrayGetDim(grid.get()), 2u);
    LONG lower = 0, upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(grid.get(), 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(grid.get(), 1, &upper), S_OK);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(-1, 1));
    ASSERT_EQ(SafeArrayGetLBound(grid.get(), 2, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(grid.get(), 2, &upper), S_OK);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(10, 11));

    // rgsabound is stored reversed: entry 0 is the last dimension (columns, 2 from 10) and entry 1
    // the first (rows, 3 from -1).
    const SAFEARRAYBOUND* bounds = grid->rgsabound;
    EXPECT_EQ(bounds[0].cElements, 2u);
    EXPECT_EQ(bounds[0].lLbound, 10);
    EXPECT_EQ(bounds[1].cElements, 3u);
    EXPECT_EQ(bounds[1].lLbound, -1);

    // Only dimensions 1 and 2 exist, so 0 and 3 are refused.
    EXPECT_EQ(SafeArrayGetLBound(grid.get(), 0, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(grid.get(), 3, &upper), DISP_E_BADINDEX);
}

TEST_F(GridTest, IndicesOutsideTheBoundsTouchNothing)
{
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    const struct {
        const char* name;
        LONG row;
        LONG column;
    } rows[] = {
        {"row below", -2, 10}, {"row above", 2, 10}, {"column below", 0, 9},
        {"column above", 0, 12}, {"lowest", kMin, kMin}, {"highest", kMax, kMax},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LONG indices[] = {row.row, row.column};
        double value = -7;
        void* address = nullptr;
        EXPECT_EQ(SafeArrayPutElement(grid.get(), indices, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayGetElement(grid.get(), indices, &value), DISP_E_BADINDEX);
        EXPECT_EQ(SafeArrayPtrOfIndex(grid.get(), indices, &address), DISP_E_BADINDEX);
        // value still -7 shows the failed GetElement wrote nothing.
        EXPECT_EQ(value, -7);
    }
    EXPECT_EQ(DataOf(grid.get(), 6), (std::vector<double>{999, 1000, 1001, 1099, 1100, 1101}));
}

TEST_F(GridTest, LockedArrayIsNeitherDestroyedNorResized)
{
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(grid.get(), &data), S_OK);
    // AccessData and Lock each add a lock, which is why cLocks reads 2.
    ASSERT_EQ(SafeArrayLock(grid.get()), S_OK);
    SAFEARRAYBOUND bigger{3, 10};
    EXPECT_EQ(SafeArrayDestroy(grid.get()), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayRedim(grid.get(), &bigger), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(grid->cLocks, 2u);

    EXPECT_EQ(SafeArrayUnlock(grid.get()), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(grid.get()), S_OK);
    // With no lock left, a further UnaccessData fails with E_UNEXPECTED.
    EXPECT_EQ(SafeArrayUnaccessData(grid.get()), E_UNEXPECTED);
    // release() takes the pointer from ArrayPtr so it is not destroyed twice.
    EXPECT_EQ(SafeArrayDestroy(grid.release()), S_OK);
}

TEST_F(GridTest, RedimKeepsElementsOfTheLastDimension)
{
    // Redim changes only the last dimension; 3 columns from 10 make the upper bound 12.
    SAFEARRAYBOUND three{3, 10};
    ASSERT_EQ(SafeArrayRedim(grid.get(), &three), S_OK);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(grid.get(), 2, &upper), S_OK);
    EXPECT_EQ(upper, 12);
    // Columns are the slower-varying index, so growing appends a zeroed column of three after the
    // six values, and shrinking to one column keeps column 10 alone.
    EXPECT_EQ(DataOf(grid.get(), 9), (std::vector<double>{999, 1000, 1001, 1099, 1100, 1101, 0, 0, 0}));

    SAFEARRAYBOUND one{1, 10};
    ASSERT_EQ(SafeArrayRedim(grid.get(), &one), S_OK);
    EXPECT_EQ(DataOf(grid.get(), 3), (std::vector<double>{999, 1000, 1001}));

    SAFEARRAYBOUND huge{0xFFFFFFFFu, 0};
    // A count this large is refused, and the data is left as it was.
    EXPECT_EQ(SafeArrayRedim(grid.get(), &huge), E_INVALIDARG);
    EXPECT_EQ(DataOf(grid.get(), 3), (std::vector<double>{999, 1000, 1001}));
}

TEST(SafeArrayTest, RefusesSizesPastThirtyTwoBitsBeforeAllocating)
{
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    // 0x10000 * 0x10000 one-byte elements and 0x20000000 eight-byte ones each come to 2^32 bytes.
    // The third product, 2^31 * 2^31 * 4, wraps to 0 in 64 bits, so the size must be checked at
    // each multiplication.
    EXPECT_EQ(Create(VT_UI1, {{0x10000, 0}, {0x10000, 0}}), nullptr);
    EXPECT_EQ(Create(VT_R8, {{0x20000000, 0}}), nullptr);
    EXPECT_EQ(Create(VT_UI1, {{0x80000000u, 0}, {0x80000000u, 0}, {4, 0}}), nullptr);
    // With lower bound kMax, 2 elements would put the upper bound at kMax + 1; 1 element puts it
    // exactly at kMax.
    EXPECT_EQ(Create(VT_UI1, {{2, kMax}}), nullptr) << "the upper bound would pass LONG";
    EXPECT_NE(Create(VT_UI1, {{1, kMax}}), nullptr);
    // VT_EMPTY is no element type, and zero dimensions are refused.
    EXPECT_EQ(Create(VT_EMPTY, {{1, 0}}), nullptr);
    EXPECT_EQ(Create(VT_R8, {}), nullptr);
}

TEST(SafeArrayTest, EmptyDimensionHasUpperBoundBelowLowerBound)
{
    // The arguments are element type, lower bound and count: lower bound 5 with no elements gives
    // upper bound 5 + 0 - 1 = 4.
    ArrayPtr empty(SafeArrayCreateVector(VT_I4, 5, 0));
    ASSERT_NE(empty, nullptr);
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetUBound(empty.get(), 1, &upper), S_OK);
    EXPECT_EQ(upper, 4);
    LONG index = 5;
    LONG value = 0;
    EXPECT_EQ(SafeArrayGetElement(empty.get(), &index, &value), DISP_E_BADINDEX);
}

TEST(SafeArrayTest, ElementTypeAndSize)
{
    const struct {
        VARTYPE vt;
        UINT size;
    } rows[] = {{VT_UI1, 1}, {VT_BOOL, 2}, {VT_I4, 4}, {VT_R8, 8}, {VT_BSTR, sizeof(BSTR)}, {VT_VARIANT, sizeof(VARIANT)}};
    for (const auto& row : rows) {
        ArrayPtr array(SafeArrayCreateVector(row.vt, 0, 1));
        VARTYPE vt = VT_EMPTY;
        ASSERT_EQ(SafeArrayGetVartype(array.get(), &vt), S_OK);
        EXPECT_EQ(vt, row.vt);
        EXPECT_EQ(SafeArrayGetElemsize(array.get()), row.size) << "vt " << row.vt;
    }
}

TEST(SafeArrayTest, StringElementsAreCopiedInAndOut)
{
    ArrayPtr array(SafeArrayCreateVector(VT_BSTR, 1, 4));
    const vell::Bstr first("first");
    const vell::Bstr replaced("replaced");
    vell::Bstr oddBytes;
    // A 3-byte string, an odd length no UTF-16 text can have.
    oddBytes.Attach(SysAllocStringByteLen("xyz", 3));
    const struct {
        LONG index;
        BSTR value;
    } puts[] = {{1, first}, {1, replaced}, {3, oddBytes}, {4, nullptr}};
    for (const auto& put : puts) {
        LONG index = put.index;
        ASSERT_EQ(SafeArrayPutElement(array.get(), &index, put.value), S_OK);
    }
    LONG index = 2;
    BSTR const withNul = SysAllocStringLen(u"a\0b", 3);
    ASSERT_EQ(SafeArrayPutElement(array.get(), &index, withNul), S_OK);
    // The array keeps its own copy, so the source can be freed at once.
    SysFreeString(withNul);

    SAFEARRAY* raw = nullptr;
    ASSERT_EQ(SafeArrayCopy(array.get(), &raw), S_OK);
    ArrayPtr copy(raw);
    // Destroying the original before reading shows the copy owns separate strings.
    array.reset();

    std::vector<CString> texts;
    std::vector<UINT> byteLengths;
    for (index = 1; index <= 4; ++index) {
        vell::Bstr element;
        ASSERT_EQ(SafeArrayGetElement(copy.get(), &index, element.Receive()), S_OK);
        texts.push_back(element.ToString());
        byteLengths.push_back(SysStringByteLen(element));
    }
    EXPECT_EQ(texts[0], "replaced");
    EXPECT_EQ(texts[1], CString(std::string("a\0b", 3)));
    EXPECT_EQ(texts[3], "");
    // "replaced" is 8 UTF-16 units, 16 bytes; "a\0b" is 3 units, 6 bytes, with the embedded NUL
    // kept; the byte string keeps its odd 3; the null entry reads back with length 0.
    EXPECT_EQ(byteLengths, (std::vector<UINT>{16, 6, 3, 0}));
}

TEST(SafeArrayTest, VariantAndInterfaceElementsKeepReferencesBalanced)
{
    CountingUnknown object;
    {
        ArrayPtr interfaces(SafeArrayCreateVector(VT_UNKNOWN, 0, 2));
        LONG index = 0;
        ASSERT_EQ(SafeArrayPutElement(interfaces.get(), &index, static_cast<IUnknown*>(&object)), S_OK);
        index = 1;
        ASSERT_EQ(SafeArrayPutElement(interfaces.get(), &index, static_cast<IUnknown*>(&object)), S_OK);
        // Each put adds a reference: 1 + 2 = 3.
        EXPECT_EQ(object.refs, 3u);

        ArrayPtr variants(SafeArrayCreateVector(VT_VARIANT, 0, 1));
        VARIANT holder;
        VariantInit(&holder);
        holder.vt = VT_ARRAY | VT_UNKNOWN;
        holder.parray = interfaces.get();
        index = 0;
        ASSERT_EQ(SafeArrayPutElement(variants.get(), &index, &holder), S_OK);
        // Putting the variant copies the nested array, and its two elements add 2 more: 5.
        EXPECT_EQ(object.refs, 5u) << "the nested array was copied";

        SAFEARRAY* raw = nullptr;
        ASSERT_EQ(SafeArrayCopy(variants.get(), &raw), S_OK);
        ArrayPtr copy(raw);
        // SafeArrayCopy copies the nested array as well: 7, then GetElement copies it once more:
        // 9. VariantClear and the three ArrayPtrs going out of scope release all eight.
        EXPECT_EQ(object.refs, 7u);

        VARIANT out;
        ASSERT_EQ(SafeArrayGetElement(copy.get(), &index, &out), S_OK);
        EXPECT_EQ(out.vt, VT_ARRAY | VT_UNKNOWN);
        EXPECT_EQ(object.refs, 9u);
        VariantClear(&out);
    }
    EXPECT_EQ(object.refs, 1u);
}

} // namespace
