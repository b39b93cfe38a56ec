// The 3D graph control's server module: its living-object count, its class factory and its resources
// (the type name, the tool-box bitmap and the engine messages).
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/qt/OleControl.h"

namespace trivista {

class CTrivistaCtrlApp final : public COleControlModule {
public:
    // Made on first use, so that the factory, a static object of another file, finds it.
    static CTrivistaCtrlApp& Instance();

    // Profile values live under HKEY_CURRENT_USER "Software\<registry key>\<profile name>".
    BOOL InitInstance() override;

    CString LoadString(UINT id) const;
    const CString& RegistryKey() const { return m_registryKey; }
    const CString& ProfileName() const { return m_profileName; }
    const vell::ResourceModule& Resources() const { return m_resources; }

private:
    CTrivistaCtrlApp();
    ~CTrivistaCtrlApp() override;

    vell::ResourceModule m_resources;
    struct Templates;
    Templates* m_templates;
    CString m_registryKey;
    CString m_profileName;
};

} // namespace trivista
