// An optimization the user sets up: it varies one floating-point parameter so that one result of
// the design version reaches a target value, or becomes as small or as large as possible. Each
// trial value is evaluated by calculating the design version's current sweep iteration. Runs on the
// scheduler's control thread; its progress goes to the calculation dialog as output lines.
#pragma once

#include "model/CDS_Optimization.h"
#include "platform/base/CString.h"

#include <memory>
#include <optional>

class IModelSystemManager;
struct IParameter;
namespace vell {
class OwnerThreadCalls;
}
struct IResult;

// What the user optimization dialog shows and edits.
struct CDS_UserOptimizationFields {
    CString name;
    int mode = 0;
    int maxPasses = 0;
    DWORD parameter = 0;
    DWORD result = 0;
    double tolerance = 0.0;
    double target = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

class CDS_UserOptimization : public CDS_Optimization {
    DECLARE_DYNCREATE(CDS_UserOptimization)

public:
    enum Mode : int { ModeTarget = 0, ModeMinimize = 1, ModeMaximize = 2 };

    CDS_UserOptimization();
    // Puts the optimized parameter back into normal mode.
    ~CDS_UserOptimization() override;

    int GetMode() const { return m_nMode; }
    void SetMode(int mode) { m_nMode = mode; }
    int GetMaxPasses() const { return m_nMaxPasses; }
    void SetMaxPasses(int passes) { m_nMaxPasses = passes; }
    DWORD GetParameterID() const { return m_dwParameter; }
    void SetParameterID(DWORD id) { m_dwParameter = id; }
    DWORD GetResultID() const { return m_dwResult; }
    void SetResultID(DWORD id) { m_dwResult = id; }
    double GetTolerance() const { return m_dTolerance; }
    void SetTolerance(double tolerance) { m_dTolerance = tolerance; }
    double GetTarget() const { return m_dTarget; }
    void SetTarget(double target) { m_dTarget = target; }
    double GetMinimumValue() const { return m_dMinimum; }
    void SetMinimumValue(double minimum) { m_dMinimum = minimum; }
    double GetMaximumValue() const { return m_dMaximum; }
    void SetMaximumValue(double maximum) { m_dMaximum = maximum; }
    int GetPasses() const { return m_nPasses; }

    // On the user-interface thread before a run: readies the way the run hands value changes back
    // to that thread.
    BOOL Prepare() override;
    void Reset() override;
    // TRUE when the search found a value.
    BOOL Run() override;
    BOOL ReferencesComponent(IExtObject* component) override;

    // IExtObject
    BOOL DependsOn(DWORD id) override;
    // The user optimization dialog on the settings; TRUE when a parameter and a result were chosen.
    BOOL EditProperties() override;

    // The optimized parameter and the watched result, or null.
    IExtObject* GetOptimizedParameter();
    IExtObject* GetWatchedResult();
    // Sets the parameter to x, calculates the current iteration and answers the result's value;
    // 0.0 with the evaluation marked failed when x is out of the parameter's range or the run was
    // aborted.
    double Evaluate(double x);

    // The optimization's record, then version, mode, maximum and minimum value, tolerance, target,
    // maximum passes, parameter and result identifiers.
    using CDS_Optimization::Serialize;
    void Serialize(CArchive& ar) override;

private:
    IModelSystemManager* ProjectSystemManager();
    IExtObject* LookUp(DWORD id);
    BOOL RunTargetSearch();
    // The minimum of sign × the result.
    BOOL RunExtremumSearch(double sign, const char* extremum, const char* capitalized);
    // Three parameter values around the extremum, as the bracketing leaves them for the search.
    struct Bracket {
        double a;
        double b;
        double c;
    };
    Bracket BracketExtremum(double sign, const char* extremum, const CString& name);
    std::optional<double> GoldenSectionSearch(double sign, const char* extremum, const CString& name,
                                              const Bracket& bracket);
    // F at x, then the text that reports x.
    double Probe(double sign, double x, const CString& format, const CString& name);
    double F(double sign, double x) { return sign * Evaluate(x); }
    // Sets the parameter's value on the thread the model belongs to.
    void SetParameterValue(double value);
    void Send(const CString& text);
    CString ParameterName();
    CString ResultName();
    double ResultValue();
    void ReturnParameterToNormal(DWORD id);

    int m_nMode = ModeTarget;
    int m_nMaxPasses = 3;
    DWORD m_dwParameter = 0;
    DWORD m_dwResult = 0;
    double m_dTolerance = 0.5;
    double m_dTarget = 0.0;
    double m_dMinimum = 0.0;
    double m_dMaximum = 0.0;

    int m_nPasses = 0;
    bool m_bEvaluationFailed = false;
    double m_dLastDifference = 0.0;
    std::unique_ptr<vell::OwnerThreadCalls> m_pModelThread;
};
