// What the three automation collections of the scene (markers, regions, labels) and their wrappers
// share. A wrapper forwards to its scene object until the object goes, then answers the defaults;
// a collection holds one reference on each of its wrappers, in the order the objects were added,
// and never owns scene objects: adding and removing go through the scene object manager.
#pragma once

#include "trivista/CGD_ObjectManager.h"
#include "trivista/IGraphHost.h"

#include "platform/base/CObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/TypeInfo.h"

#include <atomic>
#include <type_traits>
#include <vector>

namespace trivista {

// Dispatch ids of every collection.
constexpr DISPID kDispidCollectionDefault = 0;
constexpr DISPID kDispidCollectionCount = 1;
constexpr DISPID kDispidCollectionRemove = 2;
constexpr DISPID kDispidCollectionRemoveAt = 3;
constexpr DISPID kDispidCollectionGetIndex = 4;
constexpr DISPID kDispidCollectionAdd = 5;
constexpr DISPID kDispidCollectionItem = 6;

// The library that describes these objects is the control's. The control's module names how to load
// it when it makes a control; until then the objects have no type information to give. A container
// may hold an object longer than any control lives, so the loader needs no control.
using AutomationTypeLibLoader = HRESULT (*)(LCID lcid, ITypeLib** library);

inline std::atomic<AutomationTypeLibLoader> g_automationTypeLibLoader{nullptr};

inline void SetAutomationTypeLibLoader(AutomationTypeLibLoader loader)
{
    g_automationTypeLibLoader = loader;
}

// The type information of dispatch interface `iid` in that library.
inline HRESULT GetAutomationTypeInfo(REFIID iid, LCID lcid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    const AutomationTypeLibLoader loader = g_automationTypeLibLoader;
    if (!loader)
        return TYPE_E_LIBNOTREGISTERED;
    vell::ComPtr<ITypeLib> library;
    const HRESULT hr = loader(lcid, library.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    return library->GetTypeInfoOfGuid(iid, info);
}

// IUnknown, IDispatch and T's own dispatch interface (T::kInterfaceId) of an automation object served
// from T's dispatch table. The object is deleted by the Release that takes its last reference; it is
// born holding its creator's.
template <class T>
class CoDispatchObject : public CObject, public vell::DispatchImpl<T> {
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (!ppvObject)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == T::kInterfaceId) {
            *ppvObject = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_nReferences; }
    ULONG Release() override
    {
        const ULONG left = --m_nReferences;
        if (left == 0)
            delete this;
        return left;
    }
    IDispatch* GetIDispatch() { return static_cast<IDispatch*>(this); }
    // What a late-binding client reads of the object: its own interface.
    static HRESULT GetObjectTypeInfo(LCID lcid, ITypeInfo** info)
    {
        return GetAutomationTypeInfo(T::kInterfaceId, lcid, info);
    }

protected:
    CoDispatchObject() = default;
    ~CoDispatchObject() override = default;

private:
    std::atomic<ULONG> m_nReferences{1};
};

// A wrapper of one scene object of type Object.
template <class T, class Object>
class CoWrapper : public CoDispatchObject<T> {
public:
    void Attach(Object* object) { m_pObject = object; }
    void Detach() { m_pObject = nullptr; }
    Object* GetSceneObject() const { return m_pObject; }

    // Automation members every scene object has alike.
    LONG GetColor() { return m_pObject ? static_cast<LONG>(m_pObject->m_Color) : 0; }
    void SetColor(LONG colour)
    {
        if (!m_pObject)
            return;
        m_pObject->m_Color = static_cast<COLORREF>(colour);
        m_pObject->Draw();
    }
    bool GetSelected() { return m_pObject && m_pObject->m_bSelected; }
    void SetSelected(bool selected)
    {
        if (!m_pObject)
            return;
        m_pObject->SetSelected(selected);
        m_pObject->Draw();
    }
    bool Properties()
    {
        if (!m_pObject)
            return false;
        m_pObject->Properties();
        return true;
    }

protected:
    // The scene must be rendered and drawn anew after a change of the object.
    void NotifyChanged()
    {
        if (m_pObject && m_pObject->m_pHost) {
            m_pObject->m_pHost->SetRedrawNeeded();
            m_pObject->m_pHost->Redraw(TRUE);
        }
    }

    // A field of the object as automation reads it: its value, or zero without an object.
    template <class Value, class Field>
    Value ReadField(Field Object::*field) const
    {
        return m_pObject ? static_cast<Value>(m_pObject->*field) : Value{};
    }
    // Writes a field of the object and has the scene drawn anew; nothing without an object.
    template <class Field, class Value>
    void WriteField(Field Object::*field, Value value)
    {
        if (!m_pObject)
            return;
        m_pObject->*field = value;
        NotifyChanged();
    }
    // The same, only when the value differs; a flag differs when its truth does.
    template <class Field, class Value>
    void ChangeField(Field Object::*field, Value value)
    {
        if (!m_pObject)
            return;
        if constexpr (std::is_same_v<Value, bool>) {
            if ((m_pObject->*field != 0) == value)
                return;
        } else if (m_pObject->*field == value) {
            return;
        }
        WriteField(field, value);
    }

    Object* m_pObject = nullptr;
};

// A wrapper of a scene object that stands at one point, moved and read as a whole.
template <class T, class Object>
class CoPointWrapper : public CoWrapper<T, Object> {
public:
    bool Move(double x, double y, double z)
    {
        if (!this->m_pObject)
            return false;
        this->m_pObject->SetPosition(x, y, z);
        this->NotifyChanged();
        return true;
    }
    bool Position(double* x, double* y, double* z)
    {
        if (!this->m_pObject)
            return false;
        *x = this->m_pObject->GetX();
        *y = this->m_pObject->GetY();
        *z = this->m_pObject->GetZ();
        return true;
    }
};

template <class T, class Wrapper, class Object>
class CoCollection : public CoDispatchObject<T> {
public:
    ~CoCollection() override
    {
        m_pHost = nullptr;
        RemoveAll();
    }

    // Automation members.
    short Count() { return static_cast<short>(m_wrappers.size()); }
    void Remove(IDispatch* item) { RemoveAt(GetIndex(item)); }
    void RemoveAt(short index)
    {
        if (index < 0 || index >= Count() || !m_pHost)
            return;
        Object* object = m_wrappers[static_cast<std::size_t>(index)]->GetSceneObject();
        if (object)
            m_pHost->GetObjectManager()->RemoveObject(object);
    }
    short GetIndex(IDispatch* item)
    {
        for (std::size_t i = 0; i < m_wrappers.size(); ++i) {
            if (m_wrappers[i]->GetIDispatch() == item)
                return static_cast<short>(i);
        }
        return -1;
    }
    IDispatch* Item(short index)
    {
        if (index < 0 || index >= Count())
            return nullptr;
        IDispatch* item = m_wrappers[static_cast<std::size_t>(index)]->GetIDispatch();
        item->AddRef();
        return item;
    }

    // The manager's side. The answer carries one reference for the caller.
    IDispatch* AddObject(Object* object)
    {
        auto* wrapper = new Wrapper;
        wrapper->Attach(object);
        m_wrappers.push_back(wrapper);
        wrapper->AddRef();
        return wrapper->GetIDispatch();
    }
    void RemoveObject(Object* object)
    {
        for (auto it = m_wrappers.begin(); it != m_wrappers.end(); ++it) {
            if ((*it)->GetSceneObject() != object)
                continue;
            Wrapper* wrapper = *it;
            m_wrappers.erase(it);
            wrapper->Detach();
            wrapper->Release();
            return;
        }
    }
    void RemoveAll()
    {
        std::vector<Wrapper*> wrappers;
        wrappers.swap(m_wrappers);
        for (Wrapper* wrapper : wrappers) {
            wrapper->Detach();
            wrapper->Release();
        }
    }
    void SetHost(IGraphHost* host) { m_pHost = host; }
    IGraphHost* GetHost() const { return m_pHost; }

protected:
    CGD_ObjectManager* Manager() const { return m_pHost ? m_pHost->GetObjectManager() : nullptr; }

    std::vector<Wrapper*> m_wrappers;
    IGraphHost* m_pHost = nullptr;
};

} // namespace trivista

// The members every collection's table starts with; Add is each collection's own.
#define VELL_COLLECTION_DISPATCH_ENTRIES(T)                                                                 \
    vell::DispProperty<T, &T::Count>("_Count", kDispidCollectionDefault),                                \
        vell::DispProperty<T, &T::Count>("Count", kDispidCollectionCount),                               \
        vell::DispMethod<T, &T::Remove>("Remove", kDispidCollectionRemove),                              \
        vell::DispMethod<T, &T::RemoveAt>("RemoveAt", kDispidCollectionRemoveAt),                        \
        vell::DispMethod<T, &T::GetIndex>("GetIndex", kDispidCollectionGetIndex),                        \
        vell::DispProperty<T, &T::Item>("Item", kDispidCollectionItem)
