/*
 * Runs the class factory of one property page. The constructor ties the factory to the control's
 * application and hands the page maker to the module with its resource handle. The destructor
 * withdraws that page by class id. UpdateRegistry adds or removes the class's registry entry, with
 * the apartment threading model and a name loaded from the module's strings.
 */
#include "trivista/control/CUI_PropPageFactory.h"

#include "trivista/control/CTrivistaCtrlApp.h"
#include "platform/com/ServerModule.h"

namespace trivista {

CUI_PropPageFactory::CUI_PropPageFactory(REFCLSID clsid, const char* progId, UINT nameId, PropertyPageMaker maker)
    : COleObjectFactory(CTrivistaCtrlApp::Instance(), clsid, progId), m_nameId(nameId)
{
    RegisterPropertyPage(clsid, std::move(maker), CTrivistaCtrlApp::Instance().Resources().Handle());
}

CUI_PropPageFactory::~CUI_PropPageFactory()
{
    UnregisterPropertyPage(GetClassID());
}

BOOL CUI_PropPageFactory::UpdateRegistry(BOOL bRegister)
{
    const CString name = CTrivistaCtrlApp::Instance().LoadString(m_nameId);
    const CString path = vell::ModulePath(this);
    const vell::ClassRegistration registration{GetClassID(), name, GetProgID(), nullptr, "Apartment", path, nullptr,
                                               false};
    return SUCCEEDED(bRegister ? vell::RegisterClassObject(registration) : vell::UnregisterClassObject(registration));
}

} // namespace trivista
