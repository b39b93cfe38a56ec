/*
 * Decodes an execute buffer into an ExecuteProgram and validates it as it goes. It first checks
 * that the vertex and instruction ranges lie inside the buffer. It then walks instruction headers,
 * each followed by wCount records of a fixed size, and turns every record into an ExecuteOp.
 * Texture, material and matrix handles are checked through the HandleCheck callbacks. Vertex
 * indices are checked against processedCount, which grows only as PROCESSVERTICES records are
 * read, so a primitive must come after the processing that produces its vertices. Decoding stops
 * at EXIT or at the end of the instructions; any failure returns nullopt and puts a reason in *why
 * when why is given.
 */
#include "platform/soft3d/ExecuteProgram_p.h"

#include <algorithm>
#include <cstring>

namespace vell::soft3d {

namespace {

// Each vertex takes 32 bytes, so the vertex region is dwVertexCount times this.
constexpr std::size_t kVertexSize = 32;

// Records sit at arbitrary byte offsets, so they are copied out by memcpy instead of being read
// through a cast pointer.
template <typename Record>
Record ReadRecord(const BYTE* at)
{
    Record record;
    std::memcpy(&record, at, sizeof(Record));
    return record;
}

// Zero marks an unknown opcode. EXIT is handled by the caller before this is consulted.
std::size_t RecordSize(BYTE opcode)
{
    switch (opcode) {
    case D3DOP_POINT: return sizeof(D3DPOINT);
    case D3DOP_LINE: return sizeof(D3DLINE);
    case D3DOP_TRIANGLE: return sizeof(D3DTRIANGLE);
    case D3DOP_STATETRANSFORM:
    case D3DOP_STATELIGHT:
    case D3DOP_STATERENDER: return sizeof(D3DSTATE);
    case D3DOP_PROCESSVERTICES: return sizeof(D3DPROCESSVERTICES);
    default: return 0;
    }
}

bool InRange(DWORD value, DWORD first, DWORD last) { return value >= first && value <= last; }

// A texture or material handle of 0 means none and is allowed. Enable flags accept any value, and
// unknown state types are refused.
bool IsValidRenderState(DWORD type, DWORD value, const HandleCheck& handles)
{
    switch (type) {
    case D3DRENDERSTATE_TEXTUREHANDLE: return value == 0 || handles.texture(value);
    case D3DRENDERSTATE_TEXTUREADDRESS: return InRange(value, D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP);
    case D3DRENDERSTATE_FILLMODE: return InRange(value, D3DFILL_POINT, D3DFILL_SOLID);
    case D3DRENDERSTATE_SHADEMODE: return InRange(value, D3DSHADE_FLAT, D3DSHADE_PHONG);
    case D3DRENDERSTATE_CULLMODE: return InRange(value, D3DCULL_NONE, D3DCULL_CCW);
    case D3DRENDERSTATE_SRCBLEND:
    case D3DRENDERSTATE_DESTBLEND: return InRange(value, D3DBLEND_ZERO, D3DBLEND_BOTHINVSRCALPHA);
    case D3DRENDERSTATE_ANTIALIAS:
    case D3DRENDERSTATE_ZENABLE:
    case D3DRENDERSTATE_ZWRITEENABLE:
    case D3DRENDERSTATE_DITHERENABLE:
    case D3DRENDERSTATE_BLENDENABLE:
    case D3DRENDERSTATE_SPECULARENABLE: return true;
    default: return false;
    }
}

bool IsValidState(BYTE opcode, DWORD type, DWORD value, const HandleCheck& handles)
{
    switch (opcode) {
    case D3DOP_STATETRANSFORM:
        // A transform takes no 0 exception: its matrix handle must always pass the check.
        return InRange(type, D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_PROJECTION) && handles.matrix(value);
    case D3DOP_STATELIGHT:
        if (type == D3DLIGHTSTATE_MATERIAL)
            return value == 0 || handles.material(value);
        // An ambient value is taken as it is; no other light state is accepted.
        return type == D3DLIGHTSTATE_AMBIENT;
    default: return IsValidRenderState(type, value, handles);
    }
}

} // namespace

std::optional<ExecuteProgram> DecodeExecuteBuffer(std::span<const BYTE> buffer, const D3DEXECUTEDATA& data,
                                                  const HandleCheck& handles, const char** why)
{
    const auto refuse = [why](const char* reason) -> std::optional<ExecuteProgram> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const unsigned long long size = buffer.size();
    // The 64-bit product of a DWORD count and 32 cannot overflow.
    const unsigned long long vertexBytes = static_cast<unsigned long long>(data.dwVertexCount) * kVertexSize;
    // The offset is checked first so the subtraction cannot wrap. For example, a size of 100, an
    // offset of 90 and one vertex give 32 > 10, which is refused.
    if (data.dwVertexOffset > size || vertexBytes > size - data.dwVertexOffset)
        return refuse("the vertices reach beyond the buffer");
    if (data.dwInstructionOffset > size || data.dwInstructionLength > size - data.dwInstructionOffset)
        return refuse("the instructions reach beyond the buffer");

    ExecuteProgram program;
    program.vertices = buffer.subspan(data.dwVertexOffset, static_cast<std::size_t>(vertexBytes));
    const BYTE* at = buffer.data() + data.dwInstructionOffset;
    const BYTE* const end = at + data.dwInstructionLength;
    while (at < end) {
        if (end - at < static_cast<std::ptrdiff_t>(sizeof(D3DINSTRUCTION)))
            return refuse("an instruction header is cut off");
        const auto instruction = ReadRecord<D3DINSTRUCTION>(at);
        at += sizeof(D3DINSTRUCTION);
        // Anything after EXIT is ignored.
        if (instruction.bOpcode == D3DOP_EXIT)
            return program;
        const std::size_t recordSize = RecordSize(instruction.bOpcode);
        if (recordSize == 0)
            return refuse("unknown opcode");
        // A record size must equal the structure size exactly; padding is refused.
        if (instruction.bSize != recordSize)
            return refuse("a record has the wrong size");
        // At most 65535 records times a small structure size, so the product cannot overflow.
        const std::size_t bytes = recordSize * instruction.wCount;
        if (static_cast<std::size_t>(end - at) < bytes)
            return refuse("the records run past the instructions");
        for (WORD i = 0; i < instruction.wCount; ++i, at += recordSize) {
            ExecuteOp op;
            op.opcode = instruction.bOpcode;
            switch (instruction.bOpcode) {
            case D3DOP_STATETRANSFORM:
            case D3DOP_STATELIGHT:
            case D3DOP_STATERENDER: {
                const auto state = ReadRecord<D3DSTATE>(at);
                op.stateType = state.dwStateType;
                op.stateValue = state.dwArg[0];
                if (!IsValidState(op.opcode, op.stateType, op.stateValue, handles))
                    return refuse("unknown state or handle");
                break;
            }
            case D3DOP_PROCESSVERTICES: {
                const auto process = ReadRecord<D3DPROCESSVERTICES>(at);
                const DWORD operation = process.dwFlags & D3DPROCESSVERTICES_OPMASK;
                if (operation != D3DPROCESSVERTICES_TRANSFORM && operation != D3DPROCESSVERTICES_TRANSFORMLIGHT)
                    return refuse("unsupported vertex operation");
                // This is start plus count within the vertex count, written so the sum cannot
                // overflow.
                if (process.dwCount > data.dwVertexCount || process.wStart > data.dwVertexCount - process.dwCount)
                    return refuse("processed vertices beyond the vertex count");
                op.processFlags = process.dwFlags;
                op.start = process.wStart;
                op.destination = process.wDest;
                op.count = process.dwCount;
                // For example, wDest 4 with count 3 raises processedCount to 7, so later
                // primitives may use vertices 0 to 6.
                program.processedCount = std::max<std::size_t>(program.processedCount,
                                                               std::size_t{process.wDest} + process.dwCount);
                break;
            }
            case D3DOP_TRIANGLE: {
                const auto triangle = ReadRecord<D3DTRIANGLE>(at);
                op.vertices[0] = triangle.v1;
                op.vertices[1] = triangle.v2;
                op.vertices[2] = triangle.v3;
                op.triangleFlags = triangle.wFlags;
                // This compares against processedCount as it stands now, so the order of
                // instructions matters.
                if (std::max({triangle.v1, triangle.v2, triangle.v3}) >= program.processedCount)
                    return refuse("a triangle names a vertex not processed");
                break;
            }
            case D3DOP_LINE: {
                const auto line = ReadRecord<D3DLINE>(at);
                op.vertices[0] = line.v1;
                op.vertices[1] = line.v2;
                if (std::max(line.v1, line.v2) >= program.processedCount)
                    return refuse("a line names a vertex not processed");
                break;
            }
            case D3DOP_POINT: {
                const auto point = ReadRecord<D3DPOINT>(at);
                op.start = point.wFirst;
                op.count = point.wCount;
                // The sum is taken in size_t, so a first and count of 65535 each cannot wrap.
                if (std::size_t{point.wFirst} + point.wCount > program.processedCount)
                    return refuse("points name vertices not processed");
                break;
            }
            // Every opcode that RecordSize accepts has a case above, so this is never taken.
            default: break;
            }
            program.ops.push_back(op);
        }
    }
    // A buffer that runs out without EXIT is still accepted once every record has passed.
    return program;
}

} // namespace vell::soft3d
