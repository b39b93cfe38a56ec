/*
 * Tests AsideFile, which writes new contents into a hidden file beside a target and renames it
 * over the target on Commit, so the target keeps its old contents until the commit succeeds. Each
 * test gets a fixture with its own temporary directory and a target that starts as "old". Tests
 * then read the target's contents and the directory listing to see what was replaced and what was
 * left behind. The cases cover abandoned and failed commits, the two permission choices, how
 * targets are classified, removal of stale aside files after a save, and how WriteThroughAsideFile
 * and SaveThroughAsideFile report an immutable target.
 */
#include "platform/base/AsideFile.h"

#include "platform/base/ArchiveSave.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vell::AsideFile;

namespace {

class AsideFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must be a mutable string
        // passed through data(). A fresh directory means FileNames sees only this test's files.
        std::string pattern = (std::filesystem::temp_directory_path() / "vell-aside-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_target = (m_dir / "picture.dat").string();
        // The known content "old" lets each test tell whether the target was replaced.
        std::ofstream(m_target, std::ios::binary) << "old";
    }
    // remove_all also clears away any aside files that a failed assertion left behind.
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Contents() const
    {
        std::ifstream in(m_target, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> FileNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        // Sorting makes the listing independent of directory iteration order, so it can be
        // compared against a literal vector.
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t PermissionsOf(const std::string& path)
    {
        struct stat status {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        // The mask 07777 keeps the permission bits together with setuid, setgid and sticky, and
        // drops the file-type bits of st_mode.
        return status.st_mode & 07777;
    }

    std::filesystem::path m_dir;
    std::string m_target;
};

// The umask of the process, read without changing it for good.
mode_t CurrentUmask()
{
    // The umask can only be read by setting it, so it is set to 0 and the old value is put
    // straight back.
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

TEST_F(AsideFileTest, CommitReplacesTheTargetWithWhatWasWritten)
{
    AsideFile aside;
    ASSERT_TRUE(aside.Reserve(m_target));
    // rfind(prefix, 0) == 0 is a starts-with test: the aside file sits in the target's own
    // directory and its name begins with ".picture.dat.".
    EXPECT_EQ(std::filesystem::path(aside.Path()).parent_path(), m_dir);
    EXPECT_EQ(std::filesystem::path(aside.Path()).filename().string().rfind(".picture.dat.", 0), 0u)
        << "hidden, named after the target: " << aside.Path();
    ASSERT_TRUE(aside.Write("new bytes", 9));
    EXPECT_EQ(Contents(), "old") << "the target is untouched until the commit";

    ASSERT_TRUE(aside.Commit(AsideFile::Permissions::AsCreated));
    EXPECT_FALSE(aside.IsReserved());
    EXPECT_EQ(Contents(), "new bytes");
    // Only picture.dat remains, so the commit renamed the aside file onto the target rather than
    // copying it.
    EXPECT_EQ(FileNames(), std::vector<std::string>{"picture.dat"});
}

TEST_F(AsideFileTest, UncommittedOrFailedWritesLeaveTheOldFileAndNothingBeside)
{
    {
        AsideFile abandoned;
        ASSERT_TRUE(abandoned.Reserve(m_target));
        ASSERT_TRUE(abandoned.Write("lost", 4));
    }
    // The block ends with the file reserved but not committed, and the listing shows that the
    // destructor removed the aside file.
    EXPECT_EQ(FileNames(), std::vector<std::string>{"picture.dat"}) << "dropped by the destructor";

    AsideFile reserved;
    ASSERT_TRUE(reserved.Reserve(m_target));
    const std::string first = reserved.Path();
    ASSERT_TRUE(reserved.Reserve(m_target));
    EXPECT_FALSE(std::filesystem::exists(first)) << "a second reservation drops the first";
    reserved.Abandon();
    EXPECT_FALSE(reserved.IsReserved());
    EXPECT_EQ(FileNames(), std::vector<std::string>{"picture.dat"});

    // A directory in the target's place: the rename fails and the file stays reserved.
    const std::string directory = (m_dir / "folder").string();
    // A non-empty directory stands where the target would be, so the rename onto it cannot
    // succeed.
    std::filesystem::create_directories(std::filesystem::path(directory) / "inside");
    {
        AsideFile failing;
        // Reserve succeeds even though the target is a directory; the failure only shows up at
        // Commit.
        ASSERT_TRUE(failing.Reserve(directory));
        ASSERT_TRUE(failing.Write("x", 1));
        // errno is cleared first so the following check proves that the failing Commit left a
        // cause in errno.
        errno = 0;
        EXPECT_FALSE(failing.Commit(AsideFile::Permissions::KeepTarget));
        EXPECT_NE(errno, 0);
        // A failed commit keeps the reservation and its file. The destructor at the end of this
        // block then deletes the file, which is why the listing below shows no aside file.
        EXPECT_TRUE(failing.IsReserved());
        EXPECT_TRUE(std::filesystem::exists(failing.Path()));
    }
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"folder", "picture.dat"}));
    EXPECT_EQ(Contents(), "old");

    AsideFile nowhere;
    errno = 0;
    // The target's parent directory does not exist, so the aside file cannot be created: Reserve
    // fails with ENOENT and nothing is reserved.
    EXPECT_FALSE(nowhere.Reserve((m_dir / "missing" / "picture.dat").string()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(nowhere.IsReserved());
}

TEST_F(AsideFileTest, PermissionsAreKeptOrLeftAsCreated)
{
    const mode_t mask = CurrentUmask();
    struct Case {
        const char* name;
        mode_t reserveMode;
        AsideFile::Permissions permissions;
        mode_t expected;
    };
    // KeepTarget copies the target's 0640 onto the new file. AsCreated keeps the mode given to
    // Reserve, filtered by the umask: with umask 022, 0666 becomes 0644 and 0600 stays 0600.
    const Case cases[] = {
        {"kept from the target", 0666, AsideFile::Permissions::KeepTarget, 0640},
        {"as created, the umask deciding", 0666, AsideFile::Permissions::AsCreated, 0666 & ~mask},
        {"as created, private", 0600, AsideFile::Permissions::AsCreated, 0600 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the target and sets it back to 0640, because the previous case's
        // commit replaced it with another mode.
        std::ofstream(m_target, std::ios::binary) << "old";
        ASSERT_EQ(chmod(m_target.c_str(), 0640), 0);
        AsideFile aside;
        ASSERT_TRUE(aside.Reserve(m_target, c.reserveMode));
        ASSERT_TRUE(aside.Commit(c.permissions));
        EXPECT_EQ(PermissionsOf(m_target), c.expected);
    }

    // A target that does not exist yet has nothing to pass on.
    const std::string fresh = (m_dir / "fresh.dat").string();
    AsideFile aside;
    ASSERT_TRUE(aside.Reserve(fresh));
    ASSERT_TRUE(aside.Commit(AsideFile::Permissions::KeepTarget));
    // KeepTarget with no existing target falls back to the created mode. Here that is 0666
    // filtered by the umask, which is what Reserve uses when given no mode.
    EXPECT_EQ(PermissionsOf(fresh), 0666 & ~mask);
}

TEST_F(AsideFileTest, DirectoriesAndReadOnlyFilesAreRefusedAsTargets)
{
    const std::string readOnly = (m_dir / "locked.dat").string();
    std::ofstream(readOnly) << "locked";
    // A superuser process still has write access after the chmod to 0444, so the expected result
    // for this file depends on what access reports.
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    // Write permission does not hold back the superuser.
    const bool readOnlyHolds = access(readOnly.c_str(), W_OK) != 0;

    struct Case {
        const char* name;
        std::string path;
        AsideFile::Target expected;
    };
    // A regular file used as a directory makes the path Unreachable, whereas a directory or a
    // read-only file makes it Refused.
    const Case cases[] = {
        {"missing", (m_dir / "none.dat").string(), AsideFile::Target::Missing},
        {"writable file", m_target, AsideFile::Target::Replaceable},
        {"directory", m_dir.string(), AsideFile::Target::Refused},
        {"read-only file", readOnly,
         readOnlyHolds ? AsideFile::Target::Refused : AsideFile::Target::Replaceable},
        {"below a file", m_target + "/inner.dat", AsideFile::Target::Unreachable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AsideFile::CheckTarget(c.path), c.expected);
        // MayReplace is true exactly for the two outcomes that let a save proceed: Missing and
        // Replaceable.
        const bool mayReplace = c.expected == AsideFile::Target::Missing || c.expected == AsideFile::Target::Replaceable;
        EXPECT_EQ(AsideFile::MayReplace(c.path), mayReplace);
    }

    mode_t permissions = 0;
    ASSERT_EQ(chmod(m_target.c_str(), 0604), 0);
    // The optional second argument receives the permission bits of a replaceable target.
    EXPECT_EQ(AsideFile::CheckTarget(m_target, &permissions), AsideFile::Target::Replaceable);
    EXPECT_EQ(permissions, 0604u);
    errno = 0;
    EXPECT_EQ(AsideFile::CheckTarget(m_target + "/inner.dat"), AsideFile::Target::Unreachable);
    // An Unreachable result leaves ENOTDIR in errno from the failed path lookup.
    EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(AsideFileTest, SavingRemovesOnlyAsideFilesThatKilledSavesLeft)
{
    // Before this program started.
    const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Written as by a save killed midway.
    const auto plantOld = [&](const std::string& name) {
        // Both timespecs of anHourAgo, the access time and the modification time, are set an hour
        // back.
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << "half written";
        EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), anHourAgo, 0), 0);
    };
    // This file is old, unlocked and matches the target's aside name, so it is the only one the
    // save should remove.
    plantOld(".picture.dat.0a1b2c");
    // Old but still being written: the live writer holds its lock.
    AsideFile live;
    ASSERT_TRUE(live.Reserve(m_target));
    // Descriptor exposes the aside file's open descriptor. Ageing the file through it leaves the
    // live writer's lock as the only thing that protects the file.
    ASSERT_EQ(futimens(live.Descriptor(), anHourAgo), 0);
    const std::string liveName = std::filesystem::path(live.Path()).filename().string();
    // Fresh and unlocked: a writer that has only just made it.
    std::ofstream(m_dir / ".picture.dat.ffffff", std::ios::binary) << "just made";
    // Not aside files of this target.
    plantOld(".other.dat.0a1b2c");
    // A suffix with seven hex digits, or one that is not hex, does not match the aside name of
    // this target, so both files must be left alone.
    plantOld(".picture.dat.0a1b2c3");
    plantOld(".picture.dat.nothex");

    AsideFile saving;
    ASSERT_TRUE(saving.Reserve(m_target));
    // The stale files are checked by the time this successful commit returns.
    ASSERT_TRUE(saving.Commit(AsideFile::Permissions::AsCreated));

    std::vector<std::string> expected{".other.dat.0a1b2c", ".picture.dat.0a1b2c3", ".picture.dat.ffffff",
                                      ".picture.dat.nothex", liveName, "picture.dat"};
    std::sort(expected.begin(), expected.end());
    // Of the planted files only .picture.dat.0a1b2c is gone; saving's own aside file has become
    // picture.dat.
    EXPECT_EQ(FileNames(), expected);
}

namespace {

// Sets or clears the immutable flag of `path`; false where the file system or the process's
// privileges do not allow it.
bool SetImmutable(const std::string& path, bool on)
{
    // A read-only descriptor is enough for the GETFLAGS and SETFLAGS ioctls.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes. The && chain skips
    // SETFLAGS when the read fails.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    // The descriptor is closed on every path that opened it.
    close(fd);
    return done;
}

} // namespace

// A file that may not be written for a reason other than its permissions is said with the system's
// own cause, so the user is not sent to fix permissions that are fine.
TEST_F(AsideFileTest, AnImmutableTargetIsRefusedWithTheSystemsCause)
{
    if (!SetImmutable(m_target, true))
        GTEST_SKIP() << "this file system or process cannot make a file immutable";
    // The destructor clears the flag even when an assertion fails, so TearDown's remove_all can
    // delete the file.
    struct Unfreeze {
        std::string path;
        ~Unfreeze() { SetImmutable(path, false); }
    } unfreeze{m_target};

    // An immutable file refuses writes with EPERM, not the EACCES that a permission problem gives.
    EXPECT_EQ(vell::TargetRefusal(m_target), EPERM);
    const char bytes[] = "new";
    // A non-null result is the reported failure, and its message is checked below.
    const auto written = vell::WriteThroughAsideFile(m_target, AsideFile::Permissions::KeepTarget, bytes, 3);
    ASSERT_NE(written, nullptr);
    const auto saved = vell::SaveThroughAsideFile(m_target, AsideFile::Permissions::KeepTarget, [](CArchive&) {});
    ASSERT_NE(saved, nullptr);
    // Both messages must name the target and carry the system's EPERM text, and neither may blame
    // permissions.
    for (const CString& text : {written->GetErrorMessage(), saved->GetErrorMessage()}) {
        EXPECT_NE(text.Find(m_target.c_str()), -1) << text;
        EXPECT_NE(text.Find("(Operation not permitted)"), -1) << text;
        EXPECT_EQ(text.Find("Permission denied"), -1) << text;
    }
    // Both refused saves left the target's old contents in place.
    EXPECT_EQ(Contents(), "old");
}
