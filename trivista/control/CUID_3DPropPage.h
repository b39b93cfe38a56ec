// The "3DView" property page: the 3D quality and the camera's translation and rotation steps, each
// step between -1 and 1.
#pragma once

#include "trivista/control/CUI_PropPageFactory.h"
#include "platform/qt/OlePropertyFrame.h"

namespace trivista {

class CUID_3DPropPage : public COlePropertyPage {
public:
    static CUI_PropPageFactory factory;

    enum : UINT {
        IDC_SOLID = 273,
        IDC_WIREFRAME = 274,
        IDC_XROTATION = 275,
        IDC_YROTATION = 276,
        IDC_ZROTATION = 277,
        IDC_XTRANSLATION = 278,
        IDC_YTRANSLATION = 279,
        IDC_ZTRANSLATION = 280,
    };

    CUID_3DPropPage();

    int m_nQuality3D = 0;
    double m_XCamTranslation = 0;
    double m_YCamTranslation = 0;
    double m_ZCamTranslation = 0;
    double m_XCamRotation = 0;
    double m_YCamRotation = 0;
    double m_ZCamRotation = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

} // namespace trivista
