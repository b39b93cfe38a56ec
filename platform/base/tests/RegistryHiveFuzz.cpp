// Hive files are edited by hand and written by other processes: reading any bytes must end in a tree
// or an error, and a tree that was read must survive being written and read again unchanged.
#include "platform/base/RegistryHive_p.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vell::registry;
    Key root;
    HiveTextError error;
    if (!ReadHiveText(std::string_view(reinterpret_cast<const char*>(data), size), root, error))
        return 0;
    const std::string text = WriteHiveText(root);
    Key reread;
    if (!ReadHiveText(text, reread, error) || WriteHiveText(reread) != text)
        std::abort();
    return 0;
}
