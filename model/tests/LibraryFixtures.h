// A temporary registry for library tests, with helpers that list libraries under the managers' keys
// and register server classes by path.
#pragma once

#include "model/CDS_LibraryMgrT.h"
#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/com/Com.h"
#include "platform/com/ServerModule.h"
#include "testsupport/ScopedRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

class LibraryRegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_registry.emplace("vell_libraries");
        m_directory = m_registry->Directory();
        CoInitialize(nullptr);
    }
    void TearDown() override
    {
        CoUninitialize();
        m_registry.reset();
    }

    // Adds the value `name` = `data` under a managers' key (COMPONENT_LIBRARIES_KEY or
    // SIGNAL_LIBRARIES_KEY) of HKEY_LOCAL_MACHINE.
    static void ListLibrary(const char* keyPath, const char* name, const CString& data)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                                 &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.GetString()),
                                static_cast<DWORD>(data.GetLength() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static void ListLibrary(const char* keyPath, const char* name, const CLSID& clsid)
    {
        ListLibrary(keyPath, name, vell::GuidToString(clsid));
    }

    // Makes `clsid` creatable from the server library at `path`.
    static void RegisterServerClass(const CLSID& clsid, const char* path)
    {
        const vell::ClassRegistration registration{clsid, "test library", nullptr, nullptr, "Both", path, nullptr, false};
        ASSERT_EQ(vell::RegisterClassObject(registration), S_OK);
    }

    std::optional<vell::test::ScopedRegistry> m_registry;
    std::filesystem::path m_directory;
};
