/*
 * Builds an enhanced metafile's bytes record by record in one growing body buffer. Begin notes
 * where a record starts, writes its type and a zero size placeholder, and returns a writer that
 * appends the record's fields; End pads the record and patches the real size in. Because only one
 * start offset is kept, each Begin must be closed by End before the next Begin. Finish then puts a
 * header in front of a copy of the body, sized to hold the description, and an end-of-file record
 * after it, with counts that cover all three parts.
 */
#include "platform/gdi/EmfWriter_p.h"

#include "platform/gdi/EmfFormat.h"

namespace vell::emf {

namespace {

void PutRect(le::Writer& out, const RECT& rect)
{
    out.Long(rect.left);
    out.Long(rect.top);
    out.Long(rect.right);
    out.Long(rect.bottom);
}

void PutSize(le::Writer& out, const SIZE& size)
{
    out.Long(size.cx);
    out.Long(size.cy);
}

std::size_t PaddedTo4(std::size_t size)
{
    // Rounds up to the next multiple of 4, e.g. 13 becomes 16 and 16 stays 16.
    return (size + 3) & ~std::size_t{3};
}

} // namespace

le::Writer Writer::Begin(DWORD type)
{
    m_start = m_body.size();
    le::Writer out(m_body);
    out.Dword(type);
    // Size placeholder at offset 4 of the record, overwritten by End once the length is known.
    out.Dword(0);
    return out;
}

void Writer::End()
{
    m_body.resize(PaddedTo4(m_body.size()), 0);
    // The size covers type, size, fields and padding: a record of 8 prefix bytes plus 5 field
    // bytes is padded to 16, and 16 is stored.
    le::PutDword(m_body.data() + m_start + 4, static_cast<DWORD>(m_body.size() - m_start));
    ++m_records;
}

void Writer::Fields(DWORD type, std::initializer_list<DWORD> fields)
{
    le::Writer out = Begin(type);
    for (DWORD field : fields)
        out.Dword(field);
    End();
}

std::vector<BYTE> Writer::Finish(const HeaderInfo& info) const
{
    const std::size_t descriptionBytes = info.description.size() * sizeof(char16_t);
    // The description follows the fixed fields inside the header record, e.g. 3 characters add 6
    // bytes, which pads to 8.
    const std::size_t headerSize = PaddedTo4(FullHeaderSize + descriptionBytes);
    const std::size_t total = headerSize + m_body.size() + EofRecordSize;

    std::vector<BYTE> bytes;
    bytes.reserve(total);
    le::Writer out(bytes);
    out.Dword(EMR_HEADER);
    out.Dword(static_cast<DWORD>(headerSize));
    PutRect(out, info.bounds);
    PutRect(out, info.frame);
    out.Dword(ENHMETA_SIGNATURE);
    out.Dword(ENHMETA_VERSION);
    out.Dword(static_cast<DWORD>(total));
    // Plus 2 for the header and end-of-file records, which are never counted in m_records.
    out.Dword(m_records + 2);
    out.Word(info.handles);
    out.Word(0);
    out.Dword(static_cast<DWORD>(info.description.size()));
    // The description starts right after the fixed fields; with no description the offset is 0.
    out.Dword(info.description.empty() ? 0 : static_cast<DWORD>(FullHeaderSize));
    out.Dword(0); // no palette
    PutSize(out, info.device);
    PutSize(out, info.millimeters);
    out.Dword(0); // no pixel format
    out.Dword(0);
    out.Dword(0); // not OpenGL
    PutSize(out, info.micrometers);
    for (char16_t c : info.description)
        out.Word(static_cast<WORD>(c));
    // Pads the header out to the size written in its second field.
    out.Zeros(headerSize - bytes.size());

    out.Bytes(m_body.data(), m_body.size());

    out.Dword(EMR_EOF);
    out.Dword(static_cast<DWORD>(EofRecordSize));
    out.Dword(0); // no palette entries
    out.Dword(0x10); // where they would start: right after these fields
    out.Dword(static_cast<DWORD>(EofRecordSize));
    return bytes;
}

} // namespace vell::emf
