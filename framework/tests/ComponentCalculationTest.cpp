/*
 * Tests the calculation side of a component through the ICIDF interface: the defaults of a
 * component with no calculation of its own, the status text chosen for each result code, resetting
 * a calculation, and releasing the signals a component kept. Signals are TestSignal objects whose
 * live count, read through TestSignal::Live(), shows that each reference is dropped exactly once.
 * Output ports connected to input ports show that releasing a source's signals also empties what
 * its readers would find.
 */
#include "framework/CDS_InputPort.h"
#include "framework/CDS_OutputPort.h"
#include "framework/tests/ComponentFixtures.h"
#include "framework/tests/PortFixtures.h"

#include <gtest/gtest.h>

using namespace vell::test;

TEST(ComponentCalculationTest, BaseComponentIsIdleNeverReadyAndFailsItsCalculation)
{
    PlacedComponent component;
    ICIDF& calculation = component;
    EXPECT_EQ(calculation.GetState(), CALC_STATE_IDLE);
    EXPECT_EQ(calculation.GetCalcFlag(), 1);
    EXPECT_FALSE(calculation.IsReady());
    EXPECT_EQ(calculation.Calculate(), CALC_RESULT_ERROR);
    EXPECT_TRUE(calculation.BeginRun());
    EXPECT_FALSE(calculation.EndRun());
    // The three end-of-iteration hooks are summed so that one check covers all of them.
    EXPECT_EQ(calculation.EndIterationA() + calculation.EndIterationB() + calculation.EndIterationC(), 0);
    // Reserved answers differently through the two interfaces, 1 through ICIDF and 0 through
    // IComponent, so each interface has an implementation of its own.
    EXPECT_EQ(calculation.Reserved(), 1);
    EXPECT_EQ(static_cast<IComponent&>(component).Reserved(), 0);
}

TEST(ComponentCalculationTest, StatusTextsFollowTheResult)
{
    PlacedComponent component;
    component.SetName("Mixer");
    ICIDF& calculation = component;
    // SetError returns the error result and keeps the cause, which GetStatusText later puts after
    // the component's name.
    EXPECT_EQ(calculation.SetError("no input"), CALC_RESULT_ERROR);

    struct Case {
        const char* name;
        LONG result;
        const char* text;
    };
    // Only 0 and 1 have texts of their own; every other code, including the idle state 2 and the
    // messages result 3, gives "*ERROR".
    const Case cases[] = {
        {"success", 0, "Completed successfully."},
        {"error tells the component and the cause", 1, "Error in Mixer: no input"},
        {"idle state is not a result", 2, "*ERROR"},
        {"messages", 3, "*ERROR"},
        {"unknown", 7, "*ERROR"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(calculation.GetStatusText(row.result), CString(row.text)) << row.name;
}

TEST(ComponentCalculationTest, ResetCalculationEmptiesOutputsAndMakesTheComponentIdle)
{
    TestComponent component;
    auto* out = component.AddPort<CDS_OutputPort>(2, 0.5);
    auto* signal = new TestSignal(1);
    // The test's own reference keeps the signal alive after the port lets it go; the Release at
    // the end drops it.
    signal->AddRef();
    out->PutSignal(signal, 0);
    // Every starting state, including one that is already idle, gives 0 and ends idle.
    for (LONG state : {CALC_STATE_QUEUED, CALC_STATE_CALCULATING, CALC_STATE_IDLE}) {
        ICIDF& calculation = component;
        calculation.SetState(state);
        EXPECT_EQ(calculation.ResetCalculation(), 0);
        EXPECT_EQ(calculation.GetState(), CALC_STATE_IDLE);
    }
    EXPECT_EQ(out->GetSignalCount(0), 0);
    signal->Release();
}

TEST(ComponentCalculationTest, ReleaseSignalsReleasesEachKeptSignalOnce)
{
    // Counting from the live count at the start keeps the test independent of how many signals
    // other tests leave.
    const int liveBefore = TestSignal::Live();
    PlacedComponent component;
    // Releasing with nothing kept must do nothing.
    component.ReleaseSignals();
    for (LONG value : {1, 2, 3}) {
        auto* signal = new TestSignal(value);
        signal->AddRef();
        component.KeepSignal(signal);
    }
    EXPECT_EQ(TestSignal::Live(), liveBefore + 3);
    component.ReleaseSignals();
    EXPECT_EQ(TestSignal::Live(), liveBefore);
    // A second release finds nothing kept, so no signal is released twice.
    component.ReleaseSignals();
    EXPECT_EQ(TestSignal::Live(), liveBefore);
}

// A reader that the run leaves out (the source outside an entered subsystem) must not find the
// released signal waiting at its input in a later run.
TEST(ComponentCalculationTest, ReleaseSignalsEmptiesTheOutputPortsThatHandedTheSignalsOut)
{
    const int liveBefore = TestSignal::Live();
    TestComponent source;
    TestComponent reader(CRect(100, 0, 180, 60), 2);
    auto* out = source.AddPort<CDS_OutputPort>(2, 0.5);
    auto* in = reader.AddPort<CDS_InputPort>(0, 0.5);
    out->Connect(in, TRUE);
    out->SetIterationCount(2);
    for (int iteration : {0, 1}) {
        auto* signal = new TestSignal(iteration);
        signal->AddRef();
        source.KeepSignal(signal);
        out->PutSignal(signal, iteration);
    }
    // Checks that the signal reached the reader, so the zero counts below show that the release
    // emptied the port, not that nothing arrived.
    ASSERT_EQ(in->GetSignalCount(1), 1);

    source.ReleaseSignals();

    EXPECT_EQ(TestSignal::Live(), liveBefore);
    for (int iteration : {0, 1}) {
        EXPECT_EQ(in->GetSignalCount(iteration), 0) << iteration;
        EXPECT_EQ(in->GetSignal(0, iteration), nullptr) << iteration;
    }
}
