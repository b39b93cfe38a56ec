// The hive files under several processes, and what happens when one is damaged.
#include "platform/base/Registry.h"

#include "platform/base/Log.h"
#include "platform/base/RegistryStore_p.h"
#include "platform/base/tests/Deadline.h"
#include "platform/base/tests/RegistryTestSupport.h"
#include "platform/base/testing/ChildProcess.h"
#include "platform/base/testing/NonRegularFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <utility>

namespace {

using RegistryFileTest = TemporaryRegistryTest;

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Closing the write end releases every child blocked on the read end at once.
class Gate {
public:
    Gate() { EXPECT_EQ(pipe(m_fds), 0); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
    ~Gate()
    {
        Open();
        close(m_fds[0]);
    }

    void Open()
    {
        if (m_fds[1] >= 0)
            close(m_fds[1]);
        m_fds[1] = -1;
    }

    // In a child: waits until the parent opens the gate; false if the pipe broke some other way.
    bool Pass()
    {
        Open();
        char byte = 0;
        return read(m_fds[0], &byte, 1) == 0;
    }

private:
    int m_fds[2] = {-1, -1};
};

// A child process that waits at the gate, runs `work` and exits with its result (0 for success).
class ChildProcess {
public:
    ChildProcess(Gate& gate, const std::function<int()>& work)
    {
        m_pid = fork();
        if (m_pid == 0)
            _exit(gate.Pass() ? work() : 100);
    }

    // The child's exit code, or -1 when it did not exit normally.
    int Wait()
    {
        int status = 0;
        if (waitpid(m_pid, &status, 0) != m_pid || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }

    bool Running()
    {
        int status = 0;
        const pid_t result = waitpid(m_pid, &status, WNOHANG);
        if (result == 0)
            return true;
        m_exit = result == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    int ExitCode() const { return m_exit; }

private:
    pid_t m_pid = -1;
    int m_exit = -1;
};

} // namespace

TEST_F(RegistryFileTest, WritersInTwoProcessesLoseNothing)
{
    constexpr int kValuesPerProcess = 60;
    HKEY key = CreateKey(HKEY_LOCAL_MACHINE, "Software\\Shared");
    ASSERT_EQ(SetDword(key, "before", 1), ERROR_SUCCESS);

    const auto writer = [key](char prefix) {
        return [key, prefix] {
            for (int i = 0; i < kValuesPerProcess; ++i) {
                const std::string name = prefix + std::to_string(i);
                if (SetString(key, name.c_str(), name + " written") != ERROR_SUCCESS)
                    return 1;
            }
            return 0;
        };
    };
    Gate gate;
    ChildProcess first(gate, writer('a'));
    ChildProcess second(gate, writer('b'));
    gate.Open();
    ASSERT_EQ(first.Wait(), 0);
    ASSERT_EQ(second.Wait(), 0);

    // This process cached the hive before the children wrote; it must notice their versions.
    const std::vector<std::string> names = ValueNames(key);
    EXPECT_EQ(names.size(), 1u + 2 * kValuesPerProcess);
    std::set<std::string> missing;
    for (const char prefix : {'a', 'b'}) {
        for (int i = 0; i < kValuesPerProcess; ++i) {
            const std::string name = prefix + std::to_string(i);
            if (std::find(names.begin(), names.end(), name) == names.end())
                missing.insert(name);
            else
                EXPECT_EQ(QueryValue(key, name.c_str()), MakeString(name + " written"));
        }
    }
    EXPECT_EQ(missing, std::set<std::string>{});
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, ReadersNeverSeeAHalfWrittenHive)
{
    constexpr int kRounds = 40;
    constexpr std::size_t kSize = 256 * 1024;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Big");
    const std::vector<BYTE> first(kSize, 0);
    ASSERT_EQ(RegSetValueEx(key, "data", 0, REG_BINARY, first.data(), kSize), ERROR_SUCCESS);
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });

    Gate gate;
    ChildProcess writer(gate, [key] {
        for (int round = 1; round <= kRounds; ++round) {
            const std::vector<BYTE> data(kSize, static_cast<BYTE>(round));
            if (RegSetValueEx(key, "data", 0, REG_BINARY, data.data(), kSize) != ERROR_SUCCESS)
                return 1;
        }
        return 0;
    });
    gate.Open();

    std::set<int> roundsSeen;
    std::vector<BYTE> data(kSize);
    for (bool writing = true; writing;) {
        writing = writer.Running();
        DWORD size = kSize;
        ASSERT_EQ(RegQueryValueEx(key, "data", nullptr, nullptr, data.data(), &size), ERROR_SUCCESS);
        ASSERT_EQ(size, kSize);
        ASSERT_EQ(std::count(data.begin(), data.end(), data.front()), static_cast<std::ptrdiff_t>(kSize))
            << "a value mixing two rounds";
        roundsSeen.insert(data.front());
    }
    EXPECT_EQ(writer.ExitCode(), 0);
    EXPECT_EQ(*roundsSeen.rbegin(), kRounds);
    EXPECT_EQ(diagnostics, std::vector<CString>{});
    RegCloseKey(key);
}

TEST_F(RegistryFileTest, DamagedHiveIsReportedOnceAndLeftUntouched)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Corvanta Corporation\\Trivista");
    ASSERT_EQ(SetDword(key, "Visible", 1), ERROR_SUCCESS);
    RegCloseKey(CreateKey(HKEY_LOCAL_MACHINE, "Software"));
    const std::string damaged = "VellichordRegistry 1\n[Software]\n\"Visible\"=dword:1\n";
    writeFile(HivePath(), damaged);
    std::vector<std::string> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message.str()); });

    EXPECT_EQ(RegQueryValueEx(key, "Visible", nullptr, nullptr, nullptr, nullptr), ERROR_BADDB);
    EXPECT_EQ(SetDword(key, "Visible", 0), ERROR_BADDB);
    HKEY other = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &other), ERROR_BADDB);
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\New", &other), ERROR_BADDB);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software"), ERROR_BADDB);
    EXPECT_EQ(readFile(HivePath()), damaged);
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find(HivePath().string()), std::string::npos) << diagnostics[0];
    EXPECT_NE(diagnostics[0].find("line 3"), std::string::npos) << diagnostics[0];

    // The other hives carry on, and a repaired file is used again.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &other), ERROR_SUCCESS);
    RegCloseKey(other);
    writeFile(HivePath(), "VellichordRegistry 1\n[Software]\n[Software\\Corvanta Corporation]\n"
                          "[Software\\Corvanta Corporation\\Trivista]\n\"Visible\"=dword:00000002\n");
    EXPECT_EQ(QueryValue(key, "Visible"), MakeDword(2));
    EXPECT_EQ(diagnostics.size(), 1u);
    RegCloseKey(key);
}

// A hive with a key 10 000 levels deep, as a hostile or broken writer could leave it: read whole, the
// next write would have rewritten it a hundred times larger.
TEST_F(RegistryFileTest, HiveWithAKeyTooDeepIsDamageAndIsNotRewritten)
{
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software"));
    std::string deep = "VellichordRegistry 1\n[Software";
    for (int i = 0; i < 10000; ++i)
        deep += "\\k";
    deep += "]\n\"v\"=sz:\"x\"\n";
    writeFile(HivePath(), deep);
    std::vector<std::string> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message.str()); });

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Other", &key), ERROR_BADDB);
    RegFlushKey(HKEY_CURRENT_USER);
    EXPECT_EQ(std::filesystem::file_size(HivePath()), deep.size());
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].find("levels deep"), std::string::npos) << diagnostics[0];
}

TEST_F(RegistryFileTest, KeysDeeperThanAHiveMayHoldAreNotCreated)
{
    std::string path = "Software";
    for (int depth = 2; depth <= 512; ++depth)
        path += "\\k";
    HKEY key = CreateKey(HKEY_CURRENT_USER, path.c_str());
    ASSERT_NE(key, nullptr);
    HKEY deeper = nullptr;
    EXPECT_EQ(RegCreateKey(key, "k", &deeper), ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, (path + "\\k").c_str(), &deeper), ERROR_BAD_PATHNAME);
    EXPECT_EQ(SetDword(key, "v", 7), ERROR_SUCCESS);
    RegCloseKey(key);

    ReopenFromCopy();
    key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(key, "v"), MakeDword(7));
    RegCloseKey(key);
}

// A program that installs no hook still hears of the damage: settings silently falling back to
// their defaults would leave the user guessing.
TEST_F(RegistryFileTest, DamagedHiveIsLoggedUnlessAHookListens)
{
    RegCloseKey(CreateKey(HKEY_CURRENT_USER, "Software"));
    writeFile(HivePath(), "VellichordRegistry 1\n[Software]\n\"Visible\"=dword:1\n");
    HKEY key = nullptr;
    {
        const vell::LogCapture log;
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_BADDB);
        const auto entries = log.Entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].first, vell::LogLevel::Warning);
        EXPECT_NE(entries[0].second.Find(HivePath().string().c_str()), -1) << entries[0].second;
        EXPECT_NE(entries[0].second.Find("line 3"), -1) << entries[0].second;
    }

    ReopenFromCopy();
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });
    const vell::LogCapture log;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(log.Texts(), std::vector<CString>{});
}

// Each write goes to the hive's journal at once, unsynced; the sync comes when the program is done
// with the hive for now, or asks for it.
TEST_F(RegistryFileTest, WritesAreSyncedOnCloseOfTheLastHandleOrOnFlush)
{
    using vell::registry::HasUnflushedWrites;
    using vell::registry::Hive;
    HKEY settings = CreateKey(HKEY_CURRENT_USER, "Software\\Settings");
    HKEY other = CreateKey(HKEY_CURRENT_USER, "Software\\Other");
    HKEY machine = CreateKey(HKEY_LOCAL_MACHINE, "Software");
    RegCloseKey(machine);
    EXPECT_FALSE(HasUnflushedWrites(Hive::LocalMachine));

    ASSERT_EQ(SetDword(settings, "Count", 1), ERROR_SUCCESS);
    EXPECT_TRUE(HasUnflushedWrites(Hive::CurrentUser));
    EXPECT_EQ(RegFlushKey(settings), ERROR_SUCCESS);
    EXPECT_FALSE(HasUnflushedWrites(Hive::CurrentUser));

    ASSERT_EQ(SetDword(settings, "Count", 2), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, "At root", 2), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(settings), ERROR_SUCCESS);
    EXPECT_TRUE(HasUnflushedWrites(Hive::CurrentUser)) << "another handle of the hive is still open";
    EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);
    EXPECT_FALSE(HasUnflushedWrites(Hive::CurrentUser));

    // With no handle open, nothing would come to sync a write through a root: it is synced at once.
    ASSERT_EQ(SetDword(HKEY_CURRENT_USER, "At root", 3), ERROR_SUCCESS);
    EXPECT_FALSE(HasUnflushedWrites(Hive::CurrentUser));
    ASSERT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, "Software"), ERROR_SUCCESS);
    EXPECT_FALSE(HasUnflushedWrites(Hive::LocalMachine));

    ReopenFromCopy();
    HKEY reread = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Settings", 0, KEY_READ, &reread), ERROR_SUCCESS);
    EXPECT_EQ(QueryValue(reread, "Count"), MakeDword(2));
    EXPECT_EQ(QueryValue(HKEY_CURRENT_USER, "At root"), MakeDword(3));
    EXPECT_EQ(SubKeyNames(HKEY_LOCAL_MACHINE), std::vector<std::string>{});
    RegCloseKey(reread);
}

// A writer killed with its key still open and nothing synced leaves a whole hive holding every
// write it finished.
TEST_F(RegistryFileTest, AWriterKilledBeforeAnySyncLeavesAWholeHive)
{
    constexpr int kWrites = 50;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Crash");
    ASSERT_EQ(SetDword(key, "before", 1), ERROR_SUCCESS);
    RegCloseKey(key);

    Gate gate;
    ChildProcess writer(gate, [] {
        HKEY open = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_ALL_ACCESS, &open) != ERROR_SUCCESS)
            return 1;
        for (int i = 0; i < kWrites; ++i) {
            if (SetDword(open, ("value " + std::to_string(i)).c_str(), static_cast<DWORD>(i)) != ERROR_SUCCESS)
                return 1;
        }
        std::raise(SIGKILL);
        return 2;
    });
    gate.Open();
    EXPECT_EQ(writer.Wait(), -1) << "the writer was meant to die";

    ReopenFromCopy();
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });
    HKEY reread = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_READ, &reread), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(reread).size(), 1u + kWrites);
    EXPECT_EQ(QueryValue(reread, "before"), MakeDword(1));
    EXPECT_EQ(QueryValue(reread, "value 49"), MakeDword(49));
    EXPECT_EQ(diagnostics, std::vector<CString>{});
    RegCloseKey(reread);
}

namespace {

std::filesystem::path journalOf(const std::filesystem::path& hive)
{
    return std::filesystem::path(hive).replace_extension(".journal");
}

// The values of the key at `path` in the hive file alone, in order.
std::vector<std::string> valueNamesInHiveFile(const std::filesystem::path& hive, const std::vector<std::string>& path)
{
    vell::registry::Key root;
    vell::registry::HiveTextError error;
    EXPECT_TRUE(vell::registry::ReadHiveText(readFile(hive), root, error)) << error.line << ": " << error.message;
    const vell::registry::Key* key = root.Find(path);
    std::vector<std::string> names;
    if (key) {
        for (const vell::registry::Value& value : key->Values())
            names.push_back(value.name);
    }
    return names;
}

} // namespace

// Writes go to the journal beside the hive: a writer killed before any flush has lost none of them,
// the next reader replays them in order, and the next flush folds them into the hive file.
TEST_F(RegistryFileTest, AKilledWritersJournalIsReplayedAndFoldedAtTheNextFlush)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Crash");
    ASSERT_EQ(SetDword(key, "first", 1), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "second", 2), ERROR_SUCCESS);
    RegCloseKey(key);
    const std::string folded = readFile(HivePath());
    EXPECT_FALSE(std::filesystem::exists(journalOf(HivePath())));

    Gate gate;
    ChildProcess writer(gate, [] {
        HKEY open = nullptr;
        HKEY sub = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_ALL_ACCESS, &open) != ERROR_SUCCESS
            || RegDeleteValue(open, "first") != ERROR_SUCCESS || SetDword(open, "first", 10) != ERROR_SUCCESS
            || SetString(open, "third", "3") != ERROR_SUCCESS
            || RegCreateKey(open, "Sub\\Deeper", &sub) != ERROR_SUCCESS
            || RegCreateKey(open, "Doomed", &sub) != ERROR_SUCCESS || RegDeleteKey(open, "Doomed") != ERROR_SUCCESS)
            return 1;
        std::raise(SIGKILL);
        return 2;
    });
    gate.Open();
    EXPECT_EQ(writer.Wait(), -1) << "the writer was meant to die";
    EXPECT_EQ(readFile(HivePath()), folded);
    EXPECT_TRUE(std::filesystem::exists(journalOf(HivePath())));

    ReopenFromCopy();
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });
    HKEY reread = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Crash", 0, KEY_ALL_ACCESS, &reread), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(reread), (std::vector<std::string>{"second", "first", "third"}));
    EXPECT_EQ(QueryValue(reread, "first"), MakeDword(10));
    EXPECT_EQ(SubKeyNames(reread), std::vector<std::string>{"Sub"});

    ASSERT_EQ(SetDword(reread, "after", 4), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reread), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(journalOf(HivePath())));
    EXPECT_EQ(valueNamesInHiveFile(HivePath(), {"Software", "Crash"}),
              (std::vector<std::string>{"second", "first", "third", "after"}));
    EXPECT_EQ(diagnostics, std::vector<CString>{});
}

// What follows the last whole record is a write that never finished: readers pass over it, and the
// next write takes its place, so that the writes after it are not hidden behind it.
TEST_F(RegistryFileTest, ATornJournalTailIsPassedOverAndReplacedByTheNextWrite)
{
    std::string record;
    vell::registry::AppendJournalRecord(
        record, {{vell::registry::Change::Kind::SetValue, {"Software", "Torn"}, "torn", REG_DWORD, {1, 0, 0, 0}}});
    std::string flipped = record;
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    using Names = std::vector<std::string>;
    const struct Row {
        const char* name;
        std::function<std::string(const std::string&)> tear;
        Names whole;
    } rows[] = {
        {"record cut short", [&](const std::string& journal) { return journal + record.substr(0, record.size() - 1); },
         {"a", "b"}},
        {"bad digest", [&](const std::string& journal) { return journal + flipped; }, {"a", "b"}},
        // Only the very first write of a journal can die in its header, taking the journal with it.
        {"header cut short", [](const std::string& journal) { return journal.substr(0, 12); }, {}},
    };
    const std::filesystem::path base = Directory();
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });
    for (const Row& row : rows) {
        UseDirectory(base / row.name);
        HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Torn");
        ASSERT_EQ(SetDword(key, "a", 1), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, "b", 2), ERROR_SUCCESS);
        const std::filesystem::path journal = journalOf(HivePath());
        writeFile(journal, row.tear(readFile(journal)));

        ReopenFromCopy();
        EXPECT_EQ(ValueNames(key), row.whole) << row.name;
        ASSERT_EQ(SetDword(key, "c", 3), ERROR_SUCCESS) << row.name;
        ReopenFromCopy();
        Names expected = row.whole;
        expected.push_back("c");
        EXPECT_EQ(ValueNames(key), expected) << row.name;

        ASSERT_EQ(SetDword(key, "d", 4), ERROR_SUCCESS) << row.name;
        RegCloseKey(key);
        expected.push_back("d");
        EXPECT_FALSE(std::filesystem::exists(journalOf(HivePath()))) << row.name;
        EXPECT_EQ(valueNamesInHiveFile(HivePath(), {"Software", "Torn"}), expected) << row.name;
    }
    EXPECT_EQ(diagnostics, std::vector<CString>{});
}

// A fold replaces the hive and then removes the journal it absorbed; a reader meeting it halfway
// must neither lose the journal's writes nor see them twice, so a counter it reads never goes back.
TEST_F(RegistryFileTest, FoldsDuringReadsNeverTakeAWriteBack)
{
    constexpr DWORD kWrites = 400;
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Counter");
    ASSERT_EQ(SetDword(key, "count", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);

    Gate gate;
    ChildProcess writer(gate, [key] {
        for (DWORD count = 1; count <= kWrites; ++count) {
            if (SetDword(key, "count", count) != ERROR_SUCCESS || SetDword(key, "echo", count) != ERROR_SUCCESS)
                return 1;
            if (count % 5 == 0 && RegFlushKey(key) != ERROR_SUCCESS)
                return 1;
        }
        return 0;
    });
    gate.Open();
    DWORD last = 0;
    for (bool writing = true; writing;) {
        writing = writer.Running();
        const StoredValue value = QueryValue(key, "count");
        ASSERT_EQ(value.data.size(), 4u);
        DWORD count = 0;
        std::memcpy(&count, value.data.data(), 4);
        ASSERT_GE(count, last) << "a write was taken back";
        last = count;
    }
    EXPECT_EQ(writer.ExitCode(), 0);
    EXPECT_EQ(last, kWrites);
    EXPECT_EQ(QueryValue(key, "echo"), MakeDword(kWrites));
    RegCloseKey(key);
}

// Once a fold has removed the hive and the journal a reader followed, the file system may give the
// next ones the same inode numbers; with the same sizes only the journal's own header tells them
// apart. Rewriting both files in place gives a reader exactly that view.
TEST_F(RegistryFileTest, AJournalWithTheInodeAndSizeOfTheOneFollowedIsReadAfresh)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Counter");
    ASSERT_EQ(SetDword(key, "count", 0), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "echo", 0), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    const auto inAnotherProcess = [](const std::function<int()>& work) {
        Gate gate;
        ChildProcess child(gate, work);
        gate.Open();
        return child.Wait();
    };
    ASSERT_EQ(inAnotherProcess([key] {
                  return SetDword(key, "count", 1) == ERROR_SUCCESS && SetDword(key, "echo", 1) == ERROR_SUCCESS ? 0 : 1;
              }),
              0);
    EXPECT_EQ(QueryValue(key, "count"), MakeDword(1));

    // The next generation, made from a copy: a fold, then a journal of two writes as before.
    const std::filesystem::path next = Directory().parent_path() / "next";
    std::filesystem::copy(Directory(), next);
    ASSERT_EQ(inAnotherProcess([key, next] {
                  vell::SetRegistryDirectory(CString(next.string()));
                  const bool done = SetDword(key, "count", 2) == ERROR_SUCCESS && RegFlushKey(key) == ERROR_SUCCESS
                                 && SetDword(key, "count", 3) == ERROR_SUCCESS
                                 && SetDword(key, "echo", 3) == ERROR_SUCCESS;
                  return done ? 0 : 1;
              }),
              0);
    for (const std::filesystem::path& file : {HivePath(), journalOf(HivePath())}) {
        const std::filesystem::path replacement = next / file.filename();
        ASSERT_EQ(std::filesystem::file_size(replacement), std::filesystem::file_size(file)) << file;
        const std::filesystem::file_time_type time = std::filesystem::last_write_time(file);
        writeFile(file, readFile(replacement));
        std::filesystem::last_write_time(file, time + std::chrono::seconds(1));
    }

    EXPECT_EQ(QueryValue(key, "count"), MakeDword(3));
    EXPECT_EQ(QueryValue(key, "echo"), MakeDword(3));
    RegCloseKey(key);
}

// Between a reader's read of the hive file and of its journal, another process folds the journal
// into a new hive and then folds again: the second hive, of the same size, must not pass for the
// file the reader read, whose journal's write it would then lose. A file system that hands the freed
// inode number to the next file made shows it within a few tries.
TEST_F(RegistryFileTest, AHiveFoldedTwiceWhileItIsReadIsReadAgain)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Counter");
    ASSERT_EQ(SetDword(key, "count", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "count", 2), ERROR_SUCCESS);
    ReopenFromCopy();

    const auto hiveWithCount = [&](DWORD count) {
        vell::registry::Key root;
        vell::registry::HiveTextError error;
        EXPECT_TRUE(vell::registry::ReadHiveText(readFile(HivePath()), root, error));
        const StoredValue value = MakeDword(count);
        vell::registry::ApplyChange(root, {vell::registry::Change::Kind::SetValue, {"Software", "Counter"}, "count",
                                           REG_DWORD, value.data});
        return vell::registry::WriteHiveText(root);
    };
    const std::string firstFold = hiveWithCount(2);
    const std::string secondFold = hiveWithCount(3);
    ASSERT_EQ(firstFold.size(), readFile(HivePath()).size());
    ASSERT_EQ(secondFold.size(), firstFold.size());
    const auto inodeOf = [](const std::filesystem::path& path) {
        struct stat status {};
        return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    };

    bool folded = false;
    struct ResetHook {
        ~ResetHook() { vell::registry::SetReadHook({}); }
    } resetHook;
    vell::registry::SetReadHook([&](const std::string& hivePath) {
        if (std::exchange(folded, true))
            return;
        const ino_t read = inodeOf(hivePath);
        const std::filesystem::path aside = hivePath + ".aside";
        writeFile(aside, firstFold);
        std::filesystem::rename(aside, hivePath);
        std::filesystem::remove(journalOf(hivePath));
        // The files made on the way are kept, so that each try takes another free inode number.
        std::filesystem::path next;
        for (int tries = 0; tries < 1000; ++tries) {
            next = hivePath + ".next" + std::to_string(tries);
            writeFile(next, secondFold);
            if (inodeOf(next) == read)
                break;
        }
        std::filesystem::rename(next, hivePath);
    });
    // One call, one read: the answer of the read that met the folds.
    DWORD count = 0;
    DWORD size = sizeof count;
    ASSERT_EQ(RegQueryValueEx(key, "count", nullptr, nullptr, reinterpret_cast<BYTE*>(&count), &size), ERROR_SUCCESS);
    EXPECT_TRUE(folded);
    EXPECT_EQ(count, 3u);
    RegCloseKey(key);
}

// A hive or journal that is no file the registry can read is refused at once, and said once a
// session however often the program asks: a refused hive leaves its settings unread; a refused
// journal is renamed beside the hive, never deleted, so that the hive is read alone and the next
// write starts a fresh journal.
TEST_F(RegistryFileTest, SpecialFilesAsHiveOrJournalAreRefusedOnceWithoutWaiting)
{
    constexpr std::uintmax_t kHiveLimit = 64ULL << 20;
    struct Place {
        const char* name;
        const char* file;
        bool isHive;
    };
    for (const Place& place : {Place{"hive", "HKEY_CURRENT_USER.hive", true},
                               Place{"journal", "HKEY_CURRENT_USER.journal", false}}) {
        const std::filesystem::path made = Directory() / (std::string(place.name) + "-specials");
        std::filesystem::create_directories(made);
        for (const vell::test::SpecialFile& special : vell::test::MakeSpecialFiles(made, kHiveLimit)) {
            SCOPED_TRACE(std::string(special.kind) + " as the " + place.name);
            const std::filesystem::path registry = made / (std::string(special.kind) + " registry");
            std::filesystem::create_directories(registry);
            if (!place.isHive)
                writeFile(registry / "HKEY_CURRENT_USER.hive", "VellichordRegistry 1\n[Software]\n");
            const std::filesystem::path refused = registry / place.file;
            std::filesystem::rename(special.path, refused);
            const auto kind = std::filesystem::symlink_status(refused).type();
            UseDirectory(registry);
            // In a child: an open that waits for a writer, or a read without end, fails the test.
            // Its report: the hook's lines, then the notices for the user, then what the calls answered.
            const vell::test::ChildOutcome outcome = vell::test::RunInChild(
                [](int report) {
                    vell::SetRegistryDiagnosticHook([report](const CString& text) {
                        vell::test::WriteReport(report, "hook: " + text.str() + "\n");
                    });
                    int opened = 0;
                    for (int call = 0; call < 20; ++call) {
                        HKEY key = nullptr;
                        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key) == ERROR_SUCCESS) {
                            ++opened;
                            RegCloseKey(key);
                        }
                    }
                    HKEY key = nullptr;
                    const bool written = RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\After", 0, nullptr, 0,
                                                        KEY_ALL_ACCESS, nullptr, &key, nullptr)
                                         == ERROR_SUCCESS;
                    if (written)
                        RegCloseKey(key);
                    for (const CString& notice : vell::TakeRegistryNotices())
                        vell::test::WriteReport(report, "notice: " + notice.str() + "\n");
                    vell::test::WriteReport(report, "opened " + std::to_string(opened) + (written ? " written" : ""));
                    return 0;
                },
                vell::test::Deadline(std::chrono::milliseconds(20000)));
            ASSERT_TRUE(outcome.finished) << "hung";
            const std::string& output = outcome.output;
            const auto count = [&output](const std::string& text) {
                std::size_t found = 0;
                for (std::size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
                    ++found;
                return found;
            };
            // Said once to the hook and once for the user, naming the file and the cause.
            EXPECT_EQ(count("hook: '" + refused.string() + "' " + special.cause), 1u) << output;
            EXPECT_EQ(count("notice: '" + refused.string() + "' " + special.cause), 1u) << output;
            if (place.isHive) {
                EXPECT_NE(output.find("opened 0"), std::string::npos) << output;
                EXPECT_EQ(output.find("written"), std::string::npos) << output;
                EXPECT_EQ(std::filesystem::symlink_status(refused).type(), kind);
                continue;
            }
            // The journal is set aside as it was; the hive's key is there and a write starts a new journal.
            const std::filesystem::path aside = registry / "HKEY_CURRENT_USER.journal.refused";
            EXPECT_NE(output.find("renamed to '" + aside.string() + "'"), std::string::npos) << output;
            EXPECT_NE(output.find("opened 20 written"), std::string::npos) << output;
            EXPECT_EQ(std::filesystem::symlink_status(aside).type(), kind);
            // The child's write went to a fresh journal, folded into the hive as the child exited.
            const auto now = std::filesystem::symlink_status(refused).type();
            EXPECT_TRUE(now == std::filesystem::file_type::not_found || now == std::filesystem::file_type::regular);
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\After", 0, KEY_READ, &key), ERROR_SUCCESS);
            RegCloseKey(key);
            const std::vector<CString> notices = vell::TakeRegistryNotices();
            EXPECT_TRUE(notices.empty()) << notices.front().str();
        }
    }
}

// A second refused journal does not take the name of the first: nothing set aside is ever replaced.
TEST_F(RegistryFileTest, AJournalSetAsideTwiceKeepsBothFiles)
{
    std::filesystem::create_directories(Directory());
    writeFile(HivePath(), "VellichordRegistry 1\n[Software]\n");
    const std::filesystem::path journal = journalOf(HivePath());
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });
    for (int round = 1; round <= 2; ++round) {
        std::filesystem::create_directory(journal);
        writeFile(journal / "kept.txt", std::to_string(round));
        // A newer hive time sends readers to the journal, as a writer's append does.
        std::filesystem::last_write_time(HivePath(),
                                         std::filesystem::last_write_time(HivePath()) + std::chrono::seconds(1));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    EXPECT_EQ(readFile(Directory() / "HKEY_CURRENT_USER.journal.refused" / "kept.txt"), "1");
    EXPECT_EQ(readFile(Directory() / "HKEY_CURRENT_USER.journal.refused-2" / "kept.txt"), "2");
    EXPECT_FALSE(std::filesystem::exists(journal));
    EXPECT_EQ(diagnostics.size(), 2u);
}

namespace {

// Where this process's open files named `path` point: the path itself, or the path marked deleted.
std::vector<std::string> openFilesNamed(const std::filesystem::path& path)
{
    std::vector<std::string> targets;
    for (const std::filesystem::directory_entry& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (!error && target.starts_with(path.string()))
            targets.push_back(target);
    }
    return targets;
}

} // namespace

// A writer keeps the lock file open from one write to the next. Once another writer has written
// under a lock file made in place of a removed one, the first must lock that new file too, or both
// would append to the journal at once.
TEST_F(RegistryFileTest, AWriterLocksTheLockFileOtherWritersUse)
{
    HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Lock");
    ASSERT_EQ(SetDword(key, "first", 1), ERROR_SUCCESS);
    const std::filesystem::path lockFile = Directory() / "registry.lock";
    ASSERT_TRUE(std::filesystem::remove(lockFile));

    Gate gate;
    ChildProcess other(gate, [key] { return SetDword(key, "second", 2) == ERROR_SUCCESS ? 0 : 1; });
    gate.Open();
    ASSERT_EQ(other.Wait(), 0);
    ASSERT_EQ(SetDword(key, "third", 3), ERROR_SUCCESS);

    EXPECT_EQ(openFilesNamed(lockFile), std::vector<std::string>{lockFile.string()});
    EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"first", "second", "third"}));
    RegCloseKey(key);
}

// A writer killed in the middle of its write leaves a tail behind the last whole record, unannounced.
// A process that kept the journal open from its own last write covers it with its next record, and
// readers and the next fold pass over what is left of it.
TEST_F(RegistryFileTest, ATailLeftByAKilledWriterIsCoveredByTheNextWrite)
{
    std::string record;
    vell::registry::AppendJournalRecord(record, {{vell::registry::Change::Kind::SetValue,
                                                  {"Software", "Torn"}, "a value of a long name", REG_DWORD,
                                                  {1, 0, 0, 0}}});
    std::string flipped = record;
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    const struct Row {
        const char* name;
        std::string tail;
    } rows[] = {{"record cut short", record.substr(0, record.size() - 1)}, {"bad digest", flipped}};
    const std::filesystem::path base = Directory();
    std::vector<CString> diagnostics;
    vell::SetRegistryDiagnosticHook([&](const CString& message) { diagnostics.push_back(message); });
    for (const Row& row : rows) {
        UseDirectory(base / row.name);
        HKEY key = CreateKey(HKEY_CURRENT_USER, "Software\\Torn");
        ASSERT_EQ(SetDword(key, "a", 1), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, "b", 2), ERROR_SUCCESS);
        std::ofstream(journalOf(HivePath()), std::ios::binary | std::ios::app) << row.tail;

        ASSERT_EQ(SetDword(key, "c", 3), ERROR_SUCCESS) << row.name;
        ReopenFromCopy();
        EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"a", "b", "c"})) << row.name;
        ASSERT_EQ(SetDword(key, "d", 4), ERROR_SUCCESS) << row.name;
        RegCloseKey(key);
        EXPECT_EQ(valueNamesInHiveFile(HivePath(), {"Software", "Torn"}),
                  (std::vector<std::string>{"a", "b", "c", "d"}))
            << row.name;
    }
    EXPECT_EQ(diagnostics, std::vector<CString>{});
}

// A write that cannot reach its hive leaves why for the program to say: the hive file and the
// system's cause, once; a write that lands leaves nothing.
TEST_F(RegistryFileTest, AWriteThatDoesNotLandLeavesTheFileAndTheCauseOnce)
{
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "Landed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_SUCCESS);
    EXPECT_EQ(vell::TakeRegistryWriteFailure(), "");

    const std::filesystem::path blocked = Directory().parent_path() / "blocked";
    writeFile(blocked, "not a folder");
    UseDirectory(blocked);
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, "Lost", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_CANTWRITE);
    EXPECT_EQ(vell::TakeRegistryWriteFailure(),
              "The path is invalid in '" + CString((blocked / "HKEY_CURRENT_USER.hive").string()) + "'. (Not a directory)");
    EXPECT_EQ(vell::TakeRegistryWriteFailure(), "");
    EXPECT_EQ(readFile(blocked), "not a folder");
}
