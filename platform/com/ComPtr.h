// Interface references in one place, each helper with one contract:
// - ComPtr<I> owns one counted reference: taking it adds one, dropping it releases one.
//   QueryInto and ComPtr::As answer with a reference the ComPtr owns.
// - QueryBorrowed and BorrowInterface answer a raw pointer that holds no reference: it lives as
//   long as whoever owns the object keeps it, and the caller never releases it.
// - AnswerInterface and AnswerOwnInterface are what QueryInterface repeats in a class with one
//   interface of its own, alone or over a base class that answers the rest.
// - ComObject is the counter of our own objects: atomic, starting at 0 unless told, deleting at 0.
#pragma once

#include "platform/com/Unknown.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

namespace vell {

// Owns one reference to an interface. Construction and copy from a pointer add a reference;
// Adopt and Attach take over a reference the caller already holds (a factory's or a query's answer).
template <class I>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    // Shares the object with whoever gave the pointer: adds a reference.
    explicit ComPtr(I* object) noexcept : m_object(object) { addRef(); }
    ComPtr(const ComPtr& other) noexcept : m_object(other.m_object) { addRef(); }
    ComPtr(ComPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, I*>, int> = 0>
    ComPtr(const ComPtr<U>& other) noexcept : m_object(other.get())
    {
        addRef();
    }
    template <class U, std::enable_if_t<std::is_convertible_v<U*, I*>, int> = 0>
    ComPtr(ComPtr<U>&& other) noexcept : m_object(other.Detach())
    {
    }
    ~ComPtr() { release(); }

    ComPtr& operator=(const ComPtr& other) noexcept
    {
        ComPtr(other).swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t) noexcept
    {
        Reset();
        return *this;
    }

    // Takes over the caller's reference: no AddRef now, one Release later.
    [[nodiscard]] static ComPtr Adopt(I* object) noexcept
    {
        ComPtr adopted;
        adopted.m_object = object;
        return adopted;
    }
    // Releases the held reference, then takes over the caller's reference to `object`.
    void Attach(I* object) noexcept
    {
        I* previous = std::exchange(m_object, object);
        if (previous)
            previous->Release();
    }
    // Hands the reference to the caller, who releases it.
    [[nodiscard]] I* Detach() noexcept { return std::exchange(m_object, nullptr); }
    void Reset() noexcept { Attach(nullptr); }

    I* get() const noexcept { return m_object; }
    I* operator->() const noexcept { return m_object; }
    I& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Releases the held reference and lends the slot to a call that stores a new reference in it
    // (QueryInterface, CreateInstance, a getter's out-parameter).
    [[nodiscard]] I** ReleaseAndGetAddressOf() noexcept
    {
        Reset();
        return &m_object;
    }
    // The same slot as the void** that QueryInterface and CoCreateInstance take.
    [[nodiscard]] void** ReleaseAndGetVoidAddressOf() noexcept
    {
        return reinterpret_cast<void**>(ReleaseAndGetAddressOf());
    }

    // Queries the held object for `iid` into `target`, which owns the answer's reference. `target`
    // is emptied first; E_POINTER when nothing is held.
    template <class J>
    HRESULT As(REFIID iid, ComPtr<J>& target) const
    {
        target.Reset();
        if (!m_object)
            return E_POINTER;
        return m_object->QueryInterface(iid, target.ReleaseAndGetVoidAddressOf());
    }

    void swap(ComPtr& other) noexcept { std::swap(m_object, other.m_object); }

private:
    void addRef() const
    {
        if (m_object)
            m_object->AddRef();
    }
    void release()
    {
        if (m_object)
            std::exchange(m_object, nullptr)->Release();
    }

    I* m_object = nullptr;
};

template <class I, class J>
bool operator==(const ComPtr<I>& a, const ComPtr<J>& b) noexcept
{
    return a.get() == b.get();
}
template <class I>
bool operator==(const ComPtr<I>& a, std::nullptr_t) noexcept
{
    return a.get() == nullptr;
}

// Queries `object` for `iid` into `target`, which owns the answer's reference (added by the query).
// `target` is emptied first; E_POINTER for a null object.
template <class J, class Object>
HRESULT QueryInto(Object* object, REFIID iid, ComPtr<J>& target)
{
    target.Reset();
    if (!object)
        return E_POINTER;
    return object->QueryInterface(iid, target.ReleaseAndGetVoidAddressOf());
}

// The interface `iid` of an object whose lifetime someone else holds (the list that owns it, its
// container) or that counts no references at all (ports, managers). The query's reference is
// given back at once, so the answer carries none: never release it. Null when the object is null
// or does not answer `iid`. Not for an object whose count may be 0 (a design object that no list
// holds yet): the giving back would delete it; use BorrowInterface there.
template <class Interface, class Object>
Interface* QueryBorrowed(Object* object, REFIID iid)
{
    Interface* answer = nullptr;
    if (!object || FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&answer))) || !answer)
        return nullptr;
    answer->Release();
    return answer;
}

// The object's Interface without touching its reference count, or null when it has none (or the
// object is null). For our own design objects: their count starts at 0 and the Release that brings
// it back to 0 deletes them, so querying and releasing one that no list counts yet (a component
// being built or loaded, one not on a sheet) would delete it under the caller. They derive from
// every interface they answer, so the cast finds what the query would.
template <class Interface, class Object>
Interface* BorrowInterface(Object* object)
{
    return dynamic_cast<Interface*>(object);
}

// The first steps of QueryInterface in an object that adds an interface of its own to a base class
// answering the rest: E_POINTER without a place for the answer, S_OK with the object as Interface
// when `riid` is `own` (with AddRef when `addRef`), and nothing otherwise: the caller then asks
// its base class.
template <class Interface, class Object>
std::optional<HRESULT> AnswerOwnInterface(Object* object, REFIID riid, void** answer, REFIID own, bool addRef)
{
    if (answer == nullptr)
        return E_POINTER;
    if (riid != own)
        return std::nullopt;
    *answer = static_cast<Interface*>(object);
    if (addRef)
        object->AddRef();
    return S_OK;
}

// The whole of QueryInterface in an object that answers one pointer, as Interface, for each of
// `iids` (its interface and those that interface derives from) and for nothing else: E_POINTER
// without a place for the answer, E_NOINTERFACE with a null answer for any other identifier, S_OK
// with AddRef.
template <class Interface, class Object, class... Iids>
HRESULT AnswerInterface(Object* object, REFIID riid, void** answer, const Iids&... iids)
{
    if (answer == nullptr)
        return E_POINTER;
    if (((riid != iids) && ...)) {
        *answer = nullptr;
        return E_NOINTERFACE;
    }
    *answer = static_cast<Interface*>(object);
    object->AddRef();
    return S_OK;
}

// The reference count of our own objects: implements AddRef and Release of every interface in
// `Interfaces`, deletes the object when Release brings the count to 0. The derived class answers
// QueryInterface (adding a reference with AddRef). The count starts at 0, so the creator's first
// query or ComPtr takes the first reference; objects born holding their creator's reference pass
// that count to the constructor.
template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // Both return the new count.
    ULONG AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        const ULONG left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() noexcept = default;
    explicit ComObject(ULONG references) noexcept : m_references(references) {}
    // Virtual so Release deletes the whole object; the interfaces themselves have no destructor slot.
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> m_references{0};
};

} // namespace vell
