#include "model/CDS_SystemManager.h"

HRESULT CDS_SystemManager::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (riid != IID_ISystemManager) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<ISystemManager*>(this);
    AddRef();
    return S_OK;
}

IExtObject* CDS_SystemManager::GetObjectFromID(DWORD)
{
    return nullptr;
}
