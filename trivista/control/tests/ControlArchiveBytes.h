// A control's archive as bytes written in memory: what the archive tests and the control's fuzz
// targets compare before and after a load.
#pragma once

#include "trivista/control/CUI_TrivistaCtrl.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <vector>

namespace trivista {

namespace control_archive {

using Bytes = std::vector<BYTE>;

inline Bytes Written(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    const auto length = static_cast<std::size_t>(file.GetLength());
    BYTE* data = file.Detach();
    Bytes bytes(data, data + length);
    std::free(data);
    return bytes;
}

// The control's whole state as its graph file holds it: the framework's records, then its archive.
inline Bytes Stored(CUI_TrivistaCtrl* control)
{
    return Written([control](CArchive& ar) {
        CPropExchange exchange(ar);
        control->DoPropExchange(&exchange);
        control->Serialize(ar);
    });
}

} // namespace control_archive

} // namespace trivista
