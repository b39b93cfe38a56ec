// The library folder panel and the "New Folder" dialog: the tree built from folder paths, a chosen
// folder going to the library bar, and the panel going away as it loses the focus.
#include "dialogs/CUID_LibraryFolderSelection.h"

#include "app/CUI_CustomListControl.h"
#include "app/CUI_CustomShortcutBar.h"
#include "dialogs/CUID_NewFolder.h"

#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <string>
#include <vector>

namespace {

// An empty window type that serves only as the top-level parent the shortcut bar is created in.
class HostWnd : public CWnd {};

// Each test gets a freshly created modeless folder panel, whose tree stays empty until Fill calls
// FillTree.
class LibraryFolderPanelTest : public ::testing::Test {
protected:
    // Creating the panel modeless means its tree exists for Dump and GetTree without running a
    // dialog loop.
    void SetUp() override { ASSERT_TRUE(m_panel.CreateModeless()); }

    // Each item as "name[image]" with its children indented below it, in tree order.
    std::vector<std::string> Dump(HTREEITEM parent = TVI_ROOT, const std::string& indent = "")
    {
        std::vector<std::string> lines;
        CTreeCtrl& tree = m_panel.GetTree();
        // Walks siblings depth first and recurses into each item before moving on, so a child's
        // lines follow its parent directly.
        for (HTREEITEM item = tree.GetChildItem(parent); item != nullptr; item = tree.GetNextSiblingItem(item)) {
            int image = -1;
            int selected = -1;
            tree.GetItemImage(item, image, selected);
            // Each item must use the same picture whether selected or not, so only the normal
            // image is printed.
            EXPECT_EQ(image, selected);
            lines.push_back(indent + tree.GetItemText(item).GetString() + "[" + std::to_string(image) + "]");
            const std::vector<std::string> below = Dump(item, indent + "  ");
            lines.insert(lines.end(), below.begin(), below.end());
        }
        return lines;
    }
    // Adds every path first and fills the tree once at the end; paths added later show only after
    // another FillTree.
    void Fill(const std::vector<const char*>& paths)
    {
        for (const char* path : paths)
            m_panel.AddCustomFolder(path);
        m_panel.FillTree();
    }

    CUID_LibraryFolderSelection m_panel;
};

using Lines = std::vector<std::string>;

TEST_F(LibraryFolderPanelTest, PathsBuildOneBranchPerNameSortedWithTheirPictures)
{
    // "Custom/Half" and the trailing "Pump" have no closing slash, so they add no items; repeated
    // and prefix paths merge into one branch each.
    Fill({"Default/Optics/Lasers/", "Default/Optics/Fibers/", "Custom/", "Default/Visualizer Library/",
          "Custom/Mine/Visualizer Library/", "Default/Optics/", "Custom/Half", "Default/Optics/Lasers/Pump",
          "Shared/Default/"});
    // Siblings are sorted by name, so Fibers comes before Lasers though it was added after it.
    // Top-level Custom and Default get pictures 2 and 1, a "Visualizer Library" at any depth gets
    // 3, and every other item gets 0, including the Default under Shared.
    EXPECT_EQ(Dump(), (Lines{
                          "Custom[2]",
                          "  Mine[0]",
                          "    Visualizer Library[3]",
                          "Default[1]",
                          "  Optics[0]",
                          "    Fibers[0]",
                          "    Lasers[0]",
                          "  Visualizer Library[3]",
                          "Shared[0]",
                          "  Default[0]",
                      }));

    // Adding a path twice keeps one; removing takes it out of the next fill.
    const INT_PTR count = m_panel.GetFolderList().GetSize();
    // The path is already in the list, so the size stays at count.
    m_panel.AddCustomFolder("Default/Optics/Fibers/");
    EXPECT_EQ(m_panel.GetFolderList().GetSize(), count);
    m_panel.RemoveCustomFolder("Default/Optics/Fibers/");
    // Removing a path that was never added changes nothing, so the size drops only by the one real
    // removal.
    m_panel.RemoveCustomFolder("Not/There/");
    EXPECT_EQ(m_panel.GetFolderList().GetSize(), count - 1);
    m_panel.FillTree();
    // With Fibers gone, the lines read Custom, Mine, Visualizer Library, Default, Optics, Lasers,
    // so Lasers moves up to index 5.
    EXPECT_EQ(Dump()[5], "    Lasers[0]");
}

TEST_F(LibraryFolderPanelTest, PathComponentsAreTheNamesThatASlashCloses)
{
    struct Row {
        const char* path;
        int n;
        const char* name;
    };
    // n counts from 1, and a name counts only when a slash follows it. So the third name of
    // "Default/Optics/", the unclosed "Half", anything in an empty path and the empty name before
    // a leading slash all come back empty.
    const std::vector<Row> rows = {
        {"Default/Optics/", 1, "Default"}, {"Default/Optics/", 2, "Optics"}, {"Default/Optics/", 3, ""},
        {"Custom/Half", 2, ""},            {"", 1, ""},                      {"/a/", 1, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CUID_LibraryFolderSelection::GetPathComponent(row.path, row.n), row.name) << row.path << " " << row.n;
}

TEST_F(LibraryFolderPanelTest, ChoosingAFolderLoadsItIntoTheBarAndHidesThePanel)
{
    // The bar and its list are parented in this host; panel and bar are then linked both ways,
    // since each calls into the other.
    HostWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Library", WS_OVERLAPPED, CRect(0, 0, 200, 300), nullptr, 0));
    CUI_CustomShortcutBar bar;
    bar.SetBarClass(RUNTIME_CLASS(CUI_CustomBar));
    ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE, 1));
    CUI_CustomListControl list(nullptr);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, 0));
    // The list is added under the placeholder label, which stays until a folder is chosen.
    bar.AddBar(&list, CUI_CustomShortcutBar::kSelectFolderLabel);
    bar.SetFolderPanel(&m_panel);
    m_panel.SetShortcutBar(&bar);
    Fill({"Custom/", "Default/Optics/Lasers/"});

    // Showing marks the bar's folder, or the first one, and loads nothing.
    bar.ShowFolderPanelOver(&list);
    EXPECT_TRUE(m_panel.IsWindowVisible());
    EXPECT_EQ(m_panel.PathOfItem(m_panel.GetTree().GetSelectedItem()), "Custom/");
    EXPECT_EQ(bar.GetBar(0)->GetLabel(), CUI_CustomShortcutBar::kSelectFolderLabel);

    CTreeCtrl& tree = m_panel.GetTree();
    // The root's first child is Custom and its next sibling Default; Optics and then Lasers are
    // each the only first child on this path.
    HTREEITEM lasers = tree.GetChildItem(tree.GetChildItem(tree.GetNextSiblingItem(tree.GetChildItem(TVI_ROOT))));
    ASSERT_NE(lasers, nullptr);
    // Selecting the item is the choice itself: the bar takes the folder's full path as its active
    // folder and as its first bar's label, and the panel hides.
    ASSERT_TRUE(tree.SelectItem(lasers));
    EXPECT_EQ(m_panel.GetSelectedFolder(), "Default/Optics/Lasers/");
    EXPECT_EQ(bar.GetActiveFolderPath(), "Default/Optics/Lasers/");
    EXPECT_EQ(bar.GetBar(0)->GetLabel(), "Default/Optics/Lasers/");
    EXPECT_FALSE(m_panel.IsWindowVisible());

    // The tree losing the focus takes the panel away.
    m_panel.ShowWindow(SW_SHOW);
    // A bare notification header is enough, since the panel reacts to the NM_KILLFOCUS code the
    // tree sends its parent.
    NMHDR notice{};
    tree.NotifyParent(notice, NM_KILLFOCUS);
    EXPECT_FALSE(m_panel.IsWindowVisible());
    bar.DestroyWindow();
    host.DestroyWindow();
}

TEST_F(LibraryFolderPanelTest, TheTreeFillsThePanelExceptOnTheFirstSizeAfterAClose)
{
    // The tree's size before the close is the reference for the first resize after it.
    CRect before;
    m_panel.GetTree().GetWindowRect(&before);
    m_panel.SendMessage(WM_CLOSE);
    // The first move after WM_CLOSE must leave the tree at its old size.
    m_panel.MoveWindow(0, 0, 300, 200);
    CRect tree;
    m_panel.GetTree().GetClientRect(&tree);
    EXPECT_EQ(tree.Size(), before.Size());
    // Any later move makes the tree's client area match the panel exactly, here 260 by 180.
    m_panel.MoveWindow(0, 0, 260, 180);
    m_panel.GetTree().GetClientRect(&tree);
    EXPECT_EQ(tree.Size(), CSize(260, 180));
}

TEST(NewFolderTest, OkAnswersWithTheTypedName)
{
    // An empty name is still accepted with OK and comes back as the empty string.
    for (const char* typed : {"Lasers", ""}) {
        CUID_NewFolder dialog;
        // The zero-delay timer fires only once DoModal's loop runs; processEvents first lets the
        // dialog become the active modal widget.
        QTimer::singleShot(0, [typed] {
            QApplication::processEvents();
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            EXPECT_EQ(modal->windowTitle(), QString("New Folder"));
            // Typed into the name field, and Return for the default button.
            auto* edit = modal->findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            vell::test::Click(*edit, edit->rect().center());
            // Ctrl+A selects any text already in the field, so the typed name replaces it instead
            // of being added to it.
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            vell::test::TypeText(typed, edit);
            vell::test::PressKey(edit, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK) << typed;
        EXPECT_EQ(dialog.m_strFolderName, typed);
    }
}

} // namespace
