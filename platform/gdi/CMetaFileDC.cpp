#include "platform/gdi/CMetaFileDC.h"

#include "platform/gdi/MetaFileDevice_p.h"
#include "platform/gdi/Utf16_p.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CMetaFileDC, CDC)

namespace {

constexpr int kAsideFileAttempts = 16;

std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file that rename can put in the target's place: same directory, a name no one else uses. Made
// with mode 0666 so the process's umask decides, as it would for the target itself.
int ReserveAsideFile(const std::string& target, std::string& name)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string prefix = DirectoryOf(target) + "/." + FileNameOf(target) + ".";
    for (int attempt = 0; attempt < kAsideFileAttempts; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(random() & 0xFFFFFF));
        const std::string candidate = prefix + suffix;
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            name = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// A target that exists must be a file we may write: rename would replace a read-only file and
// fail late on a directory.
bool MayReplace(const std::string& target)
{
    struct stat status {};
    if (stat(target.c_str(), &status) != 0)
        return errno == ENOENT;
    return !S_ISDIR(status.st_mode) && access(target.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, const std::vector<BYTE>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

void SyncDirectory(const std::string& directory)
{
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

CMetaFileDC::CMetaFileDC() = default;

CMetaFileDC::~CMetaFileDC()
{
    DropAsideFile();
}

BOOL CMetaFileDC::Create(LPCTSTR fileName)
{
    return CreateEnhanced(nullptr, fileName, nullptr, nullptr);
}

BOOL CMetaFileDC::CreateEnhanced(CDC* referenceDC, LPCTSTR fileName, LPCRECT frame, LPCTSTR description)
{
    if (GetSafeHdc())
        return FALSE;
    // A file left from a recording ended by DeleteDC alone.
    DropAsideFile();
    // The file beside the target is made now, so that a name that cannot be written fails here
    // rather than at the end; the target itself is not touched until CloseEnhanced.
    std::string asideName;
    int asideFile = -1;
    if (fileName) {
        if (!MayReplace(fileName))
            return FALSE;
        asideFile = ReserveAsideFile(fileName, asideName);
        if (asideFile < 0)
            return FALSE;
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
    m_asideFile = asideFile;
    m_asideName = asideName.c_str();
    if (!AttachNewDevice(std::move(device))) {
        DropAsideFile();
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
        DropAsideFile();
        return nullptr;
    }
    std::vector<BYTE> bytes = m_recorder->Finish();
    m_recorder = nullptr;
    DeleteDC();
    const std::string fileName = m_fileName.GetString();
    m_fileName.Empty();
    if (fileName.empty())
        return vell::AdoptEnhMetaFile(std::move(bytes));

    const int fd = m_asideFile;
    const std::string asideName = m_asideName.GetString();
    m_asideFile = -1;
    m_asideName.Empty();
    // A file being replaced keeps its permissions.
    struct stat status {};
    if (stat(fileName.c_str(), &status) == 0)
        fchmod(fd, status.st_mode & 07777);
    const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(asideName.c_str(), fileName.c_str()) != 0) {
        unlink(asideName.c_str());
        return nullptr;
    }
    SyncDirectory(DirectoryOf(fileName));
    return vell::AdoptEnhMetaFile(std::move(bytes));
}

void CMetaFileDC::DropAsideFile()
{
    if (m_asideFile < 0)
        return;
    close(m_asideFile);
    unlink(m_asideName.GetString());
    m_asideFile = -1;
    m_asideName.Empty();
}
