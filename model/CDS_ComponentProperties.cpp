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

CLSID* CDS_ComponentProperties::GetCLSID(CLSID* clsid)
{
    *clsid = CLSID_SubsystemComponent;
    return clsid;
}
