// The catalogue entry of the built-in Subsystem component type. The application fills it at
// start-up, hands it to the Subsystem prototype and deletes it itself at exit; the counting exists
// for callers that treat it like a library's entry.
#pragma once

#include "framework/IComponentProperties.h"
#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"

class CObject;

// The Subsystem type's own class identifier, under which it is registered and stored in layouts.
// {C83C8C01-53FD-11D4-9407-0050DAB7C5D6}
inline constexpr CLSID CLSID_SubsystemComponent{
    0xC83C8C01, 0x53FD, 0x11D4, {0x94, 0x07, 0x00, 0x50, 0xDA, 0xB7, 0xC5, 0xD6}};

class CDS_ComponentProperties final : public vell::ComObject<IComponentProperties> {
public:
    CDS_ComponentProperties() = default;
    ~CDS_ComponentProperties() override;
    CDS_ComponentProperties(const CDS_ComponentProperties&) = delete;
    CDS_ComponentProperties& operator=(const CDS_ComponentProperties&) = delete;

    // Answers IComponentProperties only, not IUnknown.
    HRESULT QueryInterface(REFIID riid, void** object) override;

    IUnknown* GetPrototype() override { return nullptr; }
    CString GetName() override { return m_strName; }
    CString GetMakerName() override { return m_strMakerName; }
    CString GetMakerInfo() override { return m_strMakerInfo; }
    CString GetVersion() override { return m_strVersion; }
    CString GetTypeName() override { return m_strTypeName; }
    CString GetLibraryName() override { return m_strLibraryName; }
    CLSID* GetCLSID(CLSID* clsid) override;
    HICON GetIcon() override { return m_hIcon; }
    LONG GetTypeFlags() override { return m_nTypeFlags; }

    void SetName(const CString& name) { m_strName = name; }
    void SetMakerName(const CString& name) { m_strMakerName = name; }
    void SetMakerInfo(const CString& info) { m_strMakerInfo = info; }
    void SetVersion(const CString& version) { m_strVersion = version; }
    void SetTypeName(const CString& name) { m_strTypeName = name; }
    void SetLibraryName(const CString& name) { m_strLibraryName = name; }
    // Not owned: the icon belongs to the program's resources.
    void SetIcon(HICON icon) { m_hIcon = icon; }

private:
    CString m_strLibraryName;
    CString m_strTypeName;
    CString m_strName;
    CString m_strMakerName;
    CString m_strMakerInfo;
    CString m_strVersion;
    CObject* m_pObject = nullptr; // owned; never set
    HICON m_hIcon = nullptr;
    LONG m_nTypeFlags = 0;
};
