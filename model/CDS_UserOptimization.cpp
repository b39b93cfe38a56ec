/*
 * Runs a user optimization that varies one parameter, found by identifier in the project, so that
 * one result reaches a target or becomes as small or as large as possible. Run checks the mode and
 * that both objects still exist, then either halves an interval towards the target or brackets an
 * extremum and narrows it by the golden section, minimizing sign × result. Every trial goes
 * through Evaluate, which sets the parameter, runs the scheduler's iterations and counts a pass. A
 * failed or aborted evaluation sets m_bEvaluationFailed, which each search loop checks. Progress
 * text goes through Send to the scheduler's dialog.
 */
#include "model/CDS_UserOptimization.h"

#include "framework/IParameter.h"
#include "framework/IResult.h"
#include "framework/ISystemManager.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_CalculationScheduler.h"
#include "model/IModelSystemManager.h"
#include "platform/base/CArchive.h"
#include "platform/base/Messages.h"
#include "platform/base/OwnerThreadCalls.h"
#include "platform/base/UiServices.h"

#include <cmath>
#include <functional>
#include <optional>
#include <utility>

IMPLEMENT_DYNCREATE(CDS_UserOptimization, CDS_Optimization)

namespace {

// The growth of the bracketing, its largest parabolic step and smallest parabola denominator, and
// the golden-section ratios.
constexpr double GOLD = 1.618034;
constexpr double GROWTH_LIMIT = 100.0;
constexpr double TINY = 1e-20;
// GOLDEN_R and GOLDEN_C add up to 1, so each new interior point is a weighted mean of two existing
// points and lies between them.
constexpr double GOLDEN_R = 0.61803399;
constexpr double GOLDEN_C = 0.38196601;

// The format must take the name through %s and then the value through %g.
CString formatted(const char* format, const CString& name, double value)
{
    CString text;
    text.Format(format, name.GetString(), value);
    return text;
}

} // namespace

CDS_UserOptimization::CDS_UserOptimization() = default;

CDS_UserOptimization::~CDS_UserOptimization()
{
    // While m_bClosing is set this is skipped; otherwise the parameter, if it can still be looked
    // up, goes back to normal mode.
    if (!m_bClosing)
        ReturnParameterToNormal(m_dwParameter);
}

IModelSystemManager* CDS_UserOptimization::ProjectSystemManager()
{
    // Prefers this object's own system manager when it is a model system manager, and otherwise
    // falls back on the active one.
    if (auto* own = dynamic_cast<IModelSystemManager*>(GetSystemManager()))
        return own;
    return GetActiveModelSystemManager();
}

IExtObject* CDS_UserOptimization::LookUp(DWORD id)
{
    // Identifier 0 stands for no choice and is never looked up.
    IModelSystemManager* systemManager = id != 0 ? ProjectSystemManager() : nullptr;
    return systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
}

IExtObject* CDS_UserOptimization::GetOptimizedParameter()
{
    return LookUp(m_dwParameter);
}

IExtObject* CDS_UserOptimization::GetWatchedResult()
{
    return LookUp(m_dwResult);
}

void CDS_UserOptimization::ReturnParameterToNormal(DWORD id)
{
    // A parameter that can no longer be found is left alone; otherwise it returns to normal mode
    // and the project is told it changed.
    auto* parameter = dynamic_cast<IParameter*>(LookUp(id));
    if (parameter == nullptr)
        return;
    parameter->SetMode(PARAMETER_MODE_NORMAL);
    if (IModelSystemManager* systemManager = ProjectSystemManager())
        systemManager->UpdateParameter(id, UPDATE_ACTION_CHANGED, 0);
}

BOOL CDS_UserOptimization::Prepare()
{
    // The parameter belongs to the model, which only the user-interface thread changes: the search
    // hands each new value to this thread and waits while it is set.
    if (!m_pModelThread)
        m_pModelThread = std::make_unique<vell::OwnerThreadCalls>();
    return TRUE;
}

void CDS_UserOptimization::Reset()
{
    // Run clears only the pass count, so a failure flag left by an earlier run stays set until
    // Reset clears it.
    m_nPasses = 0;
    m_bEvaluationFailed = false;
}

BOOL CDS_UserOptimization::Run()
{
    m_nPasses = 0;
    // Any other mode value ends the run before anything is evaluated.
    if (m_nMode != ModeTarget && m_nMode != ModeMinimize && m_nMode != ModeMaximize)
        return FALSE;
    // Evaluating a parameter or a result that is gone would calculate for nothing and report a
    // value that means nothing.
    if (dynamic_cast<IParameter*>(GetOptimizedParameter()) == nullptr
        || dynamic_cast<IResult*>(GetWatchedResult()) == nullptr) {
        Send("Optimization failed: the parameter or the result of " + GetName() + " no longer exists.");
        return FALSE;
    }
    switch (static_cast<Mode>(m_nMode)) {
    case ModeTarget:
        return RunTargetSearch();
    case ModeMinimize:
        return RunExtremumSearch(1.0, "minimum", "Minimum");
    case ModeMaximize:
        return RunExtremumSearch(-1.0, "maximum", "Maximum");
    }
    return FALSE;
}

BOOL CDS_UserOptimization::ReferencesComponent(IExtObject* component)
{
    if (component == nullptr)
        return FALSE;
    // Takes the component number from the identifier's component field, shifted down 16 bits, and
    // asks the component whether it uses either number.
    const int parameterComponent = static_cast<int>((m_dwParameter & OBJECT_ID_COMPONENT_MASK) >> 16);
    const int resultComponent = static_cast<int>((m_dwResult & OBJECT_ID_COMPONENT_MASK) >> 16);
    return component->IsNumberUsed(parameterComponent) || component->IsNumberUsed(resultComponent) ? TRUE : FALSE;
}

BOOL CDS_UserOptimization::DependsOn(DWORD id)
{
    // Compares only the design version and component fields, so any object of the same component
    // in the same design version counts, not just the parameter or the result itself.
    const auto componentOf = [](DWORD object) {
        return object & (OBJECT_ID_DESIGN_VERSION_MASK | OBJECT_ID_COMPONENT_MASK);
    };
    return componentOf(id) == componentOf(m_dwParameter) || componentOf(id) == componentOf(m_dwResult) ? TRUE
                                                                                                        : FALSE;
}

BOOL CDS_UserOptimization::EditProperties()
{
    const auto& edit = vell::GetAppServices().editUserOptimization;
    // With no editing service registered, nothing changes.
    if (!edit)
        return FALSE;
    CDS_UserOptimizationFields fields{GetName(), m_nMode,      m_nMaxPasses, m_dwParameter, m_dwResult,
                                      m_dTolerance, m_dTarget, m_dMinimum,   m_dMaximum};
    // A cancelled dialog leaves every setting as it was.
    if (edit(fields, ProjectSystemManager()) != IDOK)
        return FALSE;
    m_dTolerance = fields.tolerance;
    m_dTarget = fields.target;
    m_dMinimum = fields.minimum;
    m_dMaximum = fields.maximum;
    m_nMaxPasses = fields.maxPasses;
    // The old parameter has to return to normal mode before its identifier is replaced, because
    // afterwards this object can no longer look it up.
    if (fields.parameter != m_dwParameter)
        ReturnParameterToNormal(m_dwParameter);
    m_dwParameter = fields.parameter;
    m_dwResult = fields.result;
    SetName(fields.name);
    m_nMode = fields.mode;
    // The other fields are already stored at this point; only the new parameter's switch to
    // optimize mode is skipped.
    if (m_dwParameter == 0 || m_dwResult == 0)
        return FALSE;
    if (auto* parameter = dynamic_cast<IParameter*>(GetOptimizedParameter()))
        parameter->SetMode(PARAMETER_MODE_OPTIMIZE);
    if (IModelSystemManager* systemManager = ProjectSystemManager())
        systemManager->UpdateParameter(m_dwParameter, UPDATE_ACTION_CHANGED, 0);
    return TRUE;
}

void CDS_UserOptimization::SetParameterValue(double value)
{
    auto* parameter = dynamic_cast<IParameter*>(GetOptimizedParameter());
    if (parameter == nullptr)
        return;
    // The setter is wrapped so that it can run through m_pModelThread, waiting on the thread that
    // owns the model, when Prepare created it; otherwise it runs directly on this thread.
    const std::function<void()> set = [parameter, value] { parameter->SetValue(value); };
    if (m_pModelThread)
        m_pModelThread->Run(set);
    else
        set();
}

double CDS_UserOptimization::Evaluate(double x)
{
    auto* parameter = dynamic_cast<IParameter*>(GetOptimizedParameter());
    // With a range of 0 to 10, x = 12 fails at once: the parameter is not touched and no pass is
    // counted.
    if (parameter == nullptr || x < parameter->GetMinimum() || x > parameter->GetMaximum()) {
        m_bEvaluationFailed = true;
        return 0.0;
    }
    SetParameterValue(x);
    // The abort is checked after the value was set, so an aborted run leaves the parameter at x.
    if (m_pScheduler == nullptr || m_pScheduler->GetAbortFlag()) {
        m_bEvaluationFailed = true;
        return 0.0;
    }
    m_pScheduler->RunIterations(FALSE);
    // Only a calculation that actually ran counts as a pass.
    ++m_nPasses;
    return ResultValue();
}

double CDS_UserOptimization::ResultValue()
{
    auto* result = dynamic_cast<IResult*>(GetWatchedResult());
    return result != nullptr ? result->GetValue() : 0.0;
}

CString CDS_UserOptimization::ParameterName()
{
    IExtObject* parameter = GetOptimizedParameter();
    return parameter != nullptr ? parameter->GetName() : CString();
}

CString CDS_UserOptimization::ResultName()
{
    IExtObject* result = GetWatchedResult();
    return result != nullptr ? result->GetName() : CString();
}

void CDS_UserOptimization::Send(const CString& text)
{
    // Without a scheduler or a dialog the text is dropped. SendMessage is synchronous, so the
    // pointer to text stays valid while the dialog handles it.
    HWND dialog = m_pScheduler != nullptr ? m_pScheduler->GetDialogHwnd() : nullptr;
    if (dialog != nullptr)
        ::SendMessage(dialog, WM_CALC_TEXT, reinterpret_cast<WPARAM>(&text), 0);
}

BOOL CDS_UserOptimization::RunTargetSearch()
{
    const double a = m_dMinimum;
    const double b = m_dMaximum;
    const double da = Evaluate(a) - m_dTarget;
    Send(formatted("First bracket.......%s: %g", ResultName(), ResultValue()));
    m_dLastDifference = Evaluate(b) - m_dTarget;
    Send(formatted("Second bracket.......%s: %g", ResultName(), ResultValue()));

    // The end whose difference lies below the target becomes the base, and step points towards the
    // other end. With a minimum of 0, a maximum of 10 and da < 0, the first trial is 0 + 10 × 0.5
    // = 5.
    double step = da < 0 ? b - a : a - b;
    double base = da < 0 ? a : b;
    step *= 0.5;
    double trial = base + step;
    const auto completed = [this] {
        auto* parameter = dynamic_cast<IParameter*>(GetOptimizedParameter());
        const CString value = parameter != nullptr ? parameter->GetValueText(GetCurrentIteration()) : CString();
        Send("Optimization completed. Optimal parameter value: " + value);
        return TRUE;
    };
    for (;;) {
        // A failure in either bracket evaluation, or in the previous trial, ends the search here.
        if (m_bEvaluationFailed)
            return FALSE;
        // A difference within the tolerance is a success, also when a bracket already reached it.
        if (std::fabs(m_dLastDifference) <= m_dTolerance)
            return completed();
        const double d = Evaluate(trial) - m_dTarget;
        m_dLastDifference = d;
        // Bisection: a trial at or below the target becomes the new base. If trial 5 lies above
        // it, the next trial is 0 + 2.5; if it lies below, the next is 5 + 2.5.
        if (d <= 0)
            base = trial;
        // The test is strict here, while the check at the top of the loop uses <=. A difference
        // exactly equal to the tolerance is therefore accepted on the next turn without another
        // evaluation, unless the pass limit stops the search first.
        if (std::fabs(d) < m_dTolerance && !m_bEvaluationFailed)
            return completed();
        // The two bracket evaluations count as passes. With the default limit of 3, the first
        // trial brings the count to 3 and the second to 4, which fails.
        if (m_nPasses > m_nMaxPasses) {
            Send("Optimization failed. Try increasing the maximum number of passes");
            return FALSE;
        }
        step *= 0.5;
        trial = base + step;
        CString text;
        text.Format("Current pass %d/%d.......%s: %g", m_nPasses, m_nMaxPasses, ResultName().GetString(),
                    ResultValue());
        Send(text);
    }
}

BOOL CDS_UserOptimization::RunExtremumSearch(double sign, const char* extremum, const char* capitalized)
{
    const CString name = ParameterName();
    const Bracket bracket = BracketExtremum(sign, extremum, name);
    Send("End of Bracketing.");
    Send(CString("Searching ") + extremum + "...");
    // F is sign × result, so with sign -1 a result of 7 is seen as -7, and the minimum found is
    // the result's maximum.
    const std::optional<double> best = GoldenSectionSearch(sign, extremum, name, bracket);
    if (!best) {
        Send("Optimization failed. Trying to set parameter to invalid value.");
        return FALSE;
    }
    // The last probe left the parameter at whatever point was evaluated last, so the best value
    // has to be set again.
    SetParameterValue(*best);
    Send(formatted((CString(capitalized) + " found at.......%s: %g").GetString(), name, *best));
    return TRUE;
}

double CDS_UserOptimization::Probe(double sign, double x, const CString& format, const CString& name)
{
    const double value = F(sign, x);
    Send(formatted(format, name, x));
    return value;
}

// Walks downhill from the low end of the range, growing its steps, until a point lies lower than
// both its neighbours; a step outside the parameter's range falls back on the user's limits.
CDS_UserOptimization::Bracket CDS_UserOptimization::BracketExtremum(double sign, const char* extremum,
                                                                    const CString& name)
{
    const CString bracketing = CString("Bracketing ") + extremum + ".......%s: %g";
    double ax = m_dMinimum;
    // The second point lies a fifth of the way into the range: with limits 0 and 10 it is 2.
    double bx = ax + 0.2 * (m_dMaximum - m_dMinimum);
    Send(CString("Bracketing ") + extremum + "...");
    double fa = Probe(sign, ax, "First point.......%s: %g", name);
    double fb = Probe(sign, bx, "Second point.......%s: %g", name);
    // After the swap, fa ≥ fb, so the walk goes downhill from a through b. Points 0 and 2 give c =
    // 2 + 1.618 × 2 = 5.236. Once swapped, they give c = 0 + 1.618 × (0 − 2) = −3.236, which may
    // fall outside the parameter's range and fail.
    if (fb > fa) {
        std::swap(ax, bx);
        std::swap(fa, fb);
    }
    double cx = bx + GOLD * (bx - ax);
    double fc = Probe(sign, cx, "Third point.......%s: %g", name);

    // The walk goes on while c is still lower than b.
    while (fb > fc) {
        if (m_bEvaluationFailed)
            break;
        // The parabola through the three points, its step held to GROWTH_LIMIT times the last.
        const double r = (bx - ax) * (fb - fc);
        const double q = (bx - cx) * (fb - fa);
        const double difference = q - r;
        // The denominator keeps the sign of q − r (positive when q − r is zero) and a magnitude of
        // at least TINY, so the division below cannot divide by zero.
        const double s = std::copysign(std::max(std::fabs(difference), TINY), difference == 0 ? 1.0 : difference);
        double u = bx - ((bx - cx) * q - (bx - ax) * r) / (2.0 * s);
        const double ulim = bx + GROWTH_LIMIT * (cx - bx);
        double fu = 0.0;
        // The parabola's minimum u lies strictly between b and c.
        if ((bx - u) * (u - cx) > 0) {
            fu = Probe(sign, u, bracketing, name);
            // u is lower than c, so the bracket becomes b, u, c.
            if (fu < fc) {
                ax = bx;
                bx = u;
                fa = fb;
                fb = fu;
                break;
            }
            // u is higher than b, so the bracket becomes a, b, u.
            if (fu > fb) {
                cx = u;
                fc = fu;
                break;
            }
            u = cx + GOLD * (cx - bx);
            fu = Probe(sign, u, bracketing, name);
        } else if ((cx - u) * (u - ulim) > 0) {
            fu = Probe(sign, u, bracketing, name);
            if (fu < fc) {
                bx = cx;
                cx = u;
                u = cx + GOLD * (cx - bx);
                fb = fc;
                fc = fu;
                fu = Probe(sign, u, bracketing, name);
            }
        } else if ((u - ulim) * (ulim - cx) >= 0) {
            u = ulim;
            fu = Probe(sign, u, bracketing, name);
        } else {
            u = cx + GOLD * (cx - bx);
            fu = Probe(sign, u, bracketing, name);
        }
        // The oldest point is dropped and the three points move one place forward.
        ax = bx;
        bx = cx;
        cx = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
    if (m_bEvaluationFailed) {
        Send("Optimization warning. Trying to set parameter to invalid value, using user defined limits.");
        m_bEvaluationFailed = false;
        // The fallback brackets the user's whole range with b = c = maximum. Clearing the flag
        // lets the golden-section search run, but after an abort its evaluations fail again.
        return Bracket{m_dMinimum, m_dMaximum, m_dMaximum};
    }
    return Bracket{ax, bx, cx};
}

// Narrows the bracket by the golden section until it is within the tolerance; nothing when an
// evaluation failed.
std::optional<double> CDS_UserOptimization::GoldenSectionSearch(double sign, const char* extremum,
                                                               const CString& name, const Bracket& bracket)
{
    const CString searching = CString("Searching ") + extremum + ".......%s: %g";
    const double ax = bracket.a;
    const double bx = bracket.b;
    const double cx = bracket.c;
    double x0 = ax;
    double x3 = cx;
    double x1 = 0.0;
    double x2 = 0.0;
    // The new interior point goes into the larger of the two segments, GOLDEN_C of its width from
    // b.
    if (std::fabs(cx - bx) > std::fabs(bx - ax)) {
        x1 = bx;
        x2 = bx + GOLDEN_C * (cx - bx);
    } else {
        x2 = bx;
        x1 = bx - GOLDEN_C * (bx - ax);
    }
    double f1 = Probe(sign, x1, searching, name);
    double f2 = Probe(sign, x2, searching, name);
    // The tolerance is relative here, unlike in the target search: with a tolerance of 0.5, x1 = 4
    // and x2 = 5, the search stops once the bracket is at most 4.5 wide.
    while (m_dTolerance * (std::fabs(x1) + std::fabs(x2)) < std::fabs(x3 - x0)) {
        if (m_bEvaluationFailed)
            break;
        // A lower f2 puts the extremum between x1 and x3, so x0 is dropped; otherwise x3 is
        // dropped.
        if (f2 < f1) {
            x0 = x1;
            x1 = x2;
            x2 = GOLDEN_R * x1 + GOLDEN_C * x3;
            f1 = f2;
            f2 = Probe(sign, x2, searching, name);
        } else {
            x3 = x2;
            x2 = x1;
            x1 = GOLDEN_R * x2 + GOLDEN_C * x0;
            f2 = f1;
            f1 = Probe(sign, x1, searching, name);
        }
    }
    if (m_bEvaluationFailed)
        return std::nullopt;
    return f1 < f2 ? x1 : x2;
}

void CDS_UserOptimization::Serialize(CArchive& ar)
{
    CDS_Optimization::Serialize(ar);
    if (ar.IsStoring()) {
        // Loading reads these fields in this same order; the mode and the pass limit are stored as
        // LONG.
        ar << GetVersion() << static_cast<LONG>(m_nMode) << m_dMaximum << m_dMinimum << m_dTolerance << m_dTarget
           << static_cast<LONG>(m_nMaxPasses) << m_dwParameter << m_dwResult;
        return;
    }
    CString version;
    LONG mode = 0;
    LONG maxPasses = 0;
    ar >> version >> mode >> m_dMaximum >> m_dMinimum >> m_dTolerance >> m_dTarget >> maxPasses >> m_dwParameter
        >> m_dwResult;
    SetLoadedVersion(version);
    m_nMode = mode;
    m_nMaxPasses = maxPasses;
}
