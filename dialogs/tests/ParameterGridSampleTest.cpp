// The component grid over a component of the sample library, loaded and registered as at start-up.
#include "dialogs/CUIC_ComponentGrid.h"
#include "dialogs/CUIC_ComponentTabWnd.h"

#include "framework/IComponent.h"
#include "framework/IParameter.h"
#include "model/tests/SampleLibrariesFixture.h"
#include "platform/qt/testing/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds one grid over the sample library's "Pump Laser" component, inside a tab window on a
// top-level window, then shows and focuses it so simulated clicks and keys reach the grid.
class ParameterGridSampleTest : public SampleLibrariesTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first so that the sample libraries are registered before
        // CreateComponent looks the class up.
        SampleLibrariesTest::SetUp();
        laser = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, "Pump Laser");
        // If this assertion fails, SetUp returns with laser still null, and TearDown's null check
        // then skips the Release that balances the AddRef below.
        ASSERT_NE(laser, nullptr);
        laser->AddRef();
        window.CreateEx(0, nullptr, "Component", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 300), nullptr, 0);
        tabs = new CUIC_ComponentTabWnd;
        tabs->Create(&window, WS_CHILD | WS_VISIBLE, 1000);
        tabs->MoveWindow(0, 0, 480, 280);
        grid = new CUIC_ComponentGrid;
        // The grid shows the category of the manager's first parameter, and that category also
        // serves as the grid's control ID in Create.
        const LONG category = ComponentOf(laser)->GetParameters()->GetHead()->GetCategory();
        ASSERT_TRUE(grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 470, 250), tabs,
                                 static_cast<UINT>(category)));
        grid->Initialize();
        grid->SetParameterMgr(ComponentOf(laser)->GetParameters());
        grid->SetOwner(laser);
        grid->SetCategory(category);
        // Rebuild fills the rows from the manager, owner and category, so it must come after the
        // three setters.
        grid->Rebuild();
        tabs->AddTab(grid, "Settings");
        window.ShowWindow(SW_SHOW);
        window.GetWidget()->activateWindow();
        grid->SetFocus();
        // Processes the pending show, activation and focus events before any test sends input to
        // the grid.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The grid is not deleted here, because destroying the host window makes the tab window
        // delete its grids, as the tab-window test in the other file checks.
        window.DestroyWindow();
        delete tabs;
        if (laser)
            laser->Release();
        SampleLibrariesTest::TearDown();
    }

    // The value typed into the cell as the user does, ended with Return.
    void Type(const char* name, const char* text)
    {
        // Clicking the value cell makes it current, and the typed text followed by Return ends the
        // edit as a user would. A name with no row gives row 0.
        vell::test::ClickCell(*grid, RowOf(name), CUIC_ComponentGrid::ColValue);
        QWidget* table = vell::test::GridTable(*grid);
        vell::test::TypeText(text, table);
        vell::test::PressKey(table, Qt::Key_Return);
    }

    ROWCOL RowOf(const char* name) const
    {
        // Row 0 holds the column titles, so the search starts at 1. The function returns 0 when no
        // name matches, and the test asserts against that.
        for (ROWCOL row = 1; row <= grid->GetRowCount(); ++row) {
            if (grid->GetValueRowCol(row, CUIC_ComponentGrid::ColName) == name)
                return row;
        }
        return 0;
    }

    IExtObject* laser = nullptr;
    CWnd window;
    CUIC_ComponentTabWnd* tabs = nullptr;
    CUIC_ComponentGrid* grid = nullptr;
};

TEST_F(ParameterGridSampleTest, EditsValidatesAndWritesBackTheLibrarysParameters)
{
    ASSERT_NE(RowOf("Pump power"), 0u);
    ASSERT_NE(RowOf("Wavelength"), 0u);
    EXPECT_EQ(grid->GetValueRowCol(RowOf("Pump power"), CUIC_ComponentGrid::ColUnits), "mW");

    Type("Pump power", "250");
    EXPECT_EQ(FloatValue(laser, "Pump power"), 250.0);

    IParameter* wavelength = Parameter(laser, "Wavelength");
    // The lambda is invoked at once so that the composed style can be const. Column 3 is the value
    // column.
    const CGXStyle style = [&] {
        CGXStyle s;
        grid->ComposeStyleRowCol(RowOf("Wavelength"), 3, &s);
        return s;
    }();
    const std::vector<CString> choices = style.GetChoices();
    ASSERT_GE(choices.size(), 2u);
    // Key_End moves to the last entry of the list, so the parameter's text should equal the last
    // composed choice.
    vell::test::ChooseFromList(*grid, RowOf("Wavelength"), CUIC_ComponentGrid::ColValue, Qt::Key_End);
    EXPECT_EQ(wavelength->GetValueText(0), choices.back());

    // 5000 lies outside the range quoted in the message below. ValidateAll with TRUE reports the
    // failure only through the message string.
    Type("Pump power", "5000");
    CString message;
    EXPECT_FALSE(grid->ValidateAll(TRUE, message));
    EXPECT_EQ(message, "Pump power not valid.\nPlease enter a numeric value between 0 and 2000.");

    // SetValueRange stores the text without calling the end-of-edit hook, so only CommitAll writes
    // 300 back to the component.
    grid->SetValueRange(CGXRange(RowOf("Pump power"), 3), "300");
    EXPECT_TRUE(grid->ValidateAll(TRUE, message));
    grid->CommitAll();
    EXPECT_EQ(FloatValue(laser, "Pump power"), 300.0);
}

} // namespace
