// A journal is appended to by every process that writes its hive, and a process killed midway or a
// foreign file can leave any bytes in it. Reading must stop at the first record that is not whole,
// and the tree the whole records changed must write as a hive text that reads back unchanged. The
// first byte chooses what the rest is: even, a journal file after its header; odd, the payload of one
// record, framed here with its true length and digest so that the changes themselves are read.
#include "platform/base/RegistryHive_p.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vell::registry;

constexpr std::string_view kHive = "VellichordRegistry 2\n"
                                   "[1:Software]\n"
                                   "\"Visible\"=dword:00000001\n"
                                   "[2:Vendor]\n"
                                   "\"\"=sz:\"x\"\n"
                                   "[1:Empty]\n";

void PutNumber(std::string& out, std::uint64_t number, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(number >> (8 * i));
}

std::string Framed(std::string_view payload)
{
    std::string record;
    PutNumber(record, payload.size(), 4);
    PutNumber(record, Digest(payload), 8);
    record += payload;
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string framed = data[0] % 2 == 1 ? Framed(rest) : std::string();
    std::string_view journal = data[0] % 2 == 1 ? std::string_view(framed) : rest;

    Key root;
    HiveTextError error;
    if (!ReadHiveText(kHive, root, error))
        std::abort();
    std::vector<Change> changes;
    while (const std::size_t used = ReadJournalRecord(journal, changes)) {
        if (used > journal.size())
            std::abort();
        for (const Change& change : changes)
            ApplyChange(root, change);
        journal.remove_prefix(used);
    }

    const std::string text = WriteHiveText(root);
    Key reread;
    if (!ReadHiveText(text, reread, error) || WriteHiveText(reread) != text)
        std::abort();
    return 0;
}
