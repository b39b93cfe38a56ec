// The QueryInterface answer every object of this library gives for the interfaces it is itself.
#pragma once

#include "platform/com/Unknown.h"

#include <initializer_list>

namespace vell::soft3d {

// One reference to self in *object when riid is one of iids; otherwise *object is cleared and the
// answer is E_NOINTERFACE (E_POINTER for a null object), so a caller may try further interfaces.
template <typename Interface>
HRESULT AnswerAs(Interface* self, REFIID riid, void** object, std::initializer_list<IID> iids)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const IID& iid : iids) {
        if (riid == iid) {
            self->AddRef();
            *object = self;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

} // namespace vell::soft3d
