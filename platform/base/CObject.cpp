/*
 * Keeps the run-time class records in a doubly linked registry, in registration order, guarded by
 * one mutex. Each RuntimeClassRegistration links itself at the tail when constructed and unlinks
 * itself when destroyed. The FromName lookups scan from the head, so the earliest registration of
 * a name is found first, and CreateObject by name combines the plain lookup with the class's
 * factory.
 */
#include "platform/base/CObject.h"

#include <cstring>
#include <mutex>

namespace {

// Constant-initialised, so registrations from static constructors of any module find them ready,
// and still alive when the last module's destructors leave.
constinit std::mutex registryMutex;
constinit vell::RuntimeClassRegistration* registryHead = nullptr;
constinit vell::RuntimeClassRegistration* registryTail = nullptr;

} // namespace

// The root record has no factory and no base, and its null base ends every IsDerivedFrom walk.
CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), kNoSchema, nullptr, nullptr};
static vell::RuntimeClassRegistration vellRegistrationCObject(RUNTIME_CLASS(CObject));

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CObject* CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject)
        return nullptr;
    return m_pfnCreateObject();
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* baseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == baseClass)
            return TRUE;
    }
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className)
{
    if (!className)
        return nullptr;
    std::lock_guard lock(registryMutex);
    for (auto* node = registryHead; node; node = node->m_next) {
        if (std::strcmp(node->m_class->m_lpszClassName, className) == 0)
            return node->m_class;
    }
    return nullptr;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR className, const CRuntimeClass* base)
{
    // The fallback call happens before this function takes the lock, because std::mutex is not
    // recursive.
    if (!className || !base)
        return FromName(className);
    CRuntimeClass* first = nullptr;
    std::lock_guard lock(registryMutex);
    for (auto* node = registryHead; node; node = node->m_next) {
        if (std::strcmp(node->m_class->m_lpszClassName, className) != 0)
            continue;
        if (node->m_class->IsDerivedFrom(base))
            return node->m_class;
        // Remembers the first same-named class in case none of them derives from base.
        if (!first)
            first = node->m_class;
    }
    return first;
}

CObject* CRuntimeClass::CreateObject(LPCSTR className)
{
    CRuntimeClass* runtimeClass = FromName(className);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

namespace vell {

RuntimeClassRegistration::RuntimeClassRegistration(CRuntimeClass* runtimeClass) : m_class(runtimeClass)
{
    std::lock_guard lock(registryMutex);
    // Appending at the tail keeps registration order, which lets the first module to register a
    // name win lookups.
    m_prev = registryTail;
    if (registryTail)
        registryTail->m_next = this;
    else
        registryHead = this;
    registryTail = this;
}

RuntimeClassRegistration::~RuntimeClassRegistration()
{
    std::lock_guard lock(registryMutex);
    (m_prev ? m_prev->m_next : registryHead) = m_next;
    (m_next ? m_next->m_prev : registryTail) = m_prev;
}

} // namespace vell
