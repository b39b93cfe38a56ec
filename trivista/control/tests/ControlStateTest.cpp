// The control's state for its container, through automation on the registered control: the state in
// a registry value and in a file, both the control archive without the data sets; what is not a
// state source does nothing, and a stored size that disagrees with the stored state is refused.
#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_Label.h"
#include "trivista/CGD_Marker.h"
#include "trivista/control/tests/ControlArchiveBytes.h"
#include "trivista/control/tests/EmbeddedControl.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/com/DispatchDriver.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace trivista {

namespace {

using trivista_control_test::EmbeddedControlTest;
using control_archive::Bytes;

// Dispatch ids the tests reach the control through: 540 loads a state, 541 saves one, and 603 is
// the window-set property that ChangedControl sets and the registry test reads back.
constexpr DISPID kLoadControlState = 540;
constexpr DISPID kSaveControlState = 541;
constexpr DISPID kWindowsVisible = 603;
// A key relative to HKEY_CURRENT_USER; RegistryValue and KeyExists read it back, and the first
// test also passes it with source types that are no state source, expecting it never to be
// created.
constexpr const char* kStateKey = "Software\\Test\\State";

// The whole file as bytes; a file that cannot be opened gives an empty vector, because the stream
// fails and both iterators compare equal at once.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A plain byte search without a terminating NUL; the tests look for the class name that
// Stored(writer) is asserted to contain, as a sign that a data set went into the bytes.
bool Contains(const Bytes& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A value below HKEY_CURRENT_USER\key as stored; nullopt when the key or the value is missing.
std::optional<Bytes> RegistryValue(const char* key, const char* name)
{
    // The first query passes no buffer and only learns the size; the second fills a buffer of that
    // size, and a failure there turns the result back into nullopt.
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD size = 0;
    std::optional<Bytes> value;
    if (RegQueryValueEx(opened, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        // A present but zero-length value still yields an empty vector rather than nullopt.
        value.emplace(size);
        if (RegQueryValueEx(opened, name, nullptr, nullptr, value->data(), &size) != ERROR_SUCCESS)
            value.reset();
    }
    // Reached on both paths, so the key is closed whether or not the value was found.
    RegCloseKey(opened);
    return value;
}

// Opening the key for reading is the whole test; the first test relies on it to prove that no row
// created the state key.
bool KeyExists(const char* key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// Little-endian assembly of at most the first four bytes, as a REG_DWORD is stored: {0x10, 0x02,
// 0, 0} gives 0x0210 = 528, and a shorter vector leaves the high bytes zero.
DWORD AsDWord(const Bytes& bytes)
{
    DWORD value = 0;
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i)
        value |= static_cast<DWORD>(bytes[i]) << (8 * i);
    return value;
}

class ControlStateTest : public EmbeddedControlTest {
protected:
    void SetUp() override
    {
        // The base runs first so the servers and the engine are registered before any control is
        // embedded.
        EmbeddedControlTest::SetUp();
        // The current folder is where a shared temporary file would appear.
        m_previousFolder = std::filesystem::current_path();
        // The folder is m_directory from here on, so "serialize.tmp" checks and the is_empty check
        // look exactly where such a file would land.
        std::filesystem::current_path(m_directory.Path());
    }
    void TearDown() override
    {
        // The folder is restored before the base destroys the controls, so later tests do not
        // start inside a directory that is about to be removed.
        std::filesystem::current_path(m_previousFolder);
        EmbeddedControlTest::TearDown();
    }

    static void SaveState(CUI_TrivistaCtrl* control, const std::string& source, short sourceType)
    {
        // Both helpers go through IDispatch rather than a C++ call, so the automation layer's
        // conversion of the string and the short source type is part of what is tested.
        vell::DispatchDriver(Dispatch(control), false)
            .InvokeHelper(kSaveControlState, DISPATCH_METHOD, CString(source.c_str()), sourceType);
    }
    static void LoadState(CUI_TrivistaCtrl* control, const std::string& source, short sourceType)
    {
        vell::DispatchDriver(Dispatch(control), false)
            .InvokeHelper(kLoadControlState, DISPATCH_METHOD, CString(source.c_str()), sourceType);
    }

    // The state the control saves to the registry under `key`.
    static Bytes StateOf(CUI_TrivistaCtrl* control, const char* key)
    {
        // Each call overwrites the values under `key`; an absent value becomes an empty vector, so
        // a comparison fails instead of dereferencing nullopt.
        SaveState(control, key, CUI_TrivistaCtrl::kStateInRegistry);
        return RegistryValue(key, CUI_TrivistaCtrl::kStateValue).value_or(Bytes());
    }

    // A control with a data set named "Plane", changed properties, another palette, a label and a
    // marker, and the title and legend alone shown.
    CUI_TrivistaCtrl* ChangedControl()
    {
        CUI_TrivistaCtrl* control = Embed();
        if (!control)
            return nullptr;
        vell::DispatchDriver driver(Dispatch(control), false);
        // An 8 x 8 set named "Plane", handed over by dispatch id 500 just as Reader hands over
        // "Kept"; the differing names show which set survives a load.
        m_data.push_back(DataObject("Plane", 8));
        driver.InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(m_data.back().get()));
        // Settings changed directly on the object, so the loaded reader can be checked for the
        // same two values.
        control->Settings().m_BackgroundColor = RGB(10, 20, 30);
        control->Settings().m_ZMajorTicks = 7;
        control->ApplyPalette(3);
        auto* label = new CGD_Label;
        label->SetPosition(0.3, 0.4, 0.5);
        control->GetObjectManager()->AddObject(label, FALSE);
        auto* marker = new CGD_Marker;
        marker->SetPosition(1.0, 2.0, 3.0);
        control->GetObjectManager()->AddObject(marker, FALSE);
        // Title and legend alone; the registry test masks the property to four window bits and
        // expects exactly these two.
        driver.SetProperty(kWindowsVisible, CUI_WindowSet::kTitle | CUI_WindowSet::kLegend);
        return control;
    }

    // A control of its own data set "Kept" at `rect`, to load a state into.
    CUI_TrivistaCtrl* Reader(const CRect& rect = CRect(0, 0, 600, 400))
    {
        CUI_TrivistaCtrl* control = Embed(rect);
        if (!control)
            return nullptr;
        // A 5 x 5 set named "Kept": if a load replaced the data sets, OnlySetName would no longer
        // answer "Kept".
        m_data.push_back(DataObject("Kept", 5));
        vell::DispatchDriver(Dispatch(control), false)
            .InvokeHelper(500, DISPATCH_METHOD, static_cast<IUnknown*>(m_data.back().get()));
        return control;
    }

    static CString OnlySetName(CUI_TrivistaCtrl* control)
    {
        CGD_GraphObjectList* sets = control->GetGraphObjectList();
        // Anything but exactly one set gives a text that no comparison with "Kept" can match.
        return sets->GetCount() == 1 ? sets->GetAt(0)->GetName() : CString("(not one set)");
    }

    std::string Path(const char* name) const { return (m_directory / name).string(); }

    const vell::test::TemporaryDirectory m_directory{"vell-trivista-state"};
    std::filesystem::path m_previousFolder;
    // Holds a reference to every data object handed to a control, so none is released before the
    // test ends.
    std::vector<vell::ComPtr<ITrivistaDataObject>> m_data;
};

TEST_F(ControlStateTest, WhatIsNotAStateSourceDoesNothing)
{
    CUI_TrivistaCtrl* control = ChangedControl();
    ASSERT_NE(control, nullptr);
    const std::string file = Path("state.3do");
    const struct {
        const char* name;
        std::string source;
        short sourceType;
    } rows[] = {
        {"registry type 3", kStateKey, 3},
        {"file type 3", file, 3},
        {"type 0", kStateKey, 0},
        {"type -1", file, -1},
        {"empty registry key", "", 1},
        {"empty file name", "", 2},
    };
    // Taken after every change, so each row must leave the control byte for byte as ChangedControl
    // made it.
    const Bytes before = control_archive::Stored(control);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row saves and then loads through the same source, so neither direction may touch
        // the file, the key or the control.
        SaveState(control, row.source, row.sourceType);
        LoadState(control, row.source, row.sourceType);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(KeyExists(kStateKey));
        EXPECT_EQ(control_archive::Stored(control), before);
    }
    // Nothing of either route leaves a file in the current folder.
    SaveState(control, kStateKey, CUI_TrivistaCtrl::kStateInRegistry);
    LoadState(control, kStateKey, CUI_TrivistaCtrl::kStateInRegistry);
    // The registry route has just saved and loaded, and the current folder is m_directory, so any
    // file here would be one that route left behind.
    EXPECT_TRUE(std::filesystem::is_empty(m_directory.Path()));
    // Neither the ignored rows nor the registry route raised a message box.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(ControlStateTest, TheRegistryStateKeepsItsLengthAndComesBackWhileTheDataSetsStay)
{
    CUI_TrivistaCtrl* writer = ChangedControl();
    ASSERT_NE(writer, nullptr);
    SaveState(writer, kStateKey, CUI_TrivistaCtrl::kStateInRegistry);
    const std::optional<Bytes> state = RegistryValue(kStateKey, CUI_TrivistaCtrl::kStateValue);
    const std::optional<Bytes> size = RegistryValue(kStateKey, CUI_TrivistaCtrl::kStateSizeValue);
    ASSERT_TRUE(state && size);
    // The size value must equal the state's length; for a 528-byte state it holds the bytes 10 02
    // 00 00.
    EXPECT_EQ(AsDWord(*size), state->size());
    EXPECT_FALSE(Contains(*state, "CGD_GraphObject")) << "the data set stays out";
    EXPECT_FALSE(std::filesystem::exists("serialize.tmp"));

    // A reader elsewhere in its container, with a data set of its own.
    const CRect place(20, 30, 620, 430);
    CUI_TrivistaCtrl* reader = Reader(place);
    ASSERT_NE(reader, nullptr);
    // The reader's own state differs before the load, so equality afterwards shows that the load
    // took effect.
    ASSERT_NE(StateOf(reader, "Software\\Test\\Before"), *state);
    const vell::ComPtr<IFakeEngineLog> log = Log(reader);
    // Cleared so that `calls` holds only the engine calls that the load itself made.
    log->Clear();
    LoadState(reader, kStateKey, CUI_TrivistaCtrl::kStateInRegistry);
    const std::vector<std::string> calls = log->Calls();

    // Everything the state holds: saved again, the reader writes the same bytes.
    EXPECT_EQ(StateOf(reader, "Software\\Test\\After"), *state);
    EXPECT_EQ(reader->Settings().m_BackgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(reader->Settings().m_ZMajorTicks, 7);
    EXPECT_NE(reader->GetObjectManager()->FindObject("CGD_Marker"), nullptr);
    EXPECT_NE(reader->GetObjectManager()->FindObject("CGD_Label"), nullptr);
    // Masked to the four window bits, so that bits the state does not govern cannot spoil the
    // comparison.
    EXPECT_EQ(vell::DispatchDriver(Dispatch(reader), false).GetProperty<long>(kWindowsVisible)
                  & (CUI_WindowSet::kTitle | CUI_WindowSet::kLegend | CUI_WindowSet::kNavigator | CUI_WindowSet::kInfoBar),
              CUI_WindowSet::kTitle | CUI_WindowSet::kLegend);
    EXPECT_EQ(OnlySetName(reader), "Kept");
    // The legend lists only the kept set, so the loaded state did not bring back the writer's
    // "Plane".
    EXPECT_EQ(reader->Legend().Rows(), std::vector<CGD_GraphObject*>{reader->GetGraphObjectList()->GetAt(0)});
    // Where it was in its container, laid out and drawn again.
    CRect now;
    reader->GetWindowRect(&now);
    // Converted to the frame's client coordinates, the same space as `place`, which Embed was
    // given.
    m_frame.ScreenToClient(&now);
    EXPECT_EQ(now, place);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "3D ClearLayout 1"), calls.end());
    // Redraw must be the very last engine call, after the layout was cleared somewhere before it.
    EXPECT_EQ(calls.back(), "3D Redraw");
    EXPECT_FALSE(std::filesystem::exists("serialize.tmp"));
}

TEST_F(ControlStateTest, AStateWhoseStoredSizeDisagreesIsRefused)
{
    CUI_TrivistaCtrl* writer = ChangedControl();
    ASSERT_NE(writer, nullptr);
    // Writes kStateKey itself; each row below then replaces both values by hand.
    const Bytes state = StateOf(writer, kStateKey);
    ASSERT_FALSE(state.empty());
    CUI_TrivistaCtrl* reader = Reader();
    ASSERT_NE(reader, nullptr);
    // Every row, however it is malformed, must leave the reader exactly as it is here.
    const Bytes before = control_archive::Stored(reader);

    const auto length = static_cast<DWORD>(state.size());
    const struct {
        const char* name;
        std::optional<DWORD> size;
        std::optional<Bytes> state;
    } rows[] = {
        {"size one short", length - 1, state},
        {"size one long", length + 1, state},
        {"size far beyond", 0x7FFFFFFFu, state},
        {"no size", std::nullopt, state},
        {"no state", length, std::nullopt},
        {"empty state", 0, Bytes()},
        {"state cut short, size saying so", length - 10, Bytes(state.begin(), state.end() - 10)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HKEY key = nullptr;
        // Creates the key or opens it if it exists; both values are then deleted, so no value from
        // an earlier row lingers into a row meant to lack it.
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegDeleteValue(key, CUI_TrivistaCtrl::kStateSizeValue);
        RegDeleteValue(key, CUI_TrivistaCtrl::kStateValue);
        if (row.size)
            RegSetValueEx(key, CUI_TrivistaCtrl::kStateSizeValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*row.size),
                          sizeof(DWORD));
        if (row.state)
            RegSetValueEx(key, CUI_TrivistaCtrl::kStateValue, 0, REG_BINARY, row.state->data(),
                          static_cast<DWORD>(row.state->size()));
        RegCloseKey(key);
        LoadState(reader, kStateKey, CUI_TrivistaCtrl::kStateInRegistry);
        EXPECT_EQ(control_archive::Stored(reader), before);
    }
    // Refusals are silent: not one row raised a message box.
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(ControlStateTest, TheFileStateIsAGraphFileWithoutTheDataSetsAndReadsBackWithoutThem)
{
    CUI_TrivistaCtrl* writer = ChangedControl();
    ASSERT_NE(writer, nullptr);
    const std::string path = Path("state.3do");
    SaveState(writer, path, CUI_TrivistaCtrl::kStateInFile);
    const Bytes file = ReadFile(path);
    ASSERT_FALSE(file.empty());
    EXPECT_FALSE(Contains(file, "CGD_GraphObject"));
    // The control's full archive does hold a data set, so its absence from the file is a result of
    // the file route and not of an empty control.
    ASSERT_TRUE(Contains(control_archive::Stored(writer), "CGD_GraphObject"));

    // The framework's records, then the same archive the registry route keeps.
    CMemFile framework;
    {
        // Only the framework's records, the first part that Stored also writes, without the
        // control's own archive.
        CArchive ar(&framework, CArchive::store);
        CPropExchange exchange(ar);
        writer->DoPropExchange(&exchange);
        ar.Close();
    }
    // Read back from the start after the archive is closed, so the length covers every byte the
    // exchange wrote.
    Bytes expected(static_cast<std::size_t>(framework.GetLength()));
    framework.SeekToBegin();
    framework.Read(expected.data(), static_cast<UINT>(expected.size()));
    const Bytes state = StateOf(writer, kStateKey);
    // Framework records followed by the registry state: the file must be exactly this
    // concatenation.
    expected.insert(expected.end(), state.begin(), state.end());
    EXPECT_EQ(file, expected);

    CUI_TrivistaCtrl* reader = Reader();
    ASSERT_NE(reader, nullptr);
    LoadState(reader, path, CUI_TrivistaCtrl::kStateInFile);
    EXPECT_EQ(StateOf(reader, "Software\\Test\\After"), state);
    // Loading from the file leaves the reader's own set in place, as the registry route does.
    EXPECT_EQ(OnlySetName(reader), "Kept");

    // The state is no graph file for a load that expects the data sets: refused, the reader unchanged.
    const Bytes before = control_archive::Stored(reader);
    // Dispatch id 501 with the same path must return false on this file.
    EXPECT_FALSE(vell::DispatchDriver(Dispatch(reader), false).InvokeHelper<bool>(501, DISPATCH_METHOD, CString(path.c_str())));
    EXPECT_EQ(control_archive::Stored(reader), before);
}

} // namespace

} // namespace trivista
