// The 2D graph control's server module: its living-object count, its class factories and its
// resources (the about box, the property page, the type names and the tool-box bitmap).
#pragma once

#include "platform/base/ResourceModule.h"
#include "platform/qt/OleControl.h"

namespace graph2d {

// The identifiers the server registers.
inline constexpr GUID LIBID_VELL2DGRAPHCONTROLLib{0xE3FC7F10, 0xDA19, 0x11D3, {0xBB, 0x9F, 0xC2, 0x89, 0x5A, 0x00, 0x00, 0x00}};
inline constexpr IID DIID__DVELL2dGraphControl{0xE3FC7F11, 0xDA19, 0x11D3, {0xBB, 0x9F, 0xC2, 0x89, 0x5A, 0x00, 0x00, 0x00}};
inline constexpr IID DIID__DVELL2dGraphControlEvents{0xE3FC7F12, 0xDA19, 0x11D3, {0xBB, 0x9F, 0xC2, 0x89, 0x5A, 0x00, 0x00, 0x00}};
inline constexpr CLSID CLSID_VELL2dGraphControl{0xE3FC7F13, 0xDA19, 0x11D3, {0xBB, 0x9F, 0xC2, 0x89, 0x5A, 0x00, 0x00, 0x00}};
inline constexpr CLSID CLSID_VELL2dGraphControlPropPage{0xE3FC7F14, 0xDA19, 0x11D3, {0xBB, 0x9F, 0xC2, 0x89, 0x5A, 0x00, 0x00, 0x00}};

inline constexpr const char* kVELL2dGraphControlProgId = "VELL2DGRAPHCONTROL.VELL2dGraphControlCtrl.1";
inline constexpr const char* kVELL2dGraphControlPropPageProgId = "VELL2DGRAPHCONTROL.VELL2dGraphControlPropPage.1";
inline constexpr const char* kVELL2dGraphControlTypeLibHelp = "VELL2dGraphControl ActiveX Control module";
inline constexpr const char* kVELL2dGraphControlTypeLibVersion = "1.0";

class CVELL2dGraphControlApp : public COleControlModule {
public:
    // The one module of the library, made on first use so that the factories, which are static
    // objects of other files, find it whatever order the statics are built in.
    static CVELL2dGraphControlApp& Instance();

    BOOL InitInstance() override;
    int ExitInstance() override;

    vell::ResourceModule& Resources() { return m_resources; }
    // A string of the module's table; empty when it has none.
    CString LoadString(UINT id) const;

private:
    CVELL2dGraphControlApp();
    ~CVELL2dGraphControlApp() override;

    vell::ResourceModule m_resources;
    struct Templates;
    Templates* m_templates;
};

} // namespace graph2d
