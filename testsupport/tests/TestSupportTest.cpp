/*
 * Checks the test helpers by what they visibly do: temporary directories, the scoped registry,
 * scoped app services, deadline scaling and the manual clock. Tests that touch an environment
 * variable save it first and put it back at the end, so later tests in the same process see it
 * unchanged.
 */
#include "platform/base/tests/Deadline.h"
#include "testsupport/ManualClock.h"
#include "testsupport/ScopedAppServices.h"
#include "testsupport/ScopedRegistry.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include "platform/base/Registry.h"
#include "platform/base/SteadyClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Optional rather than a string, so an unset variable and an empty one compare differently.
std::optional<std::string> RegistryVariable()
{
    const char* value = std::getenv("VELLICHORD_REGISTRY");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

TEST(TemporaryDirectoryTest, EachObjectOwnsAFreshDirectoryRemovedWithItsContents)
{
    std::filesystem::path kept;
    {
        const vell::test::TemporaryDirectory first;
        const vell::test::TemporaryDirectory second;
        EXPECT_NE(first.Path(), second.Path());
        ASSERT_TRUE(std::filesystem::is_directory(first.Path()));
        EXPECT_TRUE(std::filesystem::is_empty(first.Path()));
        // Contents are added so the check below shows removal is recursive, not only of an empty
        // folder.
        std::filesystem::create_directories(first / "nested");
        std::ofstream(first / "nested" / "file.txt") << "text";
        kept = first.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// A folder that cannot be made is the test's failure, never a quiet fall-back to the working folder.
TEST(TemporaryDirectoryTest, AFolderThatCannotBeMadeThrows)
{
    // Built inside a lambda so the constructor runs within EXPECT_THROW.
    EXPECT_THROW([] { const vell::test::TemporaryDirectory folder("no-such-folder/vell-test"); }(),
                 std::runtime_error);
}

TEST(ScopedRegistryTest, ProcessAndChildrenShareTheDirectoryThenTheVariableComesBack)
{
    // Saved for the end; a known outer value then shows it comes back.
    const std::optional<std::string> original = RegistryVariable();
    ::setenv("VELLICHORD_REGISTRY", "/nonexistent/outer", 1);
    std::filesystem::path kept;
    {
        const vell::test::ScopedRegistry registry;
        kept = registry.Directory();
        // The in-process override and the variable that children read must name the same folder.
        EXPECT_EQ(std::string(vell::GetRegistryDirectory().GetString()), kept.string());
        EXPECT_EQ(RegistryVariable(), kept.string());
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(RegistryVariable(), "/nonexistent/outer");
    // The override is gone, so the variable decides again.
    EXPECT_EQ(std::string(vell::GetRegistryDirectory().GetString()), "/nonexistent/outer");
    {
        ::unsetenv("VELLICHORD_REGISTRY");
        // The variable was unset just before, so the destructor must unset it again rather than
        // set any value.
        const vell::test::ScopedRegistry registry;
    }
    EXPECT_EQ(RegistryVariable(), std::nullopt);
    // Only a set original needs putting back: the variable is already unset here.
    if (original)
        ::setenv("VELLICHORD_REGISTRY", original->c_str(), 1);
}

TEST(ScopedAppServicesTest, TheServicesBeforeComeBackInNestedOrder)
{
    CString status;
    vell::AppServices outer;
    outer.setStatusText = [&status](const CString& text) { status = "outer " + text; };
    {
        const vell::test::ScopedAppServices outerScope(outer);
        {
            // Starts from the services in force before outerScope, then only the status hook is
            // swapped.
            vell::AppServices inner = outerScope.Previous();
            inner.setStatusText = [&status](const CString& text) { status = "inner " + text; };
            const vell::test::ScopedAppServices innerScope(inner);
            vell::GetAppServices().setStatusText("a");
            EXPECT_EQ(status, CString("inner a"));
        }
        vell::GetAppServices().setStatusText("b");
        EXPECT_EQ(status, CString("outer b"));
    }
    // An empty hook shows the services from before outerScope are back; this relies on none being
    // set before the test.
    EXPECT_FALSE(vell::GetAppServices().setStatusText);
}

TEST(DeadlineTest, OneSettingScalesEveryDeadlineAndNonsenseLeavesThemAsTheyAre)
{
    struct Row {
        const char* name;
        const char* value; // nullptr: unset
        int expectedMs;    // for a base of 1000 ms
    };
    // For a 1000 ms base, scale 2 gives 2000 and 0.5 gives 500, while zero, negative, unparsed,
    // partly parsed, empty and infinite values keep 1000.
    const Row rows[] = {
        {"unset", nullptr, 1000},
        {"twice", "2", 2000},
        {"a fraction", "0.5", 500},
        {"one and a half", "1.5", 1500},
        {"zero", "0", 1000},
        {"negative", "-3", 1000},
        {"not a number", "slow", 1000},
        {"trailing text", "2x", 1000},
        {"empty", "", 1000},
        {"infinite", "inf", 1000},
        // Qt's waits take an int: a huge scale means "for ever", not a wrapped negative wait.
        {"huge", "1e12", std::numeric_limits<int>::max()},
    };
    const char* before = std::getenv("VELL_TEST_DEADLINE_SCALE");
    const std::optional<std::string> original = before ? std::optional<std::string>(before) : std::nullopt;
    for (const Row& row : rows) {
        if (row.value)
            ::setenv("VELL_TEST_DEADLINE_SCALE", row.value, 1);
        else
            ::unsetenv("VELL_TEST_DEADLINE_SCALE");
        EXPECT_EQ(vell::test::DeadlineMs(1000), row.expectedMs) << row.name;
        EXPECT_EQ(vell::test::Deadline(std::chrono::seconds(1)).count(), row.expectedMs) << row.name;
    }
    if (original)
        ::setenv("VELL_TEST_DEADLINE_SCALE", original->c_str(), 1);
    else
        ::unsetenv("VELL_TEST_DEADLINE_SCALE");
}

TEST(ManualClockTest, TimeMovesOnlyWhenTheTestMovesItAndTheSteadyClockComesBackAfter)
{
    using std::chrono::milliseconds;
    {
        vell::test::ManualClock clock;
        // Constructing the clock installs it as the replacement behind SteadyNow.
        EXPECT_EQ(vell::ReplacedClock(), &clock);
        const vell::SteadyTime start = vell::SteadyNow();
        EXPECT_EQ(vell::SteadyNow(), start);
        clock.Advance(milliseconds(25));
        EXPECT_EQ(vell::SteadyNow() - start, milliseconds(25));
        // Each read takes its step once asked to.
        clock.AdvanceOnEachRead(milliseconds(2));
        const vell::SteadyTime read = vell::SteadyNow();
        // The read above already took one 2 ms step, so this read is exactly 2 ms later.
        EXPECT_EQ(vell::SteadyNow() - read, milliseconds(2));
    }
    EXPECT_EQ(vell::ReplacedClock(), nullptr);
    const auto real = std::chrono::steady_clock::now();
    // real was read first, so the restored steady clock cannot answer with an earlier time.
    EXPECT_GE(vell::SteadyNow(), real);
}

TEST(ManualClockTest, TimersFireAtTheirTimesInTheOrderTheyFallDueAndStopWhenStopped)
{
    using std::chrono::milliseconds;
    vell::test::ManualClock clock;
    const vell::SteadyTime start = clock.Now();
    std::vector<std::pair<char, long long>> fired;
    const auto at = [&] { return std::chrono::duration_cast<milliseconds>(clock.Now() - start).count(); };
    // Declared first because the slow callback captures it by reference and needs the id
    // StartTimer returns.
    unsigned slow = 0;
    const unsigned fast = clock.StartTimer(milliseconds(10), [&](unsigned) { fired.emplace_back('f', at()); });
    // The slow timer stops the fast one from its second call on.
    slow = clock.StartTimer(milliseconds(25), [&](unsigned id) {
        EXPECT_EQ(id, slow);
        fired.emplace_back('s', at());
        // At 25 ms nothing is stopped; at 50 ms fast is stopped after its own call at 50.
        if (at() >= 50)
            clock.StopTimer(fast);
    });
    EXPECT_NE(fast, slow);
    // 9 ms falls short of the first 10 ms period.
    clock.Advance(milliseconds(9));
    EXPECT_TRUE(fired.empty());
    // Up to 70 ms: fast fires at 10 to 50, slow at 25 and 50; with fast stopped at 50 its 60 and
    // 70 never come, and slow's next, 75, is past the end.
    clock.Advance(milliseconds(61));
    const std::vector<std::pair<char, long long>> expected{{'f', 10}, {'f', 20}, {'s', 25}, {'f', 30},
                                                           {'f', 40}, {'f', 50}, {'s', 50}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(at(), 70);
    EXPECT_EQ(clock.TimerCount(), 1u);
    clock.StopTimer(slow);
    clock.StopTimer(12345); // unknown: nothing
    EXPECT_EQ(clock.TimerCount(), 0u);
}
