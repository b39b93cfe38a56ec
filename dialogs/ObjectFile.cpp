#include "dialogs/ObjectFile_p.h"

#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/OutsideFile.h"
#include "platform/base/UiServices.h"
#include "platform/gdi/CommonDialogs.h"

#include <memory>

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
    return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES ? TRUE : FALSE;
}

BOOL SerializeThroughFile(const CString& path, BOOL storing, const std::function<void(CArchive&)>& serialize)
{
    CFile writing;
    std::unique_ptr<CFile> reading;
    if (storing ? !writing.Open(path, CFile::modeCreate | CFile::modeWrite)
                : !(reading = OpenOutsideFile(path, kMaxObjectFileBytes)))
        return FALSE;
    CFile& file = storing ? writing : *reading;
    CArchive archive(&file, storing ? CArchive::store : CArchive::load, kArchiveBufferSize);
    serialize(archive);
    archive.Close();
    file.Close();
    return TRUE;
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
