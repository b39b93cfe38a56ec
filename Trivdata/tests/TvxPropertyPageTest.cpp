/*
 * Shows the handler's page in a real property sheet and checks that an edit made there reaches the
 * file. The handler is created with a one-file selection, and its page is taken out through a
 * callback that keeps a reference. The sheet's fields are then read and its picture is compared
 * with a stored screenshot. A typed edit is simulated and applied, and a fresh handler over the
 * same file reads the new label back.
 */
#include "Trivdata/DropSelection.h"
#include "Trivdata/ShellExt.h"
#include "Trivdata/TrivdataServer.h"
#include "Trivdata/TvxPropertyPage.h"
#include "platform/qt/Edit.h"
#include "platform/qt/PropertySheet.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

BOOL KeepPage(HPROPSHEETPAGE page, LPARAM lParam)
{
    page->AddRef();
    *reinterpret_cast<IShellPropertyPage**>(lParam) = page;
    return TRUE;
}

TEST(TvxPropertyPageTest, TheSheetShowsTheFilesFieldsAndThumbnailAndAppliesAnEdit)
{
    vell::test::TemporaryDirectory folder("tvx-page");
    const auto file = folder.Path() / "wave.tvx";
    std::filesystem::copy_file(std::filesystem::path(vell::test::paths::TrivdataFiles()) / "wave-16x9.tvx", file);

    IShellPropertyPage* page = nullptr;
    {
        vell::ComPtr<ShellExt> extension(new ShellExt(trivdata::Module()));
        vell::ComPtr<DropSelection> selection(new DropSelection({file.string()}));
        ASSERT_EQ(extension->Initialize(nullptr, selection.get(), nullptr), S_OK);
        ASSERT_EQ(extension->AddPages(&KeepPage, reinterpret_cast<LPARAM>(&page)), S_OK);
    }
    ASSERT_NE(page, nullptr);
    {
        TvxPropertyPage shown(page);
        CPropertySheet sheet(static_cast<LPCTSTR>("Properties"));
        sheet.AddPage(&shown);
        ASSERT_TRUE(sheet.Create());
        sheet.ShowWindow(SW_SHOW);
        CString title;
        shown.GetDlgItemText(ShellExt::IDC_TITLE, title);
        EXPECT_EQ(title, CString("Surface \xCE\xB1"));
        shown.GetDlgItemText(ShellExt::IDC_SIZE, title);
        EXPECT_EQ(title, CString("16x9"));

        const QImage picture = vell::test::GrabWidget(*sheet.GetWidget());
        const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::TrivdataScreenshots()),
                                                        vell::test::ScreenshotOutputDir(), "tvx-properties",
                                                        {64, picture.width() * picture.height() / 50});
        EXPECT_TRUE(result.matches) << result.message.toStdString();

        // Typing offers Apply; applying writes the new label back.
        EXPECT_FALSE(shown.IsModified());
        shown.SetDlgItemText(ShellExt::IDC_ZLABEL, "Height");
        // What the edit sends when the user types into it.
        shown.SendMessage(WM_COMMAND, MAKEWPARAM(ShellExt::IDC_ZLABEL, EN_CHANGE),
                          reinterpret_cast<LPARAM>(shown.GetDlgItem(ShellExt::IDC_ZLABEL)->GetSafeHwnd()));
        // The page counts as modified only after the change notification, and OnApply then writes.
        EXPECT_TRUE(shown.IsModified());
        EXPECT_TRUE(shown.OnApply());
        sheet.DestroyWindow();
    }
    page->Release();
    // A new handler reads the file from disk, so the label it reports proves that Apply wrote it.
    vell::ComPtr<ShellExt> check(new ShellExt(trivdata::Module()));
    vell::ComPtr<DropSelection> selection(new DropSelection({file.string()}));
    ASSERT_EQ(check->Initialize(nullptr, selection.get(), nullptr), S_OK);
    EXPECT_EQ(check->ItemText(ShellExt::IDC_ZLABEL), CString("Height"));
}

} // namespace
