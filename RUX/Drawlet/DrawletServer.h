// The Drawlet engine server: its classes, their class identifiers and registration, and the module
// whose lock count DllCanUnloadNow answers. Classes of the same name in the other server live in
// that server's namespace.
#pragma once

#include "RUX/Drawlet/GD_VellDraw2D.h"
#include "RUX/Drawlet/GD_VellDraw3D.h"
#include "RUX/common/EngineServer.h"
#include "RUX/common/VellDrawEntry.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/common/VellDrawViewport.h"

#include "platform/com/ServerModule.h"

inline constexpr GUID LIBID_DRAWLETLib{0xAD507CCD, 0x3A1C, 0x4520, {0x96, 0x7D, 0x7E, 0x2F, 0x3B, 0xDA, 0x73, 0xEE}};

namespace drawlet {

inline constexpr CLSID CLSID_CGD_DirectDraw{
    0x66F1627F, 0x6C29, 0x467F, {0xA9, 0x2C, 0x28, 0x01, 0x2C, 0x33, 0x75, 0xB2}};
inline constexpr CLSID CLSID_GD_DirectDrawCanvas{
    0x58B4D264, 0xEF3F, 0x4C35, {0xBD, 0x1D, 0xA5, 0x46, 0x66, 0x0C, 0x35, 0x6A}};
inline constexpr CLSID CLSID_GD_DirectDrawSurface{
    0xB8FDCCEE, 0xDE1F, 0x4E02, {0x85, 0x4E, 0xFB, 0xF2, 0x6E, 0x64, 0x68, 0xCF}};
inline constexpr CLSID CLSID_GD_DirectDrawPalette{
    0x897E9568, 0x05AD, 0x4F7B, {0x90, 0x69, 0x7A, 0xB7, 0x17, 0x98, 0x8B, 0xE7}};
inline constexpr CLSID CLSID_GD_DirectDrawViewport{
    0xC77920FF, 0xE612, 0x4DF8, {0xA0, 0xB1, 0xAC, 0x4B, 0x35, 0x3C, 0x58, 0x77}};
inline constexpr CLSID CLSID_GD_VellDraw{0xFC897532, 0xA0ED, 0x4955, {0x85, 0x4E, 0x37, 0x22, 0x88, 0x8F, 0xD1, 0xD1}};
inline constexpr CLSID CLSID_GD_VellDraw2D{
    0x99ECFA7C, 0xB124, 0x4DFC, {0xA2, 0x49, 0xE9, 0xE5, 0x44, 0x10, 0xE9, 0x9B}};
inline constexpr CLSID CLSID_GD_VellDraw3D{
    0x3BB4E510, 0xB67A, 0x444B, {0x9B, 0xAE, 0x81, 0x3F, 0x37, 0xCD, 0xF8, 0x0B}};

vell::ServerModule& Module();
// The server as its registration writes it: classes in the order of the object map.
const rux::EngineServer& Server();
// The class objects of the classes that can be created; CLASS_E_CLASSNOTAVAILABLE for others.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);

class GD_VellDraw final : public rux::VellDrawEntry {
public:
    explicit GD_VellDraw(vell::ServerModule& module);
};

class GD_DirectDrawPalette final : public rux::VellDrawPalette {
public:
    using VellDrawPalette::VellDrawPalette;
};

class GD_DirectDrawViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

} // namespace drawlet
