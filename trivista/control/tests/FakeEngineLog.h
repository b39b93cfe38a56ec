// What the recording engine server offers a test besides the engine itself: the calls the control
// made on it, one line each, in order. Queried from the engine's entry object.
#pragma once

#include "platform/base/Guid.h"
#include "platform/com/Unknown.h"

#include <string>
#include <vector>

namespace trivista {

inline constexpr CLSID CLSID_FakeEngine{0x3C1F0A61, 0x8E2B, 0x4D7A, {0x9B, 0x10, 0x5E, 0x21, 0x6A, 0x0C, 0x44, 0x91}};
inline constexpr IID IID_IFakeEngineLog{0x3C1F0A62, 0x8E2B, 0x4D7A, {0x9B, 0x10, 0x5E, 0x21, 0x6A, 0x0C, 0x44, 0x91}};

// The environment variable that shapes the next engine made: "" both sides work, "no2d" no 2D side,
// "no3d" no 3D side, "fail3d" a 3D side whose Initialize fails, "noexport" exports that give no picture.
inline constexpr const char* kFakeEngineMode = "VELL_FAKE_ENGINE";

struct IFakeEngineLog : IUnknown {
    virtual std::vector<std::string> Calls() = 0;
    virtual void Clear() = 0;
    // The colours of the last SetPalette, in its order.
    virtual std::vector<ULONG> LastPalette() = 0;

protected:
    ~IFakeEngineLog() = default;
};

} // namespace trivista
