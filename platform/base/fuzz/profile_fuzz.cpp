// The user's hive is a text file that editors and other processes write: read as the application
// profile, any bytes must give every setting the hive holds (an integer, a text or a block of
// bytes, each only from a value of its own type) or the caller's default, never a crash, a read past
// a value or a leak. The bytes go into the hive file of a temporary registry; the same bytes parsed
// on their own tell what each getter must answer.
#include "platform/base/CWinAppProfile.h"
#include "platform/base/Registry.h"
#include "platform/base/RegistryHive_p.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vell::registry::Key;
using vell::registry::Value;

constexpr const char* kCompany = "Fuzz Company";
constexpr const char* kApplication = "Fuzz";
constexpr int kDefaultInt = -7;
constexpr const char* kDefaultText = "(default)";

bool IsUsableName(std::string_view name)
{
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\')
            return false;
    }
    return true;
}

// What each getter must answer for one value, by the value's type and data alone.
void CheckValue(const CWinAppProfile& profile, const std::string& section, const Value& value, bool usable)
{
    const char* entry = value.name.c_str();
    // A name with a zero byte reaches the registry cut short: another value, not this one.
    if (std::strlen(entry) != value.name.size())
        return;

    const UINT number = profile.GetProfileInt(section.c_str(), entry, kDefaultInt);
    UINT expectedNumber = static_cast<UINT>(kDefaultInt);
    if (usable && value.type == REG_DWORD && value.data.size() == 4)
        std::memcpy(&expectedNumber, value.data.data(), 4);
    if (number != expectedNumber)
        std::abort();

    const CString text = profile.GetProfileString(section.c_str(), entry, kDefaultText);
    std::string expectedText = kDefaultText;
    if (usable && value.type == REG_SZ) {
        const auto* data = reinterpret_cast<const char*>(value.data.data());
        expectedText.assign(data, ::strnlen(data, value.data.size()));
    }
    if (std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())) != expectedText)
        std::abort();

    BYTE* bytes = nullptr;
    UINT size = 0;
    const BOOL read = profile.GetProfileBinary(section.c_str(), entry, &bytes, &size);
    const bool expectBytes = usable && value.type == REG_BINARY;
    if (read != (expectBytes ? TRUE : FALSE) || (bytes != nullptr) != expectBytes)
        std::abort();
    if (expectBytes
        && (size != value.data.size() || (size > 0 && std::memcmp(bytes, value.data.data(), size) != 0)))
        std::abort();
    delete[] bytes;
}

// Every value of every section below `key`; sections nest through backslashes in their names, as
// the profile's own paths do.
void CheckSections(const CWinAppProfile& profile, const Key& key, const std::string& path, bool usable)
{
    for (const auto& child : key.Children()) {
        const std::string& name = child->Name();
        if (name.empty() || !IsUsableName(name))
            continue;
        const std::string section = path.empty() ? name : path + '\\' + name;
        // The first of several keys named alike (case aside) is the one a path reaches.
        if (key.FindChild(name) != child.get())
            continue;
        for (const Value& value : child->Values()) {
            if (child->FindValue(value.name) == &value)
                CheckValue(profile, section, value, usable);
        }
        CheckSections(profile, *child, section, usable);
    }
}

std::filesystem::path RegistryDirectory(int which)
{
    return vell::test::RunDirectory("vell-profile-fuzz") / std::to_string(which);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static bool ready = [] {
        std::filesystem::create_directories(RegistryDirectory(0));
        std::filesystem::create_directories(RegistryDirectory(1));
        return true;
    }();
    static_cast<void>(ready);
    // The registry keeps a hive it has read until the file changes; a file in the other directory
    // is always read anew, however alike two inputs' files are.
    static int which = 0;
    which = 1 - which;
    const std::filesystem::path directory = RegistryDirectory(which);
    {
        std::ofstream hive(directory / "HKEY_CURRENT_USER.hive", std::ios::binary | std::ios::trunc);
        hive.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vell::SetRegistryDirectory(directory.c_str());

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Key root;
    vell::registry::HiveTextError error;
    // A hive that does not read whole is not used: every getter then answers its default.
    const bool usable = vell::registry::ReadHiveText(text, root, error);

    CWinAppProfile profile(kApplication);
    profile.SetRegistryKey(kCompany);
    if (const Key* application = root.Find({"Software", kCompany, kApplication}))
        CheckSections(profile, *application, {}, usable);
    // A section and entry the hive does not hold.
    if (profile.GetProfileInt("No such section", "Entry", kDefaultInt) != static_cast<UINT>(kDefaultInt))
        std::abort();
    return 0;
}
