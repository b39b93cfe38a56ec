/*
 * MakeSpecialFiles makes the four paths under fixed names in `directory`. A named pipe that cannot
 * be made raises runtime_error, and the filesystem calls throw their own errors. Reusing a
 * directory that already holds them fails, so each set needs a fresh directory.
 */
#include "platform/base/testing/NonRegularFiles.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace vell::test {

std::vector<SpecialFile> MakeSpecialFiles(const std::filesystem::path& directory, std::uintmax_t maxBytes)
{
    const std::filesystem::path fifo = directory / "pipe.dat";
    const std::filesystem::path folder = directory / "folder.dat";
    const std::filesystem::path zero = directory / "zero.dat";
    const std::filesystem::path oversized = directory / "oversized.dat";
    if (mkfifo(fifo.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make a named pipe at " + fifo.string());
    std::filesystem::create_directory(folder);
    std::filesystem::create_symlink("/dev/zero", zero);
    std::ofstream(oversized, std::ios::binary).put('\n');
    // Growing the one-byte file leaves every byte after the first unwritten, so its size is
    // maxBytes + 1 without writing that much data.
    std::filesystem::resize_file(oversized, maxBytes + 1);
    return {
        {"named pipe", fifo.string(), "is not a regular file"},
        {"folder", folder.string(), "is a folder"},
        {"link to /dev/zero", zero.string(), "is not a regular file"},
        {"oversized", oversized.string(), "is larger than"},
    };
}

} // namespace vell::test
