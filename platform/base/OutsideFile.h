// Opening files that come from outside the program: chosen by the user, named by a document, a
// setting or the command line. Such a path may name anything a disk can hold: a named pipe, whose
// plain open waits for a writer that never comes; a device like /dev/zero, which never ends; a folder;
// or a file far larger than its format can sensibly be. Every reader of such files opens them here,
// so each of these is refused at once with a message that names the file and the cause.
#pragma once

#include "platform/base/CException.h"
#include "platform/base/CFile.h"

#include <memory>
#include <string>

namespace vell {

// Why a file from outside was not opened. The text names the file and the cause: "'x' is a
// folder.", "'x' is not a regular file.", "'x' is larger than 64 MB.", or the system's refusal with
// its errno text as a CFileException says it.
class OutsideFileError : public CFileException {
public:
    OutsideFileError() = default;

    // True when nothing stands at the path, or a folder on the way to it is missing.
    bool IsMissing() const { return m_cause == fileNotFound || m_cause == badPath; }

    // Empty when the system refused the open; then the file exception's own text applies.
    CString m_strReason;

protected:
    CString MessageText() const override;
};

// "'<the file's absolute path>' <cause>.": how every refusal of a file from outside reads, here and
// where a reader refuses what the file holds ("is damaged", "holds no palette"), so that the user
// meets the file and the cause in one form whatever turned it away.
CString OutsideFileText(const char* fileName, const CString& cause);

// Opens `fileName` for reading without waiting, accepts only a regular file (symbolic links
// followed) of at most `maxBytes`, and returns its descriptor in blocking mode, or -1 with `error`
// (when given) saying why. The caller closes the descriptor.
int OpenOutsideDescriptor(const char* fileName, ULONGLONG maxBytes, OutsideFileError* error = nullptr);

// The same as a file that closes the descriptor, for readers that read by counts (archives); null
// when refused.
std::unique_ptr<CFile> OpenOutsideFile(LPCTSTR fileName, ULONGLONG maxBytes, OutsideFileError* error = nullptr);

// Reads the whole of `fileName` into `bytes`, for readers that read to the end: never more than
// `maxBytes`, also when the file grows while it is read.
BOOL ReadOutsideFile(LPCTSTR fileName, ULONGLONG maxBytes, std::string& bytes, OutsideFileError* error = nullptr);

// Reads from `fd` to its end into `bytes`, appending; false when more than `maxBytes` would be
// appended (errno EFBIG) or a read fails (errno set).
bool ReadToEnd(int fd, ULONGLONG maxBytes, std::string& bytes);

} // namespace vell
