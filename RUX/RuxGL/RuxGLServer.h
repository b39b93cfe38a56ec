// The RuxGL engine server: its classes, their class identifiers and registration, and the module
// whose lock count DllCanUnloadNow answers. Classes of the same name in the other server live in
// that server's namespace.
#pragma once

#include "RUX/RuxGL/GD_VellDraw2D.h"
#include "RUX/RuxGL/GD_VellDraw3D.h"
#include "RUX/common/EngineServer.h"
#include "RUX/common/VellDrawEntry.h"
#include "RUX/common/VellDrawPalette.h"
#include "RUX/common/VellDrawViewport.h"

#include "platform/com/ServerModule.h"

inline constexpr GUID LIBID_RUXGLLib{0x72BB69BB, 0x11B0, 0x46FA, {0xAF, 0xD5, 0x07, 0xFA, 0xE1, 0xCE, 0xD6, 0x28}};

namespace ruxgl {

inline constexpr CLSID CLSID_GD_VellDraw{0xB0D70421, 0xA2CA, 0x4DF5, {0xBB, 0x04, 0x76, 0xAD, 0x8E, 0xBD, 0xED, 0x1F}};
inline constexpr CLSID CLSID_GD_VellDraw2D{
    0xBC1149C6, 0x65DB, 0x48AA, {0xA7, 0xC9, 0xA9, 0xA0, 0x3B, 0x79, 0x66, 0x84}};
inline constexpr CLSID CLSID_GD_VellDraw3D{
    0xD6BBE7A1, 0x4391, 0x4A27, {0xBF, 0xA1, 0xC0, 0x57, 0xC4, 0xB0, 0xB2, 0xA6}};
inline constexpr CLSID CLSID_GD_OpenGLEngine{
    0x061B41AB, 0xE389, 0x4C44, {0x93, 0x80, 0xF6, 0x98, 0x2C, 0x66, 0xB9, 0xF1}};
inline constexpr CLSID CLSID_GD_OpenGLCanvas{
    0x3668C08F, 0x139D, 0x4695, {0x9A, 0x6F, 0x30, 0x4C, 0x3E, 0x90, 0xDA, 0x7B}};
inline constexpr CLSID CLSID_GD_OpenGLPalette{
    0xEBF48586, 0xFBE7, 0x4264, {0xBB, 0x71, 0x89, 0x4E, 0x44, 0x8A, 0x51, 0x96}};
inline constexpr CLSID CLSID_GD_OpenGLViewport{
    0x9F2525A7, 0x296F, 0x461D, {0x9C, 0x1D, 0xA6, 0x10, 0x0C, 0xCC, 0x3A, 0x31}};
inline constexpr CLSID CLSID_GD_OpenGLSurface{
    0x1460B4A2, 0x9BC5, 0x4D78, {0x92, 0x6A, 0x2F, 0xCE, 0x2F, 0x97, 0xEC, 0xD3}};

vell::ServerModule& Module();
// The server as its registration writes it: classes in the order of the object map.
const rux::EngineServer& Server();
// The class objects of the classes that can be created; CLASS_E_CLASSNOTAVAILABLE for others.
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);

class GD_VellDraw final : public rux::VellDrawEntry {
public:
    explicit GD_VellDraw(vell::ServerModule& module);
};

class GD_OpenGLPalette final : public rux::VellDrawPalette {
public:
    using VellDrawPalette::VellDrawPalette;
};

class GD_OpenGLViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

} // namespace ruxgl
