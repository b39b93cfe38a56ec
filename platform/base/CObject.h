// The root class with run-time class information: every class that uses one of the DECLARE_ /
// IMPLEMENT_ pairs below gets a static CRuntimeClass record that names it, knows its base, its
// schema and (for the creatable forms) how to make a default instance.
//
// Every record joins one process-wide registry while its module is loaded, so a class defined in a
// plug-in library becomes creatable by name when the library is loaded and stops being found when
// it is unloaded. When two loaded modules register the same name, the one registered first wins,
// so a later plug-in cannot take over a name the program already uses. The registry is one per
// process only while vell_base is a shared library: a plug-in linking its own copy would register
// into a registry of its own.
//
// A source file using IMPLEMENT_SERIAL includes CArchive.h, as the typed `ar >> pObject` it
// defines reads through the archive.
#pragma once

#include "platform/base/WinTypes.h"

class CArchive;
class CObject;

// Set in a schema to let an archive load objects written with another schema of the class; the
// class's Serialize then asks CArchive::GetObjectSchema which one it is reading.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

// The schema of classes that are never written through the archive's object operators.
constexpr UINT kNoSchema = 0xFFFF;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;

    // A new default-constructed object, or nullptr when the class is not creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* baseClass) const;
    BOOL IsSerializable() const { return m_wSchema != kNoSchema; }

    // The registered class of that exact name, nullptr when no loaded module has one.
    static CRuntimeClass* FromName(LPCSTR className);
    // Two modules built from the same sources each register their own class of a name: the first of
    // that name derived from `base`, else the first of that name.
    static CRuntimeClass* FromName(LPCSTR className, const CRuntimeClass* base);
    static CObject* CreateObject(LPCSTR className);
};

namespace vell {

// Links a class record into the registry for the lifetime of the module that defines it; the
// IMPLEMENT_ macros define one per class.
class RuntimeClassRegistration {
public:
    explicit RuntimeClassRegistration(CRuntimeClass* runtimeClass);
    ~RuntimeClassRegistration();
    RuntimeClassRegistration(const RuntimeClassRegistration&) = delete;
    RuntimeClassRegistration& operator=(const RuntimeClassRegistration&) = delete;

private:
    CRuntimeClass* m_class;
    RuntimeClassRegistration* m_prev = nullptr;
    RuntimeClassRegistration* m_next = nullptr;
    friend struct ::CRuntimeClass;
};

} // namespace vell

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    // Called by the archive in both directions; the base stores and loads nothing.
    virtual void Serialize(CArchive& ar);

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    BOOL IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

    static CRuntimeClass classCObject;

protected:
    CObject() = default;

    // Objects have identity: a derived class that wants copies says how to make them.
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                  \
public:                                                                                              \
    static CRuntimeClass class##class_name;                                                          \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                \
    DECLARE_DYNAMIC(class_name)                                                                      \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)                                                                   \
    DECLARE_DYNCREATE(class_name)                                                                    \
    friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define VELL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                    \
    CRuntimeClass class_name::class##class_name = {                                                  \
        #class_name, static_cast<int>(sizeof(class_name)), (schema), (create),                       \
        RUNTIME_CLASS(base_class_name)};                                                             \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }        \
    static vell::RuntimeClassRegistration vellRegistration##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                               \
    VELL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                             \
    CObject* class_name::CreateObject() { return new class_name; }                                   \
    VELL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                        \
    CObject* class_name::CreateObject() { return new class_name; }                                   \
    VELL_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)       \
    CArchive& operator>>(CArchive& ar, class_name*& object)                                          \
    {                                                                                                \
        object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));                 \
        return ar;                                                                                   \
    }

// The object as that class when it is one, else nullptr.
#define DYNAMIC_DOWNCAST(class_name, object)                                                         \
    (((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(class_name)))                          \
         ? static_cast<class_name*>(object)                                                          \
         : nullptr)
