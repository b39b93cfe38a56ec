// The identities the 3D graph control's server registers and containers ask for.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"

namespace trivista {

// The type library's identity; registration and unregistration in TrivistaModule.cpp both pass it
// together with kTrivistaTypeLibVersion.
inline constexpr GUID LIBID_MYTRIVISTACONTROLLib{0x12B12B89, 0xC725, 0x4A0F, {0xAB, 0xFA, 0x52, 0x9F, 0x3D, 0x4B, 0x46, 0x2B}};
// The class id a container creates the control by; the archive tests embed every control through
// it.
inline constexpr CLSID CLSID_Trivista{0x05794B0F, 0x48B1, 0x4143, {0xAE, 0x64, 0x1D, 0xA6, 0x0D, 0x48, 0x38, 0x9F}};
// The control's dispatch interface; the next line is the matching events interface, and the two Ex
// identities after it follow the same pairing.
inline constexpr IID DIID__DTrivista{0x9737A173, 0x1E18, 0x4D06, {0xB7, 0xFD, 0xE8, 0x3A, 0xE9, 0x40, 0x3C, 0x45}};
inline constexpr IID DIID__DTrivistaEvents{0x7409CC44, 0x225D, 0x4EC5, {0xB2, 0x59, 0xB2, 0x2A, 0xF7, 0x93, 0xBB, 0x23}};
inline constexpr IID DIID__DTrivistaEx{0xF1492B27, 0x01B3, 0x41FB, {0x9B, 0x1F, 0x9D, 0x6A, 0x7C, 0xF4, 0xE5, 0x59}};
inline constexpr IID DIID__DTrivistaExEvents{0x783568E9, 0x0EC1, 0x4563, {0xBA, 0xD4, 0x4D, 0xF1, 0x79, 0xDE, 0xE7, 0x63}};

// The property pages, in the order containers get them.
inline constexpr CLSID CLSID_TrivistaGeneralPage{0x2E088D1B, 0x6C5E, 0x4296, {0x95, 0x50, 0xB5, 0xD1, 0x4C, 0xD0, 0x75, 0x42}};
// The axis pages follow the general page in X, Y, Z order, and the info and 3D view pages come
// last.
inline constexpr CLSID CLSID_TrivistaXAxisPage{0xCD7487AE, 0x2CAF, 0x4318, {0xA1, 0xC6, 0x0B, 0x23, 0x2A, 0x48, 0xB4, 0xC8}};
inline constexpr CLSID CLSID_TrivistaYAxisPage{0x37416BE2, 0x82DC, 0x4038, {0x98, 0xD6, 0x34, 0x6A, 0x98, 0x83, 0xEC, 0xDA}};
inline constexpr CLSID CLSID_TrivistaZAxisPage{0xFB2AB074, 0x5247, 0x40CB, {0x8A, 0x07, 0x6F, 0xDF, 0xF7, 0x95, 0x0A, 0x41}};
inline constexpr CLSID CLSID_TrivistaInfoPage{0x2E513F74, 0x6477, 0x4F8E, {0x95, 0xCD, 0x56, 0xE4, 0xAE, 0xDB, 0xB7, 0x23}};
inline constexpr CLSID CLSID_Trivista3DViewPage{0x87C52D10, 0xEC17, 0x4A8B, {0xB8, 0xB0, 0x6A, 0x6B, 0xB6, 0xE5, 0xB2, 0xE8}};

// The ProgID keeps the trailing version part, so a container asking for it gets this particular
// version of the class.
inline constexpr const char* kTrivistaProgId = "GRAPHCONTROL.TrivistaCtrl.1";
// Both registration and unregistration pass this string, so they name the same type library
// version.
inline constexpr const char* kTrivistaTypeLibVersion = "1.0";
// Passed only at registration, as the type library's help text.
inline constexpr const char* kTrivistaTypeLibHelp = "Trivista ActiveX Control module";
// OLEMISC_SETCLIENTSITEFIRST | ACTIVATEWHENVISIBLE | INSIDEOUT | CANTLINKINSIDE | RECOMPOSEONRESIZE.
inline constexpr DWORD kTrivistaMiscStatus = 0x00020191;

// Resources of the module.
inline constexpr UINT IDS_TRIVISTA = 1;
// Shares the value 1 with IDS_TRIVISTA; string and bitmap resources are looked up by type as well
// as number, so the two do not collide.
inline constexpr UINT IDB_TRIVISTA = 1;
// Three consecutive string ids for engine messages; a new one must not take a number already used
// here.
inline constexpr UINT IDS_ENGINE_NOT_INITIALIZED = 57671;
inline constexpr UINT IDS_SELECT_ENGINE = 57672;
inline constexpr UINT IDS_ENGINE_NOT_INSTANTIATED = 57673;

// Child window ids.
inline constexpr UINT kHintTextId = 1;
// Ids for sibling child windows of the control; they are distinct from each other, so a lookup by
// id finds one window.
inline constexpr UINT kLegendStripId = 102;
inline constexpr UINT kMenuStripId = 105;
inline constexpr UINT kTitleTextId = 106;
inline constexpr UINT k2DViewId = 107;
inline constexpr UINT k3DViewId = 108;
inline constexpr UINT kNavigatorId = 113;
inline constexpr UINT kInfoWindowId = 202;

} // namespace trivista
