// Reading an execute buffer: its execute data and instruction stream are checked and decoded in
// full before anything is drawn, so a malformed buffer is refused whole and nothing reads beyond it.
#pragma once

#include "platform/soft3d/D3D.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace vell::soft3d {

// One record of an instruction, with the instruction's opcode.
struct ExecuteOp {
    BYTE opcode = 0;
    // STATETRANSFORM, STATELIGHT, STATERENDER
    DWORD stateType = 0;
    DWORD stateValue = 0;
    // PROCESSVERTICES
    DWORD processFlags = 0;
    DWORD start = 0;
    DWORD destination = 0;
    DWORD count = 0;
    // TRIANGLE (three), LINE (two), POINT (first and count above)
    WORD vertices[3] = {0, 0, 0};
    WORD triangleFlags = 0;
};

struct ExecuteProgram {
    std::vector<ExecuteOp> ops;
    // The buffer's vertex records (32 bytes each) that PROCESSVERTICES reads.
    std::span<const BYTE> vertices;
    // How many processed vertices the program addresses.
    std::size_t processedCount = 0;
};

// Which handles of the device exist now.
struct HandleCheck {
    std::function<bool(DWORD)> matrix;
    std::function<bool(DWORD)> material;
    std::function<bool(DWORD)> texture;
};

// Empty for a buffer that must be refused; the reason goes to *why when given.
std::optional<ExecuteProgram> DecodeExecuteBuffer(std::span<const BYTE> buffer, const D3DEXECUTEDATA& data,
                                                  const HandleCheck& handles, const char** why = nullptr);

} // namespace vell::soft3d
