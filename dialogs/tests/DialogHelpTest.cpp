// A dialog's Help button opens the dialog's page of the program's help, while the dialog stays open
// and the help window stays usable beside it.
#include "dialogs/CUID_ParAssignMultiple.h"
#include "dialogs/CUID_ParSpread.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/Help.h"
#include "platform/qt/HelpWindow.h"

#include "dialogs/tests/ModalDialogs.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

struct Case {
    const char* title;
    std::function<std::unique_ptr<CDialog>()> make;
};

TEST(DialogHelpTest, HelpButtonShowsTheDialogsPageWithTheDialogStillOpen)
{
    const Case cases[] = {
        {"Parameter Group Spread", [] { return std::make_unique<CUID_ParSpread>(); }},
        {"Parameter Group Assign Multiple", [] { return std::make_unique<CUID_ParAssignMultiple>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<CDialog> dialog = c.make();
        QString shownTitle;
        bool dialogOpen = false;
        QString afterContentsClick;
        const INT_PTR result = vell::test::RunModal(*dialog, [&](CDialog& shown) {
            auto* button = dynamic_cast<vell::ControlWnd*>(shown.GetDlgItem(ID_HELP));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button->ControlWidget(), Qt::LeftButton);
            QApplication::processEvents();
            vell::HelpWindow* help = vell::HelpWindow::Instance(false);
            if (help != nullptr && help->isVisible()) {
                shownTitle = help->PageTitle();
                // The modal dialog does not block the help window's own buttons.
                QTest::mouseClick(help->ContentsButton(), Qt::LeftButton);
                afterContentsClick = help->PageTitle();
            }
            dialogOpen = shown.GetWidget() != nullptr && shown.GetWidget()->isVisible();
            shown.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(shownTitle, c.title);
        EXPECT_TRUE(dialogOpen);
        EXPECT_EQ(afterContentsClick, "Contents");
        // The help outlives the dialog it was asked from.
        vell::HelpWindow* help = vell::HelpWindow::Instance(false);
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        vell::CloseHelp();
    }
}

} // namespace
