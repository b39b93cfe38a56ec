// The control's one property page, "General": a text and nothing to exchange.
#pragma once

#include "platform/qt/OleControl.h"

namespace graph2d {

class CVELL2dGraphControlPropPage : public COlePropertyPage {
public:
    class CVELL2dGraphControlPropPageFactory final : public COleObjectFactory {
    public:
        CVELL2dGraphControlPropPageFactory();
        ~CVELL2dGraphControlPropPageFactory() override;
        // Pages are made through the container's sheet, not by the registry.
        IUnknown* CreateObject() override { return nullptr; }
        BOOL UpdateRegistry(BOOL bRegister) override;
    };
    static CVELL2dGraphControlPropPageFactory factory;

    CVELL2dGraphControlPropPage();
};

} // namespace graph2d
