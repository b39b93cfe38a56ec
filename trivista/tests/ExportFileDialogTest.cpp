// The export's save dialog: presets fix the size, a custom size is read from the edits and refused
// outside 1 to 10000 per side with the dialog kept open.
#include "trivista/CExportFileDialog.h"

#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr const char* kFilter = "Bitmap file (*.BMP)|*.bmp|All files (*.*)|*.*||";

// Installs the user's part on the size row for one test.
class SizeRowScript {
public:
    explicit SizeRowScript(CExportFileDialog::SizeRowInput input)
        : m_previous(CExportFileDialog::SetSizeRowInput(std::move(input)))
    {
    }
    ~SizeRowScript() { CExportFileDialog::SetSizeRowInput(std::move(m_previous)); }

private:
    CExportFileDialog::SizeRowInput m_previous;
};

CExportFileDialog::SizeRowInput Choose(int preset, CString width = {}, CString height = {})
{
    return [=](CExportFileDialog& dialog) {
        dialog.OnPresetChange(preset);
        if (!width.IsEmpty() || !height.IsEmpty())
            dialog.SetSizeText(width, height);
    };
}

} // namespace

TEST(ExportFileDialogTest, InitialisationOffersThePresetsWithTheFirstChosen)
{
    CExportFileDialog dialog(FALSE, "BMP", nullptr, 0, kFilter, nullptr);
    EXPECT_EQ(dialog.m_nWidth, 0);
    EXPECT_EQ(dialog.m_nHeight, 0);
    dialog.OnInitDone();
    const CExportFileDialog::SizeRow& row = dialog.GetSizeRow();
    EXPECT_EQ(row.presets, (std::vector<CString>{"640x480", "800x600", "1000x1000", "Custom"}));
    EXPECT_EQ(row.selection, 0);
    EXPECT_EQ(row.width, "640");
    EXPECT_EQ(row.height, "480");
    EXPECT_FALSE(row.editsEnabled);

    dialog.OnPresetChange(CExportFileDialog::kCustomPreset);
    EXPECT_TRUE(dialog.GetSizeRow().editsEnabled);
    EXPECT_EQ(dialog.GetSizeRow().width, "640");
    dialog.SetSizeText("1", "2");
    dialog.OnPresetChange(2);
    EXPECT_EQ(dialog.GetSizeRow().width, "1000");
    EXPECT_EQ(dialog.GetSizeRow().height, "1000");
    EXPECT_FALSE(dialog.GetSizeRow().editsEnabled);
}

TEST(ExportFileDialogTest, AConfirmedRunGivesThePathAndTheChosenSize)
{
    struct Case {
        const char* name;
        CExportFileDialog::SizeRowInput input;
        int width;
        int height;
    };
    const std::vector<Case> cases = {
        {"untouched", {}, 640, 480},
        {"800x600 whatever the edits held", Choose(1, "5", "5"), 800, 600},
        {"1000x1000", Choose(2), 1000, 1000},
        {"custom 1024x768", Choose(CExportFileDialog::kCustomPreset, "1024", "768"), 1024, 768},
        {"custom leading digits", Choose(CExportFileDialog::kCustomPreset, "12ab", "10000"), 12, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vell::ScriptedCommonDialogs files;
        vell::ScriptedMessageBoxes boxes;
        SizeRowScript script(c.input);
        files.AnswerFile("/tmp/picture.bmp");
        CExportFileDialog dialog(FALSE, "BMP", "ignored.bmp", 0, kFilter, nullptr);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.GetPathName(), "/tmp/picture.bmp");
        EXPECT_EQ(dialog.m_nWidth, c.width);
        EXPECT_EQ(dialog.m_nHeight, c.height);
        EXPECT_TRUE(boxes.Requests().empty());
        ASSERT_EQ(files.FileRequests().size(), 1u);
        EXPECT_FALSE(files.FileRequests()[0].open);
        EXPECT_EQ(files.FileRequests()[0].defaultExt, "BMP");
        EXPECT_EQ(files.FileRequests()[0].fileName, "");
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
        int runs = 0;
        SizeRowScript script([&](CExportFileDialog& dialog) {
            ++runs;
            dialog.OnPresetChange(CExportFileDialog::kCustomPreset);
            if (runs == 1)
                dialog.SetSizeText(c.width, c.height);
            else
                dialog.SetSizeText("320", "200");
        });
        files.AnswerFile("/tmp/a.bmp");
        files.AnswerFile("/tmp/b.bmp");
        CExportFileDialog dialog(FALSE, "BMP", nullptr, 0, kFilter, nullptr);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(runs, 2);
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
    SizeRowScript script(Choose(CExportFileDialog::kCustomPreset, "0", "0"));
    files.AnswerFile("/tmp/a.bmp");
    CExportFileDialog dialog(FALSE, "BMP", nullptr, 0, kFilter, nullptr);
    // Refused once, then cancelled.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.m_nWidth, 0);
    EXPECT_EQ(dialog.m_nHeight, 0);
    EXPECT_EQ(boxes.Requests().size(), 1u);
}
