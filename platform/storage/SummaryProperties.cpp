#include "platform/storage/SummaryProperties_p.h"

#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/storage/StorageErrors.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace vell::storage {

namespace {

using PropertyStrings = std::map<PROPID, std::string>;

// The set's stream: a header naming one section, then that section with the code page and the
// strings, every value padded to 4 bytes as the format asks. The set is written and read here rather
// than by the compound-file library: its writer leaves strings unpadded, and its reader leaks and
// prints to stdout on malformed sets.
constexpr WORD kByteOrderMark = 0xFFFE;
constexpr WORD kFormatVersion = 0;
// Windows NT 6 as the writing system, in the header's (kind << 16 | version) form.
constexpr DWORD kSystemIdentifier = 0x00020006;
constexpr DWORD kSectionCount = 1;
constexpr DWORD kSectionOffset = 48;
constexpr PROPID kCodePagePropid = 1;
// Strings are stored as UTF-8; sets of other writers may hold UTF-16 or a Windows code page.
constexpr WORD kCodePageUtf8 = 65001;
constexpr WORD kCodePageUtf16 = 1200;
constexpr WORD kCodePageLatin1 = 1252;

bool IsSummaryString(PROPID propid) { return propid >= PIDSI_TITLE && propid <= PIDSI_COMMENTS; }

class ByteWriter {
public:
    void Put16(WORD value) { Put(value, 2); }
    void Put32(DWORD value) { Put(value, 4); }
    void PutGuid(const GUID& guid)
    {
        BYTE bytes[16];
        GuidToBytes(guid, bytes);
        m_bytes.insert(m_bytes.end(), bytes, bytes + 16);
    }
    void PutText(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }
    void PutTerminator() { m_bytes.push_back(0); }
    void PadTo4()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }
    std::vector<BYTE> Take() { return std::move(m_bytes); }

private:
    void Put(DWORD value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            m_bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
    }

    std::vector<BYTE> m_bytes;
};

// The properties as the section stores them: type, two bytes of padding, the value, padding.
std::vector<BYTE> EncodeCodePage()
{
    ByteWriter value;
    value.Put16(VT_I2);
    value.Put16(0);
    value.Put16(kCodePageUtf8);
    value.PadTo4();
    return value.Take();
}

std::vector<BYTE> EncodeString(const std::string& text)
{
    ByteWriter value;
    value.Put16(VT_LPSTR);
    value.Put16(0);
    value.Put32(static_cast<DWORD>(text.size() + 1));
    value.PutText(text);
    value.PutTerminator();
    value.PadTo4();
    return value.Take();
}

std::vector<BYTE> EncodeSet(const CLSID& clsid, const PropertyStrings& strings)
{
    std::vector<std::pair<PROPID, std::vector<BYTE>>> values;
    values.emplace_back(kCodePagePropid, EncodeCodePage());
    for (const auto& [propid, text] : strings)
        values.emplace_back(propid, EncodeString(text));

    ByteWriter set;
    set.Put16(kByteOrderMark);
    set.Put16(kFormatVersion);
    set.Put32(kSystemIdentifier);
    set.PutGuid(clsid);
    set.Put32(kSectionCount);
    set.PutGuid(FMTID_SummaryInformation);
    set.Put32(kSectionOffset);

    const size_t tableSize = 8 + 8 * values.size();
    size_t sectionSize = tableSize;
    for (const auto& value : values)
        sectionSize += value.second.size();
    set.Put32(static_cast<DWORD>(sectionSize));
    set.Put32(static_cast<DWORD>(values.size()));
    size_t offset = tableSize;
    for (const auto& [propid, bytes] : values) {
        set.Put32(propid);
        set.Put32(static_cast<DWORD>(offset));
        offset += bytes.size();
    }
    std::vector<BYTE> result = set.Take();
    for (const auto& value : values)
        result.insert(result.end(), value.second.begin(), value.second.end());
    return result;
}

// Little-endian reads that answer false outside the bytes, so no offset in a file can reach past them.
class ByteReader {
public:
    explicit ByteReader(const std::vector<BYTE>& bytes) : m_bytes(bytes) {}

    bool Has(size_t at, size_t count) const { return at <= m_bytes.size() && count <= m_bytes.size() - at; }
    bool U16(size_t at, WORD& value) const
    {
        if (!Has(at, 2))
            return false;
        value = static_cast<WORD>(m_bytes[at] | (m_bytes[at + 1] << 8));
        return true;
    }
    bool U32(size_t at, DWORD& value) const
    {
        if (!Has(at, 4))
            return false;
        value = 0;
        for (size_t i = 0; i < 4; ++i)
            value |= static_cast<DWORD>(m_bytes[at + i]) << (8 * i);
        return true;
    }
    bool Guid(size_t at, GUID& guid) const
    {
        if (!Has(at, 16))
            return false;
        guid = GuidFromBytes(m_bytes.data() + at);
        return true;
    }
    const BYTE* At(size_t at) const { return m_bytes.data() + at; }

private:
    const std::vector<BYTE>& m_bytes;
};

std::string FromLatin1(std::string_view bytes)
{
    std::u16string units;
    for (const char byte : bytes)
        units.push_back(static_cast<unsigned char>(byte));
    return Utf8FromUtf16(units);
}

std::string FromUtf16Bytes(const BYTE* bytes, size_t units)
{
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return Utf8FromUtf16(text);
}

// Text of the set's code page as UTF-8. Code pages the system cannot convert are read as Latin-1,
// and bytes that do not belong to theirs become U+FFFD (in a UTF-8 set, Windows-1252 characters, as
// in all our narrow text), so a foreign set always reads.
std::string FromCodePage(std::string_view bytes, WORD codePage)
{
    if (codePage == kCodePageUtf8)
        return Utf8FromUtf16(Utf16FromUtf8(bytes));
    char name[16];
    std::snprintf(name, sizeof name, "CP%u", static_cast<unsigned>(codePage));
    const iconv_t converter = iconv_open("UTF-8", name);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return FromLatin1(bytes);
    std::string text;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        text.append(buffer, static_cast<size_t>(out - buffer));
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            text += "\xEF\xBF\xBD";
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    return text;
}

// The string value at `at` of a section of `size` bytes, or false when it is no string or does not
// fit the section.
bool DecodeString(const ByteReader& set, size_t at, size_t size, WORD codePage, std::string& text)
{
    WORD type = 0;
    DWORD count = 0;
    if (!set.U16(at, type) || !set.U32(at + 4, count) || size < 8 || at > size - 8)
        return false;
    const size_t room = size - at - 8;
    const BYTE* chars = set.At(at + 8);
    switch (type) {
    case VT_LPSTR:
    case VT_BSTR: {
        if (count > room)
            return false;
        if (codePage == kCodePageUtf16) {
            text = FromUtf16Bytes(chars, count / 2);
            return true;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(chars), count);
        text = FromCodePage(bytes.substr(0, bytes.find('\0')), codePage);
        return true;
    }
    case VT_LPWSTR:
        if (count > room / 2)
            return false;
        text = FromUtf16Bytes(chars, count);
        return true;
    default:
        return false;
    }
}

// Reads the strings of a summary set we model, skipping properties of other kinds. Every offset and
// count is checked against the stream before it is followed.
HRESULT DecodeSet(const std::vector<BYTE>& bytes, PropertyStrings& strings, CLSID& clsid)
{
    const ByteReader set(bytes);
    WORD byteOrder = 0;
    DWORD sections = 0;
    FMTID fmtid{};
    DWORD sectionOffset = 0;
    if (!set.U16(0, byteOrder) || byteOrder != kByteOrderMark || !set.Guid(8, clsid) || !set.U32(24, sections)
        || sections != kSectionCount || !set.Guid(28, fmtid) || fmtid != FMTID_SummaryInformation
        || !set.U32(44, sectionOffset))
        return STG_E_INVALIDHEADER;
    DWORD sectionSize = 0;
    DWORD count = 0;
    if (!set.U32(sectionOffset, sectionSize) || !set.Has(sectionOffset, sectionSize) || !set.U32(sectionOffset + 4, count)
        || sectionSize < 8 || count > (sectionSize - 8) / 8)
        return STG_E_INVALIDHEADER;

    // Sets without a code page are read as Windows Latin-1, the usual one of their writers.
    WORD codePage = kCodePageLatin1;
    std::vector<std::pair<PROPID, DWORD>> entries;
    for (DWORD i = 0; i < count; ++i) {
        PROPID propid = 0;
        DWORD offset = 0;
        set.U32(sectionOffset + 8 + 8 * i, propid);
        set.U32(sectionOffset + 12 + 8 * i, offset);
        WORD type = 0;
        if (propid == kCodePagePropid && offset <= sectionSize - 8 && set.U16(sectionOffset + offset, type)
            && type == VT_I2)
            set.U16(sectionOffset + offset + 4, codePage);
        entries.emplace_back(propid, offset);
    }
    for (const auto& [propid, offset] : entries) {
        if (!IsSummaryString(propid) || offset > sectionSize)
            continue;
        std::string text;
        if (DecodeString(set, sectionOffset + offset, sectionOffset + size_t{sectionSize}, codePage, text))
            strings[propid] = std::move(text);
    }
    return S_OK;
}

// The text a value carries, up to its first NUL as every reader of the set sees it; false for a
// type the set does not hold.
bool TextOf(const PROPVARIANT& value, std::string& text)
{
    switch (value.vt) {
    case VT_BSTR:
        text = StringFromBstr(value.bstrVal).GetString();
        break;
    case VT_LPSTR:
        text = value.pszVal ? value.pszVal : "";
        break;
    case VT_LPWSTR:
        text = value.pwszVal ? Utf8FromUtf16(value.pwszVal) : std::string();
        break;
    default:
        return false;
    }
    text.resize(std::strlen(text.c_str()));
    return true;
}

class SummaryProperties final : public ComObject<IPropertyStorage> {
public:
    SummaryProperties(std::shared_ptr<CompoundDocument> document, StreamNode& node, DWORD mode, DWORD flags,
                      const CLSID& clsid, PropertyStrings strings)
        : ComObject(1), m_document(std::move(document)), m_node(node), m_mode(mode), m_flags(flags), m_clsid(clsid),
          m_strings(std::move(strings))
    {
        m_node.open = true;
    }

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        return vell::AnswerInterface<IPropertyStorage>(this, riid, ppvObject, IID_IUnknown, IID_IPropertyStorage);
    }

    HRESULT ReadMultiple(ULONG cpspec, const PROPSPEC rgpspec[], PROPVARIANT rgpropvar[]) override
    {
        if (cpspec > 0 && (!rgpspec || !rgpropvar))
            return STG_E_INVALIDPOINTER;
        if (m_document->Closed())
            return STG_E_REVERTED;
        if (!ModeCanRead(m_mode))
            return STG_E_ACCESSDENIED;
        bool found = false;
        for (ULONG i = 0; i < cpspec; ++i) {
            PropVariantInit(&rgpropvar[i]);
            const std::string* text = Find(rgpspec[i]);
            if (!text)
                continue;
            auto* copy = static_cast<LPSTR>(CoTaskMemAlloc(text->size() + 1));
            if (!copy) {
                FreePropVariantArray(i, rgpropvar);
                return STG_E_INSUFFICIENTMEMORY;
            }
            std::memcpy(copy, text->c_str(), text->size() + 1);
            rgpropvar[i].vt = VT_LPSTR;
            rgpropvar[i].pszVal = copy;
            found = true;
        }
        return found ? S_OK : S_FALSE;
    }

    HRESULT WriteMultiple(ULONG cpspec, const PROPSPEC rgpspec[], const PROPVARIANT rgpropvar[], PROPID) override
    {
        if (cpspec > 0 && (!rgpspec || !rgpropvar))
            return STG_E_INVALIDPOINTER;
        return ChangeEach(cpspec, rgpspec, [&](PropertyStrings& changed, ULONG i) -> HRESULT {
            std::string text;
            if (!TextOf(rgpropvar[i], text))
                return E_NOTIMPL;
            changed[rgpspec[i].propid] = std::move(text);
            return S_OK;
        });
    }

    HRESULT DeleteMultiple(ULONG cpspec, const PROPSPEC rgpspec[]) override
    {
        if (cpspec > 0 && !rgpspec)
            return STG_E_INVALIDPOINTER;
        return ChangeEach(cpspec, rgpspec, [&](PropertyStrings& changed, ULONG i) -> HRESULT {
            changed.erase(rgpspec[i].propid);
            return S_OK;
        });
    }

    HRESULT ReadPropertyNames(ULONG, const PROPID[], LPOLESTR[]) override { return E_NOTIMPL; }
    HRESULT WritePropertyNames(ULONG, const PROPID[], const LPOLESTR[]) override { return E_NOTIMPL; }
    HRESULT DeletePropertyNames(ULONG, const PROPID[]) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return m_document->Closed() ? STG_E_REVERTED : S_OK; }
    HRESULT Revert() override { return m_document->Closed() ? STG_E_REVERTED : S_OK; }
    HRESULT Enum(IEnumSTATPROPSTG**) override { return E_NOTIMPL; }
    HRESULT SetTimes(const FILETIME*, const FILETIME*, const FILETIME*) override { return E_NOTIMPL; }
    HRESULT SetClass(REFCLSID) override { return E_NOTIMPL; }

    HRESULT Stat(STATPROPSETSTG* pstatpsstg) override
    {
        if (!pstatpsstg)
            return STG_E_INVALIDPOINTER;
        *pstatpsstg = STATPROPSETSTG{};
        pstatpsstg->fmtid = FMTID_SummaryInformation;
        pstatpsstg->clsid = m_clsid;
        pstatpsstg->grfFlags = m_flags;
        pstatpsstg->dwOSVersion = kSystemIdentifier;
        return S_OK;
    }

    // Writes the set as it stands into its stream.
    HRESULT Store(PropertyStrings strings)
    {
        try {
            m_node.bytes = EncodeSet(m_clsid, strings);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        m_strings = std::move(strings);
        m_document->MarkChanged();
        return S_OK;
    }

private:
    ~SummaryProperties() { m_node.open = false; }

    const std::string* Find(const PROPSPEC& spec) const
    {
        if (spec.ulKind != PRSPEC_PROPID)
            return nullptr;
        const auto found = m_strings.find(spec.propid);
        return found == m_strings.end() ? nullptr : &found->second;
    }

    // Makes `change` to a copy of the set for each property named, then stores the copy: the set
    // stays as it was unless it may be written, every name is a summary string's and every change
    // succeeds.
    template <typename Change>
    HRESULT ChangeEach(ULONG cpspec, const PROPSPEC rgpspec[], Change change)
    {
        HRESULT hr = CheckWritable();
        if (FAILED(hr))
            return hr;
        PropertyStrings changed = m_strings;
        for (ULONG i = 0; i < cpspec; ++i) {
            hr = CheckIdentifier(rgpspec[i]);
            if (FAILED(hr))
                return hr;
            hr = change(changed, i);
            if (FAILED(hr))
                return hr;
        }
        return Store(std::move(changed));
    }

    HRESULT CheckWritable() const
    {
        if (m_document->Closed())
            return STG_E_REVERTED;
        return ModeCanWrite(m_mode) ? S_OK : STG_E_ACCESSDENIED;
    }

    static HRESULT CheckIdentifier(const PROPSPEC& spec)
    {
        if (spec.ulKind != PRSPEC_PROPID || spec.propid == 0 || spec.propid == kCodePagePropid)
            return STG_E_INVALIDPARAMETER;
        return IsSummaryString(spec.propid) ? S_OK : E_NOTIMPL;
    }

    std::shared_ptr<CompoundDocument> m_document;
    StreamNode& m_node;
    const DWORD m_mode;
    const DWORD m_flags;
    const CLSID m_clsid;
    PropertyStrings m_strings;
};

} // namespace

HRESULT CreateSummaryProperties(std::shared_ptr<CompoundDocument> document, StorageNode& node, const CLSID* clsid,
                                DWORD flags, DWORD mode, IPropertyStorage** ppprstg)
{
    Element* element = node.Find(kSummaryStreamName);
    if (element && IsInUse(*element))
        return STG_E_ACCESSDENIED;
    try {
        if (!element) {
            node.children.push_back(Element{kSummaryStreamName, nullptr, nullptr});
            element = &node.children.back();
        }
        element->storage.reset();
        element->stream = std::make_unique<StreamNode>();
        auto* properties = new SummaryProperties(std::move(document), *element->stream, mode, flags,
                                                 clsid ? *clsid : GUID_NULL, {});
        // The new set replaces the old one in the file even if nothing is written into it.
        const HRESULT hr = properties->Store({});
        if (FAILED(hr)) {
            properties->Release();
            return hr;
        }
        *ppprstg = properties;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT OpenSummaryProperties(std::shared_ptr<CompoundDocument> document, StorageNode& node, DWORD mode,
                              IPropertyStorage** ppprstg)
{
    Element* element = node.Find(kSummaryStreamName);
    if (!element || !element->stream)
        return STG_E_FILENOTFOUND;
    StreamNode& stream = *element->stream;
    if (stream.open)
        return STG_E_ACCESSDENIED;
    std::vector<BYTE> bytes;
    HRESULT hr = ReadContent(stream, bytes);
    if (FAILED(hr))
        return hr;
    PropertyStrings strings;
    CLSID clsid = GUID_NULL;
    hr = DecodeSet(bytes, strings, clsid);
    if (FAILED(hr))
        return hr;
    *ppprstg = new (std::nothrow)
        SummaryProperties(std::move(document), stream, mode, PROPSETFLAG_DEFAULT, clsid, std::move(strings));
    return *ppprstg ? S_OK : E_OUTOFMEMORY;
}

} // namespace vell::storage
