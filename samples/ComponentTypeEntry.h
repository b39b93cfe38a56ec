// The catalogue entry of one sample component type: its names, the library that provides it, its
// icon, and the making of new components of the type. The entries live as long as the library is
// loaded (components keep a plain pointer to theirs and may outlive the library object); references
// to them only hold the module.
#pragma once

#include "framework/CatalogueEntry.h"
#include "framework/IComponentProperties.h"
#include "platform/base/WinTypes.h"

namespace samples {

class SampleComponent;

inline constexpr const char* SAMPLE_COMPONENT_LIBRARY_NAME = "Vellichord Sample Components";

struct ComponentType {
    const char* name;     // the registered name, also the item name
    const char* typeName; // the short type name
    COLORREF iconColor;
    SampleComponent* (*create)();
};

class ComponentTypeEntry final : public vell::CatalogueEntry<IComponentProperties> {
public:
    // The edge of the square icon, in pixels.
    static constexpr int ICON_SIZE = 32;

    explicit ComponentTypeEntry(const ComponentType& type);
    ~ComponentTypeEntry();

    // A new component of the type, named after it, with this entry as its properties; reference
    // count 0.
    SampleComponent* CreateComponent();

    // IComponentProperties
    IUnknown* GetPrototype() override { return nullptr; }
    CString GetName() override { return m_type.name; }
    CString GetMakerName() override;
    CString GetMakerInfo() override;
    CString GetVersion() override;
    CString GetTypeName() override { return m_type.typeName; }
    CString GetLibraryName() override { return SAMPLE_COMPONENT_LIBRARY_NAME; }
    // CLSID_SampleComponentLibrary.
    CLSID* GetCLSID(CLSID* clsid) override;
    HICON GetIcon() override { return m_icon; }
    LONG GetTypeFlags() override { return 0; }

    const char* Name() const { return m_type.name; }

private:
    ComponentType m_type;
    HICON m_icon = nullptr;
};

// The types in item order (items 1 to ComponentTypeCount()).
int ComponentTypeCount();
// index 1..ComponentTypeCount().
ComponentTypeEntry& ComponentTypeAt(int index);
// Null when no type has that name.
ComponentTypeEntry* FindComponentType(const CString& name);

} // namespace samples
