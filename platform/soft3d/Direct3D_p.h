// Creation of the Direct3D objects that DirectDraw objects and surfaces answer by QueryInterface.
#pragma once

#include "platform/soft3d/D3D.h"

namespace vell::soft3d {

class Surface;

// Each answers one reference in *object.
HRESULT CreateDirect3D(IDirectDraw* directDraw, void** object);
HRESULT CreateDevice(Surface* target, void** object);
HRESULT CreateTexture(Surface* texels, void** object);

} // namespace vell::soft3d
