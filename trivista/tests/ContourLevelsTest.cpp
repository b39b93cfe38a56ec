// The number of contour levels a set keeps, whatever its size: tracing and drawing take at most the
// capped number of levels, and the set's record keeps the number as it was set.
#include "trivista/tests/Fixture.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/tests/Deadline.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace trivista {

using namespace trivista_test;

namespace {

using ContourLevelsTest = SetFixture;

// Two overlapping hills on a 40 x 30 grid: several lines at most levels.
double TwoHills(int ix, int iy)
{
    const double a = std::hypot(ix - 12.0, iy - 10.0) / 8.0;
    const double b = std::hypot(ix - 28.0, iy - 20.0) / 6.0;
    return 10.0 * std::exp(-a * a) + 6.0 * std::exp(-b * b);
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::vector<BYTE> StoredListBytes(CGD_GraphObjectList& list)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        list.Serialize(ar, nullptr);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

TEST_F(ContourLevelsTest, AnyCountDrawsAtMostTheCappedLevelsAndReadsBackAsSet)
{
    DataObject data(40, 30, TwoHills);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    const auto drawnWith = [&](int levels) {
        set->m_nContourLevels = levels;
        log.clear();
        set->DrawContours(0);
        return Matching(log, "2D PolyLine");
    };
    const std::vector<std::string> atCap = drawnWith(CGD_GraphObject::kMaxContourLevels);
    ASSERT_GE(atCap.size(), static_cast<std::size_t>(CGD_GraphObject::kMaxContourLevels));

    for (const int count : {0, 1, -1, 10'000'000, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(count);
        const long residentBefore = PeakResidentKilobytes();
        const auto start = std::chrono::steady_clock::now();
        const std::vector<std::string> lines = drawnWith(count);
        EXPECT_LT(std::chrono::steady_clock::now() - start, vell::test::Deadline(std::chrono::seconds(20)));
        EXPECT_LT(PeakResidentKilobytes() - residentBefore, 512L * 1024);
        // A level of two hills is at most a few lines.
        EXPECT_LE(lines.size(), 4u * CGD_GraphObject::kMaxContourLevels);
        if (count >= CGD_GraphObject::kMaxContourLevels) {
            EXPECT_EQ(lines, atCap);
        } else if (count < 1) {
            EXPECT_TRUE(lines.empty());
        }

        CGD_GraphObjectList restored;
        RecordingHost restoredHost(log, engine, &restored);
        restored.Rebind(engine, &restoredHost);
        std::vector<BYTE> bytes = StoredListBytes(list);
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        restored.Serialize(ar, engine);
        ASSERT_EQ(restored.GetCount(), 1);
        EXPECT_EQ(restored.GetAt(0)->m_nContourLevels, count);
        restored.RemoveAll();
    }
}

} // namespace

} // namespace trivista
