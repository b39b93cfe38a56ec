#include "platform/gdi/CMetaFileDC.h"

#include "platform/gdi/MetaFileDevice_p.h"
#include "platform/gdi/Utf16_p.h"

#include <fstream>
#include <memory>
#include <string>

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

namespace {

bool WriteFile(const CString& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path.GetString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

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
    // The file is made now, so that a name that cannot be written fails here rather than at the end.
    if (fileName && !WriteFile(fileName, {}))
        return FALSE;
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
    if (!AttachNewDevice(std::move(device)))
        return FALSE;
    m_recorder = recorder;
    m_fileName = fileName ? CString(fileName) : CString();
    return TRUE;
}

HENHMETAFILE CMetaFileDC::CloseEnhanced()
{
    // A DeleteDC in between has ended the recording without a metafile.
    if (!m_recorder || GetDevice() != m_recorder) {
        m_recorder = nullptr;
        return nullptr;
    }
    std::vector<BYTE> bytes = m_recorder->Finish();
    m_recorder = nullptr;
    DeleteDC();
    const CString fileName = m_fileName;
    m_fileName.Empty();
    if (!fileName.IsEmpty() && !WriteFile(fileName, bytes))
        return nullptr;
    return vell::AdoptEnhMetaFile(std::move(bytes));
}
