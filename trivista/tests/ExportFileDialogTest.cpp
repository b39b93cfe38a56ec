// The export's save dialog through the scripted file dialog service: presets fix the size, a custom
// size is read from the edits and refused outside 1 to 10000 per side with the dialog kept open.
#include "trivista/CExportFileDialog.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

#include <vector>

namespace trivista {

namespace {

// An MFC-style filter: pairs of label and pattern separated by '|', ended by "||".
constexpr const char* kFilter = "Bitmap file (*.BMP)|*.bmp|All files (*.*)|*.*||";

} // namespace

TEST(ExportFileDialogTest, InitialisationOffersThePresetsWithTheFirstChosen)
{
    CExportFileDialog dialog(FALSE, "BMP", nullptr, 0, kFilter, nullptr);
    // The sizes stay 0 until a run confirms one.
    EXPECT_EQ(dialog.m_nWidth, 0);
    EXPECT_EQ(dialog.m_nHeight, 0);
    // OnInitDone fills the row with four presets, selects the first one, writes 640 and 480 into
    // the edits and locks them.
    dialog.OnInitDone();
    const CExportFileDialog::SizeRow& row = dialog.GetSizeRow();
    EXPECT_EQ(row.presets, (std::vector<CString>{"640x480", "800x600", "1000x1000", "Custom"}));
    EXPECT_EQ(row.selection, 0);
    EXPECT_EQ(row.width, "640");
    EXPECT_EQ(row.height, "480");
    EXPECT_FALSE(row.EditsFree());

    // Choosing Custom frees the edits but keeps their text. Choosing preset 2 afterwards
    // overwrites the typed "1" and "2" with 1000 and 1000 and locks the edits again.
    dialog.OnPresetChange(CExportFileDialog::kCustomPreset);
    EXPECT_TRUE(dialog.GetSizeRow().EditsFree());
    EXPECT_EQ(dialog.GetSizeRow().width, "640");
    dialog.SetSizeText("1", "2");
    dialog.OnPresetChange(2);
    EXPECT_EQ(dialog.GetSizeRow().width, "1000");
    EXPECT_EQ(dialog.GetSizeRow().height, "1000");
    EXPECT_FALSE(dialog.GetSizeRow().EditsFree());
}

TEST(ExportFileDialogTest, AConfirmedRunGivesThePathAndTheChosenSize)
{
    // The size row as the user leaves it: a preset, and the edits' text when they are free.
    struct Case {
        const char* name;
        int preset; // -1: the row untouched
        CString width;
        CString height;
        int expectedWidth;
        int expectedHeight;
    };
    // Preset −1 answers without touching the row, giving the first preset, 640x480. A preset other
    // than Custom ignores typed text. "12ab" yields its leading digits, 12, and 10000 is accepted
    // as the top of the range.
    const std::vector<Case> cases = {
        {"untouched", -1, {}, {}, 640, 480},
        {"800x600 whatever was typed", 1, "5", "5", 800, 600},
        {"1000x1000", 2, {}, {}, 1000, 1000},
        {"custom 1024x768", CExportFileDialog::kCustomPreset, "1024", "768", 1024, 768},
        {"custom leading digits", CExportFileDialog::kCustomPreset, "12ab", "10000", 12, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell::ScriptedCommonDialogs files;
        vell::ScriptedMessageBoxes boxes;
        if (c.preset < 0)
            files.AnswerFile("/tmp/picture.bmp");
        else
            files.AnswerFileWithSize("/tmp/picture.bmp", c.preset, c.width, c.height);
        CExportFileDialog dialog(FALSE, "BMP", "ignored.bmp", 0, kFilter, nullptr);
        // A confirmed run returns 1.
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.GetPathName(), "/tmp/picture.bmp");
        EXPECT_EQ(dialog.m_nWidth, c.expectedWidth);
        EXPECT_EQ(dialog.m_nHeight, c.expectedHeight);
        EXPECT_TRUE(boxes.Requests().empty());
        ASSERT_EQ(files.FileRequests().size(), 1u);
        const vell::FileDialogRequest request = files.FileRequests()[0];
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.defaultExt, "BMP");
        // The request carries an empty file name even though the constructor was given
        // "ignored.bmp".
        EXPECT_EQ(request.fileName, "");
        // The row offered: the presets, the first chosen, its size in the locked edits.
        ASSERT_TRUE(request.sizeRow.has_value());
        EXPECT_EQ(request.sizeRow->presets, (std::vector<CString>{"640x480", "800x600", "1000x1000", "Custom"}));
        EXPECT_EQ(request.sizeRow->selection, 0);
        EXPECT_EQ(request.sizeRow->width, "640");
        EXPECT_FALSE(request.sizeRow->EditsFree());
    }
}

TEST(ExportFileDialogTest, ACustomSideOutsideTheRangeIsRefusedAndTheDialogStaysOpen)
{
    struct Case {
        const char* name;
        CString width;
        CString height;
    };
    const std::vector<Case> cases = {
        {"zero width", "0", "480"},
        {"too high", "640", "20000"},
        {"no digits", "ab", "480"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell::ScriptedCommonDialogs files;
        vell::ScriptedMessageBoxes boxes;
        // Two answers are queued. The first is refused with a box, the second is taken, and only
        // one file request is recorded because the same dialog stays open.
        files.AnswerFileWithSize("/tmp/a.bmp", CExportFileDialog::kCustomPreset, c.width, c.height);
        files.AnswerFileWithSize("/tmp/b.bmp", CExportFileDialog::kCustomPreset, "320", "200");
        CExportFileDialog dialog(FALSE, "BMP", nullptr, 0, kFilter, nullptr);
        EXPECT_EQ(dialog.DoModal(), 1);
        // One dialog, kept open after the refusal.
        EXPECT_EQ(files.FileRequests().size(), 1u);
        ASSERT_EQ(boxes.Requests().size(), 1u);
        EXPECT_EQ(boxes.Requests()[0].text, "Width and height must be whole numbers from 1 to 10000.");
        EXPECT_EQ(dialog.GetPathName(), "/tmp/b.bmp");
        EXPECT_EQ(dialog.m_nWidth, 320);
        EXPECT_EQ(dialog.m_nHeight, 200);
    }
}

TEST(ExportFileDialogTest, CancellingGivesZeroAndNoSize)
{
    vell::ScriptedCommonDialogs files;
    vell::ScriptedMessageBoxes boxes;
    // Only one answer is queued. After it is refused there is none left, so the dialog is
    // cancelled, DoModal returns 0 and the sizes stay 0.
    files.AnswerFileWithSize("/tmp/a.bmp", CExportFileDialog::kCustomPreset, "0", "0");
    CExportFileDialog dialog(FALSE, "BMP", nullptr, 0, kFilter, nullptr);
    // Refused once, then cancelled for want of another answer.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.m_nWidth, 0);
    EXPECT_EQ(dialog.m_nHeight, 0);
    EXPECT_EQ(boxes.Requests().size(), 1u);
    // The row keeps what was typed.
    EXPECT_EQ(dialog.GetSizeRow().width, "0");
}

} // namespace trivista
