/*
 * Tests CoalescedCall, which merges Request calls and runs its function once on a later turn of
 * the Qt event loop. The extra processEvents after each wait checks that no second run is still
 * queued.
 */
#include "platform/qt/CoalescedCall.h"

#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

TEST(CoalescedCallTest, ManyRequestsInOneTurnRunOnceOnTheNext)
{
    int runs = 0;
    vell::CoalescedCall call([&runs] { ++runs; });
    for (int i = 0; i < 200; ++i)
        call.Request();
    // Request never runs the function itself.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(call.IsPending());
    ASSERT_TRUE(vell::test::WaitUntil([&runs] { return runs > 0; }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(call.IsPending());
}

TEST(CoalescedCallTest, ARequestWhileRunningRunsOnceMoreLater)
{
    int runs = 0;
    std::unique_ptr<vell::CoalescedCall> call;
    call = std::make_unique<vell::CoalescedCall>([&] {
        // A Request made while the function is running is not merged into that run and leads to
        // one more.
        if (++runs == 1)
            call->Request();
    });
    call->Request();
    ASSERT_TRUE(vell::test::WaitUntil([&runs] { return runs == 2; }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

TEST(CoalescedCallTest, RunPendingRunsAtOnceAndOnlyWhenAsked)
{
    int runs = 0;
    vell::CoalescedCall call([&runs] { ++runs; });
    // With nothing pending, RunPending does nothing. With a request pending, it runs at once and
    // clears the request, so the event loop does not run it again.
    call.RunPending();
    EXPECT_EQ(runs, 0);
    call.Request();
    call.RunPending();
    EXPECT_EQ(runs, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(CoalescedCallTest, NothingRunsOnceTheCallIsGone)
{
    int runs = 0;
    auto call = std::make_unique<vell::CoalescedCall>([&runs] { ++runs; });
    call->Request();
    // Destroying the call drops its queued run, even after the posted events are delivered.
    call.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace
