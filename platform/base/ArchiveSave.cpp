#include "platform/base/ArchiveSave.h"

#include "platform/base/AsideFile.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

#include <cerrno>

namespace vell {

OwnedException<> SaveThroughAsideFile(const std::string& target, AsideFile::Permissions permissions,
                                      const std::function<void(CArchive&)>& store)
{
    const auto refusal = [&target](int osError) {
        return OwnedException<>(new CFileException(CauseOfOpenError(osError, CString(target)), osError, CString(target)));
    };
    switch (AsideFile::CheckTarget(target)) {
    case AsideFile::Target::Missing:
    case AsideFile::Target::Replaceable:
        break;
    case AsideFile::Target::Refused:
        return refusal(EACCES);
    case AsideFile::Target::Unreachable:
        return refusal(errno);
    }
    AsideFile aside;
    if (!aside.Reserve(target))
        return refusal(errno);
    try {
        CFile file(aside.Descriptor());
        file.SetFilePath(target.c_str());
        CArchive ar(&file, CArchive::store, 4096);
        store(ar);
        ar.Close();
    } catch (CException* e) {
        return OwnedException<>(e);
    }
    if (!aside.Commit(permissions))
        return refusal(errno);
    return nullptr;
}

} // namespace vell
