// The graph leaving the control: curve text export and import, the Data Export dialog, bitmap and
// metafile files, the clipboard image, the bitmap for the client and a printout, on the real control
// under offscreen Qt with scripted file dialogs and message boxes.
#include "graph2d/CCustomGraphView.h"

#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_Axis.h"
#include "graph2d/CGD_Label.h"
#include "graph2d/CUID_DataTableDialog.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/ControlResourceScope.h"
#include "graph2d/CurveTextFormat.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/base/tests/Deadline.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/EnhMetaFile.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/ToolkitDC.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/tests/ModalDriver.h"
#include "platform/qt/tests/PrintDialogChoice.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/base/testing/UnwritableTargets.h"
#include "testsupport/TestPaths.h"

#include "graph2d/tests/EmbeddedGraphControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace graph2d {

namespace {

// Reads the whole file in binary mode, so "\r\n" and any other bytes come back unchanged; a file
// that cannot be opened yields an empty string, because both iterators then compare equal at once.
std::string ReadText(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The temporary stream truncates the file and is flushed and closed at the end of this full
// expression, so a read on the next line sees the new text; binary mode keeps "\r\n" in the import
// rows as written.
void WriteText(const QString& path, const std::string& text)
{
    std::ofstream(path.toStdString(), std::ios::binary) << text;
}

// The CString is built from the path's UTF-8 bytes.
CString Path(const QString& path)
{
    return CString(path.toUtf8().constData());
}

// Every test gets its own scratch folder and a freshly embedded control; curves, files and
// scripted dialogs are set up inside each test body.
class ExportTest : public EmbeddedGraphControl {
protected:
    // The scratch folder is checked before the control is made, so a test whose folder could not
    // be created stops before any window exists.
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid()) << scratch.errorString().toStdString();
        EmbeddedGraphControl::SetUp();
    }

    // Both arrays are passed with the length of `x`, so `y` must hold at least as many values. The
    // add is only an EXPECT, so a failed add lets the test go on, and the returned pointer is then
    // null when no curve carries `signature`.
    CDS_CurveObject* AddCurve(const char* signature, std::vector<double> x, std::vector<double> y, int display = 0)
    {
        EXPECT_TRUE(control->AddCurveToDisplay(display, signature, x.data(), y.data(), static_cast<LONG>(x.size()), FALSE,
                                               0, RGB(0, 0, 255)));
        return control->GetCurveMgr()->FindBySignature(signature);
    }

    // Only builds the path inside the scratch folder; nothing is created on disk.
    QString File(const char* name) const { return folder.filePath(name); }

    // Runs the Data Export dialog with `act` done once it shows.
    void RunDataExport(const std::function<void(CUID_DataTableDialog&)>& act)
    {
        const ControlResourceScope scope;
        CUID_DataTableDialog dialog(control, view);
        // `act` runs while the dialog is shown, and the dialog is then closed with IDOK. Any file
        // dialog or message box that `act` opens must be scripted by the caller beforehand,
        // because it opens inside this modal loop.
        vell::test::RunModal(dialog, [&](CDialog& shown) {
            act(dialog);
            shown.EndDialog(IDOK);
        });
    }

    // A folder of this test's own: the suites of this fixture run side by side, and so may other
    // checkouts' runs.
    QTemporaryDir scratch{QDir::temp().filePath("graph2d_export_test-XXXXXX")};
    // Members are initialised in declaration order, so `scratch` already exists and has its random
    // path when `folder` reads it.
    QDir folder{scratch.path()};
};

// Each format writes into a file that already holds other text, so each row also shows that the
// export truncates the file. The unknown format 7 still returns true and leaves the file empty.
// The last two checks expect false for a folder that does not exist and for a null stream.
TEST_F(ExportTest, CurveExportWritesEitherFormat)
{
    const CDS_CurveObject* curve = AddCurve("two", {1.0, 3.5}, {2.0, 0.25});
    ASSERT_NE(curve, nullptr);
    struct Row {
        const char* name;
        int format;
        std::string text;
    };
    // Single pair writes one "x\ty" line per point: (1, 2) and (3.5, 0.25) give
    // "1\t2\n3.5\t0.25\n". Table writes every x and y value on one line, each followed by a tab.
    const Row rows[] = {
        {"single pair", graph2d::SinglePairFormat, "1\t2\n3.5\t0.25\n"},
        {"table", graph2d::TableFormat, "1\t2\t3.5\t0.25\t"},
        {"unknown format writes nothing", 7, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = File("curve.txt");
        WriteText(path, "old contents that must go");
        ASSERT_TRUE(curve->ExportToFile(Path(path), row.format));
        EXPECT_EQ(ReadText(path), row.text);
    }
    EXPECT_FALSE(curve->ExportToFile(Path(File("missing/curve.txt")), 0));
    EXPECT_FALSE(curve->ExportToStream(nullptr, 0));
}

// The y values 10 and 1000 are expected back as 10 and 30, which is 10·log10(y). The export
// therefore writes the values on the rescaled axis rather than the stored ones, and the scale is
// reapplied to the curves before exporting.
TEST_F(ExportTest, ExportWritesTheDisplayedDecibelValues)
{
    const CDS_CurveObject* curve = AddCurve("power", {1.0, 2.0}, {10.0, 1000.0});
    ASSERT_TRUE(control->SetAxisScaleType(0, FALSE, 2));
    control->GetCurveMgr()->ReapplyAxisScales();
    const QString path = File("db.txt");
    ASSERT_TRUE(curve->ExportToFile(Path(path), graph2d::SinglePairFormat));
    EXPECT_EQ(ReadText(path), "1\t10\n2\t30\n");
}

TEST_F(ExportTest, ImportReadsBackAnExportedCurveUnderTheNewId)
{
    // The tiny and huge values force exponent notation, so the round trip goes through text that
    // is not plain decimals. EXPECT_DOUBLE_EQ allows a few units in the last place, so the text
    // does not have to carry every bit of each double.
    const CDS_CurveObject* source = AddCurve("source", {1.0, 3.5, 1e-7}, {2.0, 0.25, -4.125e12});
    const QString path = File("pairs.dat");
    ASSERT_TRUE(source->ExportToFile(Path(path), graph2d::SinglePairFormat));
    vell::ScriptedCommonDialogs dialogs;
    vell::ScriptedMessageBoxes boxes;
    dialogs.AnswerFile(Path(path));
    view->SendMessage(WM_COMMAND, CCustomGraphView::ID_IMPORT_CURVE);

    CDS_CurveMgr& curves = *control->GetCurveMgr();
    // The source curve stays at index 0 and the imported one is appended at index 1. Its id is 1,
    // and its signature is "ImportedCurve" followed by that id, so here "ImportedCurve1".
    ASSERT_EQ(curves.GetCount(), 2);
    const CDS_CurveObject* imported = curves.GetAt(1);
    EXPECT_EQ(imported->GetSignature(), CString("ImportedCurve") + CString(std::to_string(imported->GetCurveId()).c_str()));
    EXPECT_EQ(imported->GetCurveId(), 1);
    ASSERT_EQ(imported->GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(imported->PointX(i), source->PointX(i));
        EXPECT_DOUBLE_EQ(imported->PointY(i), source->PointY(i));
    }
    EXPECT_EQ(imported->GetGroup(), -1);
    EXPECT_EQ(imported->GetPlotStyle(), CDS_CurveObject::PlotLine);
    EXPECT_EQ(imported->GetColour(), COLORREF{1});
    EXPECT_TRUE(boxes.Texts().empty());
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    // The filter string keeps its leading spaces exactly as the control passes them. The request
    // is an open dialog, not a save dialog.
    EXPECT_EQ(dialogs.FileRequests()[0].filter, " Data File (*.dat)|*.dat| Text File (*.txt)|*.txt||");
    EXPECT_TRUE(dialogs.FileRequests()[0].open);
}

TEST_F(ExportTest, ImportRefusesFilesThatAreNotPairs)
{
    struct Row {
        const char* name;
        std::string text;
        // What the box's second line says after the file's name.
        const char* cause;
    };
    const Row rows[] = {
        {"empty", "", "holds no pair of numbers."},
        {"only blank lines", "\n  \n\t\n", "holds no pair of numbers."},
        {"a single number", "1\n", "is not a curve: line 1 is not two numbers."},
        {"three numbers on a line", "1 2 3\n", "is not a curve: line 1 is not two numbers."},
        {"a word", "1 2\n\nx 3\n", "is not a curve: line 3 is not two numbers."},
        {"a number with trailing letters", "1 2abc\n", "is not a curve: line 1 is not two numbers."},
        {"a table line", "1\t2\t3\t4\t\n", "is not a curve: line 1 is not two numbers."},
        {"not a number", "nan 1\n", "is not a curve: line 1 is not two numbers."},
        {"out of range", "0 0\r\n1e999 1\n", "is not a curve: line 2 is not two numbers."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = File("bad.dat");
        WriteText(path, row.text);
        // The direct call must refuse the file without any dialog. The menu path is then checked
        // separately for its single box and for the curve count staying at 0.
        EXPECT_FALSE(control->GetCurveMgr()->ImportCurve(Path(path)));
        vell::ScriptedCommonDialogs dialogs;
        vell::ScriptedMessageBoxes boxes;
        dialogs.AnswerFile(Path(path));
        view->SendMessage(WM_COMMAND, CCustomGraphView::ID_IMPORT_CURVE);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{"Invalid File\n'" + Path(path) + "' " + row.cause});
        EXPECT_EQ(control->GetCurveMgr()->GetCount(), 0);
    }
    // A file that does not exist is refused as well.
    EXPECT_FALSE(control->GetCurveMgr()->ImportCurve(Path(File("none.dat"))));

    graph2d::CurvePairs pairs;
    // A blank line between pairs, a leading space, a tab as separator, a trailing space and a CR
    // before the newline are all accepted, so this text gives two pairs.
    const std::string blankBetween = "1 2\n\n 3.5\t0.25 \r\n";
    ASSERT_TRUE(graph2d::ReadCurvePairs(blankBetween.data(), blankBetween.size(), pairs));
    EXPECT_EQ(pairs.x, (std::vector<double>{1.0, 3.5}));
    EXPECT_EQ(pairs.y, (std::vector<double>{2.0, 0.25}));
}

TEST_F(ExportTest, ImportRefusesSpecialFilesAtOnce)
{
    for (const vell::test::SpecialFile& special :
         vell::test::MakeSpecialFiles(folder.path().toStdString(), 256ULL << 20)) {
        SCOPED_TRACE(special.kind);
        // In a child: an open that waits for a writer, or a read without end, fails the test.
        const vell::test::ChildOutcome outcome = vell::test::RunInChild(
            [&](int report) {
                vell::ScriptedCommonDialogs dialogs;
                vell::ScriptedMessageBoxes boxes;
                // This runs in the child process; every box text is written to the report channel,
                // so the parent can compare the first message with the expected one.
                dialogs.AnswerFile(special.path.c_str());
                view->SendMessage(WM_COMMAND, CCustomGraphView::ID_IMPORT_CURVE);
                for (const CString& text : boxes.Texts())
                    vell::test::WriteReport(report, text.str());
                // The exit code carries the result back to the parent: 0 when no curve was added,
                // 1 otherwise.
                return control->GetCurveMgr()->GetCount() == 0 ? 0 : 1;
            },
            vell::test::Deadline(std::chrono::milliseconds(20000)));
        // `finished` is false when the 20000 ms deadline passed, so a hang fails here rather than
        // blocking the whole run.
        ASSERT_TRUE(outcome.finished) << "hung";
        EXPECT_EQ(outcome.exitCode, 0) << "a curve was added";
        EXPECT_TRUE(outcome.output.starts_with("Invalid File\n'" + special.path + "' " + special.cause))
            << outcome.output;
    }
}

TEST_F(ExportTest, DataExportListsDisplaysCurvesAndPoints)
{
    AddCurve("first", {1.0, 2.0, 3.0}, {4.0, 5.0, 6.0});
    const LONG second = control->AddDisplay(TRUE, TRUE);
    AddCurve("other", {7.0}, {8.0}, second);
    RunDataExport([&](CUID_DataTableDialog& dialog) {
        auto& displays = *static_cast<CComboBox*>(dialog.GetDlgItem(CUID_DataTableDialog::IDC_DISPLAY_LIST));
        ASSERT_EQ(displays.GetCount(), 2);
        CString text;
        displays.GetLBText(1, text);
        EXPECT_EQ(text, CString("Display #") + CString(std::to_string(second).c_str()));
        auto& table = *static_cast<CListCtrl*>(dialog.GetDlgItem(CUID_DataTableDialog::IDC_POINT_TABLE));
        ASSERT_EQ(table.GetItemCount(), 3);
        EXPECT_EQ(table.GetItemText(2, 0), "3");
        EXPECT_EQ(table.GetItemText(2, 1), "6");
        displays.SetCurSel(1);
        // SetCurSel sends no notification by itself, so the CBN_SELCHANGE the dialog handles is
        // sent by hand, with the combo box's window as the source.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CUID_DataTableDialog::IDC_DISPLAY_LIST, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(displays.GetSafeHwnd()));
        EXPECT_EQ(dialog.GetCurveCount(), 1);
        EXPECT_EQ(table.GetItemCount(), 1);
        EXPECT_EQ(table.GetItemText(0, 1), "8");
    });
}

TEST_F(ExportTest, DataExportShowsEachValueToTwelveDigits)
{
    // Each value is formatted with "%.12G" and compared as text. For example, 1/3 gives
    // "0.333333333333", 0.1+0.2 gives "0.3" once the trailing zeros are dropped, -0.0 gives "-0",
    // and 123456789012345 needs more than 12 digits and so gives "1.23456789012E+14".
    const std::vector<double> x{1.0 / 3.0, -2.5e-7, 1e20, 123456789012345.0, -0.0, 0.1 + 0.2};
    const std::vector<double> y{1e300, -1e-300, 4.0, 0.000123456789012345, 99999999999.5, -7.25};
    AddCurve("digits", x, y);
    RunDataExport([&](CUID_DataTableDialog& dialog) {
        auto& table = *static_cast<CListCtrl*>(dialog.GetDlgItem(CUID_DataTableDialog::IDC_POINT_TABLE));
        ASSERT_EQ(table.GetItemCount(), static_cast<int>(x.size()));
        for (int row = 0; row < table.GetItemCount(); ++row) {
            for (const auto& [column, value] : {std::pair{0, x[static_cast<std::size_t>(row)]},
                                                std::pair{1, y[static_cast<std::size_t>(row)]}}) {
                char expected[64];
                std::snprintf(expected, sizeof expected, "%.12G", value);
                EXPECT_EQ(table.GetItemText(row, column), CString(expected)) << "row " << row << " column " << column;
            }
        }
    });
}

TEST_F(ExportTest, DisplayExportAsksBeforeWritingWhenCurveSizesDiffer)
{
    // Curves of 3 and 4 points make the sizes differ, which is the case that triggers the
    // question.
    AddCurve("three", {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0});
    AddCurve("four", {1.0, 2.0, 3.0, 4.0}, {5.0, 6.0, 7.0, 8.0});
    const QString path = File("display.txt");
    struct Row {
        const char* name;
        int answer;
        std::string text;
    };
    // IDNO must leave the old "kept" text in place. IDYES writes every curve as single-pair lines,
    // each curve followed by a blank line.
    const Row rows[] = {
        {"No keeps the file", IDNO, "kept"},
        {"Yes writes every curve", IDYES, "1\t1\n2\t2\n3\t3\n\n1\t5\n2\t6\n3\t7\n4\t8\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteText(path, "kept");
        vell::ScriptedCommonDialogs dialogs;
        vell::ScriptedMessageBoxes boxes{row.answer};
        dialogs.AnswerFile(Path(path));
        RunDataExport([](CUID_DataTableDialog& dialog) { vell::test::Click(dialog, CUID_DataTableDialog::IDC_EXPORT_DISPLAY); });
        // Exactly one question comes up whichever answer is scripted.
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].type, MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(ReadText(path), row.text);
    }
}

TEST_F(ExportTest, WritersThatFailNameTheFileAndCauseAndLeaveNoCutFile)
{
    // More text than a full disk lets through.
    AddCurve("one", {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}, {2.0, 4.0, 8.0, 16.0, 32.0, 64.0});
    struct Writer {
        const char* name;
        const char* fileName;
        // The fixed words before the file and the cause, when the command has them.
        const char* fixed;
        std::function<void()> run;
        // The file is chosen in the print dialog rather than a file dialog.
        bool printed = false;
    };
    // Each call returns a fresh closure, so every writer run opens a new Data Export dialog and
    // clicks its button. The file-dialog answer has to be scripted before `run` is called.
    const auto exportData = [this](UINT button) {
        return [this, button] { RunDataExport([button](CUID_DataTableDialog& dialog) { vell::test::Click(dialog, button); }); };
    };
    const Writer writers[] = {
        {"Print to BMP File", "graph.bmp", nullptr, [this] { view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_PRINT_BMP); }},
        {"Print to EMF File", "graph.emf", "Cannot create metafile !\n",
         [this] { view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_PRINT_EMF); }},
        {"Print into a PDF", "graph.pdf", "The printout could not be started: the printer or its file cannot be opened.\n",
         [this] { view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_PRINT); }, true},
        {"Export Curve", "curve.txt", "Invalid File\n", exportData(CUID_DataTableDialog::IDC_EXPORT_CURVE)},
        {"Export Display", "display.txt", "Invalid File\n", exportData(CUID_DataTableDialog::IDC_EXPORT_DISPLAY)},
    };
    for (const Writer& writer : writers) {
        // A new folder for each writer, removed at the end of that writer's iteration, so targets
        // left by one writer cannot affect the next.
        const QTemporaryDir place(QDir::temp().filePath("graph2d_export_targets-XXXXXX"));
        for (const vell::test::UnwritableTarget& target :
             vell::test::MakeUnwritableTargets(place.path().toStdString(), writer.fileName)) {
            SCOPED_TRACE(std::string(writer.name) + ", " + target.kind);
            vell::ScriptedCommonDialogs dialogs;
            vell::ScriptedMessageBoxes boxes;
            // The PDF printout takes its path from the print dialog, not from a file dialog.
            if (writer.printed)
                dialogs.AnswerPrint("PDF", target.path.c_str());
            else
                dialogs.AnswerFile(target.path.c_str());
            {
                // The size limit lives only for the call inside these braces, so the checks and
                // the cleanup that follow are not limited.
                std::optional<vell::test::ScopedFileSizeLimit> full;
                if (target.fullDisk)
                    full.emplace();
                writer.run();
            }
            ASSERT_EQ(boxes.Texts().size(), 1u);
            const std::string text = boxes.Texts()[0].str();
            // A writer with no fixed words, the bitmap one, accepts any start, because the empty
            // prefix always matches.
            EXPECT_TRUE(text.starts_with(writer.fixed ? writer.fixed : "")) << text;
            EXPECT_NE(text.find(target.cause), std::string::npos) << text;
            // An empty string means the target was found as it was made; any other text is shown
            // as the failure.
            EXPECT_EQ(vell::test::TargetLeftAlone(target), "");
        }
    }
}

TEST_F(ExportTest, CurveExportWritesTheFormatChosenInTheDialog)
{
    AddCurve("one", {1.0}, {2.0});
    // Table export of the curve through the dialog's format list.
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFile(Path(File("table.txt")));
    RunDataExport([](CUID_DataTableDialog& dialog) {
        // Index 1 of the format list gives the table form "1\t2\t" for the single point (1, 2).
        // With this choice the dialog offers only the text filter.
        static_cast<CComboBox*>(dialog.GetDlgItem(CUID_DataTableDialog::IDC_EXPORT_FORMAT))->SetCurSel(1);
        vell::test::Click(dialog, CUID_DataTableDialog::IDC_EXPORT_CURVE);
    });
    EXPECT_EQ(ReadText(File("table.txt")), "1\t2\t");
    // at(0) throws when no file dialog was requested, so that case fails the test instead of
    // reading past the end.
    EXPECT_EQ(dialogs.FileRequests().at(0).filter, "Text File (*.txt)|*.txt||");
}

TEST_F(ExportTest, MenuOpensDataExport)
{
    AddCurve("one", {1.0}, {2.0});
    CString caption;
    // The first callback opens the dialog through the menu command. The second reads the caption
    // while the dialog is still shown, then closes it.
    vell::test::WhileShown(
        [&] {
            view->SendMessage(WM_COMMAND, CCustomGraphView::ID_EXPORT_DATA);
            return INT_PTR{0};
        },
        [&](CDialog& dialog) {
            dialog.GetWindowText(caption);
            dialog.EndDialog(IDOK);
        });
    EXPECT_EQ(caption, "Data Export");
}

TEST_F(ExportTest, PictureOfTheDataExportDialog)
{
    AddCurve("wave", {0.0, 0.5, 1.0, 1.5}, {1.0, 1.4794255386, 1.8414709848, 1.9974949866});
    AddCurve("line", {0.0, 1.0}, {0.0, 1.0});
    const QString output = vell::test::ScreenshotOutputDir();
    QDir().mkpath(output);
    RunDataExport([&](CUID_DataTableDialog& dialog) {
        const QImage picture = vell::test::GrabWidget(*dialog.GetWidget());
        EXPECT_FALSE(picture.isNull());
        picture.save(QDir(output).filePath("graph2d_data_export.png"));
    });
}

// Run again on the X display (VELL_TEST_PLATFORM=xcb under a virtual X server): the picture the X
// server shows, where the room of a closed drop-down list could cover the frames below it.
class XDisplayExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        // The skip comes before the base SetUp, so no control is created on other displays.
        if (!vell::test::OnXDisplay())
            GTEST_SKIP() << "runs on the X display only";
        ExportTest::SetUp();
    }
};

TEST_F(XDisplayExportTest, DataExportShowsItsFramesWhole)
{
    AddCurve("wave", {0.0, 0.5, 1.0, 1.5}, {1.0, 1.4794255386, 1.8414709848, 1.9974949866});
    AddCurve("line", {0.0, 1.0}, {0.0, 1.0});
    RunDataExport([](CUID_DataTableDialog& dialog) {
        // The shown widget is compared with the stored picture named "graph2d_data_export" under
        // the graph screenshots folder; `message` explains any mismatch.
        const auto result = vell::test::CheckShownOnXDisplay(
            *dialog.GetWidget(), QString::fromUtf8(vell::test::paths::Graph2dScreenshots()), "graph2d_data_export");
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    });
}

TEST_F(ExportTest, HelpOpensThePageOfTheControl)
{
    // The page goes to the temporary folder under a name of its own, which other runs write too.
    const vell::test::ScopedTemporaryFolder temporary;
    std::vector<CString> opened;
    // Every open request is recorded instead of launched, and succeeds.
    const auto previous = vell::SetShellOpenService([&](const CString& target) {
        opened.push_back(target);
        return true;
    });
    view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_HELP);
    EXPECT_TRUE(control->LaunchHelp());
    // The previous service is restored before any ASSERT can return early, so later tests never
    // see this recorder.
    vell::SetShellOpenService(previous);
    // One open comes from the menu command and one from LaunchHelp. The first target is a file
    // path whose page text is then searched.
    ASSERT_EQ(opened.size(), 2u);
    const std::string page = ReadText(QString::fromUtf8(static_cast<const char*>(opened[0])));
    EXPECT_NE(page.find("2D Graph Control"), std::string::npos);
}

TEST_F(ExportTest, DataExportWithoutCurvesSaysSo)
{
    control->GetCurveMgr()->RemoveAll();
    vell::ScriptedMessageBoxes boxes;
    RunDataExport([](CUID_DataTableDialog& dialog) { vell::test::Click(dialog, CUID_DataTableDialog::IDC_EXPORT_CURVE); });
    // With every curve removed, clicking Export Curve shows this one message.
    EXPECT_EQ(boxes.Texts(), std::vector<CString>{"No curve is currently selected"});
}

TEST_F(ExportTest, BitmapFileHoldsTheViewAndNamedFilesAskNothing)
{
    AddCurve("wave", {0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 0.0, 1.0});
    vell::ScriptedCommonDialogs dialogs;
    const QString path = File("graph.bmp");
    // A name given by the caller means no file dialog is shown. The bitmap that is read back has
    // the view's client size.
    ASSERT_TRUE(view->PrintToFileBMP(Path(path)));
    EXPECT_TRUE(dialogs.FileRequests().empty());
    vell::PixelBuffer pixels;
    ASSERT_TRUE(vell::ReadBmpFile(Path(path), pixels));
    CRect client;
    view->GetClientRect(&client);
    EXPECT_EQ(pixels.Width(), client.Width());
    EXPECT_EQ(pixels.Height(), client.Height());

    {
        vell::ScriptedMessageBoxes boxes;
        EXPECT_FALSE(view->PrintToFileBMP(Path(File("missing/graph.bmp"))));
        EXPECT_EQ(boxes.Texts().size(), 1u);
    }
    // The method takes the caller's name too.
    control->PrintToFileBMP(Path(File("method.bmp")));
    EXPECT_TRUE(QFile::exists(File("method.bmp")));
    EXPECT_TRUE(dialogs.FileRequests().empty());

    // With an empty name the control asks for a file, suggesting "Image.bmp". A cancelled dialog
    // makes the call return false.
    dialogs.CancelFile();
    EXPECT_FALSE(view->PrintToFileBMP(""));
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    EXPECT_EQ(dialogs.FileRequests()[0].fileName, "Image.bmp");
    EXPECT_EQ(dialogs.FileRequests()[0].filter, "Windows Bitmap (*.bmp)|*.bmp|All Files (*.*)|*.*||");
}

TEST_F(ExportTest, MetafileReadsBackAndPlays)
{
    AddCurve("wave", {0.0, 1.0, 2.0, 3.0}, {0.0, 1.0, 0.0, 1.0});
    const QString path = File("graph.emf");
    ASSERT_TRUE(view->PrintToFileEMF(Path(path)));
    const std::string bytes = ReadText(path);
    HENHMETAFILE metafile =
        SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
    ASSERT_NE(metafile, nullptr);
    // The image starts black, so a white corner pixel at (299, 199) shows the played metafile
    // covered the whole 300 x 200 target. The mask drops the alpha byte.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        // The DC is closed by its scope before the picture is saved.
        vell::ToolkitImageDC dc(picture);
        const CRect target(0, 0, 300, 200);
        EXPECT_TRUE(PlayEnhMetaFile(&dc, metafile, &target));
    }
    picture.save(QDir(vell::test::ScreenshotOutputDir()).filePath("graph2d_metafile_played.png"));
    EXPECT_EQ(picture.pixel(299, 199) & 0xFFFFFF, 0xFFFFFFu) << "the view's background reaches the corner";
    DeleteEnhMetaFile(metafile);

    vell::ScriptedMessageBoxes boxes;
    EXPECT_FALSE(view->PrintToFileEMF(Path(File("missing/graph.emf"))));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].str().starts_with("Cannot create metafile !\nThe folder '")) << boxes.Texts()[0].str();
}

TEST_F(ExportTest, RetreivedBitmapHasTheClientSizeAndBelongsToTheCaller)
{
    const LONG value = control->RetreiveBitmap();
    ASSERT_NE(value, 0);
    // The LONG value is the handle's table key. It is turned back into an HBITMAP here, and its
    // size matches the 600 x 400 control from the fixture.
    const auto bitmap = vell::HandleTable<vell::BitmapData>::HandleOf<HBITMAP>(static_cast<std::uint32_t>(value));
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 600);
    EXPECT_EQ(info.bmHeight, 400);
    // Deleting the bitmap must succeed, which shows the caller owns it.
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(ExportTest, ClipboardGetsTheGraphAsAnImage)
{
    // Clearing the clipboard first means an image left by an earlier run cannot pass the check.
    QApplication::clipboard()->clear();
    view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_COPY_IMAGE);
    const QImage image = QApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(600, 400));
}

// The printout: one page, rendered back to a picture left beside the screenshots, with the plot's
// background in the middle of the page's upper part and the paper white at the bottom.
void ExpectOneGraphPage(const QString& pdf, const QString& pictureName)
{
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each ending after "/Type /Page" excludes "/Type /Pages", the page tree, so the sum counts
    // page objects only and must be 1.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
                  + bytes.count("/Type /Page "),
              1);
    const QString outputDir = vell::test::ScreenshotOutputDir();
    QDir().mkpath(outputDir);
    const QString png = QDir(outputDir).filePath(pictureName);
    // pdftoppm renders at 40 dpi; -singlefile writes exactly one file, named `png` plus ".png".
    const int status = QProcess::execute("pdftoppm", {"-png", "-r", "40", "-singlefile", pdf, png});
    // QProcess::execute returns a negative status when the program cannot be started or crashes;
    // either case skips the test.
    if (status < 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(status, 0);
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    // A fifth of the way down, in the middle of the page, the pixel must be darker than pure
    // white, where the plot's background lies.
    EXPECT_LT(qGray(page.pixel(page.width() / 2, page.height() / 5)), 255);
    EXPECT_EQ(page.pixel(page.width() / 2, page.height() - 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ExportTest, PrintoutFillsAPdfPage)
{
    AddCurve("wave", {0.0, 1.0, 2.0, 3.0, 4.0}, {0.0, 1.0, 0.5, 1.5, 1.0});
    view->SetTitle("Printed Graph");
    const QString pdf = File("printout.pdf");
    {
        vell::ScriptedCommonDialogs dialogs;
        dialogs.AnswerPrint("PDF", Path(pdf));
        control->Print();
        EXPECT_EQ(dialogs.PrintRequests().size(), 1u);
    }
    // After printing, the view's redraw flag must be set again.
    EXPECT_TRUE(view->GetRedrawFlag());
    ExpectOneGraphPage(pdf, "graph2d_printout");
}

// The plot's height and the height of the lowest text under it, the bottom axis's title, in a
// picture of the graph, both across the picture's middle third: the rows of the plot's background,
// and the last band of dark rows below them.
struct TitleAndPlot {
    // Rows from the first to the last plot row, counting any rows in between.
    int plotHeight = 0;
    // Rows of the lowest dark band below the plot, or 0 when there is none.
    int titleHeight = 0;
};

// Only the middle third of the columns is looked at: with a width of 600, that is columns 200 to
// 399, and a plot row needs more than 100 background pixels. When no plot row is found, both ends
// stay -1 and the plot height comes out as 1.
TitleAndPlot MeasureTitleAndPlot(const QImage& picture)
{
    const int left = picture.width() / 3;
    const int right = 2 * picture.width() / 3;
    // Most of a plot row is its light grey background, between its grid lines.
    const auto plotRow = [&](int y) {
        int background = 0;
        for (int x = left; x < right; ++x)
            background += qGray(picture.pixel(x, y)) >= 244 && qGray(picture.pixel(x, y)) <= 252 ? 1 : 0;
        return 2 * background > right - left;
    };
    int plotTop = -1;
    int plotBottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        if (!plotRow(y))
            continue;
        plotTop = plotTop < 0 ? y : plotTop;
        plotBottom = y;
    }
    const auto darkRow = [&](int y) {
        for (int x = left; x < right; ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                return true;
        return false;
    };
    int titleBottom = -1;
    int titleTop = -1;
    // The scan runs upward from the bottom and stops as soon as a light row follows a dark band.
    // Only the lowest band is measured, and it never reaches the two rows under the plot.
    for (int y = picture.height() - 1; y > plotBottom + 1; --y) {
        if (darkRow(y)) {
            titleBottom = titleBottom < 0 ? y : titleBottom;
            titleTop = y;
        } else if (titleBottom >= 0) {
            break;
        }
    }
    return {plotBottom - plotTop + 1, titleBottom < 0 ? 0 : titleBottom - titleTop + 1};
}

// Printed, the texts keep the size they have on screen next to the plot.
TEST_F(ExportTest, PrintedTextsKeepTheirScreenSizeNextToThePlot)
{
    AddCurve("wave", {0.0, 1.0, 2.0, 3.0, 4.0}, {0.0, 1.0, 0.5, 1.5, 1.0});
    control->SetAxisXBottomTitle("TIME");
    // A large title font, so that a pixel of rounding is small beside its height.
    LOGFONT previous{};
    CGD_Axis::GetTitleLabel()->GetFont(&previous);
    LOGFONT large = previous;
    // A negative lfHeight asks for a character height of 30 units. The title font is shared by all
    // axes, so the old font is saved and put back after printing.
    large.lfHeight = -30;
    CGD_Axis::SetTitleFont(&large);
    // Paper carries no tool hint: without its band the screen's plot is laid out as the printed one.
    control->SetAdvancedUserMode(TRUE);
    view->Invalidate(FALSE);
    const TitleAndPlot screen = MeasureTitleAndPlot(vell::test::GrabWidget(*view->GetWidget()));

    const QString pdf = File("texts.pdf");
    {
        vell::ScriptedCommonDialogs dialogs;
        dialogs.AnswerPrint("PDF", Path(pdf));
        control->Print();
    }
    // The font is restored before any of the ASSERTs below can end the test early.
    CGD_Axis::SetTitleFont(&previous);
    const QString png = QDir(vell::test::ScreenshotOutputDir()).filePath("graph2d_printed_texts");
    QDir().mkpath(vell::test::ScreenshotOutputDir());
    // At 150 dpi the title has enough rows on paper for a one-row rounding to matter little.
    const int status = QProcess::execute("pdftoppm", {"-png", "-r", "150", "-singlefile", pdf, png});
    if (status < 0)
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(status, 0);
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    const TitleAndPlot printed = MeasureTitleAndPlot(page);

    // A screen title taller than 10 rows shows that the large font reached the screen.
    ASSERT_GT(screen.titleHeight, 10);
    ASSERT_GT(printed.titleHeight, 0);
    // Heights are compared as ratios to the plot, because the page and the screen differ in
    // resolution. For example, 30 title rows of 300 on screen against 90 of 900 on paper give a
    // ratio of 1.
    const double onScreen = static_cast<double>(screen.titleHeight) / screen.plotHeight;
    const double onPaper = static_cast<double>(printed.titleHeight) / printed.plotHeight;
    EXPECT_NEAR(onPaper / onScreen, 1.0, 0.1) << "title " << printed.titleHeight << " of plot " << printed.plotHeight
                                              << " printed, " << screen.titleHeight << " of " << screen.plotHeight
                                              << " on screen";
}

// The menu's Print... on the desktop's print dialog: the control hides printing to a file, yet the
// PDF file is what the dialog offers to print to on any machine.
TEST_F(ExportTest, MenuPrintWritesThePdfFileChosenInTheDesktopsPrintDialog)
{
    AddCurve("wave", {0.0, 1.0, 2.0, 3.0, 4.0}, {0.0, 1.0, 0.5, 1.5, 1.0});
    const QString pdf = File("desktop-dialog.pdf");
    const vell::test::DesktopDialogs desktop;
    vell::ScriptedMessageBoxes boxes;
    // The driver acts on the desktop's print dialog when it appears, and presses Print only if the
    // PDF file could be chosen.
    ModalDriver<QPrintDialog> driver([&](QPrintDialog& dialog) {
        if (vell::test::ChoosePdfFile(dialog, pdf))
            vell::test::ClickPrint(dialog);
    });
    view->SendMessage(WM_COMMAND, CCustomGraphView::ID_GRAPH_PRINT);
    EXPECT_TRUE(driver.Acted());
    EXPECT_TRUE(boxes.Texts().empty());
    ExpectOneGraphPage(pdf, "graph2d_printout_desktop_dialog");
}

TEST_F(ExportTest, PrintCancelledOrUnableToStart)
{
    vell::ScriptedCommonDialogs dialogs;
    vell::ScriptedMessageBoxes boxes;
    dialogs.CancelPrint();
    // A cancelled print dialog is not a failure, so Print returns true.
    EXPECT_TRUE(view->Print());
    // A folder that does not exist makes the printout fail to start, which shows one box and makes
    // Print return false.
    dialogs.AnswerPrint("PDF", Path(File("missing/printout.pdf")));
    EXPECT_FALSE(view->Print());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].str().starts_with(
        "The printout could not be started: the printer or its file cannot be opened.\n"))
        << boxes.Texts()[0];
}

} // namespace

} // namespace graph2d
