/*
 * Asks for an object file's path and moves an object through it by archive. Loading opens the file
 * through the size-limited outside-file reader. Storing writes to a file reserved beside the
 * target and commits it over the target only after the archive has been closed.
 */
#include "dialogs/ObjectFile_p.h"

#include "platform/base/ArchiveSave.h"
#include "platform/base/AsideFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"

#include <memory>
#include <string>

namespace vell {

namespace {

constexpr int kArchiveBufferSize = 4096;

} // namespace

BOOL AskForObjectFile(const ObjectFileDialog& request, CWnd* owner, CString& path)
{
    CFileDialog dialog(request.open, request.defaultExt, nullptr,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR, request.filter, owner);
    if (!request.initialDir.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = request.initialDir;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

BOOL AskForFileToLoad(const ObjectFileDialog& request, CWnd* owner, const char* question, CString& path)
{
    if (!AskForObjectFile(request, owner, path))
        return FALSE;
    // Any answer but Yes, even after a path was chosen, gives FALSE.
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES ? TRUE : FALSE;
}

BOOL SerializeThroughFile(const CString& path, BOOL storing, const std::function<void(CArchive&)>& serialize)
{
    if (!storing) {
        // A file over kMaxObjectFileBytes, or one that cannot be opened, gives null and then
        // FALSE.
        const std::unique_ptr<CFile> reading = OpenOutsideFile(path, kMaxObjectFileBytes);
        if (!reading)
            return FALSE;
        CArchive archive(reading.get(), CArchive::load, kArchiveBufferSize);
        serialize(archive);
        archive.Close();
        reading->Close();
        return TRUE;
    }
    // Written beside the target and moved over it whole: a save that fails part-way, or an archive
    // exception leaving, removes its own file and leaves the previous one as it was.
    const std::string target(static_cast<const char*>(path));
    AsideFile aside;
    // Both checks run before any byte is written.
    if (TargetRefusal(target) != 0 || !aside.Reserve(target))
        return FALSE;
    {
        CFile writing(aside.Descriptor());
        writing.SetFilePath(path);
        CArchive archive(&writing, CArchive::store, kArchiveBufferSize);
        serialize(archive);
        // Close flushes the archive's buffer into the file before the scope ends and Commit moves
        // it.
        archive.Close();
    }
    return aside.Commit(AsideFile::Permissions::KeepTarget) ? TRUE : FALSE;
}

BOOL ReadObjectFile(const CString& path, std::vector<BYTE>& bytes, OutsideFileError* refusal)
{
    std::string text;
    if (!ReadOutsideFile(path, kMaxObjectFileBytes, text, refusal))
        return FALSE;
    bytes.assign(text.begin(), text.end());
    return TRUE;
}

} // namespace vell
