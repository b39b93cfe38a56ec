#include "model/CDS_ComponentProperties.h"

#include "platform/base/CObject.h"

CDS_ComponentProperties::~CDS_ComponentProperties()
{
    delete m_pObject;
}

HRESULT CDS_ComponentProperties::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid != IID_IComponentProperties) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IComponentProperties*>(this);
    AddRef();
    return S_OK;
}

ULONG CDS_ComponentProperties::AddRef()
{
    return ++m_nRefCount;
}

ULONG CDS_ComponentProperties::Release()
{
    if (--m_nRefCount != 0)
        return m_nRefCount;
    delete this;
    return 0;
}

CLSID* CDS_ComponentProperties::GetCLSID(CLSID* clsid)
{
    *clsid = CLSID_SubsystemComponent;
    return clsid;
}
