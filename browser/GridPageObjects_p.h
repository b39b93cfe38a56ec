// How the grid pages of a project window reach into the project's objects: an interface held with a
// reference of its own, and the inner layout of a subsystem.
#pragma once

#include "framework/IExtObject.h"
#include "model/ISubsystem.h"

// The object's interface with a reference the caller releases; null for a null object or one without
// the interface.
template <class Interface>
Interface* Query(IExtObject* object, REFIID iid)
{
    Interface* answer = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&answer))))
        return nullptr;
    return answer;
}

// The inner layout of a subsystem; null for any other object.
inline CDS_Layout* InnerLayoutOf(IExtObject* object)
{
    auto* subsystem = Query<ISubsystem>(object, IID_ISubsystem);
    if (!subsystem)
        return nullptr;
    CDS_Layout* inner = subsystem->GetInnerLayout();
    subsystem->Release();
    return inner;
}
