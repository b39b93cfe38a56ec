#pragma once

#include "SampleComponent.h"
#include "framework/CDS_ComponentGraph.h"
#include "framework/IMatrixGraph.h"

#include <array>

namespace samples {

// The graph of the Gain Map: a component graph (no curves) that also answers IMatrixGraph with a
// fixed matrix of 4 rows and 5 columns. X (along a row) is the pump power in mW, 0 to 200 in steps
// of 50; Y (down the rows) the fiber length in m, 5 to 20 in steps of 5; the value of row r and
// column c is the gain (r + 1) x c dB:
//
//         0  50 100 150 200 mW
//    5 m  0   1   2   3   4
//   10 m  0   2   4   6   8
//   15 m  0   3   6   9  12
//   20 m  0   4   8  12  16
//
// Like every component graph it lives as long as its component and is not reference-counted.
class GainMapGraph final : public CDS_ComponentGraph, public IMatrixGraph {
public:
    static constexpr LONG ROWS = 4;
    static constexpr LONG COLUMNS = 5;

    GainMapGraph();

    // IUnknown, for both the graph's interfaces and IMatrixGraph.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IMatrixGraph
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    double* GetMatrix() override;
    CString GetZLabel() override;
    CString GetXLabel() override;
    CString GetYLabel() override;
    LONG GetRowCount() override;
    LONG GetColumnCount() override;
    double GetYStart() override;
    double GetXStart() override;
    double GetYStep() override;
    double GetXStep() override;

private:
    std::array<double, ROWS * COLUMNS> m_values{};
};

// A sheet of measured amplifier gain, for the matrix display. No ports and no parameters; its one
// graph "Gain map" is a GainMapGraph, there from the start, so that it shows without a calculation.
class GainMap final : public SampleComponentOf<GainMap> {
public:
    GainMap();

protected:
    LONG Compute() override;
    void SerializeSettings(CArchive& ar) override;
};

} // namespace samples
