// The class factory of one of the control's property pages: it registers the page's class (class id,
// registration name, ProgID) with the control's module and makes the page known to property frames by
// its class id. A page class holds one as a static member:
//     CUI_PropPageFactory CUID_XAxisPropPage::factory(CLSID_TrivistaXAxisPage, "Trivista Control.CUID_XAxisPropPage",
//                                                     IDS_XAXIS_PPG, [] { return new CUID_XAxisPropPage; });
// The registration names and the pages' captions are strings of the module (PropPageResources.h).
#pragma once

#include "platform/qt/OleControl.h"

namespace trivista {

class CUI_PropPageFactory final : public COleObjectFactory {
public:
    CUI_PropPageFactory(REFCLSID clsid, const char* progId, UINT nameId, PropertyPageMaker maker);
    ~CUI_PropPageFactory() override;

    // Pages are made by the property frame, not through the registry.
    IUnknown* CreateObject() override { return nullptr; }
    BOOL UpdateRegistry(BOOL bRegister) override;

private:
    UINT m_nameId;
};

} // namespace trivista
