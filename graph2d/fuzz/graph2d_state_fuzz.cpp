// A client may hand the graph control any bytes as a state block: each must load whole or be
// refused, never crash, hang or leak; a state that loaded must store again and that stored state
// must load into another control.
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace graph2d {

namespace {

// Made without a window, as a container may still call a control whose window is gone.
class Control {
public:
    Control() : m_control(new CVELL2dGraphControlCtrl) { m_control->AddRef(); }
    ~Control() { m_control->Release(); }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    CVELL2dGraphControlCtrl* operator->() const { return m_control; }

private:
    CVELL2dGraphControlCtrl* m_control;
};

std::vector<BYTE> Store(const Control& control)
{
    const LONG length = control->PrepareMemBuffer();
    if (length <= 0)
        std::abort();
    std::vector<BYTE> block(static_cast<size_t>(length));
    if (!control->SerializeToBSTR(reinterpret_cast<BSTR*>(block.data()), length))
        std::abort();
    return block;
}

} // namespace

} // namespace graph2d

using namespace graph2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::vector<BYTE> input(data, data + size);
    Control control;
    const std::vector<BYTE> before = Store(control);
    if (!control->SerializeFromBSTR(reinterpret_cast<BSTR*>(input.data()), static_cast<LONG>(size))) {
        // A refused block leaves the control as it was.
        if (Store(control) != before)
            std::abort();
        return 0;
    }
    std::vector<BYTE> stored = Store(control);
    Control again;
    if (!again->SerializeFromBSTR(reinterpret_cast<BSTR*>(stored.data()), static_cast<LONG>(stored.size())))
        std::abort();
    return 0;
}
