/*
 * Gives each exception class its run-time class, the message text a user sees, the mapping from
 * POSIX errno values to file causes, and the throw helpers. Every helper throws a pointer made
 * with new, so a catcher releases it through Delete rather than letting it leak. GetErrorMessage
 * copies whatever the virtual MessageText returns into a caller's buffer. Archive and file
 * messages name the file through one shared helper.
 */
#include "platform/base/CException.h"

#include "platform/base/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <string_view>

// Registers each exception's run-time class under its base, so a caught pointer can be tested for
// its kind.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

namespace {

// Gives "text." when no file name is known, else "text in 'name'.", for example "The disk is full
// in 'a.txt'.".
CString WithFileName(const char* text, const CString& fileName)
{
    if (fileName.IsEmpty())
        return CString(text) + ".";
    return CString(text) + " in '" + fileName + "'.";
}

// A cause outside the listed enumerators falls through the switch to the generic unknown text.
const char* ArchiveCauseText(int cause)
{
    switch (cause) {
    case CArchiveException::none:
        return "No error";
    case CArchiveException::genericException:
        return "The archive has an unexpected format";
    case CArchiveException::readOnly:
        return "Tried to write into an archive opened for loading";
    case CArchiveException::endOfFile:
        return "Unexpected end of the archive";
    case CArchiveException::writeOnly:
        return "Tried to read from an archive opened for storing";
    case CArchiveException::badIndex:
        return "The archive refers to an object or class it does not hold";
    case CArchiveException::badClass:
        return "The archive holds an object of an unknown or unexpected class";
    case CArchiveException::badSchema:
        return "The archive holds an object of an unsupported version";
    case CArchiveException::bufferFull:
        return "The archive buffer is full";
    }
    return "Unknown archive error";
}

// As with archive causes, an unlisted cause ends on the unknown-error text after the switch.
const char* FileCauseText(int cause)
{
    switch (cause) {
    case CFileException::none:
        return "No error";
    case CFileException::genericException:
        return "A file error occurred";
    case CFileException::fileNotFound:
        return "The file was not found";
    case CFileException::badPath:
        return "The path is invalid";
    case CFileException::tooManyOpenFiles:
        return "Too many files are open";
    case CFileException::accessDenied:
        return "Access to the file was denied";
    case CFileException::invalidFile:
        return "The file handle is invalid";
    case CFileException::removeCurrentDir:
        return "The current directory cannot be removed";
    case CFileException::directoryFull:
        return "The directory is full";
    case CFileException::badSeek:
        return "The file position cannot be set";
    case CFileException::hardIO:
        return "A hardware error occurred";
    case CFileException::sharingViolation:
        return "The file is in use";
    case CFileException::lockViolation:
        return "The file region is locked";
    case CFileException::diskFull:
        return "The disk is full";
    case CFileException::endOfFile:
        return "Unexpected end of the file";
    }
    return "Unknown file error";
}

} // namespace

void CException::Delete()
{
    // Only auto-delete exceptions free themselves, so an exception not made with new must not be
    // marked auto-delete.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext) const
{
    // The help context is always zeroed when asked for, even when no text is copied.
    if (helpContext)
        *helpContext = 0;
    // With no buffer or no room even for the terminator, nothing is written and FALSE says so.
    if (!buffer || maxChars == 0)
        return FALSE;
    const CString text = MessageText();
    // Keeps at most maxChars - 1 bytes, leaving one for the terminator: maxChars 10 gives at most
    // 9 bytes and a '\0'.
    const std::string_view fitting = vell::CutToBytes(text.view(), maxChars - 1);
    std::memcpy(buffer, fitting.data(), fitting.size());
    buffer[fitting.size()] = '\0';
    return TRUE;
}

CString CException::MessageText() const { return "An unknown error occurred."; }

CString CArchiveException::MessageText() const { return WithFileName(ArchiveCauseText(m_cause), m_strFileName); }

int CFileException::OsErrorToException(LONG osError)
{
    // Zero means no error; any errno not listed here becomes genericException.
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    // ESPIPE is what seeking a pipe or socket gives, hence badSeek.
    case ESPIPE:
    case EINVAL:
        return badSeek;
    case EIO:
        return hardIO;
    case EAGAIN:
    case EDEADLK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName)
{
    // Keeps the raw errno next to the cause derived from it, so MessageText can add the system's
    // text.
    throw new CFileException(OsErrorToException(osError), osError, fileName);
}

namespace {

// The folder part of a path: up to its last separator, or empty for a bare name.
CString FolderOf(const CString& path)
{
    // For "/a/b.txt" the last separator is at 2 and the folder is "/a".
    const int separator = path.ReverseFind('/');
    if (separator < 0)
        return {};
    // A separator at index 0 means a file at the root, whose folder is "/" rather than empty.
    return separator == 0 ? CString("/") : path.Left(separator);
}

} // namespace

CString CFileException::MessageText() const
{
    // A file in a folder that is not there, to be read or written: the folder is what to fix.
    if (m_cause == badPath && m_lOsError == ENOENT) {
        // A bare name has no folder to blame, so the general message is used instead.
        const CString folder = FolderOf(m_strFileName);
        if (!folder.IsEmpty())
            return "The folder '" + folder + "' does not exist, so '" + m_strFileName + "' cannot be reached.";
    }
    CString text = WithFileName(FileCauseText(m_cause), m_strFileName);
    // Only a positive errno gets the system's text appended in parentheses.
    if (m_lOsError > 0)
        text.AppendFormat(" (%s)", std::strerror(m_lOsError));
    return text;
}

CString CMemoryException::MessageText() const { return "Out of memory."; }

CString CNotSupportedException::MessageText() const { return "The operation is not supported."; }

// The caller catches a CArchiveException pointer and must Delete it.
void AfxThrowArchiveException(int cause, LPCTSTR fileName) { throw new CArchiveException(cause, fileName); }

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName)
{
    throw new CFileException(cause, osError, fileName);
}

void AfxThrowMemoryException() { throw new CMemoryException; }

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
