// The data editor stand-in with its real grid on the offscreen platform: what the user types goes to
// the data set as a preview, "Save Data" stores it, and selecting a cell marks it.
#include "trivista/tests/Fixture.h"

#include "trivista/CDataListCtrl.h"
#include "trivista/CUID_DataEditorDlg.h"
#include "platform/com/Bstr.h"
#include "platform/qt/ListCtrl.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace trivista_test;

namespace {

class DataEditorTest : public SetFixture {
protected:
    QTableView* Table(CDataListCtrl& grid) const { return static_cast<QTableView*>(grid.GetGridWidget()); }
    void Click(CDataListCtrl& grid, int row, int column)
    {
        QTableView* table = Table(grid);
        const QModelIndex index = table->model()->index(row, column - 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
        QApplication::processEvents();
    }
};

TEST_F(DataEditorTest, TypedValuesArePreviewedStoredOnSaveAndSelectedCellsMarked)
{
    DataObject data(4, 3, {}, [](int i) { return 10.0 * i; }, [](int i) { return 0.5 * i; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->EditData());
    CUID_DataEditorDlg& editor = *set->m_pDataEditor;
    CDataListCtrl* grid = editor.GetGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetRowCount(), 3u);
    EXPECT_EQ(grid->GetColCount(), 4u);
    EXPECT_STREQ(grid->GetValueRowCol(0, 0), "Y   \\   X");
    EXPECT_STREQ(grid->GetValueRowCol(0, 3), "20");
    EXPECT_STREQ(grid->GetValueRowCol(2, 0), "0.5");
    EXPECT_STREQ(grid->GetValueRowCol(2, 3), "2.001000e+03");
    EXPECT_EQ(grid->m_dMax, 3002.0);

    // Row 1, column 3: X tick 20, Y tick 0.5.
    Click(*grid, 1, 3);
    Click(*grid, 1, 3);
    ASSERT_TRUE(grid->IsActiveCurrentCell());
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
    log.clear();
    QTest::keyClicks(QApplication::focusWidget(), "15");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Matching(log, "2D SetPixel2"), std::vector<std::string>{"2D SetPixel2 (20,0.5,15) surface 1"});
    ASSERT_EQ(editor.m_pending.size(), 1u);
    double cell = 0.0;
    ASSERT_EQ(data.p->get_DataCell(1, 2, &cell), S_OK);
    EXPECT_EQ(cell, 2001.0);

    EXPECT_EQ(editor.SaveData(), 0);
    ASSERT_EQ(data.p->get_DataCell(1, 2, &cell), S_OK);
    EXPECT_EQ(cell, 15.0);
    // The cell put kept the arrays, and so the editor.
    EXPECT_EQ(set->m_pDataEditor.get(), &editor);

    // With full-row selection a click on another cell of the focused row marks it.
    grid->m_dwExtendedStyle = LVS_EX_FULLROWSELECT;
    log.clear();
    Click(*grid, 1, 1);
    EXPECT_EQ(Matching(log, "2D SetPixel"), std::vector<std::string>{"2D SetPixel (0,0.5) colour 255"});
    EXPECT_EQ(set->m_bCellMarked, 1);

    // New Data closes the editor, and its window goes with it.
    data.Fill(5, 5);
    EXPECT_EQ(set->m_pDataEditor, nullptr);
    EXPECT_EQ(set->m_bCellMarked, 0);
}

} // namespace
