#include "platform/gdi/CMetaFileDC.h"

#include "platform/base/ArchiveSave.h"
#include "platform/gdi/MetaFileDevice_p.h"
#include "platform/gdi/Utf16_p.h"

#include <cerrno>
#include <memory>
#include <string>

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC() = default;

BOOL CMetaFileDC::Create(LPCTSTR fileName)
{
    return CreateEnhanced(nullptr, fileName, nullptr, nullptr);
}

BOOL CMetaFileDC::CreateEnhanced(CDC* referenceDC, LPCTSTR fileName, LPCRECT frame, LPCTSTR description)
{
    if (GetSafeHdc())
        return FALSE;
    // A file left from a recording ended by DeleteDC alone.
    m_aside.Abandon();
    m_fileError.Empty();
    // The file beside the target is made now, so that a name that cannot be written fails here
    // rather than at the end; the target itself is not touched until CloseEnhanced.
    if (fileName) {
        const int refused = vell::TargetRefusal(fileName);
        if (refused != 0 || !m_aside.Reserve(fileName)) {
            m_fileError = vell::FileWriteError(fileName, refused != 0 ? refused : errno)->GetErrorMessage();
            return FALSE;
        }
    }
    std::u16string text;
    if (description) {
        // Stored as the application and picture names are: each ends in a NUL, the list in another.
        text = vell::utf16::FromUtf8(description);
        text += u'\0';
        text += u'\0';
    }
    auto device = std::make_shared<vell::MetaFileDevice>(referenceDC ? referenceDC->GetDevice() : nullptr, frame,
                                                         std::move(text));
    vell::MetaFileDevice* recorder = device.get();
    if (!AttachNewDevice(std::move(device))) {
        m_aside.Abandon();
        return FALSE;
    }
    m_recorder = recorder;
    m_fileName = fileName ? CString(fileName) : CString();
    return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    // A DeleteDC in between has ended the recording without a metafile.
    if (!m_recorder || GetDevice() != m_recorder) {
        m_recorder = nullptr;
        m_aside.Abandon();
        return nullptr;
    }
    std::vector<BYTE> bytes = m_recorder->Finish();
    m_recorder = nullptr;
    DeleteDC();
    const std::string fileName = m_fileName.GetString();
    m_fileName.Empty();
    if (fileName.empty())
        return vell::AdoptEnhMetaFile(std::move(bytes));

    // A file being replaced keeps its permissions.
    if (!m_aside.Write(bytes.data(), bytes.size()) || !m_aside.Commit(vell::AsideFile::Permissions::KeepTarget)) {
        m_fileError = vell::FileWriteError(fileName, errno)->GetErrorMessage();
        m_aside.Abandon();
        return nullptr;
    }
    return vell::AdoptEnhMetaFile(std::move(bytes));
}
