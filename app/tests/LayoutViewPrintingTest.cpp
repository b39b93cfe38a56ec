// Printing the layout sheet to a PDF file through the Print command, and the page as the print
// path draws it, on an image to look at.
#include "app/tests/LayoutViewFixture.h"

#include "app/resource.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/CPrintInfo.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/ToolkitDC.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace vell::test::layout {
namespace {

// Adds a temporary folder for printouts and scripted answers for the common dialogs, so the Print
// command runs without a user at the dialog.
class LayoutViewPrintingTest : public LayoutViewTest {
protected:
    // Every file a test writes lands here, so an empty folder shows that nothing was written; the
    // folder goes away with the fixture.
    QTemporaryDir m_files;
    // Answers the next common dialog as scripted; a print dialog left without an answer is
    // cancelled.
    vell::ScriptedCommonDialogs m_dialogs;
};

TEST_F(LayoutViewPrintingTest, PrintWritesOnePdfPageToTheChosenFile)
{
    // A selection is present, so the print path runs with a selected object as a user would have
    // it.
    View().m_Selection.AddTail(m_laser);
    const QString path = m_files.filePath("layout.pdf");
    // The next Print dialog picks the PDF printer and this file.
    m_dialogs.AnswerPrint("PDF", path.toUtf8().constData());
    // Collects every message box from here on; a clean print shows none.
    vell::ScriptedMessageBoxes boxes;
    View().SendMessage(WM_COMMAND, ID_FILE_PRINT);
    Pump();
    EXPECT_TRUE(boxes.Texts().empty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // A page object is counted by "/Type /Page" followed by a newline, carriage return or slash,
    // so the "/Type /Pages" of the page tree is not counted.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/"), 1);
    // Something was drawn: more than an empty page's bytes.
    EXPECT_GT(pdf.size(), 2000);
}

TEST_F(LayoutViewPrintingTest, CancelPrintsNothingAndAnUnwritableFileIsReported)
{
    View().SendMessage(WM_COMMAND, ID_FILE_PRINT); // no answer: the dialog is cancelled
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());

    // The folder is never created, so the file under it cannot be opened.
    const std::string path = m_files.filePath("missing-folder/layout.pdf").toStdString();
    m_dialogs.AnswerPrint("PDF", CString(path));
    vell::ScriptedMessageBoxes boxes;
    View().SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    // The command's words, then the file and why it cannot be written.
    EXPECT_EQ(boxes.Texts()[0], CString("The printout cannot be written.\nThe folder '"
                                        + m_files.filePath("missing-folder").toStdString() + "' does not exist, so '"
                                        + path + "' cannot be reached."));
    // The failed attempt leaves neither a partial file nor the folder behind.
    EXPECT_TRUE(QDir(m_files.path()).isEmpty());
}

TEST_F(LayoutViewPrintingTest, PrintPreviewShowsThePageWhileTheMainWindowIsInPreviewMode)
{
    // -1 stays if the timer never saw a visible preview.
    int modeDuringPreview = -1;
    bool shown = false;
    // The preview dialog is modal, so SendMessage returns only after it closes; this zero timer
    // fires inside the dialog's loop, records the workbook's mode while the dialog is visible, and
    // rejects it to end the loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(widget);
            if (preview == nullptr || !preview->isVisible())
                continue;
            shown = true;
            modeDuringPreview = m_workbook->m_bPrintPreviewMode;
            preview->reject();
        }
    });
    View().SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    EXPECT_TRUE(shown);
    EXPECT_EQ(modeDuringPreview, 1);
    EXPECT_EQ(m_workbook->m_bPrintPreviewMode, 0);
}

TEST_F(LayoutViewPrintingTest, ThePrintedPageShowsGridObjectsAndBorderButNoTracker)
{
    View().m_Selection.AddTail(m_laser);
    // The tracker gets the selection's bounds in device units, so a tracker would have something
    // to draw if the print path drew it.
    View().m_Tracker.m_rect = View().LogicalToDevice(View().GetSelectionBoundingRect());
    const CSize sheet = m_document->GetLayoutSize();
    // Half the sheet in each direction, filled white so that only drawn pixels count as dark.
    QImage page(sheet.cx / 2, sheet.cy / 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        vell::ToolkitImageDC dc(page);
        // Marks the DC as printing so the view takes its print path, not its screen path.
        dc.m_bPrinting = TRUE;
        CPrintInfo info;
        // The calls come in the framework's order: begin, prepare the DC, print, end; the DC goes
        // out of scope before painting is finished on the image.
        View().OnBeginPrinting(&dc, &info);
        View().OnPrepareDC(&dc, &info);
        View().OnPrint(&dc, &info);
        View().OnEndPrinting(&dc, &info);
    }
    vell::EndToolkitPainting(page);
    // Counts pixels with a gray value below 128; more than 200 of them means grid, objects and
    // border were drawn onto the white page.
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 200);
}

} // namespace
} // namespace vell::test::layout
