// A private registry directory per test, and small readers that turn registry answers into values a
// test can compare whole.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class TemporaryRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's own writable
        // buffer. If it fails, the ASSERT ends SetUp before any registry directory is set.
        std::string pattern = (std::filesystem::temp_directory_path() / "vell-registry-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The registry lives one level below the unique root, so the copies made by ReopenFromCopy
        // can sit beside it and are removed with it in TearDown.
        UseDirectory(m_root / "registry");
    }

    void TearDown() override
    {
        // The hook and the directory are cleared before the files are deleted, so the next test
        // starts with neither.
        vell::SetRegistryDiagnosticHook({});
        vell::SetRegistryDirectory("");
        std::filesystem::remove_all(m_root);
    }

    void UseDirectory(const std::filesystem::path& directory)
    {
        m_directory = directory;
        vell::SetRegistryDirectory(CString(directory.string()));
    }

    std::filesystem::path Directory() const { return m_directory; }
    // Builds the hive's file path under the current directory, e.g.
    // <directory>/HKEY_CURRENT_USER.hive. After ReopenFromCopy it points into the newest copy.
    std::filesystem::path HivePath(const char* hive = "HKEY_CURRENT_USER") const
    {
        return m_directory / (std::string(hive) + ".hive");
    }

    // Moves the registry to a copy of its files, so that what follows reads them from disk afresh.
    void ReopenFromCopy()
    {
        // The counter names the copies copy1, copy2 and so on, so reopening more than once in a
        // test never reuses a target name.
        const std::filesystem::path copy = m_root / ("copy" + std::to_string(++m_copies));
        std::filesystem::copy(m_directory, copy);
        UseDirectory(copy);
    }

private:
    std::filesystem::path m_root;
    std::filesystem::path m_directory;
    int m_copies = 0;
};

// A failed create is recorded with the path, but the test goes on with whatever key came back,
// which is nullptr if the call never set it.
inline HKEY CreateKey(HKEY parent, const char* path, REGSAM access = KEY_ALL_ACCESS)
{
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
}

inline LONG SetString(HKEY key, const char* name, const std::string& text)
{
    // The size counts the terminating zero, so "ab" is stored as 3 bytes, the same bytes
    // MakeString builds.
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>(text.size() + 1));
}

inline LONG SetDword(HKEY key, const char* name, DWORD value)
{
    return RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// A value's type and raw bytes, compared whole with the defaulted ==. The stream operator prints
// each byte as a decimal number, so that gtest can show both sides when a comparison fails.
struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;

    friend bool operator==(const StoredValue&, const StoredValue&) = default;
    friend std::ostream& operator<<(std::ostream& out, const StoredValue& value)
    {
        out << "type " << value.type << ", " << value.data.size() << " bytes:";
        for (const BYTE byte : value.data)
            out << ' ' << static_cast<int>(byte);
        return out;
    }
};

inline StoredValue MakeString(const std::string& text)
{
    StoredValue value{REG_SZ, {text.begin(), text.end()}};
    value.data.push_back(0);
    return value;
}

inline StoredValue MakeDword(DWORD number)
{
    // Spells out the bytes low byte first, e.g. 0x01020304 gives 4, 3, 2, 1. This equals what
    // SetDword stores from memory only on a little-endian host.
    return {REG_DWORD, {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                        static_cast<BYTE>(number >> 24)}};
}

// The value as RegQueryValueEx reports it, through the size query first.
inline StoredValue QueryValue(HKEY key, const char* name)
{
    StoredValue value;
    DWORD size = 0;
    // The first call passes no buffer and asks only for the type and the size. The second fills a
    // buffer of exactly that size.
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &value.type, nullptr, &size), ERROR_SUCCESS) << name;
    value.data.resize(size);
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, &value.type, value.data.data(), &size), ERROR_SUCCESS) << name;
    return value;
}

inline std::vector<std::string> ValueNames(HKEY key)
{
    std::vector<std::string> names;
    char name[256];
    for (DWORD index = 0;; ++index) {
        // The size is reset on every pass because RegEnumValue overwrites it with the length of
        // the name it wrote, and that length is then used to build the string.
        DWORD size = sizeof name;
        const LONG result = RegEnumValue(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        // Enumeration stops at the first failure. Any code other than ERROR_NO_MORE_ITEMS fails
        // the test, but the names gathered so far are still returned.
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            return names;
        }
        names.emplace_back(name, size);
    }
}

inline std::vector<std::string> SubKeyNames(HKEY key)
{
    std::vector<std::string> names;
    char name[256];
    for (DWORD index = 0;; ++index) {
        const LONG result = RegEnumKey(key, index, name, sizeof name);
        if (result != ERROR_SUCCESS) {
            EXPECT_EQ(result, ERROR_NO_MORE_ITEMS);
            return names;
        }
        // Unlike ValueNames, no length comes back here, so the name is read up to its terminating
        // zero.
        names.emplace_back(name);
    }
}
