/*
 * Tests the common dialog classes both with no dialog service, where DoModal cancels and keeps the
 * caller's values, and under ScriptedCommonDialogs. The scripted service queues the answers given
 * to it, records each request and is active for its own lifetime. Further checks cover splitting
 * filter strings and chosen paths, custom colours that persist across colour dialogs, font effects
 * and sizes, and how PreparePrinting fills CPrintInfo from a print answer.
 */
#include "platform/gdi/CommonDialogs.h"

#include "platform/gdi/CPrintInfo.h"
#include "platform/gdi/ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Zero-initialises, then copies at most LF_FACESIZE - 1 characters so the terminator survives. The
// non-zero escapement lets the whole-struct memcmp checks catch any field the dialogs fail to pass
// through.
LOGFONT MakeFont(const char* face, LONG height, LONG weight, BYTE italic, BYTE underline)
{
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic;
    font.lfUnderline = underline;
    font.lfEscapement = 900;
    std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Pairs are split at '|', and each pattern list at ';' with the leading blank dropped, so "*.jpg;
// *.jpeg" yields two patterns.
TEST(CommonDialogsTest, FilterStringsSplitIntoDescriptionsAndPatterns)
{
    using vell::FileFilter;
    struct Row {
        const char* filter;
        std::vector<FileFilter> expected;
    };
    const Row rows[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
         {{"Text Files (*.txt)", {"*.txt"}}, {"All Files (*.*)", {"*.*"}}}},
        // Descriptions keep their leading blank; patterns lose theirs.
        {" Data File (*.dat)|*.dat| Text File (*.txt)|*.txt||",
         {{" Data File (*.dat)", {"*.dat"}}, {" Text File (*.txt)", {"*.txt"}}}},
        {"Jpeg images (*.jpg; *.jpeg)|*.jpg; *.jpeg|Windows Bitmap (*.bmp)|*.bmp||",
         {{"Jpeg images (*.jpg; *.jpeg)", {"*.jpg", "*.jpeg"}}, {"Windows Bitmap (*.bmp)", {"*.bmp"}}}},
        // Without the closing bars the last pair still counts; a description alone does not.
        {"Palette files(*.plt)|*.plt", {{"Palette files(*.plt)", {"*.plt"}}}},
        {"Dangling", {}},
        {"", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(vell::ParseFileFilter(row.filter), row.expected) << row.filter;
}

// No ScriptedCommonDialogs exists here, so every dialog cancels.
TEST(CommonDialogsTest, HeadlessDialogsCancelAndKeepWhatTheCallerGave)
{
    CFileDialog file(FALSE, "*.bmp", "Image.bmp");
    EXPECT_EQ(file.DoModal(), IDCANCEL);
    EXPECT_EQ(file.GetPathName(), CString("Image.bmp"));

    // The colour is taken whatever closed the dialog: after Cancel it is the initial one.
    CColorDialog colour(RGB(1, 2, 3));
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));

    const LOGFONT initial = MakeFont("Arial", -11, FW_NORMAL, 0, 0);
    CFontDialog font(&initial);
    EXPECT_EQ(font.DoModal(), IDCANCEL);
    LOGFONT current{};
    font.GetCurrentFont(&current);
    // A cancelled font dialog must hand back the initial LOGFONT byte for byte, escapement
    // included.
    EXPECT_EQ(std::memcmp(&current, &initial, sizeof current), 0);

    CPrintDialog print(FALSE);
    EXPECT_EQ(print.DoModal(), IDCANCEL);
}

TEST(CommonDialogsTest, FileDialogAsksWithTheCallersSettingsAndSplitsTheChosenPath)
{
    vell::ScriptedCommonDialogs dialogs;
    // The 2 is the filter index the answer reports back through m_ofn.nFilterIndex.
    dialogs.AnswerFile("/home/user/Components/filter.v1.cmp", 2);

    const char* filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    CFileDialog dialog(TRUE, "txt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, filter);
    dialog.m_ofn.lpstrInitialDir = ".\\Components";
    ASSERT_EQ(dialog.DoModal(), IDOK);

    const auto requests = dialogs.FileRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].open);
    EXPECT_EQ(requests[0].defaultExt, CString("txt"));
    EXPECT_EQ(requests[0].filter, CString(filter));
    EXPECT_EQ(requests[0].initialDir, CString(".\\Components"));
    // The request records what the caller set, including the initial directory set on m_ofn after
    // construction.
    EXPECT_EQ(requests[0].flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);

    // The extension follows the last dot, so "filter.v1.cmp" gives extension "cmp" and title
    // "filter.v1"; the folder drops the trailing slash.
    EXPECT_EQ(dialog.GetPathName(), CString("/home/user/Components/filter.v1.cmp"));
    EXPECT_EQ(dialog.GetFileName(), CString("filter.v1.cmp"));
    EXPECT_EQ(dialog.GetFileExt(), CString("cmp"));
    EXPECT_EQ(dialog.GetFileTitle(), CString("filter.v1"));
    EXPECT_EQ(dialog.GetFolderPath(), CString("/home/user/Components"));
    EXPECT_EQ(dialog.m_ofn.nFilterIndex, 2u);

    // A cancelled dialog leaves the last choice in place.
    dialogs.CancelFile();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetFileName(), CString("filter.v1.cmp"));
}

// With no dot and no slash, the extension and folder come back empty and the title is the whole
// name.
TEST(CommonDialogsTest, FileNameWithoutExtensionOrFolder)
{
    vell::ScriptedCommonDialogs dialogs;
    dialogs.AnswerFile("data");
    CFileDialog dialog(FALSE);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFileExt(), CString());
    EXPECT_EQ(dialog.GetFileTitle(), CString("data"));
    EXPECT_EQ(dialog.GetFolderPath(), CString());
}

// The saved custom colours are shared by all colour dialogs, so slot 3 is cleared at the end to
// keep other tests unaffected.
TEST(CommonDialogsTest, ColourDialogTakesTheChoiceAndKeepsCustomColoursBetweenRuns)
{
    vell::ScriptedCommonDialogs dialogs;
    CColorDialog::GetSavedCustomColors()[3] = RGB(9, 8, 7);
    dialogs.AnswerColor(RGB(200, 100, 50));
    CColorDialog dialog;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(200, 100, 50));

    const auto requests = dialogs.ColorRequests();
    ASSERT_EQ(requests.size(), 1u);
    // A dialog built without a colour starts from black.
    EXPECT_EQ(requests[0].color, RGB(0, 0, 0));
    EXPECT_EQ(requests[0].customColors[3], RGB(9, 8, 7));
    EXPECT_EQ(CColorDialog::GetSavedCustomColors()[3], RGB(9, 8, 7));
    CColorDialog::GetSavedCustomColors()[3] = 0;
}

TEST(CommonDialogsTest, FontDialogAnswersFontColourSizeAndStyle)
{
    vell::ScriptedCommonDialogs dialogs;
    const LOGFONT initial = MakeFont("Arial", -11, FW_NORMAL, 0, 0);
    const LOGFONT chosen = MakeFont("DejaVu Sans", vell::HeightOfPointSize(120), FW_BOLD, 1, 1);

    dialogs.AnswerFont(chosen, RGB(255, 0, 0));
    CFontDialog dialog(&initial);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    LOGFONT current{};
    dialog.GetCurrentFont(&current);
    EXPECT_EQ(std::memcmp(&current, &chosen, sizeof current), 0);
    EXPECT_EQ(dialog.GetFaceName(), CString("DejaVu Sans"));
    EXPECT_EQ(dialog.GetSize(), 120);
    // The style name joins weight and italic, so FW_BOLD with italic gives "Bold Italic".
    EXPECT_EQ(dialog.GetStyleName(), CString("Bold Italic"));
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
    EXPECT_TRUE(dialog.IsUnderline());

    const auto requests = dialogs.FontRequests();
    ASSERT_EQ(requests.size(), 1u);
    // These flags are what a CFontDialog built from a LOGFONT alone asks with.
    EXPECT_EQ(requests[0].flags, CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
    EXPECT_EQ(std::memcmp(&requests[0].font, &initial, sizeof initial), 0);

    // Without effects the dialog offers neither colour nor underline.
    dialogs.AnswerFont(chosen, RGB(255, 0, 0));
    // Without CF_EFFECTS the answer's red and underline are dropped, leaving black and no
    // underline.
    CFontDialog plain(&initial, CF_SCREENFONTS);
    ASSERT_EQ(plain.DoModal(), IDOK);
    EXPECT_EQ(plain.GetColor(), RGB(0, 0, 0));
    EXPECT_FALSE(plain.IsUnderline());
}

// Sizes are in tenths of a point: 120 is 12 pt, and 12 * 96 / 72 = 16 pixels, negative as a
// character height. Going back, 11 pixels is 8.25 pt, which rounds to 83.
TEST(CommonDialogsTest, PointSizesAndHeightsConvertAtNinetySixPixelsPerInch)
{
    EXPECT_EQ(vell::HeightOfPointSize(120), -16);
    EXPECT_EQ(vell::PointSizeOfHeight(-16), 120);
    EXPECT_EQ(vell::PointSizeOfHeight(16), 120);
    EXPECT_EQ(vell::PointSizeOfHeight(-11), 83);
}

// A preview skips the dialog entirely, so no request is recorded. An answer with pages 2 to 3 sets
// the range and starts at page 2. An answer without a range prints all of SetMaxPage's pages from
// 1, and a cancel makes PreparePrinting return false. The final check shows each queued answer was
// used.
TEST(CommonDialogsTest, PreparePrintingAsksForPrinterAndRangeUnlessPreviewing)
{
    vell::ScriptedCommonDialogs dialogs;
    {
        CPrintInfo preview;
        preview.m_bPreview = TRUE;
        EXPECT_TRUE(vell::PreparePrinting(&preview));
        EXPECT_TRUE(dialogs.PrintRequests().empty());
    }
    {
        CPrintInfo info;
        info.SetMaxPage(5);
        dialogs.AnswerPrint("PDF", "/tmp/out.pdf", 2, 3);
        ASSERT_TRUE(vell::PreparePrinting(&info));
        EXPECT_EQ(info.GetFromPage(), 2u);
        EXPECT_EQ(info.GetToPage(), 3u);
        EXPECT_EQ(info.m_nCurPage, 2u);
        EXPECT_EQ(info.m_pPD->GetDeviceName(), CString("PDF"));
        EXPECT_EQ(info.m_pPD->GetOutputPath(), CString("/tmp/out.pdf"));
    }
    {
        // All pages: the range is the document's.
        CPrintInfo info;
        info.SetMaxPage(4);
        dialogs.AnswerPrint("PDF");
        ASSERT_TRUE(vell::PreparePrinting(&info));
        EXPECT_TRUE(info.m_pPD->PrintAll());
        EXPECT_EQ(info.GetFromPage(), 1u);
        EXPECT_EQ(info.GetToPage(), 4u);
    }
    {
        CPrintInfo info;
        dialogs.CancelPrint();
        EXPECT_FALSE(vell::PreparePrinting(&info));
    }
    EXPECT_EQ(dialogs.PrintRequests().size(), 3u);
    EXPECT_EQ(dialogs.UnusedAnswers(), 0);
}

// The inner service has no answers, so its dialog cancels; destroying it brings the outer one back
// with its queued colour, and once both are gone dialogs are headless again.
TEST(CommonDialogsTest, ScriptedDialogsPutThePreviousServicesBack)
{
    {
        vell::ScriptedCommonDialogs outer;
        outer.AnswerColor(RGB(1, 1, 1));
        {
            vell::ScriptedCommonDialogs inner;
            CColorDialog dialog;
            EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        }
        CColorDialog dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetColor(), RGB(1, 1, 1));
    }
    CColorDialog headless(RGB(4, 5, 6));
    EXPECT_EQ(headless.DoModal(), IDCANCEL);
}

} // namespace
