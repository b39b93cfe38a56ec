// Loading a matrix graph into the array control: memory order, scales, call order and counts an
// outside library got wrong.
#include "browser/CUID_TrivistaDisplay.h"
#include "browser/tests/BrowserFixture.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IMatrixGraph.h"
#include "platform/com/SafeArray.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A graph of the tests' own; the matrix is read only when `reads` says so.
class FakeMatrix : public IMatrixGraph {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    void Reserved1() override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void Reserved4() override {}
    // Every call is counted, including one that returns null, so the tests can tell whether the
    // loader asked for the matrix at all. An empty `values` hands back nullptr, which stands for a
    // graph without a matrix.
    double* GetMatrix() override
    {
        ++matrixReads;
        return values.empty() ? nullptr : values.data();
    }
    CString GetZLabel() override { return "Z"; }
    CString GetXLabel() override { return "X"; }
    CString GetYLabel() override { return "Y"; }
    LONG GetRowCount() override { return rows; }
    LONG GetColumnCount() override { return columns; }
    // Y runs from 0 in steps of 2 and X from 10 in steps of 0.5. With 3 columns the X scale is 10,
    // 10.5, 11, and with 2 rows the Y scale is 0, 2, as the first test expects.
    double GetYStart() override { return 0; }
    double GetXStart() override { return 10; }
    double GetYStep() override { return 2; }
    double GetXStep() override { return 0.5; }

    // Held row by row: for 2 rows and 3 columns, {1, 2, 3, 4, 5, 6} is row 0 = 1 2 3 and row 1 = 4
    // 5 6.
    std::vector<double> values;
    LONG rows = 0;
    LONG columns = 0;
    int matrixReads = 0;
};

// Renders an array VARIANT as "[{size,lower}…]", one brace pair per dimension, followed by every
// element in memory order. Elements are read as doubles whatever the element type. data.parray is
// used without a check, so it must hold an array.
std::string Describe(const VARIANT& data)
{
    std::string text = "[";
    SAFEARRAY* array = data.parray;
    const UINT dims = SafeArrayGetDim(array);
    for (UINT d = 1; d <= dims; ++d) {
        LONG lower = 0;
        LONG upper = 0;
        SafeArrayGetLBound(array, d, &lower);
        SafeArrayGetUBound(array, d, &upper);
        // A dimension with no elements has an upper bound one below its lower bound, so it prints
        // as size 0, for example "{0,0}".
        text += "{" + std::to_string(upper - lower + 1) + "," + std::to_string(lower) + "}";
    }
    text += "]";
    double* values = nullptr;
    // The element count is the product of all dimension sizes. A single empty dimension makes it
    // zero, and then the data is never accessed, so an empty array prints only its shape.
    ULONG count = 1;
    for (UINT d = 1; d <= dims; ++d) {
        LONG lower = 0;
        LONG upper = 0;
        SafeArrayGetLBound(array, d, &lower);
        SafeArrayGetUBound(array, d, &upper);
        count *= static_cast<ULONG>(upper - lower + 1);
    }
    // The data is locked only while the elements are formatted and is released right after.
    if (count > 0 && SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&values)))) {
        for (ULONG i = 0; i < count; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, " %g", values[i]);
            text += number;
        }
        SafeArrayUnaccessData(array);
    }
    return text;
}

// Stands in for the control: each setter and copy call becomes one line in `calls`, in call order.
// Both copy calls answer TRUE, so the loader always sees success and goes on to its next step.
class RecordingAvis : public CAvis2D {
public:
    void SetXAxisLabel(LPCTSTR label) override { calls.push_back(std::string("X ") + label); }
    void SetYAxisLabel(LPCTSTR label) override { calls.push_back(std::string("Y ") + label); }
    void SetZAxisLabel(LPCTSTR label) override { calls.push_back(std::string("Z ") + label); }
    BOOL CopyArrayData(const VARIANT& data) override
    {
        calls.push_back("Array " + Describe(data));
        return TRUE;
    }
    BOOL CopyAxisScaleData(short dim, const VARIANT& data) override
    {
        calls.push_back("Scale " + std::to_string(dim) + " " + Describe(data));
        return TRUE;
    }
    std::vector<std::string> calls;
};

TEST(MatrixDisplayTest, LoadsTheMatrixColumnByColumnThenTheScalesThenTheLabels)
{
    FakeMatrix graph;
    graph.rows = 2;
    graph.columns = 3;
    graph.values = {1, 2, 3, 4, 5, 6};
    RecordingAvis control;
    // The matrix is copied column by column, so the array's memory holds 1 4, then 2 5, then 3 6.
    // Scale 0 follows with the 3 X values (10 + 0.5·i) and scale 1 with the 2 Y values (0 + 2·i),
    // and the X, Y and Z labels come last.
    vell::matrix::LoadGraph(control, &graph);
    EXPECT_EQ(control.calls, (std::vector<std::string>{
                                 "Array [{2,0}{3,0}] 1 4 2 5 3 6",
                                 "Scale 0 [{3,0}] 10 10.5 11",
                                 "Scale 1 [{2,0}] 0 2",
                                 "X X",
                                 "Y Y",
                                 "Z Z",
                             }));
}

TEST(MatrixDisplayTest, UnusableCountsOrMatrixGoOverAsNoDataWithoutReadingTheMatrix)
{
    struct Case {
        LONG rows;
        LONG columns;
        bool matrix;
        int reads;
        const char* array;
    };
    // Zero rows stay an empty array of their shape; the rest become no array at all.
    for (const Case& c : {Case{-1, 3, true, 0, "Array [{0,0}{0,0}]"}, Case{2, -5, true, 0, "Array [{0,0}{0,0}]"},
                          Case{20000, 10000, true, 0, "Array [{0,0}{0,0}]"}, Case{2, 3, false, 1, "Array [{0,0}{0,0}]"},
                          Case{0, 3, true, 0, "Array [{0,0}{3,0}]"}}) {
        FakeMatrix graph;
        graph.rows = c.rows;
        graph.columns = c.columns;
        // The six values are present even when the counts disagree with them, so only the counts
        // can make the loader turn a graph away.
        if (c.matrix)
            graph.values.assign(6, 1.0);
        RecordingAvis control;
        vell::matrix::LoadGraph(control, &graph);
        // Every case still makes six calls: the array, two scales and three labels. The assertion
        // stops the case before calls[0] is read from a shorter list.
        ASSERT_EQ(control.calls.size(), 6u) << c.rows << " x " << c.columns;
        EXPECT_EQ(control.calls[0], c.array) << c.rows << " x " << c.columns;
        EXPECT_EQ(graph.matrixReads, c.reads) << c.rows << " x " << c.columns;
    }
}

// The real control, registered as the application registers it, shows a small matrix.
class MatrixControlTest : public vell::test::browser::BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // RegisterServers answers with an empty string when every server registered; anything else
        // is shown as the failure message.
        ASSERT_EQ(vell::test::RegisterServers(vell::test::paths::Vregsvr(), {vell::test::paths::MatrixViewControl()}), "");
    }
    // The control made to fill the open dialog, then the dialog's picture against its reference.
    static void FitAndCheck(CDialog& dialog, const char* name)
    {
        CRect client;
        dialog.GetClientRect(&client);
        // The dialog is told its own client size so the control is laid out to fill it. Events are
        // then processed so the resize is painted before the picture is grabbed.
        dialog.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
        QApplication::processEvents();
        const QImage picture = vell::test::GrabWidget(*dialog.GetWidget());
        const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), name, {40, 2500});
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
};

TEST_F(MatrixControlTest, TheDialogShowsTheMatrixAndTheControlRefusesMismatchedScales)
{
    FakeMatrix graph;
    graph.rows = 6;
    graph.columns = 8;
    // The entry at row r and column c is r·c, so row 0 and column 0 are all zeros.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            graph.values.push_back(r * c);
    CUID_TrivistaDisplay display;
    display.SetGraph(&graph);
    vell::test::RunModal(display, [&](CDialog& dialog) {
        auto& shown = dynamic_cast<CUID_TrivistaDisplay&>(dialog);
        // The control must exist before the size and copy calls below can reach it.
        ASSERT_NE(shown.GetControl().GetControlDispatch(), nullptr);
        FitAndCheck(dialog, "matrix_display");

        // A scale must match the loaded array; dimension 2 does not exist.
        SAFEARRAY* wrong = SafeArrayCreateVector(VT_R8, 0, 5);
        VARIANT data;
        VariantInit(&data);
        data.vt = VT_ARRAY | VT_R8;
        data.parray = wrong;
        EXPECT_FALSE(shown.GetControl().CopyAxisScaleData(0, data));
        EXPECT_FALSE(shown.GetControl().CopyAxisScaleData(2, data));
        // The array is freed directly. data only borrows it and is never passed to VariantClear,
        // which would free it a second time.
        SafeArrayDestroy(wrong);
        VARIANT text;
        // VariantInit leaves the VARIANT empty, which is no array, so the copy has to fail.
        VariantInit(&text);
        EXPECT_FALSE(shown.GetControl().CopyArrayData(text));
        dialog.EndDialog(IDCANCEL);
    });
}

// The demo's gain map, from the sample library, goes into the display as its documented matrix.
TEST_F(MatrixControlTest, TheDemosGainMapOpensInTheMatrixDisplay)
{
    CVellich_DesignDoc demo;
    ASSERT_TRUE(demo.OnOpenDocument(vell::test::paths::DemoProject()));
    IExtObject* map = demo.GetCurrentDesignVersion()->FindByName("Gain Map");
    ASSERT_NE(map, nullptr);
    IExtObject* graph = dynamic_cast<IComponent*>(map)->GetGraphs()->FindByName("Gain map");
    ASSERT_NE(graph, nullptr);
    IMatrixGraph* matrix = nullptr;
    // QueryInterface adds a reference that is given back at the end of the test.
    ASSERT_EQ(graph->QueryInterface(IID_IMatrixGraph, reinterpret_cast<void**>(&matrix)), S_OK);

    RecordingAvis recording;
    vell::matrix::LoadGraph(recording, matrix);
    // Each group of four values is one column, so the map has 4 rows and 5 columns. X is 0 to 200
    // in steps of 50 and Y is 5 to 20 in steps of 5.
    EXPECT_EQ(recording.calls, (std::vector<std::string>{
                                   "Array [{4,0}{5,0}] 0 0 0 0 1 2 3 4 2 4 6 8 3 6 9 12 4 8 12 16",
                                   "Scale 0 [{5,0}] 0 50 100 150 200",
                                   "Scale 1 [{4,0}] 5 10 15 20",
                                   "X Pump power (mW)",
                                   "Y Fiber length (m)",
                                   "Z Gain (dB)",
                               }));

    CUID_TrivistaDisplay display;
    display.SetGraph(matrix);
    vell::test::RunModal(display, [&](CDialog& dialog) {
        FitAndCheck(dialog, "matrix_display_gain_map");
        dialog.EndDialog(IDCANCEL);
    });
    // Given back only after the modal display has finished with the graph.
    matrix->Release();
}

} // namespace
