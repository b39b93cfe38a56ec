/*
 * Exercises vell::PrintPages, which takes a destination (a printer name and an optional file
 * path), a CPrintInfo, an optional preparation callback and a page-drawing callback. The tests
 * check which pages are drawn, chosen by the dialog's page range or by the preparation clearing
 * m_bContinuePrinting, and the size of the drawing rectangle. They also check that unusable
 * destinations fail before anything is drawn, with the cause written into an optional reason
 * string. Finally they check that an existing file is replaced only by a finished document and
 * keeps its permissions. PageCount verifies the written PDFs by counting page objects.
 */
#include "platform/qt/PdfPrinting.h"

#include "platform/base/testing/UnwritableTargets.h"
#include "platform/gdi/CPrintInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The page objects of a PDF as Qt writes them, one "/Type /Page" each (the tree is "/Type /Pages").
int PageCount(const QString& path)
{
    // -1 marks an unreadable or non-PDF file, kept apart from a count of zero pages.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-"))
        return -1;
    // Only these four followers of "/Type /Page" are counted, so the page tree's "/Type /Pages" is
    // left out because an "s" follows.
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
                            + bytes.count("/Type /Page "));
}

vell::PrintDestination PdfFile(const QString& path)
{
    // The "PDF" printer name together with a file path sends the pages into that file.
    return {"PDF", path.toUtf8().constData()};
}

void DrawFrame(QPainter& painter, CPrintInfo& info)
{
    const CRect& r = info.m_rectDraw;
    // The frame is inset 100 dots on every side of the drawing rectangle. The page number is drawn
    // at a fixed point, so each page differs.
    painter.drawRect(r.left + 100, r.top + 100, r.Width() - 200, r.Height() - 200);
    painter.drawText(200, 300, QString("Page %1").arg(info.m_nCurPage));
}

TEST(PdfPrintingTest, OnePageDocumentWritesOnePage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("graph.pdf");
    CPrintInfo info;
    info.SetMaxPage(1);
    std::vector<UINT> pages;
    CRect drawn;
    // The empty braces leave out the preparation callback, so the page count set by SetMaxPage
    // alone decides the run.
    ASSERT_TRUE(vell::PrintPages(PdfFile(path), info, {}, [&](QPainter& painter, CPrintInfo& page) {
        pages.push_back(page.m_nCurPage);
        drawn = page.m_rectDraw;
        DrawFrame(painter, page);
    }));
    EXPECT_EQ(pages, std::vector<UINT>({1}));
    EXPECT_EQ(PageCount(path), 1);
    // A4 at 300 dots per inch.
    EXPECT_NEAR(drawn.Width(), 2480, 2);
    EXPECT_NEAR(drawn.Height(), 3508, 2);
}

TEST(PdfPrintingTest, PrintsTheChosenRangeOrUntilTheViewStops)
{
    QTemporaryDir folder;
    {
        CPrintInfo info;
        info.SetMaxPage(5);
        // PD_PAGENUMS makes nFromPage to nToPage the range printed, so of 5 pages only 2 and 3 are
        // drawn.
        info.m_pPD->m_pd.Flags |= PD_PAGENUMS;
        info.m_pPD->m_pd.nFromPage = 2;
        info.m_pPD->m_pd.nToPage = 3;
        std::vector<UINT> pages;
        const QString path = folder.filePath("range.pdf");
        ASSERT_TRUE(vell::PrintPages(PdfFile(path), info, {},
                                     [&](QPainter& painter, CPrintInfo& page) {
                                         pages.push_back(page.m_nCurPage);
                                         DrawFrame(painter, page);
                                     }));
        EXPECT_EQ(pages, std::vector<UINT>({2, 3}));
        EXPECT_EQ(PageCount(path), 2);
    }
    {
        // Page count unknown: the view's preparation ends the run after its third page.
        CPrintInfo info;
        std::vector<UINT> pages;
        const QString path = folder.filePath("open.pdf");
        ASSERT_TRUE(vell::PrintPages(
            PdfFile(path), info, [](CPrintInfo& page) { page.m_bContinuePrinting = page.m_nCurPage <= 3; },
            [&](QPainter& painter, CPrintInfo& page) {
                pages.push_back(page.m_nCurPage);
                DrawFrame(painter, page);
            }));
        EXPECT_EQ(pages, std::vector<UINT>({1, 2, 3}));
        EXPECT_EQ(PageCount(path), 3);
    }
}

TEST(PdfPrintingTest, UnwritableFileOrUnknownPrinterFails)
{
    struct Row {
        const char* name;
        vell::PrintDestination destination;
    };
    const Row rows[] = {
        {"file in a missing folder", {"PDF", "/nonexistent-folder/x.pdf"}},
        {"printer the desktop does not have, no file", {"No such printer here", {}}},
        {"neither printer nor file", {}},
    };
    for (const Row& row : rows) {
        CPrintInfo info;
        info.SetMaxPage(1);
        int printed = 0;
        EXPECT_FALSE(vell::PrintPages(row.destination, info, {}, [&](QPainter&, CPrintInfo&) { ++printed; })) << row.name;
        // No page may be drawn when the destination is unusable, so failure is detected before the
        // first page.
        EXPECT_EQ(printed, 0) << row.name;
    }
}

TEST(PdfPrintingTest, UnwritableFileIsNamedWithTheCauseAndLeftAlone)
{
    const QTemporaryDir place(QDir::temp().filePath("pdf_printing_targets-XXXXXX"));
    for (const vell::test::UnwritableTarget& target :
         vell::test::MakeUnwritableTargets(place.path().toStdString(), "pages.pdf")) {
        SCOPED_TRACE(target.kind);
        CPrintInfo info;
        info.SetMaxPage(1);
        CString why;
        {
            // The file size limit applies only to the full-disk targets, and only inside this
            // block, so the checks below run without it.
            std::optional<vell::test::ScopedFileSizeLimit> full;
            if (target.fullDisk)
                full.emplace();
            // The last argument receives the reason for the failure, which must contain the
            // target's cause.
            EXPECT_FALSE(vell::PrintPages({"PDF", CString(target.path)}, info, {}, DrawFrame, {}, &why));
        }
        EXPECT_NE(why.str().find(target.cause), std::string::npos) << why.str();
        // An empty string means the target was left exactly as it was made.
        EXPECT_EQ(vell::test::TargetLeftAlone(target), "");
    }
}

TEST(PdfPrintingTest, PreviousFileIsReplacedOnlyByAPrintedDocument)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("graph.pdf");
    const std::filesystem::path file = path.toStdString();
    std::ofstream(file) << "previous";
    using std::filesystem::perms;
    // Owner read and write plus group read: permissions that a replacing file must carry over.
    std::filesystem::permissions(file, perms::owner_read | perms::owner_write | perms::group_read);
    const auto contents = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };

    // The view stops before its first page: nothing was printed, the file stays.
    CPrintInfo stopped;
    // The preparation stops the run before the first page, so PrintPages reports failure and the
    // old file keeps its contents.
    EXPECT_FALSE(vell::PrintPages(PdfFile(path), stopped, [](CPrintInfo& page) { page.m_bContinuePrinting = FALSE; },
                                  DrawFrame));
    EXPECT_EQ(contents(), "previous");

    CPrintInfo info;
    info.SetMaxPage(1);
    CString why;
    ASSERT_TRUE(vell::PrintPages(PdfFile(path), info, {}, DrawFrame, {}, &why));
    // A successful run leaves the reason empty.
    EXPECT_TRUE(why.IsEmpty());
    EXPECT_EQ(PageCount(path), 1);
    // The new file keeps what the old one allowed, and nothing else is left in the folder.
    EXPECT_EQ(std::filesystem::status(file).permissions() & perms::all,
              perms::owner_read | perms::owner_write | perms::group_read);
    // Only graph.pdf remains, hidden entries included, so no temporary file is left behind in the
    // folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"graph.pdf"});
}

} // namespace
