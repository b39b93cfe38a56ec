// The control's message box that can remember its answer: the full-view hint's resource byte for
// byte, the authoring file, the remembered answer in the control module's profile, the button sets
// and the layout, under offscreen Qt.
#include "trivista/control/CMessageBoxExt.h"
#include "trivista/control/CTrivistaCtrlApp.h"
#include "trivista/control/ControlResources.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/Static.h"
#include "platform/qt/testing/ControlTesting.h"
#include "platform/qt/testing/ModalDialogs.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/base/tests/Deadline.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace trivista {

namespace {

using Bytes = std::vector<BYTE>;

// The hint's text exactly as the resource holds it: HintArchive and the byte-for-byte comparison
// depend on each character, so it cannot be edited here alone.
constexpr const char* kHintText = "You are now switching to Full-Coltrol View\n"
                                  "You can still access menu by presing\n"
                                  "Ctrl+F10 or \"Pop-up Menu\" Key on Keyboard";
constexpr const char* kHintCaption = "Corvanta Trivista Control";
// The profile key under the current user where a ticked answer is kept; StoredAnswer reads the
// value FullModeInfo below it, the entry name the hint's archive carries.
constexpr const char* kAnswerKey = "Software\\Corvanta Corporation\\Trivista\\DontShow";

// Writes a string as one length byte followed by its characters, with no terminator. The length is
// cast to a byte, so only texts of up to 255 characters come out whole; every text used here is
// shorter.
void AppendString(Bytes& bytes, const std::string& text)
{
    bytes.push_back(static_cast<BYTE>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The archive of one message object as the format lays it out, built without the archive.
Bytes HintArchive()
{
    // Fixed header bytes and the class name come first, then the five fields in archive order:
    // text, caption, style, section, entry.
    Bytes bytes = {0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00};
    const std::string name = "CMessageBoxExt";
    bytes.insert(bytes.end(), name.begin(), name.end());
    AppendString(bytes, kHintText);
    AppendString(bytes, kHintCaption);
    bytes.insert(bytes.end(), {0x40, 0x00, 0x00, 0x00});
    AppendString(bytes, "DontShow");
    AppendString(bytes, "FullModeInfo");
    return bytes;
}

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector, which
// then fails the comparison instead of throwing.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The message object of a file, or null.
std::unique_ptr<CMessageBoxExt> ReadMessageFile(const std::string& path)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return nullptr;
    CArchive ar(&file, CArchive::load);
    // ReadObject is asked for CMessageBoxExt, so the cast relies on it giving that class or null;
    // the caller owns the object.
    return std::unique_ptr<CMessageBoxExt>(static_cast<CMessageBoxExt*>(ar.ReadObject(RUNTIME_CLASS(CMessageBoxExt))));
}

// Gives the remembered answer, or 0xDEAD when the key or the value is absent; that differs from
// the 1 and 0xFFFFFFFF the tests look for, so nothing stored cannot pass for an answer.
DWORD StoredAnswer()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kAnswerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0xDEADu;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG read = RegQueryValueEx(key, "FullModeInfo", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    // The key is closed whether the query worked or not, before the result is judged.
    RegCloseKey(key);
    return read == ERROR_SUCCESS ? value : 0xDEADu;
}

// Converts to the dialog's client coordinates, so positions compare directly with GetClientRect.
CRect ChildRect(CDialog& dialog, UINT id)
{
    CRect rect;
    dialog.GetDlgItem(static_cast<int>(id))->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
}

// Tests the control's own WS_VISIBLE bit instead of IsWindowVisible, so a button counts as shown
// even while its dialog is not yet visible.
bool IsShown(CDialog& dialog, UINT id)
{
    return (dialog.GetDlgItem(static_cast<int>(id))->GetStyle() & WS_VISIBLE) != 0;
}

// The shown buttons from left to right.
std::vector<UINT> ShownButtons(CDialog& dialog)
{
    std::vector<UINT> shown;
    // Hidden buttons are dropped before sorting, so an absent button never takes a place.
    for (const UINT id : {IDOK, IDYES, IDNO, IDCANCEL}) {
        if (IsShown(dialog, id))
            shown.push_back(id);
    }
    // Sorting by left edge makes the order the on-screen order, not the order of the ids.
    std::sort(shown.begin(), shown.end(),
              [&dialog](UINT a, UINT b) { return ChildRect(dialog, a).left < ChildRect(dialog, b).left; });
    return shown;
}

// Shows the message resource `name` (the hint unless given) and answers with `act` when a box shows;
// a box the steps leave open is ended with kLeftOpen. `shown` tells whether one showed.
int ShowHint(const std::function<void(CDialog&)>& act, bool& shown,
             LPCTSTR name = MAKEINTRESOURCE(IDR_FULL_VIEW_HINT))
{
    // Reset first, so a box that never appears leaves it false even when the caller reuses the
    // flag.
    shown = false;
    // scope is the context of the queued call: if ShowMessageBoxResource returns without running
    // the event loop, destroying scope drops the call, so it never touches act or shown after they
    // are gone.
    QObject scope;
    // guard ends a box still open at the deadline, so a step that never closes it fails the answer
    // check instead of hanging; it is destroyed on return, which stops it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (CDialog* open = vell::test::ShownDialog())
            open->EndDialog(static_cast<int>(vell::test::kLeftOpen));
    });
    guard.start(vell::test::DeadlineMs(10000));
    // The zero-delay call runs once the box's modal loop handles events; processEvents lets the
    // box finish appearing before it is looked up. No box means the answer was remembered or
    // nothing could be shown.
    QTimer::singleShot(0, &scope, [&act, &shown] {
        QApplication::processEvents();
        if (CDialog* box = vell::test::ShownDialog()) {
            shown = true;
            act(*box);
        }
    });
    // Blocks while a box is open and gives its button id, the remembered answer when the box is
    // skipped, or -1 when the resource holds no message.
    return ShowMessageBoxResource(name, RT_RCDATA);
}

class MessageBoxExtTest : public ::testing::Test {
protected:
    // Members are built anew for each test; the tests rely on the profile starting with no stored
    // answer and the directory starting empty.
    const vell::test::ScratchRegistry m_registry{"vell-trivista-message-box"};
    const vell::test::TemporaryDirectory m_directory{"vell-trivista-message-box"};
    // Requests() lists the message boxes asked for during the test; the tests count them to tell
    // whether an error was reported.
    vell::ScriptedMessageBoxes m_boxes;
};

TEST_F(MessageBoxExtTest, TheHintResourceIsTheArchiveOfOneMessageAndTheAuthoringFileMatchesIt)
{
    const Bytes expected = HintArchive();
    // 194 = 6 header + 14 name + 1+121 text + 1+25 caption + 4 style + 1+8 section + 1+12 entry.
    ASSERT_EQ(expected.size(), 194u);
    {
        // FindResource takes a null module while ControlResourceScope lives; the block keeps that
        // to the lookup.
        const ControlResourceScope resources;
        const HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(IDR_FULL_VIEW_HINT), RT_RCDATA);
        ASSERT_NE(resource, nullptr);
        ASSERT_EQ(SizeofResource(nullptr, resource), 194u);
        // The locked memory is compared in place; the size check above ensures all 194 bytes are
        // there.
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, resource)));
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(Bytes(bytes, bytes + 194), expected);
    }
    const std::string path = (m_directory / "hint.bin").string();
    // Writing the same five fields through the authoring call must give the resource's bytes; the
    // call returns 1 when it succeeds.
    ASSERT_EQ(WriteMessageBoxFile(path.c_str(), "DontShow", "FullModeInfo", kHintText, kHintCaption,
                                  MB_OK | MB_ICONINFORMATION),
              1);
    EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(MessageBoxExtTest, AWrittenMessageReadsBackItsFiveFieldsAndAnotherSchemaReadsNothing)
{
    const std::string path = (m_directory / "question.bin").string();
    const UINT style = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    ASSERT_EQ(WriteMessageBoxFile(path.c_str(), "Questions", "Overwrite", "Overwrite it?\nIt cannot be undone.",
                                  "Saving", style),
              1);
    std::unique_ptr<CMessageBoxExt> read = ReadMessageFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_strText, "Overwrite it?\nIt cannot be undone.");
    EXPECT_EQ(read->m_strCaption, "Saving");
    EXPECT_EQ(read->m_nStyle, style);
    EXPECT_EQ(read->m_strSection, "Questions");
    EXPECT_EQ(read->m_strEntry, "Overwrite");
    EXPECT_FALSE(read->m_bDontShow);

    Bytes bytes = ReadFile(path);
    // Changing the byte at index 2 still loads an object, but one whose text and entry are empty,
    // as the checks below require.
    bytes[2] = 2;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    read = ReadMessageFile(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_strText, "");
    EXPECT_EQ(read->m_strEntry, "");

    // A file that cannot be made is said and answered 0.
    const std::string folder = m_directory.Path().string();
    // A directory cannot be opened as a file: the call returns 0 and asks for exactly one message
    // box.
    EXPECT_EQ(WriteMessageBoxFile(folder.c_str(), "S", "E", "T", "C", MB_OK), 0);
    EXPECT_EQ(m_boxes.Requests().size(), 1u);
}

TEST_F(MessageBoxExtTest, TickedAnswerIsRememberedUntilReset)
{
    bool shown = false;
    // Answered without the tick: nothing is kept, and the next show asks again.
    EXPECT_EQ(ShowHint([](CDialog& box) { vell::test::Click(box, IDOK); }, shown), IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(StoredAnswer(), 0xDEADu);

    // Ticking the check box before OK stores 1 under the key.
    EXPECT_EQ(ShowHint(
                  [](CDialog& box) {
                      box.CheckDlgButton(CMessageBoxExt::IDC_DONT_SHOW, BST_CHECKED);
                      vell::test::Click(box, IDOK);
                  },
                  shown),
              IDOK);
    EXPECT_TRUE(shown);
    EXPECT_EQ(StoredAnswer(), 1u);

    // With 1 stored the box is skipped, yet the call still returns IDOK.
    EXPECT_EQ(ShowHint([](CDialog& box) { vell::test::Click(box, IDOK); }, shown), IDOK);
    EXPECT_FALSE(shown);

    // Reset writes 0xFFFFFFFF instead of removing the value, and with it the box shows again.
    EXPECT_TRUE(ResetMessageBoxResource(MAKEINTRESOURCE(IDR_FULL_VIEW_HINT), RT_RCDATA));
    EXPECT_EQ(StoredAnswer(), 0xFFFFFFFFu);
    EXPECT_EQ(ShowHint([](CDialog& box) { vell::test::Click(box, IDOK); }, shown), IDOK);
    EXPECT_TRUE(shown);

    // A resource that is not there shows nothing.
    EXPECT_EQ(ShowMessageBoxResource(MAKEINTRESOURCE(284), RT_RCDATA), -1);
    EXPECT_FALSE(ResetMessageBoxResource("NOSUCHMESSAGE", RT_RCDATA));
    // Missing resources return -1 or false without asking for an error box.
    EXPECT_TRUE(m_boxes.Requests().empty());
}

TEST_F(MessageBoxExtTest, AResourceThatHoldsNoMessageShowsNothing)
{
    // Each row stores broken bytes as a resource and counts error boxes: a cut archive or a
    // foreign class reports one, a stream with no object reports none, and each returns -1 with no
    // box shown.
    const Bytes whole = HintArchive();
    const struct {
        const char* name;
        Bytes bytes;
        std::size_t errorBoxes;
    } rows[] = {
        {"cut inside the text", Bytes(whole.begin(), whole.begin() + 40), 1},
        {"another class", {0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00, 'C', 'O', 'b', 'j', 'e', 'c', 't'}, 1},
        {"no object", {0x00, 0x00}, 0},
    };
    const vell::ResourceModule& module = CTrivistaCtrlApp::Instance().Resources();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const vell::DataResource broken(module, RT_RCDATA, "BROKEN", row.bytes);
        // Counted as a difference, since earlier rows may already have added requests.
        const std::size_t before = m_boxes.Requests().size();
        bool shown = false;
        // The step does nothing, because no box is expected to show.
        EXPECT_EQ(ShowHint([](CDialog&) {}, shown, "broken"), -1);
        EXPECT_FALSE(shown);
        EXPECT_EQ(m_boxes.Requests().size() - before, row.errorBoxes);
    }
}

TEST_F(MessageBoxExtTest, TheHintShowsItsLinesWithTheInformationIconAndOneOkCentredBelow)
{
    bool shown = false;
    const int answer = ShowHint(
        [](CDialog& box) {
            CString caption;
            box.GetWindowText(caption);
            EXPECT_EQ(caption, kHintCaption);
            EXPECT_EQ(vell::test::Text(box, CMessageBoxExt::IDC_MESSAGE_TEXT), kHintText);
            EXPECT_EQ(ShownButtons(box), std::vector<UINT>{IDOK});
            // GetDefID puts the default id in the low word and a flag in the high word, hence the
            // mask.
            EXPECT_EQ(box.GetDefID() & 0xFFFF, static_cast<DWORD>(IDOK));

            CRect client;
            box.GetClientRect(&client);
            const CRect ok = ChildRect(box, IDOK);
            const CRect text = ChildRect(box, CMessageBoxExt::IDC_MESSAGE_TEXT);
            const CRect check = ChildRect(box, CMessageBoxExt::IDC_DONT_SHOW);
            const CRect icon = ChildRect(box, CMessageBoxExt::IDC_MESSAGE_ICON);
            // left + right is twice the button's middle, so it lies within 1 of the client width
            // when centred: in a 300-wide client a button from 112 to 188 sums to 300.
            EXPECT_LE(std::abs(ok.left + ok.right - client.Width()), 1) << "OK centred";
            EXPECT_GT(check.top, text.bottom);
            EXPECT_GT(ok.top, check.bottom);
            EXPECT_GT(text.left, icon.right) << "the text right of the icon";
            EXPECT_EQ(icon.Size(), CSize(32, 32));
            // Three lines of the interface font.
            EXPECT_GT(text.Height(), 3 * 10);

            const QImage picture = vell::test::GrabWidget(*box.GetWidget());
            vell::test::SavePicture(picture, "trivista_message_box_hint.png");
            // The icon is drawn: more than one colour where it stands.
            const QRgb corner = picture.pixel(icon.left, icon.top);
            int painted = 0;
            for (int y = icon.top; y < icon.bottom; ++y) {
                for (int x = icon.left; x < icon.right; ++x)
                    painted += picture.pixel(x, y) != corner;
            }
            EXPECT_GT(painted, 100);
            vell::test::Click(box, IDOK);
        },
        shown);
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, IDOK);
}

TEST_F(MessageBoxExtTest, EachButtonSetShowsItsButtonsInOrderWithItsDefault)
{
    const struct {
        const char* name;
        UINT style;
        std::vector<UINT> buttons;
        UINT defaultButton;
        UINT pressed;
    } rows[] = {
        {"OK", MB_OK, {IDOK}, IDOK, IDOK},
        {"OK, Cancel", MB_OKCANCEL | MB_ICONSTOP, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
        {"Yes, No, Cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3 | MB_ICONEXCLAMATION, {IDYES, IDNO, IDCANCEL}, IDCANCEL, IDYES},
        {"Yes, No, second default", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, {IDYES, IDNO}, IDNO, IDNO},
    };
    const ControlResourceScope resources;
    // Icon handles across rows are gathered so no two icon styles share one picture; the MB_OK row
    // has no icon and adds nothing.
    std::set<HICON> icons;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CMessageBoxExt box;
        box.m_nStyle = row.style;
        box.m_strText = "Short";
        box.m_strCaption = row.name;
        const INT_PTR answer = vell::test::RunModal(box, [&row, &icons](CDialog& shown) {
            EXPECT_EQ(ShownButtons(shown), row.buttons);
            // MB_ICONMASK selects the icon bits; a style without them must leave the icon control
            // hidden.
            const bool hasIcon = (row.style & MB_ICONMASK) != 0;
            EXPECT_EQ(IsShown(shown, CMessageBoxExt::IDC_MESSAGE_ICON), hasIcon);
            if (hasIcon) {
                const HICON icon = static_cast<CStatic*>(shown.GetDlgItem(CMessageBoxExt::IDC_MESSAGE_ICON))->GetIcon();
                EXPECT_NE(icon, nullptr);
                EXPECT_TRUE(icons.insert(icon).second) << "each icon its own picture";
            }
            EXPECT_EQ(shown.GetDefID() & 0xFFFF, row.defaultButton);
            EXPECT_EQ(CWnd::GetFocus(), shown.GetDlgItem(static_cast<int>(row.defaultButton)));
            // One row, centred, the bottoms level.
            CRect client;
            shown.GetClientRect(&client);
            const CRect first = ChildRect(shown, row.buttons.front());
            const CRect last = ChildRect(shown, row.buttons.back());
            // The first button's left and the last one's right sum to the client width when the
            // whole row is centred.
            EXPECT_LE(std::abs(first.left + last.right - client.Width()), 1);
            EXPECT_EQ(first.bottom, last.bottom);
            // IDOK's bottom must match too, even in rows where it is hidden, so every button
            // shares one baseline.
            EXPECT_EQ(first.bottom, ChildRect(shown, IDOK).bottom);
            if (row.buttons.size() == 3) {
                vell::test::SavePicture(vell::test::GrabWidget(*shown.GetWidget()),
                                        "trivista_message_box_three_buttons.png");
            }
            vell::test::Click(shown, row.pressed);
        });
        // RunModal returns the pressed button's id as the dialog's result.
        EXPECT_EQ(answer, static_cast<INT_PTR>(row.pressed));
    }
}

} // namespace

} // namespace trivista
