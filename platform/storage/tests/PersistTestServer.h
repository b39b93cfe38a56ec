// The class of the storage tests' server library: an object that saves one short text to a stream,
// as a length byte and the characters.
#pragma once

#include "platform/base/Guid.h"

inline constexpr CLSID CLSID_StoredText{0x5E0C1D3A, 0x7B42, 0x4F1E, {0x9A, 0x61, 0x2C, 0x0D, 0x84, 0x3B, 0x55, 0x17}};
