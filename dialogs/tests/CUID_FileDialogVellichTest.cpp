// The project file dialog: its extension template with the "Save monitor data" box, the option
// shown and read back however the dialog ends, and the document taking it only on OK.
#include "dialogs/CUID_FileDialogVellich.h"

#include "app/CVellich_DesignDoc.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Box = vell::FileDialogCheckBox;

// Answers the file dialog with a result and the check boxes set as given; records the requests.
class FileDialogScript {
public:
    // Swaps in a file-dialog service for the object's lifetime; the lambda copies result,
    // boxStates and path, so the answers outlive the constructor's arguments, and it reaches
    // requests through this.
    FileDialogScript(int result, std::vector<BOOL> boxStates, CString path = "/tmp/answer.vkd")
    {
        m_previous = vell::SetFileDialogService([=, this](const vell::FileDialogRequest& request) {
            requests.push_back(request);
            vell::FileDialogAnswer answer;
            answer.result = result;
            // The answer starts from the boxes the dialog sent and overwrites only as many states
            // as both lists hold, so a short boxStates leaves the rest as the dialog sent them.
            answer.checkBoxes = request.checkBoxes;
            for (std::size_t i = 0; i < answer.checkBoxes.size() && i < boxStates.size(); ++i)
                answer.checkBoxes[i].checked = boxStates[i];
            // Only an OK answer carries a path; a cancelled dialog gets none.
            if (result == IDOK)
                answer.paths = {path};
            return answer;
        });
    }
    // Puts back the service that was in place before; copying is deleted so that no second object
    // restores it again.
    ~FileDialogScript() { vell::SetFileDialogService(m_previous); }
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;

    // Every request the dialog made, in order, so a test can check what the dialog showed.
    std::vector<vell::FileDialogRequest> requests;

private:
    vell::FileDialogService m_previous;
};

TEST(FileDialogVellichTest, ExtensionTemplateHoldsTheSaveMonitorDataBox)
{
    const vell::DialogResource* resource = vell::DialogResource::Find(CUID_FileDialogVellich::IDD_EXTENSION);
    ASSERT_NE(resource, nullptr);
    const vell::DialogTemplate& dialogTemplate = resource->Template();
    EXPECT_EQ(dialogTemplate.cx, 186);
    EXPECT_EQ(dialogTemplate.cy, 17);
    EXPECT_EQ(dialogTemplate.fontFace, CString("MS Sans Serif"));
    ASSERT_EQ(dialogTemplate.items.size(), 1u);
    EXPECT_EQ(dialogTemplate.items[0].id, 1274u);
    EXPECT_EQ(dialogTemplate.items[0].text, CString("Save monitor data"));
    // The low four bits of a button's style give its type, so this checks that the box toggles
    // itself when clicked.
    EXPECT_EQ(dialogTemplate.items[0].style & 0x0F, BS_AUTOCHECKBOX);

    CUID_FileDialogVellich dialog(FALSE, "vkd", "Project1.vkd", OFN_HIDEREADONLY);
    // Both flags must be set: the template flag is added by the dialog, and the OFN_HIDEREADONLY
    // the caller passed must survive it.
    EXPECT_EQ(dialog.m_ofn.Flags & (OFN_ENABLETEMPLATE | OFN_HIDEREADONLY), OFN_ENABLETEMPLATE | OFN_HIDEREADONLY);
    EXPECT_EQ(dialog.m_ofn.lpTemplateName, 326u);
    EXPECT_FALSE(dialog.m_bSaveMonitorData);
}

TEST(FileDialogVellichTest, OptionIsShownAndReadBackWhateverTheOutcome)
{
    const struct {
        const char* name;
        BOOL before;
        int result;
        BOOL left;
    } rows[] = {
        {"ticked, cleared, cancelled", TRUE, IDCANCEL, FALSE},
        {"clear, ticked, confirmed", FALSE, IDOK, TRUE},
        {"ticked, kept, confirmed", TRUE, IDOK, TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The script answers with the box set to row.left, as if the user changed it; row.before
        // is what the dialog must have shown.
        FileDialogScript script(row.result, {row.left});
        CUID_FileDialogVellich dialog(FALSE, "vkd", "Project1.vkd");
        dialog.m_bSaveMonitorData = row.before;
        EXPECT_EQ(dialog.DoModal(), row.result);
        ASSERT_EQ(script.requests.size(), 1u);
        EXPECT_EQ(script.requests[0].checkBoxes, (std::vector<Box>{{1274, "Save monitor data", row.before}}));
        // The option follows the box even on Cancel, as in the first row, where TRUE becomes
        // FALSE.
        EXPECT_EQ(dialog.m_bSaveMonitorData, row.left);
    }
}

TEST(FileDialogVellichTest, DocumentTakesTheOptionOnlyOnOk)
{
    CVellich_DesignDoc document;
    document.SetSaveMonitorData(TRUE);
    CString name = "Project1.vkd";
    {
        // Its own scope, so this script restores the service before the OK script below installs
        // its own.
        FileDialogScript script(IDCANCEL, {FALSE});
        EXPECT_FALSE(document.DoPromptFileName(name, AFX_IDS_SAVEFILE, OFN_PATHMUSTEXIST, FALSE, nullptr));
    }
    // Cancel leaves both the document's option and the name as they were.
    EXPECT_TRUE(document.GetSaveMonitorData());
    EXPECT_EQ(name, CString("Project1.vkd"));

    FileDialogScript script(IDOK, {FALSE}, "/tmp/chosen.vkd");
    EXPECT_TRUE(document.DoPromptFileName(name, AFX_IDS_SAVEFILE, OFN_PATHMUSTEXIST, FALSE, nullptr));
    // On OK the box's FALSE replaces the TRUE set above, and the chosen path becomes the name.
    EXPECT_FALSE(document.GetSaveMonitorData());
    EXPECT_EQ(name, CString("/tmp/chosen.vkd"));
}

} // namespace
