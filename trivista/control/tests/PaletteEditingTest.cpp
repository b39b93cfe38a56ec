// The control's palette commands: .plt files in and out through the file dialogs, and the Colors
// dialog, each ending with the palette handed to the recording engine.
#include "trivista/control/CUID_ColorsDlg.h"
#include "trivista/control/ControlResources.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/gdi/ScriptedCommonDialogs.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The lines a palette of these colours is saved as.
std::string PaletteLines(const std::vector<ULONG>& colours)
{
    std::ostringstream text;
    for (const ULONG colour : colours)
        text << int(GetRValue(colour)) << ',' << int(GetGValue(colour)) << ',' << int(GetBValue(colour)) << '\n';
    return text.str();
}

int CountOf(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class PaletteEditingTest : public EmbeddedControlTest {
protected:
    void SetUp() override
    {
        EmbeddedControlTest::SetUp();
        control = Embed();
        ASSERT_NE(control, nullptr);
        control->SetData(DataObject(8).get());
        Log(control)->Clear();
    }

    void Command(UINT id) { control->SendMessage(WM_COMMAND, id); }

    // The palette's lines as the Save command writes them; the file's line ends are the text
    // files' CR LF, which loading takes as well as a lone line feed.
    std::string SavedPalette(const char* name)
    {
        m_dialogs.AnswerFile((m_folder / name).string().c_str());
        Command(ID_PALETTE_SAVE);
        std::string text = ReadText(m_folder / name);
        std::erase(text, '\r');
        return text;
    }

    // Runs Edit Palette with `act` done on the dialog once it shows.
    void EditPalette(const std::function<void(CUID_ColorsDlg&)>& act)
    {
        vell::test::WhileShown(
            [this] {
                Command(ID_PALETTE_EDIT);
                return INT_PTR{0};
            },
            [act](CDialog& shown) {
                auto* colors = dynamic_cast<CUID_ColorsDlg*>(&shown);
                ASSERT_NE(colors, nullptr);
                act(*colors);
            });
    }

    CUI_TrivistaCtrl* control = nullptr;
    vell::ScriptedCommonDialogs m_dialogs;
    vell::test::TemporaryDirectory m_folder{"vell-palette-editing"};
};

TEST_F(PaletteEditingTest, ALoadedFileReachesTheEngineInOrderAndSavesBackAsItWas)
{
    const std::string lines = "0,0,255\n0,255,0\n255,0,0\n";
    // Empty lines, one of them the last, are passed over.
    WriteText(m_folder / "three.plt", "0,0,255\n\n0,255,0\r\n255,0,0\n\n");
    m_dialogs.AnswerFile((m_folder / "three.plt").string().c_str());
    Command(ID_PALETTE_LOAD);

    const std::vector<vell::FileDialogRequest> requests = m_dialogs.FileRequests();
    ASSERT_EQ(requests.size(), 1u);
    const vell::FileDialogRequest& asked = requests[0];
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.filter, "Palette files(*.plt)|*.plt|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.defaultExt, "plt");
    EXPECT_EQ(asked.flags & (OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_EXPLORER),
              OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_EXPLORER);
    EXPECT_EQ(Log(control)->LastPalette(), (std::vector<ULONG>{RGB(0, 0, 255), RGB(0, 255, 0), RGB(255, 0, 0)}));
    // The colours go over first, then the surface is rebuilt and drawn.
    const std::vector<std::string> calls = Log(control)->Calls();
    const auto handed = std::find(calls.begin(), calls.end(), "SetPalette 3");
    ASSERT_NE(handed, calls.end());
    EXPECT_NE(std::find(handed, calls.end(), "3D Redraw"), calls.end());

    EXPECT_EQ(SavedPalette("again.plt"), lines);
    EXPECT_FALSE(m_dialogs.FileRequests().back().open);
}

TEST_F(PaletteEditingTest, AFileThatDoesNotReadKeepsThePaletteAndCancelDoesNothing)
{
    const std::string before = SavedPalette("before.plt");
    struct Case {
        const char* name;
        std::string text;
        std::string cause;
    };
    const Case cases[] = {
        {"broken.plt", "0,0,255\nnot a colour\n", "is not a palette: line 2 is not three numbers separated by commas."},
        // With no colour the surface would be drawn in none, black on the black view.
        {"empty.plt", "", "is not a palette: it holds no colour."},
        {"blank.plt", "\r\n\n", "is not a palette: it holds no colour."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log(control)->Clear();
        vell::ScriptedMessageBoxes boxes;
        WriteText(m_folder / c.name, c.text);
        m_dialogs.AnswerFile((m_folder / c.name).string().c_str());
        Command(ID_PALETTE_LOAD);
        // The hand-over runs anyway, with the palette as it was, and the user hears which file and why.
        EXPECT_EQ(CountOf(Log(control)->Calls(), "SetPalette 1024"), 1);
        EXPECT_EQ(PaletteLines(Log(control)->LastPalette()), before);
        EXPECT_EQ(boxes.Texts(), std::vector<CString>{CString(("'" + (m_folder / c.name).string() + "' " + c.cause).c_str())});
        EXPECT_EQ(ReadText(m_folder / c.name), c.text);
        // The next save still writes the palette the surface shows.
        EXPECT_EQ(SavedPalette("after.plt"), before);
    }

    Log(control)->Clear();
    m_dialogs.CancelFile();
    Command(ID_PALETTE_LOAD);
    m_dialogs.CancelFile();
    Command(ID_PALETTE_SAVE);
    EXPECT_TRUE(Log(control)->Calls().empty());
    EXPECT_EQ(SavedPalette("after.plt"), before);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(PaletteEditingTest, AfterEditingThePaletteIsExactlyTheDialogsColours)
{
    std::vector<ULONG> loaded;
    for (int i = 0; i < 1024; ++i)
        loaded.push_back(RGB(i % 256, i / 4, 7));
    WriteText(m_folder / "1024.plt", PaletteLines(loaded));
    for (const int count : {2048, 512}) {
        control->SetPaletteFile((m_folder / "1024.plt").string().c_str());
        ASSERT_EQ(Log(control)->LastPalette(), loaded);
        std::vector<ULONG> shown;
        int type = -1;
        EditPalette([&](CUID_ColorsDlg& colors) {
            colors.m_PaletteTypeList.SetCurSel(CUID_ColorsDlg::kInverseRainbow);
            colors.SendMessage(WM_COMMAND, MAKEWPARAM(CUID_ColorsDlg::IDC_PALETTE_TYPE, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(colors.m_PaletteTypeList.GetSafeHwnd()));
            colors.m_nColorCount = count;
            colors.Refresh();
            shown.assign(colors.m_ColorTable.begin(), colors.m_ColorTable.begin() + count);
            type = colors.m_nPaletteType;
            colors.SendMessage(WM_COMMAND, IDOK);
        });
        EXPECT_EQ(type, CUID_ColorsDlg::kInverseRainbow);
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(shown.front(), RGB(255, 0, 0)) << count;
        // The engine and the palette both hold the dialog's colours, and no more: a smaller dialog
        // leaves none of the loaded colours behind.
        EXPECT_EQ(Log(control)->LastPalette(), shown) << count;
        EXPECT_EQ(SavedPalette("edited.plt"), PaletteLines(shown)) << count;
    }
}

TEST_F(PaletteEditingTest, CancellingTheColorsDialogChangesNeitherPaletteNorEngine)
{
    const std::string before = SavedPalette("before.plt");
    Log(control)->Clear();
    EditPalette([](CUID_ColorsDlg& colors) {
        colors.m_PaletteTypeList.SetCurSel(CUID_ColorsDlg::kGrayScale);
        colors.SendMessage(WM_COMMAND, MAKEWPARAM(CUID_ColorsDlg::IDC_PALETTE_TYPE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(colors.m_PaletteTypeList.GetSafeHwnd()));
        colors.SendMessage(WM_COMMAND, IDCANCEL);
    });
    for (const std::string& call : Log(control)->Calls())
        EXPECT_NE(call.rfind("SetPalette", 0), 0u) << call;
    EXPECT_EQ(SavedPalette("after.plt"), before);
}

} // namespace

} // namespace trivista
