/*
 * Exercises the Win32-style registry calls against a registry kept in a temporary directory by the
 * TemporaryRegistryTest fixture. Keys and values are written through handles. Several tests then
 * call ReopenFromCopy and expect the same data and order to be read again. Other tests pin the
 * result codes for buffer sizes, the access rights of a handle, deletion rules, path checks and
 * handles whose key was deleted. The last test, without the fixture, sets the directory override
 * and environment variables to fix the order in which the registry directory is chosen.
 */
#include "platform/base/Registry.h"

#include "platform/base/tests/RegistryTestSupport.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace {

using RegistryTest = TemporaryRegistryTest;

// Pairs a value name with the type and bytes it is written with and must be read back as.
struct TypedValue {
    const char* name;
    StoredValue value;
};

// Built anew on each call, so the writing loop and the checking loop see identical rows.
std::vector<TypedValue> everyKindOfValue()
{
    std::vector<BYTE> allBytes(256);
    for (int i = 0; i < 256; ++i)
        allBytes[i] = static_cast<BYTE>(i);
    // The rows cover bytes that must be escaped or kept raw: quotes, backslashes, line breaks,
    // control bytes, invalid UTF-8 and an embedded zero in text. They also cover all 256 byte
    // values, a multi-string kept as given, the unnamed default value and a name that itself needs
    // escaping.
    return {
        {"plain text", MakeString("Trivplot.Data")},
        {"empty text", MakeString("")},
        {"text with escapes", MakeString("line one\nline two\r\n\ttab \\ back \"quoted\" \x01\x7f end\\")},
        {"text with UTF-8 and stray bytes", MakeString("Gr\xc3\xbc\xc3\x9f" "e \xff\xfe\x80")},
        {"text with an embedded zero", {REG_SZ, {'a', 0, 'b', 0}}},
        {"dword zero", MakeDword(0)},
        {"dword all bits", MakeDword(0xFFFFFFFFu)},
        {"binary empty", {REG_BINARY, {}}},
        {"binary every byte", {REG_BINARY, allBytes}},
        {"multi string kept opaque", {REG_MULTI_SZ, {'a', 0, 'b', 0, 0}}},
        {"none", {REG_NONE, {}}},
        {"", MakeString("the default value")},
        {"name \"quoted\" \\ with\nnewline and \xc3\xa9", MakeDword(42)},
    };
}

} // namespace

TEST_F(RegistryTest, ValuesOfEveryTypeRoundTripThroughTheHiveFile)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista");
    for (const TypedValue& row : everyKindOfValue()) {
        ASSERT_EQ(RegSetValueEx(key, row.name, 0, row.value.type, row.value.data.data(),
                                static_cast<DWORD>(row.value.data.size())),
                  ERROR_SUCCESS)
            << row.name;
    }
    // The comparison comes after ReopenFromCopy, so each row must come through it equal in type as
    // well as bytes.
    ReopenFromCopy();
    for (const TypedValue& row : everyKindOfValue())
        EXPECT_EQ(QueryValue(key, row.name), row.value) << row.name;
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, StringsAlwaysCarryTheirTerminator)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software");
    // Three bytes with no zero are read back as MakeString("abc"), and a null buffer of size 0 as
    // MakeString(""), so both come back terminated.
    ASSERT_EQ(RegSetValueEx(key, "unterminated", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueEx(key, "nothing", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(key, "unterminated"), MakeString("abc"));
    EXPECT_EQ(QueryValue(key, "nothing"), MakeString(""));
    // A dword given only 2 of its 4 bytes is refused with ERROR_INVALID_PARAMETER.
    const DWORD shortDword = 7;
    EXPECT_EQ(RegSetValueEx(key, "short", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&shortDword), 2),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ValuesEnumerateInInsertionOrder)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Order");
    for (const char* name : {"charlie", "alpha", "bravo"})
        ASSERT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "ALPHA", "re-set"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValue(key, "Charlie"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "charlie", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "delta", 3), ERROR_SUCCESS);

    // Traced: charlie, alpha and bravo are added, and setting ALPHA changes alpha's data in place
    // under its first spelling. Deleting Charlie removes charlie, so setting it again appends it
    // after bravo, and delta follows.
    const std::vector<std::string> expected{"alpha", "bravo", "charlie", "delta"};
    EXPECT_EQ(ValueNames(key), expected);
    EXPECT_EQ(QueryValue(key, "alpha"), MakeString("re-set"));
    ReopenFromCopy();
    EXPECT_EQ(ValueNames(key), expected);
    // Deleting a value that never existed reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegDeleteValue(key, "echo"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, SubKeysEnumerateInInsertionOrder)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Order");
    for (const char* name : {"zulu", "alpha", "mike"})
        RegCloseKey(CreateKey(key, name));
    ASSERT_EQ(RegDeleteKey(key, "ALPHA"), ERROR_SUCCESS);
    RegCloseKey(CreateKey(key, "alpha\\deeper"));
    RegCloseKey(CreateKey(key, "Zulu"));

    // Traced: zulu, alpha and mike are added, then deleting ALPHA drops alpha. Creating
    // alpha\deeper makes alpha anew at the end, and creating Zulu opens the existing zulu and adds
    // nothing.
    const std::vector<std::string> expected{"zulu", "mike", "alpha"};
    EXPECT_EQ(SubKeyNames(key), expected);
    ReopenFromCopy();
    EXPECT_EQ(SubKeyNames(key), expected);
    RegCloseKey(key);
}

TEST_F(RegistryTest, KeyAndValueNamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    HKEY created = CreateKey(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista");
    ASSERT_EQ(SetDword(created, "InfoDocked", 1), ERROR_SUCCESS);

    HKEY opened = nullptr;
    // Each segment matches without regard to case, so this handle reaches the key created above.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\corvanta CORPORATION\\trivista", 0, KEY_ALL_ACCESS, &opened),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(opened, "infodocked"), MakeDword(1));
    // Writing INFODOCKED replaces the existing value, which keeps the spelling it was first set
    // with.
    ASSERT_EQ(SetDword(opened, "INFODOCKED", 0), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(created), std::vector<std::string>{"InfoDocked"});

    HKEY again = nullptr;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\CORVANTA corporation", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_READ, nullptr, &again, &disposition),
              ERROR_SUCCESS);
    // Creating an existing path in another spelling opens it and reports REG_OPENED_EXISTING_KEY,
    // and its child keeps its first spelling.
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(SubKeyNames(again), std::vector<std::string>{"Trivista"});
    for (HKEY key : {created, opened, again})
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryReportsSizeFirstAndMoreDataForSmallBuffers)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software");
    ASSERT_EQ(SetString(key, "Engine", "OpenGL"), ERROR_SUCCESS);

    DWORD type = REG_NONE;
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Engine", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    // The size counts the terminator: six characters plus the zero make 7 bytes.
    EXPECT_EQ(size, 7u);

    char small[6] = "xxxxx";
    size = sizeof small;
    // A 6-byte buffer is one byte short. The call fails with ERROR_MORE_DATA, sets size to the 7
    // needed and leaves the buffer untouched.
    EXPECT_EQ(RegQueryValueEx(key, "Engine", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 7u);
    EXPECT_STREQ(small, "xxxxx");

    char exact[7];
    size = sizeof exact;
    EXPECT_EQ(RegQueryValueEx(key, "Engine", nullptr, &type, reinterpret_cast<BYTE*>(exact), &size), ERROR_SUCCESS);
    EXPECT_STREQ(exact, "OpenGL");

    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Asking for data without a size pointer gives ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegQueryValueEx(key, "Engine", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), nullptr),
              ERROR_INVALID_PARAMETER);

    char name[6];
    DWORD nameSize = sizeof name;
    // The name "Engine" needs 7 bytes with its terminator, so a name size of 6 gives
    // ERROR_MORE_DATA.
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    nameSize = sizeof name + 1;
    char longer[7];
    // Now the name fits in 7 bytes, but the data buffer is given as 3. The call still reports
    // ERROR_MORE_DATA, yet it writes the name and sets size to 7.
    size = 3;
    EXPECT_EQ(RegEnumValue(key, 0, longer, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_STREQ(longer, "Engine");
    EXPECT_EQ(size, 7u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleGateEachCall)
{
    RegCloseKey(CreateKey(HKEY_LOCAL_MACHINE, "Software\\Libraries\\Child"));
    HKEY writable = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Libraries");
    ASSERT_EQ(SetString(writable, "Signals", "{B0D70421-A2CA-4DF5-BB04-76AD8EBDED1F}"), ERROR_SUCCESS);
    HKEY reading = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Libraries", 0, KEY_READ, &reading), ERROR_SUCCESS);
    HKEY writing = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Libraries", 0, KEY_WRITE, &writing), ERROR_SUCCESS);

    const DWORD one = 1;
    HKEY created = nullptr;
    // Each row's call runs as the array is built, in order. So the final read-access query sees
    // the state the refused writes above it left.
    struct Row {
        const char* call;
        LONG result;
        LONG expected;
    } rows[] = {
        {"set value, read access", RegSetValueEx(reading, "Signals", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
         ERROR_ACCESS_DENIED},
        {"delete value, read access", RegDeleteValue(reading, "Signals"), ERROR_ACCESS_DENIED},
        {"create sub-key, read access",
         RegCreateKeyEx(reading, "New", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created, nullptr),
         ERROR_ACCESS_DENIED},
        {"delete sub-key, read access", RegDeleteKey(reading, "Child"), ERROR_ACCESS_DENIED},
        {"delete tree, read access", RegDeleteTree(reading, nullptr), ERROR_ACCESS_DENIED},
        {"query value, write access", RegQueryValueEx(writing, "Signals", nullptr, nullptr, nullptr, nullptr),
         ERROR_ACCESS_DENIED},
        {"enumerate keys, write access", RegEnumKey(writing, 0, std::array<char, 16>{}.data(), 16), ERROR_ACCESS_DENIED},
        {"query value, read access", RegQueryValueEx(reading, "Signals", nullptr, nullptr, nullptr, nullptr),
         ERROR_SUCCESS},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result, row.expected) << row.call;
    // The refused create must leave its out handle null.
    EXPECT_EQ(created, nullptr);
    // The refused calls must have changed nothing: the value and Child are both still there.
    EXPECT_EQ(QueryValue(writable, "Signals"), MakeString("{B0D70421-A2CA-4DF5-BB04-76AD8EBDED1F}"));
    EXPECT_EQ(SubKeyNames(writable), std::vector<std::string>{"Child"});
    for (HKEY key : {writable, reading, writing})
        RegCloseKey(key);
}

TEST_F(RegistryTest, DeleteKeyRefusesKeysWithSubKeys)
{
    RegCloseKey(CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{05794B0F-48B1-4143-AE64-1DA60D48389F}\\InprocServer32"));
    // RegDeleteKey refuses a key that has a sub-key with ERROR_ACCESS_DENIED. Once its only
    // sub-key is gone the delete succeeds, and a third attempt finds nothing.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{05794B0F-48B1-4143-AE64-1DA60D48389F}"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{05794B0F-48B1-4143-AE64-1DA60D48389F}\\InprocServer32"),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{05794B0F-48B1-4143-AE64-1DA60D48389F}"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{05794B0F-48B1-4143-AE64-1DA60D48389F}"), ERROR_FILE_NOT_FOUND);

    RegCloseKey(CreateKey(HKEY_CLASSES_ROOT, "GRAPHCONTROL.TrivistaCtrl.1\\CLSID"));
    // RegDeleteTree removes the key together with its sub-keys, leaving only CLSID, now empty,
    // under the root.
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "GRAPHCONTROL.TrivistaCtrl.1"), ERROR_SUCCESS);
    EXPECT_EQ(SubKeyNames(HKEY_CLASSES_ROOT), std::vector<std::string>{"CLSID"});
    // Deleting with an empty sub-key name is refused with ERROR_ACCESS_DENIED.
    EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, HandleFollowsItsPathThroughDeletionAndRecreation)
{
    HKEY engine = CreateKey(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista\\Engine");
    ASSERT_EQ(SetString(engine, "OpenGL", "{B0D70421-A2CA-4DF5-BB04-76AD8EBDED1F}"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\Corvanta Corporation"), ERROR_SUCCESS);

    // Once an ancestor is deleted, reads, writes and opens through the handle report
    // ERROR_KEY_DELETED.
    EXPECT_EQ(RegQueryValueEx(engine, "OpenGL", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(engine, "Count", 1), ERROR_KEY_DELETED);
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyEx(engine, "Child", 0, KEY_READ, &child), ERROR_KEY_DELETED);

    // After the same path is created again the old handle works again, so it follows the path
    // rather than the deleted key.
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista\\Engine"));
    EXPECT_EQ(SetDword(engine, "Count", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(engine), ERROR_SUCCESS);
    // A handle can be closed once; after that, closing it and every other call report
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegCloseKey(engine), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(engine, "Count", 2), ERROR_INVALID_HANDLE);
    // Closing a predefined root handle reports success.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OpenAndCreateReportMissingKeysAndMalformedPaths)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // A failed open sets the out handle to null.
    EXPECT_EQ(key, nullptr);
    // A leading backslash, an empty segment, a lone backslash and a control character in a name
    // each give ERROR_BAD_PATHNAME and a null handle.
    for (const char* path : {"\\Software", "Software\\\\Twice", "\\", "Bad\nName"}) {
        EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, path, &key), ERROR_BAD_PATHNAME) << path;
        EXPECT_EQ(key, nullptr);
    }

    DWORD disposition = 0;
    // One trailing backslash is accepted: the key is created as Software\Trailing, which the open
    // below finds.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Trailing\\", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Trailing", &key), ERROR_SUCCESS);
    RegCloseKey(key);

    // The short forms hand back the handle itself for an empty sub-key.
    EXPECT_EQ(RegOpenKey(HKEY_LOCAL_MACHINE, "", &key), ERROR_SUCCESS);
    EXPECT_EQ(key, HKEY_LOCAL_MACHINE);
    // With an invalid handle the empty sub-key is no shortcut, and the call reports
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(RegOpenKey(reinterpret_cast<HKEY>(0x4242), "", &key), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, QueryInfoKeyCountsAndMeasures)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Info");
    RegCloseKey(CreateKey(key, "ab"));
    RegCloseKey(CreateKey(key, "abcdef"));
    ASSERT_EQ(SetString(key, "name", "0123456789"), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "longer name", 1), ERROR_SUCCESS);

    DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                              &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    // Sub-keys ab and abcdef give 2 and a longest name of 6, since names are counted without a
    // terminator. Values "name" and "longer name" give 2 and 11. The longest data is the 10-digit
    // string plus its zero, 11 bytes, which beats the 4-byte dword.
    EXPECT_EQ((std::vector<DWORD>{subKeys, maxSubKey, values, maxValueName, maxValue}),
              (std::vector<DWORD>{2, 6, 2, 11, 11}));
    RegCloseKey(key);
}

TEST_F(RegistryTest, ReadingCreatesNothingAndTheFirstWriteMakesPrivateFiles)
{
    // The directory lies two levels below the fixture's and does not exist yet.
    UseDirectory(Directory() / "not" / "yet");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SubKeyNames(HKEY_CURRENT_USER), std::vector<std::string>{});
    // Failed reads create neither the directory nor its parents.
    EXPECT_FALSE(std::filesystem::exists(Directory()));

    RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software"));
    struct stat status {};
    ASSERT_EQ(stat(Directory().c_str(), &status), 0);
    // The first write makes the directory owner-only (0700) and the hive file 0600. The
    // HKEY_LOCAL_MACHINE hive was never written and still has no file.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(HivePath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_FALSE(std::filesystem::exists(HivePath("HKEY_LOCAL_MACHINE")));
}

TEST(RegistryDirectoryTest, OverrideThenVariableThenPerUserConfiguration)
{
    // The rows fix the precedence. A non-empty override wins, then a non-empty
    // VELLICHORD_REGISTRY, then an absolute XDG_CONFIG_HOME with the fixed suffix, then HOME with
    // .config and the same suffix. An empty variable counts as unset.
    struct Row {
        const char* name;
        const char* override;
        const char* variable;
        const char* xdg;
        const char* home;
        const char* expected;
    } rows[] = {
        {"override wins", "/o", "/v", "/x", "/h", "/o"},
        {"variable next", "", "/v", "/x", "/h", "/v"},
        {"XDG configuration home", "", nullptr, "/x", "/h", "/x/vellichord/registry"},
        {"relative XDG is ignored", "", nullptr, "relative", "/h", "/h/.config/vellichord/registry"},
        {"home by default", "", "", nullptr, "/h", "/h/.config/vellichord/registry"},
    };
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto assign = [](const char* name, const char* value) {
        // A null value unsets the variable; any string, even an empty one, sets it.
        value ? setenv(name, value, 1) : unsetenv(name);
    };
    // The real values are saved here and restored after the loop, and the override is cleared, so
    // later tests see the environment they started with.
    const std::optional<std::string> variable = saved("VELLICHORD_REGISTRY"), xdg = saved("XDG_CONFIG_HOME"),
                                     home = saved("HOME");
    for (const Row& row : rows) {
        vell::SetRegistryDirectory(row.override);
        assign("VELLICHORD_REGISTRY", row.variable);
        assign("XDG_CONFIG_HOME", row.xdg);
        assign("HOME", row.home);
        EXPECT_EQ(vell::GetRegistryDirectory(), row.expected) << row.name;
    }
    vell::SetRegistryDirectory("");
    assign("VELLICHORD_REGISTRY", variable ? variable->c_str() : nullptr);
    assign("XDG_CONFIG_HOME", xdg ? xdg->c_str() : nullptr);
    assign("HOME", home ? home->c_str() : nullptr);
}
