// What the object dialogs share for writing their object to a file and reading it back: the file
// dialog and an archive on the chosen file.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <vector>

class CArchive;
class CWnd;

namespace vell {

class OutsideFileError;

struct ObjectFileDialog {
    BOOL open = TRUE;
    CString filter;
    CString defaultExt;
    CString initialDir; // empty: where the file dialog opens by itself
};

// The path chosen in the file dialog; FALSE when the user did not answer OK.
BOOL AskForObjectFile(const ObjectFileDialog& request, CWnd* owner, CString& path);
// The path chosen in the file dialog to read an object from, once the user has said Yes to
// `question` (the reading cannot be undone); FALSE on any other answer.
BOOL AskForFileToLoad(const ObjectFileDialog& request, CWnd* owner, const char* question, CString& path);

// Runs `serialize` on an archive (storing or loading) on the file, with a 4096-byte buffer, and
// closes both. FALSE, with nothing read or written, when the file cannot be created or opened.
// Archive exceptions leave it, with the archive and the file released.
BOOL SerializeThroughFile(const CString& path, BOOL storing, const std::function<void(CArchive&)>& serialize);

// The most an object file may hold: a design version with all its components.
inline constexpr ULONGLONG kMaxObjectFileBytes = 256ULL << 20;

// The whole file, for a trial read before the object is touched. FALSE when it is no regular file of
// at most kMaxObjectFileBytes or cannot be read; `refusal` then names the file and says why, and
// whether nothing stands there.
BOOL ReadObjectFile(const CString& path, std::vector<BYTE>& bytes, OutsideFileError* refusal = nullptr);

} // namespace vell
