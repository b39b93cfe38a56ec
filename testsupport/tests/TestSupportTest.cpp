#include "testsupport/ScopedAppServices.h"
#include "testsupport/ScopedRegistry.h"
#include "testsupport/TemporaryDirectory.h"

#include "platform/base/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

std::optional<std::string> RegistryVariable()
{
    const char* value = std::getenv("VELLICHORD_REGISTRY");
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

TEST(TemporaryDirectoryTest, EachObjectOwnsAFreshDirectoryRemovedWithItsContents)
{
    std::filesystem::path kept;
    {
        const vell::test::TemporaryDirectory first;
        const vell::test::TemporaryDirectory second;
        EXPECT_NE(first.Path(), second.Path());
        ASSERT_TRUE(std::filesystem::is_directory(first.Path()));
        EXPECT_TRUE(std::filesystem::is_empty(first.Path()));
        std::filesystem::create_directories(first / "nested");
        std::ofstream(first / "nested" / "file.txt") << "text";
        kept = first.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(ScopedRegistryTest, ProcessAndChildrenShareTheDirectoryThenTheVariableComesBack)
{
    const std::optional<std::string> original = RegistryVariable();
    ::setenv("VELLICHORD_REGISTRY", "/nonexistent/outer", 1);
    std::filesystem::path kept;
    {
        const vell::test::ScopedRegistry registry;
        kept = registry.Directory();
        EXPECT_EQ(std::string(vell::GetRegistryDirectory().GetString()), kept.string());
        EXPECT_EQ(RegistryVariable(), kept.string());
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(RegistryVariable(), "/nonexistent/outer");
    // The override is gone, so the variable decides again.
    EXPECT_EQ(std::string(vell::GetRegistryDirectory().GetString()), "/nonexistent/outer");
    {
        ::unsetenv("VELLICHORD_REGISTRY");
        const vell::test::ScopedRegistry registry;
    }
    EXPECT_EQ(RegistryVariable(), std::nullopt);
    if (original)
        ::setenv("VELLICHORD_REGISTRY", original->c_str(), 1);
}

TEST(ScopedAppServicesTest, TheServicesBeforeComeBackInNestedOrder)
{
    CString status;
    vell::AppServices outer;
    outer.setStatusText = [&status](const CString& text) { status = "outer " + text; };
    {
        const vell::test::ScopedAppServices outerScope(outer);
        {
            vell::AppServices inner = outerScope.Previous();
            inner.setStatusText = [&status](const CString& text) { status = "inner " + text; };
            const vell::test::ScopedAppServices innerScope(inner);
            vell::GetAppServices().setStatusText("a");
            EXPECT_EQ(status, CString("inner a"));
        }
        vell::GetAppServices().setStatusText("b");
        EXPECT_EQ(status, CString("outer b"));
    }
    EXPECT_FALSE(vell::GetAppServices().setStatusText);
}
