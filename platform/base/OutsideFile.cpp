/*
 * Opens and reads files named from outside the program, refusing folders, non-regular files and
 * files over a size limit before anything is read. OpenOutsideDescriptor runs the checks on a
 * descriptor opened without blocking, then puts it back in blocking mode. OpenOutsideFile wraps
 * that descriptor in a duplicated CFile, and ReadOutsideFile reads it through ReadToEnd under the
 * same limit. Every refusal goes through Refuse, which fills the optional error, sets errno and
 * yields -1.
 */
#include "platform/base/OutsideFile.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vell {

namespace {

// The error_code overload keeps std::filesystem from throwing; when no absolute path can be
// formed, the name is used as given.
CString AbsolutePath(const char* fileName)
{
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(fileName, ignored);
    return CString(absolute.empty() ? fileName : absolute.string());
}

// Picks the largest unit that divides the count exactly: 67108864 gives "64 MB", 2048 gives "2
// KB", and 1536 gives "1536 bytes" because 1536 % 1024 is 512.
CString SizeText(ULONGLONG bytes)
{
    constexpr ULONGLONG kKilo = 1024;
    constexpr ULONGLONG kMega = kKilo * kKilo;
    CString text;
    if (bytes >= kMega && bytes % kMega == 0)
        text.Format("%llu MB", bytes / kMega);
    else if (bytes >= kKilo && bytes % kKilo == 0)
        text.Format("%llu KB", bytes / kKilo);
    else
        text.Format("%llu bytes", bytes);
    return text;
}

// Always returns -1 so that callers can return it directly, and errno is set even when no error
// object is given. An empty reason leaves m_strReason empty, so MessageText falls back to the file
// exception's own text.
int Refuse(OutsideFileError* error, const char* fileName, int cause, int osError, const CString& reason)
{
    if (error) {
        error->m_cause = cause;
        error->m_lOsError = osError;
        error->m_strFileName = AbsolutePath(fileName);
        error->m_strReason = reason.IsEmpty() ? CString() : OutsideFileText(fileName, reason);
    }
    errno = osError;
    return -1;
}

} // namespace

// For a relative "a.pal" with the cause "is a folder", this reads "'<current folder>/a.pal' is a
// folder.".
CString OutsideFileText(const char* fileName, const CString& cause)
{
    return "'" + AbsolutePath(fileName) + "' " + cause + ".";
}

CString OutsideFileError::MessageText() const
{
    return m_strReason.IsEmpty() ? CFileException::MessageText() : m_strReason;
}

int OpenOutsideDescriptor(const char* fileName, ULONGLONG maxBytes, OutsideFileError* error)
{
    // A null or empty name is reported as a bad path with ENOENT and no reason text.
    if (fileName == nullptr || *fileName == '\0')
        return Refuse(error, "", CFileException::badPath, ENOENT, {});
    int fd;
    // The open is retried while a signal interrupts it.
    do {
        // Not waiting: a named pipe would hold a blocking open until some writer came along.
        fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int osError = errno;
        return Refuse(error, fileName, CauseOfOpenError(osError, CString(fileName)), osError, {});
    }
    // fstat on the open descriptor checks the very file that was opened, after open has followed
    // any symbolic link.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int osError = errno;
        ::close(fd);
        return Refuse(error, fileName, CFileException::OsErrorToException(osError), osError, {});
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return Refuse(error, fileName, CFileException::accessDenied, EISDIR, "is a folder");
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return Refuse(error, fileName, CFileException::accessDenied, ENODEV, "is not a regular file");
    }
    // Only the size at this moment is checked here; a file that grows afterwards is caught by
    // ReadToEnd's own count.
    if (static_cast<ULONGLONG>(status.st_size) > maxBytes) {
        ::close(fd);
        return Refuse(error, fileName, CFileException::genericException, EFBIG, "is larger than " + SizeText(maxBytes));
    }
    // Clears O_NONBLOCK so that the caller gets the descriptor in blocking mode; a failure to read
    // or set the flags closes it and is reported with the system's cause.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int osError = errno;
        ::close(fd);
        return Refuse(error, fileName, CFileException::OsErrorToException(osError), osError, {});
    }
    return fd;
}

std::unique_ptr<CFile> OpenOutsideFile(LPCTSTR fileName, ULONGLONG maxBytes, OutsideFileError* error)
{
    const int fd = OpenOutsideDescriptor(fileName, maxBytes, error);
    if (fd < 0)
        return nullptr;
    // fd is closed explicitly below in both outcomes, which leaves the duplicate as the only open
    // descriptor.
    CFile borrowed(fd);
    borrowed.SetFilePath(AbsolutePath(fileName));
    std::unique_ptr<CFile> file;
    try {
        // The duplicate owns a descriptor of its own and closes it.
        file.reset(borrowed.Duplicate());
    } catch (CFileException* e) {
        // OwnedException takes ownership of the thrown exception, so it is released when this
        // scope ends. Its cause and OS error are copied into the caller's error, and the function
        // then returns null.
        const OwnedException<CFileException> failure(e);
        Refuse(error, fileName, failure->m_cause, failure->m_lOsError, {});
    }
    ::close(fd);
    return file;
}

bool ReadToEnd(int fd, ULONGLONG maxBytes, std::string& bytes)
{
    char buffer[65536];
    ULONGLONG added = 0;
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A zero-byte read is the end of the file and the only way to succeed.
        if (count == 0)
            return true;
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        // The total is checked before the chunk is appended, so `bytes` never gains more than
        // maxBytes. A file of exactly maxBytes succeeds; one byte more fails with EFBIG.
        added += static_cast<ULONGLONG>(count);
        if (added > maxBytes) {
            errno = EFBIG;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

BOOL ReadOutsideFile(LPCTSTR fileName, ULONGLONG maxBytes, std::string& bytes, OutsideFileError* error)
{
    const int fd = OpenOutsideDescriptor(fileName, maxBytes, error);
    if (fd < 0)
        return FALSE;
    std::string read;
    const bool whole = ReadToEnd(fd, maxBytes, read);
    // errno is saved before close can change it.
    const int osError = errno;
    ::close(fd);
    // EFBIG here means the file grew past the limit after the fstat check, so it is worded like
    // the size refusal.
    if (!whole && osError == EFBIG) {
        Refuse(error, fileName, CFileException::genericException, EFBIG,
               "is larger than " + SizeText(maxBytes));
        return FALSE;
    }
    if (!whole) {
        Refuse(error, fileName, CFileException::OsErrorToException(osError), osError, {});
        return FALSE;
    }
    // `bytes` is replaced only on success, so any failure leaves the caller's string untouched.
    bytes = std::move(read);
    return TRUE;
}

} // namespace vell
