/*
 * Tests that run a user optimization through the project's scheduler and check its pass count, the
 * final gain and the text lines it logs. Each test builds a curve step whose result is computed
 * from its gain, then attaches an optimization that links that parameter and result by ID, then
 * runs the current iteration. The cases cover bisection towards a target, success on a bracket,
 * failure at the pass limit, minimum and maximum search, a missing result, and full transcripts.
 * The fixture's helpers must be called in the order MakeCurve, AddOptimization, RunOptimizations,
 * and Texts reads the log only after the run.
 */
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UserOptimization.h"
#include "model/tests/SchedulerFixtures.h"

#include "framework/IResult.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace vell::test;

namespace {

// A component whose result "y" follows its parameter "Gain" by a known curve.
struct Curve {
    Step* step = nullptr;
    IParameter* x = nullptr;
    // y is the only result the calculation writes, and x is the parameter the optimization varies.
    IResult* y = nullptr;
};

class UserOptimizationTest : public testing::Test {
protected:
    // Adds a step named "Curve" whose gain is limited to [-10, 10]. Each time the scheduler
    // evaluates the step, it writes f(gain) into the first value of "y". The tests' search ranges
    // lie inside these limits, and the "outside" transcript relies on bracketing stepping beyond
    // them.
    Curve MakeCurve(std::function<double(double)> f)
    {
        Curve curve;
        curve.step = m_project.AddStep("Curve");
        curve.x = curve.step->AddGain();
        curve.x->SetMinimum(-10.0);
        curve.x->SetMaximum(10.0);
        curve.y = curve.step->AddResult("y");
        // The lambda captures the result pointer by value, not the local Curve. The Curve is
        // returned by copy, so a reference to it would dangle once MakeCurve returns.
        IResult* y = curve.y;
        curve.step->calculation = [f, y](Step& step) {
            y->GetValues(nullptr)[0] = f(step.gain);
            return CALC_RESULT_SUCCESS;
        };
        return curve;
    }

    // Links the optimization to the curve by the IDs of its parameter and result, and sets the
    // mode and the user limits. It then appends the optimization to the current iteration's
    // optimization list. The returned pointer stays valid for reading passes after the run.
    CDS_UserOptimization* AddOptimization(const Curve& curve, int mode, double minimum, double maximum)
    {
        auto* optimization = new CDS_UserOptimization;
        optimization->SetName("Search");
        optimization->SetMode(mode);
        optimization->SetParameterID(dynamic_cast<IExtObject*>(curve.x)->GetID());
        optimization->SetResultID(dynamic_cast<IExtObject*>(curve.y)->GetID());
        optimization->SetMinimumValue(minimum);
        optimization->SetMaximumValue(maximum);
        CDS_OptimizationMgr* optimizations = m_project.Current().GetOptimizationMgr();
        optimizations->AddTailObject(optimization);
        optimizations->InitChild(optimization);
        return optimization;
    }

    // The output lines of the run, in order.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        // rfind with a start position of 0 is a starts-with test. Only lines beginning with "text
        // " count, and the five-character prefix is dropped.
        for (const std::string& line : m_project.log) {
            if (line.rfind("text ", 0) == 0)
                texts.push_back(line.substr(5));
        }
        return texts;
    }

    void RunOptimizations() { m_project.Run(Scope::CurrentIteration, 2, TRUE, TRUE); }

    Project m_project;
};

} // namespace

// On y = x over [0, 10] with target 2.5, the passes evaluate the two brackets 0 and 10, then the
// midpoint 5, then 2.5, which meets the target on the fourth pass.
TEST_F(UserOptimizationTest, TargetSearchHalvesTowardsTheTarget)
{
    const Curve curve = MakeCurve([](double x) { return x; });
    CDS_UserOptimization* optimization = AddOptimization(curve, CDS_UserOptimization::ModeTarget, 0.0, 10.0);
    optimization->SetTarget(2.5);
    RunOptimizations();

    // Brackets at 0 and 10, then 5 and 2.5.
    EXPECT_EQ(optimization->GetPasses(), 4);
    // Exact equality holds because halving 10 twice gives 2.5 exactly in binary floating point.
    EXPECT_EQ(curve.step->gain, 2.5);
    EXPECT_THAT(Texts(), testing::IsSupersetOf({std::string("First bracket.......y: 0"),
                                                std::string("Second bracket.......y: 10"),
                                                std::string("Current pass 3/3.......y: 5"),
                                                std::string("Optimization completed. Optimal parameter value: 2.5")}));
    EXPECT_THAT(Texts(), testing::Not(testing::Contains(std::string(CDS_CalculationScheduler::TextOptimizationFailed))));
}

// The second bracket gives y = 10, which is 0.2 from the target 9.8. The default tolerance must
// cover that gap so that the run stops after two passes with the gain left at 10.
TEST_F(UserOptimizationTest, ASecondBracketWithinTheToleranceIsASuccess)
{
    const Curve curve = MakeCurve([](double x) { return x; });
    CDS_UserOptimization* optimization = AddOptimization(curve, CDS_UserOptimization::ModeTarget, 0.0, 10.0);
    optimization->SetTarget(9.8);
    RunOptimizations();
    EXPECT_EQ(optimization->GetPasses(), 2);
    EXPECT_EQ(curve.step->gain, 10.0);
    EXPECT_THAT(Texts(), testing::Contains(std::string("Optimization completed. Optimal parameter value: 10")));
    EXPECT_THAT(Texts(), testing::Not(testing::Contains(std::string(CDS_CalculationScheduler::TextOptimizationFailed))));
}

// The target of 7 on x³ sits at about 1.913. The four passes give y = 0, 1000, 125 and 15.625,
// none of them within 1e-6, so the search reports failure.
TEST_F(UserOptimizationTest, TargetSearchGivesUpAfterItsPasses)
{
    const Curve curve = MakeCurve([](double x) { return x * x * x; });
    CDS_UserOptimization* optimization = AddOptimization(curve, CDS_UserOptimization::ModeTarget, 0.0, 10.0);
    optimization->SetTarget(7.0);
    optimization->SetTolerance(1e-6);
    RunOptimizations();
    EXPECT_EQ(optimization->GetPasses(), 4);
    EXPECT_THAT(Texts(), testing::Contains(std::string("Optimization failed. Try increasing the maximum number of passes")));
    EXPECT_THAT(Texts(), testing::Contains(std::string(CDS_CalculationScheduler::TextOptimizationFailed)));
}

// Both curves have one extremum inside [-8, 8]: the minimum of (x-3)²+1 at 3 and the maximum of
// 5-(x+2)² at -2. The found position is checked to within 1e-2.
TEST_F(UserOptimizationTest, MinimumAndMaximumAreFoundInside)
{
    struct Case {
        int mode;
        std::function<double(double)> f;
        double expected;
        const char* found;
    };
    const std::vector<Case> cases{
        {CDS_UserOptimization::ModeMinimize, [](double x) { return (x - 3.0) * (x - 3.0) + 1.0; }, 3.0, "Minimum found at"},
        {CDS_UserOptimization::ModeMaximize, [](double x) { return 5.0 - (x + 2.0) * (x + 2.0); }, -2.0, "Maximum found at"},
    };
    for (const Case& c : cases) {
        Project& project = m_project;
        // The log is cleared so that Texts sees only this case's run.
        project.log.clear();
        const Curve curve = MakeCurve(c.f);
        CDS_UserOptimization* optimization = AddOptimization(curve, c.mode, -8.0, 8.0);
        optimization->SetTolerance(1e-4);
        RunOptimizations();
        EXPECT_NEAR(curve.step->gain, c.expected, 1e-2) << c.found;
        EXPECT_THAT(Texts(), testing::Contains(testing::StartsWith(c.found))) << c.found;
        // Each case runs its own optimization list.
        project.Current().GetOptimizationMgr()->DeleteAll();
        project.Current().ReleaseAll();
    }
}

TEST_F(UserOptimizationTest, AMissingParameterOrResultFailsBeforeAnythingIsEvaluated)
{
    const Curve curve = MakeCurve([](double x) { return x; });
    CDS_UserOptimization* optimization = AddOptimization(curve, CDS_UserOptimization::ModeTarget, 0.0, 10.0);
    // The result ID names no object, so the run must stop with zero evaluations and log the
    // failure.
    optimization->SetResultID(0x1FFF6001);
    RunOptimizations();
    EXPECT_EQ(optimization->GetPasses(), 0);
    EXPECT_THAT(Texts(), testing::Contains(testing::HasSubstr("no longer exists")));
    EXPECT_THAT(Texts(), testing::Contains(std::string(CDS_CalculationScheduler::TextOptimizationFailed)));
}


// The run's transcript pins the order of evaluations and texts of bracketing and search, also when
// the bracketing steps outside the parameter's range and falls back on the user's limits.
TEST_F(UserOptimizationTest, ExtremumSearchTranscript)
{
    // Golden-ratio bracketing: each step grows by about 1.618 times the last, so -4.8 + 1.618·3.2
    // ≈ 0.3777. The search then tries golden-section points, for example 3 + 0.382·(7.24296 − 3) ≈
    // 4.6207. That gives 3 + 2 + 12 = 17 evaluations.
    const std::vector<std::string> inside{
        "Bracketing minimum...",
        "First point.......Gain: -8",
        "Second point.......Gain: -4.8",
        "Third point.......Gain: 0.377709",
        "Bracketing minimum.......Gain: 3",
        "Bracketing minimum.......Gain: 7.24296",
        "End of Bracketing.",
        "Searching minimum...",
        "Searching minimum.......Gain: 3",
        "Searching minimum.......Gain: 4.62067",
        "Searching minimum.......Gain: 1.99837",
        "Searching minimum.......Gain: 3.61904",
        "Searching minimum.......Gain: 2.61741",
        "Searching minimum.......Gain: 3.23645",
        "Searching minimum.......Gain: 2.85386",
        "Searching minimum.......Gain: 3.09032",
        "Searching minimum.......Gain: 2.94418",
        "Searching minimum.......Gain: 3.0345",
        "Searching minimum.......Gain: 2.97868",
        "Searching minimum.......Gain: 3.01318",
        "Minimum found at.......Gain: 3",
    };
    // Only the first "minimum" and the first "Minimum" in each line are swapped. The maximize
    // case's curve 5-(x-3)² is the mirror of the minimize curve, so both visit the same gains.
    std::vector<std::string> insideMaximum;
    for (std::string text : inside) {
        for (const auto& [from, to] : {std::pair{"minimum", "maximum"}, std::pair{"Minimum", "Maximum"}}) {
            if (const std::size_t at = text.find(from); at != std::string::npos)
                text.replace(at, std::string(from).size(), to);
        }
        insideMaximum.push_back(text);
    }
    // Bracketing jumps to 512.971, past the parameter's maximum of 10, so the search falls back on
    // the user's range [-8, 8]. Its first point is -8 + 0.618·16 ≈ 1.88854, and the search then
    // converges onto the upper limit 8. That gives 3 + 1 + 10 = 14 evaluations.
    const std::vector<std::string> outside{
        "Bracketing minimum...",
        "First point.......Gain: -8",
        "Second point.......Gain: -4.8",
        "Third point.......Gain: 0.377709",
        "Bracketing minimum.......Gain: 512.971",
        "Optimization warning. Trying to set parameter to invalid value, using user defined limits.",
        "End of Bracketing.",
        "Searching minimum...",
        "Searching minimum.......Gain: 1.88854",
        "Searching minimum.......Gain: 8",
        "Searching minimum.......Gain: 8",
        "Searching minimum.......Gain: 5.66563",
        "Searching minimum.......Gain: 8",
        "Searching minimum.......Gain: 7.10835",
        "Searching minimum.......Gain: 8",
        "Searching minimum.......Gain: 7.65942",
        "Searching minimum.......Gain: 8",
        "Searching minimum.......Gain: 7.86991",
        "Searching minimum.......Gain: 8",
        "Minimum found at.......Gain: 8",
    };
    struct Case {
        const char* name;
        int mode;
        std::function<double(double)> f;
        int passes;
        // This is a reference, so the transcript vectors above must outlive cases, which they do
        // within this test.
        const std::vector<std::string>& texts;
    };
    const std::vector<Case> cases{
        {"inside", CDS_UserOptimization::ModeMinimize, [](double x) { return (x - 3.0) * (x - 3.0) + 1.0; }, 17,
         inside},
        {"maximum", CDS_UserOptimization::ModeMaximize, [](double x) { return 5.0 - (x - 3.0) * (x - 3.0); }, 17,
         insideMaximum},
        {"outside", CDS_UserOptimization::ModeMinimize, [](double x) { return -x; }, 14, outside},
    };
    for (const Case& c : cases) {
        m_project.log.clear();
        const Curve curve = MakeCurve(c.f);
        CDS_UserOptimization* optimization = AddOptimization(curve, c.mode, -8.0, 8.0);
        optimization->SetTolerance(1e-2);
        RunOptimizations();
        EXPECT_EQ(optimization->GetPasses(), c.passes) << c.name;
        // The search's own lines stand between the optimization's start and finish.
        const std::vector<std::string> texts = Texts();
        const auto first = std::find(texts.begin(), texts.end(), "Starting optimization: Search");
        const auto last = std::find(texts.begin(), texts.end(), "Finished optimization: Search");
        ASSERT_TRUE(first != texts.end() && last != texts.end()) << c.name;
        // The compared range excludes the start and finish lines themselves.
        EXPECT_EQ(std::vector<std::string>(first + 1, last), c.texts) << c.name;
        // The optimization is removed so that the next case's run does not evaluate it again.
        m_project.Current().GetOptimizationMgr()->DeleteAll();
        m_project.Current().ReleaseAll();
    }
}
