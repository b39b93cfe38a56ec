/*
 * Registers the 2D graph control's property page as a COM class and builds the page from its
 * dialog and caption resources. The one static factory registers a creator for the page when it is
 * constructed and removes it when it is destroyed. UpdateRegistry writes or deletes the class's
 * registry entry, naming the module's path and the apartment threading model.
 */
#include "graph2d/CVELL2dGraphControlPropPage.h"

#include "graph2d/CVELL2dGraphControlApp.h"
#include "graph2d/GraphControlResource.h"
#include "platform/com/ServerModule.h"

namespace graph2d {

// Constructed during the module's static initialisation, so the page is registered before any
// container asks for it.
CVELL2dGraphControlPropPage::CVELL2dGraphControlPropPageFactory CVELL2dGraphControlPropPage::factory;

CVELL2dGraphControlPropPage::CVELL2dGraphControlPropPageFactory::CVELL2dGraphControlPropPageFactory()
    : COleObjectFactory(CVELL2dGraphControlApp::Instance(), CLSID_VELL2dGraphControlPropPage,
                        kVELL2dGraphControlPropPageProgId)
{
    // The lambda is how pages get made, since the factory's CreateObject answers nullptr; the
    // handle says which module holds the page's dialog template.
    RegisterPropertyPage(CLSID_VELL2dGraphControlPropPage, [] { return new CVELL2dGraphControlPropPage; },
                         CVELL2dGraphControlApp::Instance().Resources().Handle());
}

CVELL2dGraphControlPropPage::CVELL2dGraphControlPropPageFactory::~CVELL2dGraphControlPropPageFactory()
{
    UnregisterPropertyPage(CLSID_VELL2dGraphControlPropPage);
}

BOOL CVELL2dGraphControlPropPage::CVELL2dGraphControlPropPageFactory::UpdateRegistry(BOOL bRegister)
{
    const CString typeName = CVELL2dGraphControlApp::Instance().LoadString(IDS_VELL2DGRAPHCONTROL_PPG);
    const CString path = vell::ModulePath(&factory);
    const vell::ClassRegistration registration{CLSID_VELL2dGraphControlPropPage,
                                               typeName,
                                               kVELL2dGraphControlPropPageProgId,
                                               nullptr,
                                               "Apartment",
                                               path,
                                               nullptr,
                                               false};
    // SUCCEEDED turns the HRESULT of either call into TRUE or FALSE.
    return SUCCEEDED(bRegister ? vell::RegisterClassObject(registration) : vell::UnregisterClassObject(registration));
}

CVELL2dGraphControlPropPage::CVELL2dGraphControlPropPage()
    : COlePropertyPage(IDD_PROPPAGE_VELL2DGRAPHCONTROL, IDS_VELL2DGRAPHCONTROL_PPG_CAPTION)
{
}

} // namespace graph2d
