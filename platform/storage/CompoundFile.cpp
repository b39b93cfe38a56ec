/*
 * Loads and saves compound files through libgsf. Opening checks the signature and walks the
 * directory sectors directly to make sure no stream claims more bytes than the file holds.
 * BuildTree then mirrors the directories as StorageNode and Element trees, and their streams keep
 * pointing into the open file until LoadIntoMemory or ReadContent copies them out. Save runs only
 * for writable, changed documents: it writes the whole tree into a reserved save file through a
 * new outfile, copying streams still in the source in chunks, then commits it. Along the way errno
 * and library failures become STG_E codes.
 */
#include "platform/storage/CompoundFile_p.h"

#include "platform/base/OutsideFile.h"
#include "platform/com/Com.h"
#include "platform/storage/ByteStream_p.h"
#include "platform/storage/IStorage.h"
#include "platform/storage/StorageErrors.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace vell::storage {

namespace {

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kMaxNameLength = 31;
// Streams still in the file are copied through a buffer of this size, so what is read never
// outgrows what the file really holds.
constexpr ULONGLONG kCopyChunk = 64 * 1024;

// Only ASCII letters fold, so any other character is compared as itself.
char16_t FoldCase(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool SameName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return FoldCase(x) == FoldCase(y);
           });
}

HRESULT ErrorFromErrno(int error, HRESULT fallback)
{
    switch (error) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return STG_E_ACCESSDENIED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return STG_E_MEDIUMFULL;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return fallback;
    }
}

// "a/b" gives "a", "/x" gives "/", and a bare "x" gives ".".
std::string DirectoryOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool DirectoryExists(const std::string& path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Data objects of many millions of points fit many times over.
constexpr ULONGLONG kMaxCompoundFileBytes = 4ULL << 30;

// The error for a file OpenOutsideDescriptor refused with `error`. A missing file and a missing
// directory on the way to it are told apart, as callers report them differently.
HRESULT RefusalError(int error, const std::string& path)
{
    switch (error) {
    case EISDIR:
    case ENODEV:
        return STG_E_ACCESSDENIED;
    case EFBIG:
        return STG_E_DOCFILETOOLARGE;
    // When the directory exists, a missing file falls through to ErrorFromErrno and becomes
    // STG_E_FILENOTFOUND.
    case ENOENT:
        if (!DirectoryExists(DirectoryOf(path)))
            return STG_E_PATHNOTFOUND;
        break;
    }
    return ErrorFromErrno(error, STG_E_READFAULT);
}

// Little-endian 32 bits at `at` of the input; false when the input ends first.
bool ReadU32(GsfInput* input, gsf_off_t at, DWORD& value)
{
    BYTE bytes[4];
    if (gsf_input_seek(input, at, G_SEEK_SET) || !gsf_input_read(input, sizeof bytes, bytes))
        return false;
    // The top byte is widened before its shift so it never shifts into an int's sign bit.
    value = static_cast<DWORD>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16)) | (static_cast<DWORD>(bytes[3]) << 24);
    return true;
}

// Follows sector chains through the allocation table, straight from the file's bytes. Every read
// is checked, and no chain is followed for more steps than the file has sectors, which ends cycles.
class SectorChains {
public:
    // False when the header names no sector size the format knows.
    bool Start(GsfInput* input)
    {
        constexpr gsf_off_t kSectorShiftAt = 0x1E;
        DWORD shift = 0;
        // Only the low 16 bits carry the shift; 9 gives 512-byte sectors and 12 gives 4096-byte
        // ones.
        if (!ReadU32(input, kSectorShiftAt, shift) || ((shift & 0xFFFF) != 9 && (shift & 0xFFFF) != 12))
            return false;
        m_input = input;
        m_sectorSize = gsf_off_t{1} << (shift & 0xFFFF);
        m_perSector = static_cast<DWORD>(m_sectorSize / 4);
        // One step more than the file has sectors, e.g. a 10240-byte file of 512-byte sectors
        // allows 21.
        m_maxSteps = gsf_input_size(input) / m_sectorSize + 1;
        return true;
    }

    gsf_off_t SectorSize() const { return m_sectorSize; }
    gsf_off_t MaxSteps() const { return m_maxSteps; }
    static bool IsRegular(DWORD sector) { return sector <= kLastRegularSector; }
    // Sector n starts at (n + 1) × size, because the first sector-sized block is the header;
    // sector 0 of a 512-byte file lies at offset 512.
    gsf_off_t SectorAt(DWORD sector) const { return (static_cast<gsf_off_t>(sector) + 1) * m_sectorSize; }

    // The sector after `sector` in its chain.
    bool Next(DWORD sector, DWORD& next) const
    {
        DWORD fatSector = 0;
        // With 128 entries per table sector, sector 300 is entry 44 of table part 2.
        return FatSector(sector / m_perSector, fatSector) && IsRegular(fatSector)
               && ReadU32(m_input, SectorAt(fatSector) + 4 * static_cast<gsf_off_t>(sector % m_perSector), next);
    }

private:
    static constexpr DWORD kLastRegularSector = 0xFFFFFFFA;

    // The sector holding part `index` of the allocation table: named in the header for the first
    // 109, then in a chain of further sectors, each ending with the next one's number.
    bool FatSector(DWORD index, DWORD& fatSector) const
    {
        constexpr gsf_off_t kHeaderListAt = 0x4C;
        constexpr DWORD kHeaderListEntries = 109;
        constexpr gsf_off_t kFirstListSectorAt = 0x44;
        if (index < kHeaderListEntries)
            return ReadU32(m_input, kHeaderListAt + 4 * static_cast<gsf_off_t>(index), fatSector);
        index -= kHeaderListEntries;
        // The last entry of each list sector links to the next one, leaving 127 entries per sector
        // when sectors are 512 bytes.
        const DWORD perListSector = m_perSector - 1;
        DWORD list = 0;
        if (!ReadU32(m_input, kFirstListSectorAt, list))
            return false;
        // Index 200 becomes 91 after the header's 109 and is found in the first list sector; each
        // further 127 costs one more hop, bounded by m_maxSteps.
        for (gsf_off_t step = 0; index >= perListSector; ++step, index -= perListSector) {
            if (!IsRegular(list) || step > m_maxSteps
                || !ReadU32(m_input, SectorAt(list) + 4 * static_cast<gsf_off_t>(perListSector), list))
                return false;
        }
        return IsRegular(list) && ReadU32(m_input, SectorAt(list) + 4 * static_cast<gsf_off_t>(index), fatSector);
    }

    GsfInput* m_input = nullptr;
    gsf_off_t m_sectorSize = 0;
    DWORD m_perSector = 0;
    gsf_off_t m_maxSteps = 0;
};

// Whether every stream in the directory claims no more bytes than the whole file has. The library
// checks that too, but leaks memory on the way out; a directory we cannot walk is left to it.
bool StreamSizesFitFile(GsfInput* input)
{
    constexpr gsf_off_t kFirstDirectorySectorAt = 0x30;
    constexpr size_t kEntrySize = 128;
    constexpr size_t kEntryTypeAt = 0x42;
    constexpr size_t kEntrySizeAt = 0x78;
    constexpr BYTE kUnusedEntry = 0;
    constexpr BYTE kStorageEntry = 1;
    constexpr BYTE kRootEntry = 5;

    SectorChains chains;
    DWORD sector = 0;
    if (!chains.Start(input) || !ReadU32(input, kFirstDirectorySectorAt, sector))
        return true;
    const gsf_off_t fileSize = gsf_input_size(input);
    std::vector<BYTE> entries(static_cast<size_t>(chains.SectorSize()));
    // The walk is bounded by MaxSteps, so a directory chain that loops still ends.
    for (gsf_off_t step = 0; SectorChains::IsRegular(sector) && step < chains.MaxSteps(); ++step) {
        if (gsf_input_seek(input, chains.SectorAt(sector), G_SEEK_SET)
            || !gsf_input_read(input, entries.size(), entries.data()))
            return true;
        // Entries are 128 bytes long, four to a 512-byte sector.
        for (size_t at = 0; at + kEntrySize <= entries.size(); at += kEntrySize) {
            const BYTE type = entries[at + kEntryTypeAt];
            const BYTE* size = &entries[at + kEntrySizeAt];
            const DWORD claimed = static_cast<DWORD>(size[0] | (size[1] << 8) | (size[2] << 16))
                                  | (static_cast<DWORD>(size[3]) << 24);
            // Any type other than unused, storage or root is taken as a stream.
            const bool isStream = type != kUnusedEntry && type != kStorageEntry && type != kRootEntry;
            if (isStream && claimed > fileSize)
                return false;
        }
        if (!chains.Next(sector, sector))
            return true;
    }
    return true;
}

HRESULT OpenInfile(GsfInput* input, GObjectRef<GsfInfile>& infile)
{
    BYTE signature[sizeof kSignature];
    // A file too short for the signature is treated as "not a storage", the same as a wrong
    // signature.
    if (gsf_input_size(input) < static_cast<gsf_off_t>(sizeof signature))
        return STG_E_FILEALREADYEXISTS;
    if (gsf_input_seek(input, 0, G_SEEK_SET) || !gsf_input_read(input, sizeof signature, signature))
        return STG_E_READFAULT;
    // Any other file is "not a storage", which callers report apart from a damaged one.
    if (std::memcmp(signature, kSignature, sizeof signature) != 0)
        return STG_E_FILEALREADYEXISTS;
    if (!StreamSizesFitFile(input))
        return STG_E_DOCFILECORRUPT;
    // The size check moved the read position, and the library must read from the start.
    if (gsf_input_seek(input, 0, G_SEEK_SET))
        return STG_E_READFAULT;
    GError* error = nullptr;
    infile = GObjectRef<GsfInfile>(gsf_infile_msole_new(input, &error));
    // The GError is only freed; whether an infile came back decides the result.
    if (error)
        g_error_free(error);
    return infile ? S_OK : STG_E_DOCFILECORRUPT;
}

bool IsDirectory(GsfInput* child) { return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0; }

CLSID ClassOf(GsfInfile* directory)
{
    BYTE bytes[16] = {};
    if (!GSF_IS_INFILE_MSOLE(directory) || !gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(directory), bytes))
        return GUID_NULL;
    return GuidFromBytes(bytes);
}

HRESULT BuildTree(const GObjectRef<GsfInfile>& directory, StorageNode& node)
{
    const int count = gsf_infile_num_children(directory.get());
    // A negative child count marks a directory the library could not read.
    if (count < 0)
        return STG_E_DOCFILECORRUPT;
    node.clsid = ClassOf(directory.get());
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(directory.get(), i);
        GObjectRef<GsfInput> child(gsf_infile_child_by_index(directory.get(), i));
        if (!name || !child)
            return STG_E_DOCFILECORRUPT;
        Element element;
        element.name = Utf16FromUtf8(name);
        if (IsDirectory(child.get())) {
            element.storage = std::make_unique<StorageNode>();
            const GObjectRef<GsfInfile> subdirectory(GSF_INFILE(g_object_ref(child.get())));
            const HRESULT hr = BuildTree(subdirectory, *element.storage);
            if (FAILED(hr))
                return hr;
        } else {
            element.stream = std::make_unique<StreamNode>();
            element.stream->sourceDirectory = directory;
            element.stream->sourceIndex = i;
            // A stream keeps only where to find it and its size, with a negative size counted as
            // 0; its bytes stay in the file until they are needed.
            element.stream->sourceSize = static_cast<ULONGLONG>(std::max<gsf_off_t>(gsf_input_size(child.get()), 0));
        }
        node.children.push_back(std::move(element));
    }
    return S_OK;
}

// Copies a stream's content into the new file, from memory or through a buffer from the old one.
HRESULT WriteStreamContent(GsfOutput* output, const StreamNode& node)
{
    if (node.InMemory()) {
        if (node.bytes.empty() || gsf_output_write(output, node.bytes.size(), node.bytes.data()))
            return S_OK;
        return STG_E_WRITEFAULT;
    }
    const GObjectRef<GsfInput> reader = OpenSourceStream(node);
    if (!reader)
        return STG_E_DOCFILECORRUPT;
    // The buffer is no larger than the stream, so an empty stream gets no buffer and the loop
    // never runs.
    std::vector<BYTE> buffer(static_cast<size_t>(std::min(kCopyChunk, node.sourceSize)));
    // A 150000-byte stream is copied as 65536, 65536 and 18928 bytes.
    for (ULONGLONG left = node.sourceSize; left > 0;) {
        const auto n = static_cast<size_t>(std::min<ULONGLONG>(left, buffer.size()));
        if (!gsf_input_read(reader.get(), n, buffer.data()))
            return STG_E_DOCFILECORRUPT;
        if (!gsf_output_write(output, n, buffer.data()))
            return STG_E_WRITEFAULT;
        left -= n;
    }
    return S_OK;
}

HRESULT WriteStorage(GsfOutfile* outfile, const StorageNode& node)
{
    BYTE clsid[16];
    GuidToBytes(node.clsid, clsid);
    // Only the msole outfile takes a class id.
    if (GSF_IS_OUTFILE_MSOLE(outfile))
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(outfile), clsid);
    for (const Element& element : node.children) {
        const std::string name = Utf8FromUtf16(element.name);
        const GObjectRef<GsfOutput> child(gsf_outfile_new_child(outfile, name.c_str(), element.storage != nullptr));
        if (!child)
            return STG_E_WRITEFAULT;
        const HRESULT hr = element.storage ? WriteStorage(GSF_OUTFILE(child.get()), *element.storage)
                                           : WriteStreamContent(child.get(), *element.stream);
        // Each child is closed even after a failure; an error from writing it wins over an error
        // from closing it.
        const bool closed = gsf_output_close(child.get());
        if (FAILED(hr))
            return hr;
        if (!closed)
            return STG_E_WRITEFAULT;
    }
    return S_OK;
}

} // namespace

Element* StorageNode::Find(std::u16string_view name)
{
    for (Element& element : children) {
        if (SameName(element.name, name))
            return &element;
    }
    return nullptr;
}

// A storage counts as in use when it or any element below it is open; the element must hold a
// stream or a storage.
bool IsInUse(const Element& element)
{
    if (element.stream)
        return element.stream->open;
    if (element.storage->open)
        return true;
    return std::any_of(element.storage->children.begin(), element.storage->children.end(),
                       [](const Element& child) { return IsInUse(child); });
}

// The low two bits hold the access mode, and the value 3 is neither reading nor writing.
bool ModeCanRead(DWORD mode) { return (mode & 3) == STGM_READ || (mode & 3) == STGM_READWRITE; }

bool ModeCanWrite(DWORD mode) { return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE; }

HRESULT CheckElementMode(DWORD mode, bool mayCreate)
{
    // Only the access bits and STGM_SHARE_EXCLUSIVE may be set, plus STGM_CREATE when mayCreate;
    // the sharing field must be exactly exclusive.
    const DWORD allowed = 3 | STGM_SHARE_EXCLUSIVE | (mayCreate ? STGM_CREATE : 0);
    if ((mode & 3) == 3 || (mode & 0x70) != STGM_SHARE_EXCLUSIVE || (mode & ~allowed) != 0)
        return STG_E_INVALIDFLAG;
    return S_OK;
}

LPOLESTR CoTaskStringCopy(std::u16string_view text)
{
    // The caller frees the copy with CoTaskMemFree; nullptr means allocation failed.
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
    if (!copy)
        return nullptr;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = 0;
    return copy;
}

bool IsValidElementName(const OLECHAR* name)
{
    if (!name || !*name)
        return false;
    size_t length = 0;
    for (const OLECHAR* c = name; *c; ++c, ++length) {
        // Hitting a character when 31 are already counted refuses the name, so 31 characters is
        // the longest accepted.
        if (length == kMaxNameLength || *c == u'/' || *c == u'\\' || *c == u':' || *c == u'!')
            return false;
    }
    return true;
}

GObjectRef<GsfInput> OpenSourceStream(const StreamNode& node)
{
    const GsfComplaints complaints;
    return GObjectRef<GsfInput>(gsf_infile_child_by_index(node.sourceDirectory.get(), node.sourceIndex));
}

HRESULT ReadContent(const StreamNode& node, std::vector<BYTE>& bytes)
{
    if (node.InMemory()) {
        bytes = node.bytes;
        return S_OK;
    }
    const GObjectRef<GsfInput> reader = OpenSourceStream(node);
    if (!reader)
        return STG_E_DOCFILECORRUPT;
    // Growing by chunks means a size the file cannot back fails at a read rather than in one large
    // allocation.
    bytes.clear();
    try {
        for (ULONGLONG left = node.sourceSize; left > 0;) {
            const auto n = static_cast<size_t>(std::min(left, kCopyChunk));
            const size_t old = bytes.size();
            bytes.resize(old + n);
            if (!gsf_input_read(reader.get(), n, bytes.data() + old))
                return STG_E_DOCFILECORRUPT;
            left -= n;
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT LoadIntoMemory(StreamNode& node)
{
    if (node.InMemory())
        return S_OK;
    std::vector<BYTE> bytes;
    const HRESULT hr = ReadContent(node, bytes);
    if (FAILED(hr))
        return hr;
    // After this the node no longer refers to the source file: the index -1 and size 0 drop that
    // link.
    node.bytes = std::move(bytes);
    node.sourceDirectory = {};
    node.sourceIndex = -1;
    node.sourceSize = 0;
    return S_OK;
}

// Data1 through Data3 go in little-endian order and Data4 as it is; GuidFromBytes reverses this,
// e.g. a Data1 of 0x11223344 gives 44 33 22 11.
void GuidToBytes(const GUID& guid, BYTE bytes[16])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        bytes[4 + i] = static_cast<BYTE>(guid.Data2 >> (8 * i));
        bytes[6 + i] = static_cast<BYTE>(guid.Data3 >> (8 * i));
    }
    std::memcpy(bytes + 8, guid.Data4, 8);
}

GUID GuidFromBytes(const BYTE bytes[16])
{
    GUID guid{};
    for (int i = 0; i < 4; ++i)
        guid.Data1 |= static_cast<DWORD>(bytes[i]) << (8 * i);
    guid.Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
    guid.Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
    std::memcpy(guid.Data4, bytes + 8, 8);
    return guid;
}

HRESULT CompoundDocument::Create(const std::string& path, DWORD mode, std::shared_ptr<CompoundDocument>& document)
{
    EnsureGsf();
    const AsideFile::Target target = AsideFile::CheckTarget(path);
    switch (target) {
    case AsideFile::Target::Missing:
        break;
    case AsideFile::Target::Replaceable:
    case AsideFile::Target::Refused:
        if (!(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        // Replacing goes through a rename, which a read-only file would not stop; we honour it.
        if (target == AsideFile::Target::Refused)
            return STG_E_ACCESSDENIED;
        break;
    case AsideFile::Target::Unreachable:
        // Uses errno as CheckTarget left it.
        return ErrorFromErrno(errno, STG_E_FILENOTFOUND);
    }
    std::shared_ptr<CompoundDocument> created(new CompoundDocument);
    created->m_path = path;
    created->m_writable = true;
    // A new file is written even when nothing is put into it.
    created->m_changed = true;
    // Reserving now means a destination that cannot take a save file fails at Create instead of at
    // Save.
    const HRESULT hr = created->ReserveSaveFile();
    if (FAILED(hr))
        return hr;
    document = std::move(created);
    return S_OK;
}

HRESULT CompoundDocument::OpenFile(const std::string& path, DWORD mode, std::shared_ptr<CompoundDocument>& document,
                                   OutsideFileError* refusal)
{
    EnsureGsf();
    const int fd = OpenOutsideDescriptor(path.c_str(), kMaxCompoundFileBytes, refusal);
    // The refusal is reported through errno, and RefusalError maps it.
    if (fd < 0)
        return RefusalError(errno, path);
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return STG_E_READFAULT;
    }
    // The input owns the FILE from here on.
    GObjectRef<GsfInput> input(gsf_input_stdio_new_FILE(path.c_str(), file, FALSE));
    if (!input) {
        std::fclose(file);
        return STG_E_READFAULT;
    }
    // Either of the write or read-write access bits makes the document writable.
    const bool writable = (mode & (STGM_WRITE | STGM_READWRITE)) != 0;
    if (writable && access(path.c_str(), W_OK) != 0)
        return STG_E_ACCESSDENIED;
    std::shared_ptr<CompoundDocument> opened(new CompoundDocument);
    opened->m_path = path;
    opened->m_writable = writable;
    HRESULT hr = opened->Load(std::move(input));
    if (SUCCEEDED(hr) && writable)
        hr = opened->ReserveSaveFile();
    if (FAILED(hr))
        return hr;
    document = std::move(opened);
    return S_OK;
}

HRESULT CompoundDocument::OpenMemory(const void* data, size_t size, std::shared_ptr<CompoundDocument>& document)
{
    EnsureGsf();
    if (size < sizeof kSignature)
        return STG_E_FILEALREADYEXISTS;
    // The input takes ownership of this copy; the copy is freed here only if the input cannot be
    // made. A memory document gets no path.
    auto* copy = static_cast<guint8*>(g_try_malloc(size));
    if (!copy)
        return STG_E_INSUFFICIENTMEMORY;
    std::memcpy(copy, data, size);
    GObjectRef<GsfInput> input(gsf_input_memory_new(copy, static_cast<gsf_off_t>(size), TRUE));
    if (!input) {
        g_free(copy);
        return STG_E_INSUFFICIENTMEMORY;
    }
    std::shared_ptr<CompoundDocument> opened(new CompoundDocument);
    const HRESULT hr = opened->Load(std::move(input));
    if (FAILED(hr))
        return hr;
    document = std::move(opened);
    return S_OK;
}

HRESULT CompoundDocument::Load(GObjectRef<GsfInput> input)
{
    const GsfComplaints complaints;
    m_input = std::move(input);
    HRESULT hr = OpenInfile(m_input.get(), m_infile);
    if (SUCCEEDED(hr))
        hr = BuildTree(m_infile, m_root);
    // A load that succeeds but drew complaints from the library still counts as damaged.
    if (SUCCEEDED(hr) && complaints.Count() > 0)
        return STG_E_DOCFILECORRUPT;
    return hr;
}

HRESULT CompoundDocument::ReserveSaveFile()
{
    // The reservation is made once and reused by every later Save.
    if (m_saveFile.IsReserved() || m_saveFile.Reserve(m_path))
        return S_OK;
    // Every name tried being taken (EEXIST) is a plain write fault.
    return errno == ENOENT ? STG_E_PATHNOTFOUND : ErrorFromErrno(errno, STG_E_WRITEFAULT);
}

HRESULT CompoundDocument::WriteTree()
{
    const int fd = m_saveFile.Descriptor();
    // Emptying and rewinding drops whatever an earlier failed attempt left in the file.
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) < 0)
        return ErrorFromErrno(errno, STG_E_WRITEFAULT);
    // fclose closes the duplicate, which keeps m_saveFile's own descriptor open for Commit or
    // Abandon.
    const int copy = dup(fd);
    FILE* file = copy >= 0 ? fdopen(copy, "wb") : nullptr;
    if (!file) {
        if (copy >= 0)
            close(copy);
        return ErrorFromErrno(errno, STG_E_WRITEFAULT);
    }
    // Cleared so that writeError reflects only this write.
    errno = 0;
    HRESULT hr = S_OK;
    int writeError = 0;
    {
        const GObjectRef<GsfOutput> sink(gsf_output_stdio_new_FILE(m_saveFile.Path().c_str(), file, TRUE));
        const GObjectRef<GsfOutfile> outfile(sink ? gsf_outfile_msole_new(sink.get()) : nullptr);
        if (!outfile)
            hr = STG_E_WRITEFAULT;
        if (SUCCEEDED(hr))
            hr = WriteStorage(outfile.get(), m_root);
        // Closing the compound file writes its header and tables, then closes the sink.
        if (outfile && !gsf_output_close(GSF_OUTPUT(outfile.get())) && SUCCEEDED(hr))
            hr = STG_E_WRITEFAULT;
        writeError = errno;
    }
    // The commit forces it to the disk.
    if (std::fflush(file) != 0) {
        writeError = errno;
        if (SUCCEEDED(hr))
            hr = STG_E_WRITEFAULT;
    }
    if (std::fclose(file) != 0 && SUCCEEDED(hr)) {
        writeError = errno;
        hr = STG_E_WRITEFAULT;
    }
    // Only write faults are refined from errno; any other code, such as a corrupt source stream,
    // comes back as it is.
    if (hr == STG_E_WRITEFAULT)
        return ErrorFromErrno(writeError, STG_E_WRITEFAULT);
    return hr;
}

HRESULT CompoundDocument::Save()
{
    if (!m_writable || !m_changed)
        return S_OK;
    HRESULT hr = ReserveSaveFile();
    if (FAILED(hr))
        return hr;
    hr = WriteTree();
    if (SUCCEEDED(hr) && !m_saveFile.Commit(AsideFile::Permissions::KeepTarget))
        hr = ErrorFromErrno(errno, STG_E_WRITEFAULT);
    if (FAILED(hr)) {
        // Give back the space of the half-written file; the reservation stays for the next try.
        if (ftruncate(m_saveFile.Descriptor(), 0) != 0)
            m_saveFile.Abandon();
        return hr;
    }
    // The flag is cleared only after a commit, so a failed Save writes everything again next time.
    m_changed = false;
    return S_OK;
}

} // namespace vell::storage
