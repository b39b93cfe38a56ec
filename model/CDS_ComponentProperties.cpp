/*
 * Implements the Subsystem catalogue entry: queries answer IComponentProperties alone, and
 * GetCLSID writes the Subsystem class identifier into the caller's buffer and returns it.
 */
#include "model/CDS_ComponentProperties.h"

#include "platform/base/CObject.h"
#include "platform/com/ComPtr.h"

CDS_ComponentProperties::~CDS_ComponentProperties()
{
    delete m_pObject;
}

HRESULT CDS_ComponentProperties::QueryInterface(REFIID riid, void** object)
{
    return vell::AnswerInterface<IComponentProperties>(this, riid, object, IID_IComponentProperties);
}

CLSID* CDS_ComponentProperties::GetCLSID(CLSID* clsid)
{
    *clsid = CLSID_SubsystemComponent;
    return clsid;
}
