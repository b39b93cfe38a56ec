// Helpers of the subsystem tests: records to bytes and back, ports by name, placing objects on a
// sheet and pairing relay ports as the layout tools do.
#pragma once

#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "framework/IPort.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/IRelayPort.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/tests/ArchiveTestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace vell::test::subsystem {

template <typename Store>
inline Bytes StoreBytes(Store store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

template <typename Load>
inline void LoadBytes(Bytes bytes, Load load)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    load(ar);
}

inline Bytes RecordOf(IExtObjectMgr* manager)
{
    IExtObject* object = nullptr;
    manager->QueryInterface(IID_IExtObject, reinterpret_cast<void**>(&object));
    object->Release();
    return StoreBytes([&](CArchive& ar) { object->GetObject()->Serialize(ar); });
}

inline IComponent* ComponentOf(IExtObject* object)
{
    return dynamic_cast<IComponent*>(object);
}

inline IExtObject* ObjectOf(IPort* port)
{
    return dynamic_cast<IExtObject*>(port);
}

inline IRelayPort* RelayOf(IPort* port)
{
    return dynamic_cast<IRelayPort*>(port);
}

inline IPort* PortNamed(IExtObject* owner, const char* name)
{
    return dynamic_cast<IPort*>(ComponentOf(owner)->GetPorts()->FindByName(name));
}

inline std::vector<std::string> PortNames(IExtObject* owner)
{
    std::vector<std::string> names;
    IExtObjectMgr* ports = ComponentOf(owner)->GetPorts();
    for (POSITION position = ports->GetHeadPosition(); position != nullptr;)
        names.emplace_back(ports->GetNext(position)->GetName());
    return names;
}

inline IParameter* ParameterNamed(IExtObject* owner, const char* name)
{
    return dynamic_cast<IParameter*>(ComponentOf(owner)->GetParameters()->FindByName(name));
}

// Lists the object on the sheet as the layout tools do: numbered, then listed with the reference
// its creation gave.
template <typename Object>
Object* PlaceOn(CDS_Layout& layout, Object* object)
{
    IExtObject* asObject = static_cast<IExtObject*>(object);
    asObject->AddRef();
    layout.Adopt(asObject);
    layout.AddTail(asObject);
    return object;
}

// Pairs a relay port with a port inside, as the link tool does while the subsystem is entered.
inline void Pair(CDS_Subsystem* subsystem, IPort* relay, IPort* inner)
{
    subsystem->SetEntered(TRUE);
    relay->Connect(inner, TRUE);
    subsystem->SetEntered(FALSE);
}

inline IPort* RelayPort(CDS_Subsystem* subsystem, LONG kind, const char* name, LONG side)
{
    const DWORD id = subsystem->AddPort(side, 0.5, name, kind);
    return dynamic_cast<IPort*>(ComponentOf(subsystem)->GetPorts()->FindByID(id));
}

} // namespace vell::test::subsystem
