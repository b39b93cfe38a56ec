/*
 * Reads a design object's archived record from a byte vector with a trial read first. The bytes go
 * into a newly made object of the same kind, and only when that read completes are they read into
 * the real object. ReadFromBytes wraps the bytes in a memory file under one load archive and
 * passes any archive exception on.
 */
#include "model/ObjectRecord.h"

#include "framework/CDS_LayoutObject.h"
#include "framework/IComponent.h"
#include "framework/IComponentProperties.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersion.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/CMemFile.h"
#include "platform/com/ComPtr.h"

#include <functional>
#include <memory>

namespace vell {

namespace {

constexpr UINT kArchiveBufferSize = 4096;

// Throws the archive exception of a damaged or short record.
void ReadFromBytes(const std::vector<BYTE>& bytes, const std::function<void(CArchive&)>& read)
{
    // The file borrows the bytes: Detach on every way out keeps it from freeing them.
    CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load, kArchiveBufferSize);
        read(ar);
        // Close stays inside the try, so an exception while closing also goes through the Detach
        // below.
        ar.Close();
    } catch (CException*) {
        file.Detach();
        throw;
    }
    file.Detach();
}

BOOL ReadsWhole(IExtObject* object, const std::vector<BYTE>& bytes)
{
    try {
        ReadFromBytes(bytes, [object](CArchive& ar) { object->Serialize(&ar); });
    } catch (CException* e) {
        // The exception is deleted here, and the caller sees only FALSE.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

IExtObject* FreshObjectLike(IExtObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (auto* component = QueryBorrowed<IComponent>(object, IID_IComponent)) {
        CLSID clsid = GUID_NULL;
        if (IComponentProperties* properties = component->GetComponentProperties())
            properties->GetCLSID(&clsid);
        IExtObject* fresh = CDS_ComponentRegistration::CreateComponent(clsid, component->GetLibraryName());
        // The reference taken here is the one ReadObjectRecord releases after its trial read.
        if (fresh != nullptr)
            fresh->AddRef();
        return fresh;
    }
    if (auto* layoutObject = QueryBorrowed<ILayoutObject>(object, IID_ILayoutObject)) {
        // The type name is tried as the kind first, then the library name.
        if (IExtObject* fresh = CDS_LayoutObject::CreateByKind(IID_ILayoutObject, layoutObject->GetTypeName()))
            return fresh;
        return CDS_LayoutObject::CreateByKind(IID_ILayoutObject, layoutObject->GetLibraryName());
    }
    return nullptr;
}

BOOL ReadObjectRecord(IExtObject* object, const std::vector<BYTE>& bytes)
{
    IExtObject* fresh = FreshObjectLike(object);
    if (fresh == nullptr)
        return FALSE;
    const BOOL whole = ReadsWhole(fresh, bytes);
    // The trial object is released whether or not its read succeeded.
    fresh->Release();
    // `&&` short-circuits, so `object` is read only when the trial read was whole.
    return whole && ReadsWhole(object, bytes);
}

void ReadDesignVersionRecord(CDS_DesignVersion& designVersion, const std::vector<BYTE>& bytes)
{
    {
        // The trial is scoped so it is destroyed before the real read; an exception from its read
        // leaves this function before `designVersion` is touched.
        CDS_DesignVersion trial;
        ReadFromBytes(bytes, [&trial](CArchive& ar) { trial.Serialize(ar); });
    }
    ReadFromBytes(bytes, [&designVersion](CArchive& ar) { designVersion.Serialize(ar); });
}

} // namespace vell
