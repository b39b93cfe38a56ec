// Builds the bytes of an enhanced metafile record by record; the header, which counts what came
// after it, is put in front when the metafile is finished.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/ByteOrder_p.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace vell::emf {

struct HeaderInfo {
    RECT bounds{0, 0, -1, -1}; // empty: nothing was drawn
    RECT frame{0, 0, -1, -1};
    SIZE device{0, 0};
    SIZE millimeters{0, 0};
    SIZE micrometers{0, 0};
    std::u16string description; // stored with its terminators
    WORD handles = 1;           // table entries in use plus the reserved entry 0
};

class Writer {
public:
    // Starts a record; its fields are appended through the returned writer until End.
    le::Writer Begin(DWORD type);
    // Pads the record to 4 bytes and fills in its size.
    void End();
    // A record made of 32-bit fields only.
    void Fields(DWORD type, std::initializer_list<DWORD> fields);

    DWORD RecordCount() const { return m_records; }
    // The whole metafile: header, the records so far, end-of-file record.
    std::vector<BYTE> Finish(const HeaderInfo& info) const;

private:
    std::vector<BYTE> m_body;
    std::size_t m_start = 0;
    DWORD m_records = 0;
};

} // namespace vell::emf
