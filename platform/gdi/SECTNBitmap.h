// The thumbnail bitmap that picture classes derive from: a plain bitmap here, as nothing of the
// thumbnail's own is used.
#pragma once

#include "platform/gdi/CBitmap.h"

class SECTNBitmap : public CBitmap {};
