/*
 * Links drawing-object handles to their wrappers through two process-wide maps that share one
 * mutex. The permanent map holds the wrapper that owns each handle; Attach adds to it and Detach
 * removes from it. The temporary map holds wrappers that FromHandle builds, of the handle's kind,
 * for handles no wrapper owns. FromHandle checks the permanent map first. ForgetTemporaryWrapper
 * drops a temporary wrapper once its handle goes.
 */
#include "platform/gdi/CGdiObject.h"

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRgn.h"
#include "platform/gdi/Gdi_p.h"

#include <map>
#include <memory>
#include <mutex>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

namespace {

// Wrappers that own their handles, and wrappers made by FromHandle for handles nobody wraps.
struct WrapperMaps {
    std::mutex mutex;
    std::map<HGDIOBJ, CGdiObject*> permanent;
    std::map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

// Never destroyed: wrappers with static storage duration detach from it at exit.
WrapperMaps& Wrappers()
{
    static auto* maps = new WrapperMaps;
    return *maps;
}

std::unique_ptr<CGdiObject> MakeWrapper(DWORD type)
{
    switch (type) {
    case OBJ_PEN: return std::make_unique<CPen>();
    case OBJ_BRUSH: return std::make_unique<CBrush>();
    case OBJ_FONT: return std::make_unique<CFont>();
    case OBJ_BITMAP: return std::make_unique<CBitmap>();
    case OBJ_REGION: return std::make_unique<CRgn>();
    default: return std::make_unique<CGdiObject>();
    }
}

} // namespace

namespace vell::detail {

void ForgetTemporaryWrapper(HGDIOBJ object)
{
    std::unique_ptr<CGdiObject> wrapper;
    {
        std::lock_guard lock(Wrappers().mutex);
        const auto it = Wrappers().temporary.find(object);
        if (it == Wrappers().temporary.end())
            return;
        // The wrapper leaves the map while the lock is held, but it is emptied and destroyed after
        // the lock is released. Its destructor's DeleteObject then finds no handle and never
        // reaches the mutex again.
        wrapper = std::move(it->second);
        Wrappers().temporary.erase(it);
    }
    // The wrapper never owned the handle: it must not delete it on destruction.
    wrapper->m_hObject = nullptr;
}

} // namespace vell::detail

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // FindGdiObject finds nothing for a handle that was deleted or never existed.
    if (m_hObject || !vell::detail::FindGdiObject(object))
        return FALSE;
    std::lock_guard lock(Wrappers().mutex);
    // emplace fails when another wrapper already owns the handle; m_hObject then stays null.
    if (!Wrappers().permanent.emplace(object, this).second)
        return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    if (!object)
        return nullptr;
    {
        std::lock_guard lock(Wrappers().mutex);
        const auto it = Wrappers().permanent.find(object);
        // The entry is erased only when it belongs to this wrapper. A wrapper given a stock handle
        // by CreateStockObject, or one whose handle another wrapper owns, leaves the map
        // untouched.
        if (it != Wrappers().permanent.end() && it->second == this)
            Wrappers().permanent.erase(it);
    }
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    HGDIOBJ object = Detach();
    return object ? ::DeleteObject(object) : FALSE;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    HGDIOBJ object = ::GetStockObject(index);
    if (!object || m_hObject)
        return FALSE;
    // Stock objects are shared: the wrapper holds the handle without taking it from others.
    m_hObject = object;
    return TRUE;
}

BOOL CGdiObject::AttachNew(HGDIOBJ object)
{
    if (!object)
        return FALSE;
    if (Attach(object))
        return TRUE;
    ::DeleteObject(object);
    return FALSE;
}

int CGdiObject::GetObject(int byteCount, LPVOID buffer) const
{
    return ::GetObject(m_hObject, byteCount, buffer);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    const std::shared_ptr<vell::detail::GdiObject> found = vell::detail::FindGdiObject(object);
    if (!found)
        return nullptr;
    std::lock_guard lock(Wrappers().mutex);
    const auto permanent = Wrappers().permanent.find(object);
    if (permanent != Wrappers().permanent.end())
        return permanent->second;
    // operator[] makes an empty slot on the first request, and that slot is filled once. Later
    // calls for the same handle return the same wrapper until ForgetTemporaryWrapper drops it.
    auto& temporary = Wrappers().temporary[object];
    if (!temporary) {
        temporary = MakeWrapper(found->type);
        temporary->m_hObject = object;
    }
    return temporary.get();
}
