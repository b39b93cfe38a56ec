/*
 * Implements CFile over a POSIX descriptor. Open turns a name and mode flags into an open call,
 * records the absolute path for messages and reports failure through an optional CFileException
 * instead of raising. The other operations act on m_hFile and raise CFileException through
 * ThrowOsError or AfxThrowFileException. m_bCloseOnDelete decides whether the destructor, Close
 * and Abort close the descriptor, so a descriptor passed to CFile(int) is left open.
 */
#include "platform/base/CFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// Only the low two bits pick the access mode; the value 3 falls to the default and opens
// read-only. The share and type flags have no effect. modeNoTruncate counts only with modeCreate:
// modeCreate alone gives O_CREAT|O_TRUNC, and with modeNoTruncate added an existing file keeps its
// contents.
int OpenFlagsToPosix(UINT openFlags)
{
    int flags = O_CLOEXEC;
    switch (openFlags & 0x3) {
    case CFile::modeWrite:
        flags |= O_WRONLY;
        break;
    case CFile::modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (openFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & CFile::modeNoTruncate))
            flags |= O_TRUNC;
    }
    return flags;
}

} // namespace

namespace vell {

int CauseOfOpenError(LONG osError, const CString& fileName)
{
    if (osError != ENOENT)
        return CFileException::OsErrorToException(osError);
    std::error_code ignored;
    const auto parent = std::filesystem::path(fileName.str()).parent_path();
    // For "dir/missing/a.doc" with dir/missing absent this gives badPath. A bare "a.doc" has an
    // empty parent and gives fileNotFound. A parent that cannot be examined also counts as not a
    // directory.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ignored))
        return CFileException::badPath;
    return CFileException::fileNotFound;
}

} // namespace vell

CFile::CFile(int hFile) : m_hFile(hFile) {}

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    // The local object only collects the cause; a heap copy is thrown because catchers take
    // ownership by pointer and call Delete.
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::close(m_hFile);
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    // A null name becomes an empty path, which fails with badPath. The name is recorded before any
    // failure so that the exception names the file; the given path is kept when it cannot be made
    // absolute.
    const std::filesystem::path path = fileName ? fileName : "";
    std::error_code ignored;
    const auto absolute = std::filesystem::absolute(path, ignored);
    m_strFileName = CString(absolute.empty() ? path.string() : absolute.string());

    const auto fail = [&](int cause, int osError) {
        if (error) {
            error->m_cause = cause;
            error->m_lOsError = osError;
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    };
    if (path.empty())
        return fail(CFileException::badPath, ENOENT);

    int fd;
    do {
        // Retried while interrupted by a signal; the 0666 mode is reduced by the process umask.
        fd = ::open(path.c_str(), OpenFlagsToPosix(openFlags), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int osError = errno;
        return fail(vell::CauseOfOpenError(osError, CString(path.string())), osError);
    }

    struct stat status {};
    // Opening a directory read-only succeeds, so fstat catches it, and the descriptor is closed
    // before accessDenied is reported. If fstat itself fails, the file is kept open.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied, EISDIR);
    }
    m_hFile = fd;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

BOOL CFile::IsRegularFile(LPCTSTR fileName)
{
    struct stat status {};
    return fileName != nullptr && ::stat(fileName, &status) == 0 && S_ISREG(status.st_mode);
}

CString CFile::GetFileName() const
{
    return CString(std::filesystem::path(m_strFileName.str()).filename().string());
}

CString CFile::GetFileTitle() const { return CString(std::filesystem::path(m_strFileName.str()).stem().string()); }

ULONGLONG CFile::GetPosition() const
{
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    int whence = SEEK_SET;
    switch (from) {
    case begin:
        whence = SEEK_SET;
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        // Any other origin raises before lseek runs.
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    }
    const off_t position = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    struct stat status {};
    if (::fstat(m_hFile, &status) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    // Pipes and terminals report sizes that are not their length.
    if (!S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode))
        AfxThrowFileException(CFileException::badSeek, ESPIPE, m_strFileName);
    return static_cast<ULONGLONG>(status.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (::ftruncate(m_hFile, static_cast<off_t>(newLength)) != 0)
        CFileException::ThrowOsError(errno, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (count == 0)
        return 0;
    // One system read: a pipe answers with what has arrived instead of waiting for `count`.
    ssize_t got;
    do {
        got = ::read(m_hFile, buffer, count);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    return static_cast<UINT>(got);
}

void CFile::Write(const void* buffer, UINT count)
{
    const auto* source = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        // Partial writes resume at source + done until every byte is out. A write of 0 bytes
        // raises diskFull instead of looping forever.
        const ssize_t put = ::write(m_hFile, source + done, count - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            CFileException::ThrowOsError(errno, m_strFileName);
        if (put == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += static_cast<UINT>(put);
    }
}

namespace {

void SetLock(int fd, short type, ULONGLONG position, ULONGLONG count, const CString& fileName)
{
    struct flock region {};
    region.l_type = type;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(position);
    // Under POSIX a length of 0 locks to the end of the file. F_OFD_SETLK does not wait, so a
    // conflicting lock raises at once.
    region.l_len = static_cast<off_t>(count);
    // Locks held by the open file rather than the process, as on the system the callers expect.
    if (::fcntl(fd, F_OFD_SETLK, &region) != 0)
        CFileException::ThrowOsError(errno, fileName);
}

} // namespace

// Takes a write lock, which excludes every other lock on the range.
void CFile::LockRange(ULONGLONG position, ULONGLONG count) { SetLock(m_hFile, F_WRLCK, position, count, m_strFileName); }

void CFile::UnlockRange(ULONGLONG position, ULONGLONG count) { SetLock(m_hFile, F_UNLCK, position, count, m_strFileName); }

CFile* CFile::Duplicate() const
{
    const int fd = ::fcntl(m_hFile, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        CFileException::ThrowOsError(errno, m_strFileName);
    auto* copy = new CFile(fd);
    // CFile(int) leaves the descriptor unowned, but the duplicate belongs to the copy alone, so
    // its destructor must close it.
    copy->m_bCloseOnDelete = TRUE;
    copy->m_strFileName = m_strFileName;
    return copy;
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // Pipes and special files have nothing to sync.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    const BOOL owned = m_bCloseOnDelete;
    // The members are cleared before close can raise, so a failed close leaves the object closed
    // and the destructor does not close the descriptor a second time. An interrupted close is not
    // reported.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (owned && ::close(fd) != 0 && errno != EINTR)
        CFileException::ThrowOsError(errno, m_strFileName);
}

void CFile::Abort()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        ::close(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

UINT CFile::GetBufferPtr(UINT, UINT, void**, void**) { return 0; }
