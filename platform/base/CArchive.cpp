/*
 * Implements a buffered binary archive over a CFile that either stores or loads. Its buffer is
 * either its own vector or memory lent by the file (direct buffering). Strings, counts and object
 * graphs use variable-length markers. Objects and classes get indices in order of first
 * appearance, so a later mention is written as a tag pointing back, and loading rebuilds the same
 * numbering. Lengths and counts read from the file are checked against the bytes known to remain
 * before anything is allocated, and failures throw CArchiveException with the file's name.
 */
#include "platform/base/CArchive.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

// Object reference tags. A 16-bit tag is an object index, or with the high bit set a class index;
// 0x7FFF announces a 32-bit tag of the same meaning for indices that do not fit.
constexpr WORD kNullTag = 0;
// It also has the class bit set, so ReadClass reaches its class branch and only then tells a new
// class record from a class reference.
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000u;
// An index of 0x7FFF or more is written after this tag as a DWORD, with kBigClassTag as its class
// bit.
constexpr WORD kBigObjectTag = 0x7FFF;
// Neither reference table may grow to this many entries; reaching it throws badIndex.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;

// String length markers after the 0xFF byte.
constexpr WORD kWideStringMarker = 0xFFFE;
constexpr WORD kLongStringMarker = 0xFFFF;
constexpr DWORD kHugeStringMarker = 0xFFFFFFFFu;

// A WORD of 0xFFFF means the real count follows as a DWORD.
constexpr WORD kLongCountMarker = 0xFFFF;

// Smaller or negative sizes given to the constructor are raised to this.
constexpr UINT kMinBufferSize = 128;
// Objects read inside objects recurse; a file nesting deeper than any real one would otherwise
// exhaust the stack.
constexpr int kMaxObjectDepth = 1000;
// Class names in the reference records are short identifiers.
constexpr std::size_t kMaxClassNameLength = 64;

} // namespace

// Made only on first use through Tables, so archives that hold plain values never allocate it.
struct CArchive::ReferenceTables {
    // Storing: index of every object and class written so far.
    std::unordered_map<const void*, DWORD> stored;
    // Starts at 1 because index 0 is the null tag; objects and classes share this one numbering.
    DWORD storedCount = 1;

    // Loading: what each index names; exactly one of the two is set, except at index 0 (null).
    struct Entry {
        CRuntimeClass* runtimeClass;
        CObject* object;
    };
    // Entry 0 is preloaded so that loaded indices line up with stored ones; each class or object
    // is appended in the order the file first mentions it.
    std::vector<Entry> loaded{Entry{nullptr, nullptr}};
    // Schemas read for versionable classes whose file schema differs from the class's own.
    std::unordered_map<const CRuntimeClass*, UINT> schemas;
    int depth = 0; // objects being read inside each other
};

// A file that lends its own memory gets no vector, and a storing archive borrows its first window
// at once. Otherwise a loading archive starts empty so that the first read fills the buffer, while
// a storing one starts with the whole vector free.
CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode), m_nBufSize(std::max(kMinBufferSize, static_cast<UINT>(std::max(bufferSize, 0))))
{
    if (!m_pFile)
        AfxThrowArchiveException(CArchiveException::genericException);
    // Kept so exceptions can still name the file after the archive has been detached.
    m_strFileName = m_pFile->GetFilePath();
    m_bDirectBuffer = (m_pFile->GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) != 0;
    if (m_bDirectBuffer) {
        if (IsStoring())
            MakeRoom();
        return;
    }
    m_buffer.resize(m_nBufSize);
    m_lpBufStart = m_buffer.data();
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = IsLoading() ? m_lpBufStart : m_lpBufStart + m_buffer.size();
}

CArchive::~CArchive()
{
    // With bNoFlushOnDelete the final write is skipped; an error from Close is dropped because a
    // destructor must not throw.
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) {
        try {
            Close();
        } catch (CException* e) {
            e->Delete();
        }
    }
    Abort();
}

void CArchive::Flush()
{
    if (!m_pFile)
        return;
    // Seeks the file back over the bytes the buffer holds unread, so the file position matches
    // what has been consumed.
    if (IsLoading()) {
        const auto unread = static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur);
        m_lpBufCur = m_lpBufMax;
        if (unread == 0)
            return;
        try {
            m_pFile->Seek(-unread, CFile::current);
        } catch (CFileException* e) {
            // A stream cannot take bytes back; they are dropped.
            const bool isStream = e->m_cause == CFileException::badSeek;
            if (!isStream)
                throw;
            e->Delete();
        }
        return;
    }
    // Commits what was written into the lent memory, then asks for a fresh window of m_nBufSize
    // bytes.
    if (m_bDirectBuffer) {
        if (m_lpBufCur != m_lpBufStart)
            m_pFile->GetBufferPtr(CFile::bufferCommit, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
        void* start = nullptr;
        void* max = nullptr;
        m_pFile->GetBufferPtr(CFile::bufferWrite, m_nBufSize, &start, &max);
        m_lpBufStart = static_cast<BYTE*>(start);
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = static_cast<BYTE*>(max);
        return;
    }
    if (m_lpBufCur != m_lpBufStart)
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

void CArchive::Close()
{
    if (!m_pFile)
        return;
    // Detached even when the last write fails, so the destructor does not try again.
    struct Detach {
        CArchive& ar;
        ~Detach() { ar.Abort(); }
    } detach{*this};
    if (IsLoading()) {
        Flush();
        return;
    }
    if (m_lpBufCur == m_lpBufStart)
        return;
    // Unlike Flush, no new window is asked for, since the archive is being detached.
    if (m_bDirectBuffer)
        m_pFile->GetBufferPtr(CFile::bufferCommit, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    else
        m_pFile->Write(m_lpBufStart, static_cast<UINT>(m_lpBufCur - m_lpBufStart));
    m_lpBufCur = m_lpBufStart;
}

void CArchive::Abort()
{
    // Only drops the pointer; bytes still in the buffer are not written.
    m_pFile = nullptr;
    // Every later primitive now takes the slow path, which finds no file.
    m_lpBufCur = m_lpBufStart;
    m_lpBufMax = m_lpBufStart;
}

// Returns -1 when detached or when the file cannot report its position. For example, loading with
// the file at 4096 and 96 bytes unread gives 4000.
LONGLONG CArchive::GetOffset() const
{
    if (!m_pFile)
        return -1;
    ULONGLONG position = 0;
    try {
        position = m_pFile->GetPosition();
    } catch (CFileException* e) {
        e->Delete();
        return -1;
    }
    // The file stands after the bytes the buffer holds unread, or before those it holds unwritten.
    if (IsLoading())
        return static_cast<LONGLONG>(position) - static_cast<LONGLONG>(m_lpBufMax - m_lpBufCur);
    return static_cast<LONGLONG>(position) + static_cast<LONGLONG>(m_lpBufCur - m_lpBufStart);
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::ThrowDataEnds(ULONGLONG wanted, ULONGLONG left) const
{
    CString what;
    what.Format("%llu bytes wanted, %llu left", wanted, left);
    ThrowCorruptArchive(*this, what, CArchiveException::endOfFile);
}

void CArchive::ThrowWrongDirection() const
{
    Throw(IsLoading() ? CArchiveException::readOnly : CArchiveException::writeOnly);
}

// Called when the storing buffer is full: Flush writes it out, or commits and renews the direct
// window, and resets the cursor.
void CArchive::MakeRoom()
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    Flush();
}

// Tries to leave at least `bytes` unread. At the end of the file it can stop with fewer, and
// callers must check.
void CArchive::FillBuffer(std::size_t bytes)
{
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    const auto unread = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    if (unread >= bytes)
        return;

    if (m_bDirectBuffer) {
        // The file's memory is contiguous: step back over what is unread and borrow a longer run.
        if (unread > 0)
            m_pFile->Seek(-static_cast<LONGLONG>(unread), CFile::current);
        void* start = nullptr;
        void* max = nullptr;
        // Asks for at least the buffer size so small reads do not borrow a new window each time.
        const auto wanted = static_cast<UINT>(std::min<std::size_t>(std::max<std::size_t>(bytes, m_nBufSize), UINT_MAX));
        m_pFile->GetBufferPtr(CFile::bufferRead, wanted, &start, &max);
        m_lpBufStart = static_cast<BYTE*>(start);
        m_lpBufCur = m_lpBufStart;
        m_lpBufMax = static_cast<BYTE*>(max);
        return;
    }

    // Moves the unread bytes to the front, growing the vector when one request exceeds it, then
    // reads until there are enough or Read returns 0. For example, with a 4096-byte buffer, 96
    // bytes unread and 200 wanted, the 96 move to the front and up to 4000 more are read.
    const auto offset = static_cast<std::size_t>(m_lpBufCur - m_buffer.data());
    if (m_buffer.size() < bytes)
        m_buffer.resize(bytes);
    BYTE* base = m_buffer.data();
    std::memmove(base, base + offset, unread);
    m_lpBufStart = base;
    m_lpBufCur = base;
    m_lpBufMax = base + unread;
    while (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) < bytes) {
        const std::size_t room = m_buffer.size() - static_cast<std::size_t>(m_lpBufMax - base);
        const UINT got = m_pFile->Read(m_lpBufMax, static_cast<UINT>(std::min<std::size_t>(room, UINT_MAX)));
        if (got == 0)
            break;
        m_lpBufMax += got;
    }
}

// Same as FillBuffer, except that an early end throws endOfFile with both counts.
void CArchive::FillOrThrow(std::size_t bytes)
{
    FillBuffer(bytes);
    const auto unread = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
    if (unread < bytes)
        ThrowDataEnds(bytes, unread);
}

// Returns fewer than `count` only at the end of the file; throws when detached with the buffer
// drained.
UINT CArchive::Read(void* buffer, UINT count)
{
    if (!IsLoading())
        ThrowWrongDirection();
    auto* target = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        const UINT remaining = count - done;
        if (m_lpBufCur == m_lpBufMax) {
            if (!m_pFile)
                Throw(CArchiveException::genericException);
            // Reads larger than the buffer skip it.
            if (!m_bDirectBuffer && remaining >= m_buffer.size()) {
                const UINT got = m_pFile->Read(target + done, remaining);
                if (got == 0)
                    break;
                done += got;
                continue;
            }
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        const auto chunk = static_cast<UINT>(std::min<std::size_t>(remaining, m_lpBufMax - m_lpBufCur));
        std::memcpy(target + done, m_lpBufCur, chunk);
        m_lpBufCur += chunk;
        done += chunk;
    }
    return done;
}

// Splits counts beyond the UINT range into pieces; any shortfall throws endOfFile.
void CArchive::ReadExact(void* buffer, std::size_t count)
{
    auto* target = static_cast<BYTE*>(buffer);
    while (count > 0) {
        const auto piece = static_cast<UINT>(std::min<std::size_t>(count, UINT_MAX));
        const UINT got = Read(target, piece);
        if (got < piece)
            Throw(CArchiveException::endOfFile);
        target += got;
        count -= got;
    }
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (!IsStoring())
        ThrowWrongDirection();
    const auto* source = static_cast<const BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        const UINT remaining = count - done;
        // Writes larger than an empty buffer skip it.
        if (!m_bDirectBuffer && m_pFile && m_lpBufCur == m_lpBufStart && remaining >= m_buffer.size()) {
            m_pFile->Write(source + done, remaining);
            return;
        }
        // MakeRoom throws on a detached archive, so the loop cannot write past a full buffer.
        if (m_lpBufCur == m_lpBufMax)
            MakeRoom();
        const auto chunk = static_cast<UINT>(std::min<std::size_t>(remaining, m_lpBufMax - m_lpBufCur));
        std::memcpy(m_lpBufCur, source + done, chunk);
        m_lpBufCur += chunk;
        done += chunk;
    }
}

// Writes the raw characters with no length and no terminator, for text that ReadString reads back;
// null writes nothing.
void CArchive::WriteString(LPCTSTR text)
{
    if (text)
        Write(text, static_cast<UINT>(std::strlen(text)));
}

// Reads up to and past the next newline and drops a CR just before it. A last line without a
// newline is returned whole. FALSE only when no byte was left at all.
BOOL CArchive::ReadString(CString& line)
{
    if (!IsLoading())
        ThrowWrongDirection();
    std::string text;
    bool readAny = false;
    for (;;) {
        if (m_lpBufCur == m_lpBufMax) {
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        readAny = true;
        auto* newline = static_cast<BYTE*>(std::memchr(m_lpBufCur, '\n', m_lpBufMax - m_lpBufCur));
        BYTE* stop = newline ? newline : m_lpBufMax;
        text.append(reinterpret_cast<const char*>(m_lpBufCur), stop - m_lpBufCur);
        m_lpBufCur = stop;
        if (newline) {
            ++m_lpBufCur;
            if (!text.empty() && text.back() == '\r')
                text.pop_back();
            break;
        }
    }
    line = CString(std::move(text));
    return readAny ? TRUE : FALSE;
}

// Stops at LF or at CR LF, both consumed, or after maxChars characters; a lone CR stays in the
// text. Returns null when maxChars is 0 or nothing was left.
LPTSTR CArchive::ReadString(LPTSTR buffer, UINT maxChars)
{
    if (!IsLoading())
        ThrowWrongDirection();
    if (maxChars == 0)
        return nullptr;
    UINT length = 0;
    bool readAny = false;
    while (length < maxChars) {
        if (m_lpBufCur == m_lpBufMax) {
            FillBuffer(1);
            if (m_lpBufCur == m_lpBufMax)
                break;
        }
        readAny = true;
        const char c = static_cast<char>(*m_lpBufCur++);
        if (c == '\n')
            break;
        if (c == '\r') {
            // May read more of the file just to look at the byte after the CR.
            FillBuffer(1);
            if (m_lpBufCur != m_lpBufMax && *m_lpBufCur == '\n') {
                ++m_lpBufCur;
                break;
            }
        }
        buffer[length++] = c;
    }
    if (!readAny)
        return nullptr;
    buffer[length] = '\0';
    return buffer;
}

// For example, 200 is the single byte 0xC8; 1000 is 0xFF then WORD 1000; 70000 is 0xFF, 0xFFFF,
// then DWORD 70000. A WORD of 0xFFFE is never written, because readers take it as the wide-string
// marker.
void CArchive::WriteStringLength(std::size_t length)
{
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
        return;
    }
    *this << static_cast<BYTE>(0xFF);
    if (length < kWideStringMarker) {
        *this << static_cast<WORD>(length);
        return;
    }
    *this << kLongStringMarker;
    if (length < kHugeStringMarker) {
        *this << static_cast<DWORD>(length);
        return;
    }
    *this << kHugeStringMarker << static_cast<ULONGLONG>(length);
}

// Mirrors WriteStringLength; the wide-string marker is refused, since only byte strings are read.
ULONGLONG CArchive::ReadStringLength()
{
    const BYTE shortLength = Get<BYTE>();
    if (shortLength < 0xFF)
        return shortLength;
    const WORD length = Get<WORD>();
    if (length == kWideStringMarker)
        Throw(CArchiveException::genericException);
    if (length < kWideStringMarker)
        return length;
    const DWORD longLength = Get<DWORD>();
    if (longLength < kHugeStringMarker)
        return longLength;
    return Get<ULONGLONG>();
}

CArchive& CArchive::operator<<(const CString& text)
{
    WriteStringLength(text.str().size());
    Write(text.GetString(), static_cast<UINT>(text.str().size()));
    return *this;
}

CArchive& CArchive::operator<<(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    WriteStringLength(length);
    Write(text, static_cast<UINT>(length));
    return *this;
}

// A string lying wholly in the buffer is copied straight out. Any other length is first checked
// against the bytes left, and only then is a string that large allocated.
CArchive& CArchive::operator>>(CString& text)
{
    if (!IsLoading())
        ThrowWrongDirection();
    const ULONGLONG length = ReadStringLength();
    if (length <= static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur)) {
        text = CString(reinterpret_cast<const char*>(m_lpBufCur), static_cast<int>(length));
        m_lpBufCur += length;
        return *this;
    }
    EnsureAvailable(length);
    // Rejects lengths beyond the int range.
    if (length > static_cast<ULONGLONG>(std::numeric_limits<int>::max()))
        Throw(CArchiveException::genericException);
    std::string value(static_cast<std::size_t>(length), '\0');
    ReadExact(value.data(), value.size());
    text = CString(std::move(value));
    return *this;
}

// Counts below 0xFFFF take one WORD; 0xFFFF itself and above take the marker and a DWORD, so 70000
// is 0xFFFF then DWORD 70000.
void CArchive::WriteCount(DWORD_PTR count)
{
    if (count < kLongCountMarker) {
        *this << static_cast<WORD>(count);
        return;
    }
    // Counts of 2^32 and more have no form that the readers of these files know.
    if (count > std::numeric_limits<DWORD>::max())
        Throw(CArchiveException::genericException);
    *this << kLongCountMarker << static_cast<DWORD>(count);
}

DWORD_PTR CArchive::ReadCount()
{
    const WORD count = Get<WORD>();
    if (count != kLongCountMarker)
        return count;
    return Get<DWORD>();
}

// Throws before the caller allocates when the count times minBytesEach could not fit in what is
// left.
DWORD_PTR CArchive::ReadCount(ULONGLONG minBytesEach)
{
    const DWORD_PTR count = ReadCount();
    EnsureAvailable(count, minBytesEach);
    return count;
}

// Unread buffer bytes plus what the file holds past its position. Returns -1 when the file throws
// on either call, and EnsureAvailable then reads ahead instead.
LONGLONG CArchive::KnownBytesLeft() const
{
    try {
        const ULONGLONG length = m_pFile->GetLength();
        const ULONGLONG position = m_pFile->GetPosition();
        const ULONGLONG inFile = length > position ? length - position : 0;
        return static_cast<LONGLONG>(inFile + static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur));
    } catch (CException* e) {
        e->Delete();
        return -1;
    }
}

// Throws endOfFile when fewer than `bytes` remain. When the length is known, nothing is read.
void CArchive::EnsureAvailable(ULONGLONG bytes)
{
    if (!IsLoading())
        ThrowWrongDirection();
    if (bytes <= static_cast<ULONGLONG>(m_lpBufMax - m_lpBufCur))
        return;
    if (!m_pFile)
        Throw(CArchiveException::genericException);
    const LONGLONG left = KnownBytesLeft();
    if (left >= 0) {
        if (static_cast<ULONGLONG>(left) < bytes)
            ThrowDataEnds(bytes, static_cast<ULONGLONG>(left));
        return;
    }
    ReadAheadFromStream(bytes);
}

void CArchive::EnsureAvailable(ULONGLONG count, ULONGLONG bytesEach)
{
    // A product that overflows cannot be backed by any file, so it counts as running out.
    if (bytesEach != 0 && count > std::numeric_limits<ULONGLONG>::max() / bytesEach)
        Throw(CArchiveException::endOfFile);
    EnsureAvailable(count * bytesEach);
}

void CArchive::ReadAheadFromStream(ULONGLONG bytes)
{
    // Claims above half the size_t range are refused outright.
    if (bytes > std::numeric_limits<std::size_t>::max() / 2)
        Throw(CArchiveException::endOfFile);
    const auto wanted = static_cast<std::size_t>(bytes);
    // A direct window is borrowed in runs of at most UINT_MAX bytes, so a larger claim cannot be
    // met and fails.
    if (m_bDirectBuffer) {
        FillOrThrow(std::min<std::size_t>(wanted, UINT_MAX));
        if (wanted > UINT_MAX)
            Throw(CArchiveException::endOfFile);
        return;
    }
    // Grow with what has arrived, at most doubling it, so a claim the stream does not back up
    // costs no more memory than the bytes that really came.
    std::size_t target = m_nBufSize;
    for (;;) {
        const auto unread = static_cast<std::size_t>(m_lpBufMax - m_lpBufCur);
        if (unread >= wanted)
            return;
        // For example, with a 4096-byte buffer full and 100000 wanted, the target goes 8192, 16384
        // and so on. Any pass that brings nothing new throws.
        target = std::min(wanted, std::max(target, unread * 2));
        FillBuffer(target);
        if (static_cast<std::size_t>(m_lpBufMax - m_lpBufCur) == unread)
            ThrowDataEnds(wanted, unread);
    }
}

CArchive::ReferenceTables& CArchive::Tables()
{
    if (!m_tables)
        m_tables = std::make_unique<ReferenceTables>();
    return *m_tables;
}

// Registers an object the caller handles itself so that later references to it resolve. Storing
// gives it the next index unless it already has one; loading appends it as the next object entry.
void CArchive::MapObject(const CObject* object)
{
    if (!object)
        return;
    ReferenceTables& tables = Tables();
    if (IsStoring()) {
        if (tables.stored.contains(object))
            return;
        if (tables.storedCount >= kMaxMapCount)
            Throw(CArchiveException::badIndex);
        tables.stored.emplace(object, tables.storedCount++);
        return;
    }
    if (tables.loaded.size() >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    tables.loaded.push_back({nullptr, const_cast<CObject*>(object)});
}

namespace {

// For example, class index 5 is the WORD 0x8005. Object index 40000 is 0x7FFF then DWORD 40000,
// and a class at that index is 0x7FFF then 0x80009C40.
void WriteReference(CArchive& ar, DWORD index, bool isClass)
{
    if (index < kBigObjectTag) {
        ar << static_cast<WORD>(isClass ? (kClassTag | index) : index);
        return;
    }
    ar << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
}

} // namespace

// A class written before becomes a back reference. A new one is written in full (new-class tag,
// schema, name length, name) and takes the next index, so the reader's table grows in step.
void CArchive::WriteClass(const CRuntimeClass* runtimeClass)
{
    if (!IsStoring())
        ThrowWrongDirection();
    if (!runtimeClass->IsSerializable())
        AfxThrowNotSupportedException();
    ReferenceTables& tables = Tables();
    if (const auto found = tables.stored.find(runtimeClass); found != tables.stored.end()) {
        WriteReference(*this, found->second, true);
        return;
    }
    if (tables.storedCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    const std::size_t nameLength = std::strlen(runtimeClass->m_lpszClassName);
    *this << kNewClassTag << static_cast<WORD>(runtimeClass->m_wSchema) << static_cast<WORD>(nameLength);
    Write(runtimeClass->m_lpszClassName, static_cast<UINT>(nameLength));
    tables.stored.emplace(runtimeClass, tables.storedCount++);
}

void CArchive::WriteObject(const CObject* object)
{
    if (!IsStoring())
        ThrowWrongDirection();
    if (!object) {
        *this << kNullTag;
        return;
    }
    ReferenceTables& tables = Tables();
    if (const auto found = tables.stored.find(object); found != tables.stored.end()) {
        WriteReference(*this, found->second, false);
        return;
    }
    // The class goes first so that the reader knows what to create.
    WriteClass(object->GetRuntimeClass());
    if (tables.storedCount >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    // The object takes its index before Serialize, so objects inside it that point back to it are
    // written as references and do not recurse.
    tables.stored.emplace(object, tables.storedCount++);
    // Writing is logically const; Serialize serves both directions and so is not.
    const_cast<CObject*>(object)->Serialize(*this);
}

// Decodes a tag into either an object index, returned through objectTag with a null result, or a
// class. The file's schema goes to `schema` when given, otherwise to m_nObjectSchema for
// GetObjectSchema.
CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    if (!IsLoading())
        ThrowWrongDirection();
    ReferenceTables& tables = Tables();

    const WORD tag = Get<WORD>();
    // For example, the WORD 0x8005 becomes 0x80000005, with the class bit moved to the top of the
    // DWORD; after 0x7FFF the DWORD is taken as it is.
    const DWORD fullTag = tag == kBigObjectTag ? Get<DWORD>()
                                               : (static_cast<DWORD>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    if (!(fullTag & kBigClassTag)) {
        // A caller that accepts only a class gets badIndex for an object reference.
        if (!objectTag)
            Throw(CArchiveException::badIndex);
        *objectTag = fullTag;
        return nullptr;
    }

    CRuntimeClass* runtimeClass = nullptr;
    UINT fileSchema = 0;
    if (tag == kNewClassTag) {
        const WORD storedSchema = Get<WORD>();
        const WORD nameLength = Get<WORD>();
        // Keeping nameLength below the array size leaves room for the terminator at
        // name[nameLength]; embedded NULs are refused.
        if (nameLength >= kMaxClassNameLength)
            Throw(CArchiveException::badClass);
        char name[kMaxClassNameLength];
        ReadExact(name, nameLength);
        if (std::memchr(name, '\0', nameLength))
            Throw(CArchiveException::badClass);
        name[nameLength] = '\0';
        runtimeClass = CRuntimeClass::FromName(name, requested);
        // Classes without a schema are never written as objects, so a file naming one is foreign.
        if (!runtimeClass || !runtimeClass->IsSerializable())
            Throw(CArchiveException::badClass);
        fileSchema = storedSchema;
        // A differing schema is allowed only for versionable classes, which then see the file's
        // schema while they serialize.
        if ((runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA) != fileSchema) {
            if (!(runtimeClass->m_wSchema & VERSIONABLE_SCHEMA))
                Throw(CArchiveException::badSchema);
            tables.schemas[runtimeClass] = fileSchema;
        }
        if (tables.loaded.size() >= kMaxMapCount)
            Throw(CArchiveException::badIndex);
        tables.loaded.push_back({runtimeClass, nullptr});
    } else {
        const DWORD index = fullTag & ~kBigClassTag;
        // The index must name a class entry; 0 and object entries are refused.
        if (index == 0 || index >= tables.loaded.size() || !tables.loaded[index].runtimeClass)
            Throw(CArchiveException::badIndex);
        runtimeClass = tables.loaded[index].runtimeClass;
        const auto found = tables.schemas.find(runtimeClass);
        fileSchema = found != tables.schemas.end() ? found->second : runtimeClass->m_wSchema & ~VERSIONABLE_SCHEMA;
    }

    if (requested && !runtimeClass->IsDerivedFrom(requested))
        Throw(CArchiveException::badClass);
    if (schema)
        *schema = fileSchema;
    else
        m_nObjectSchema = fileSchema;
    if (objectTag)
        *objectTag = fullTag;
    return runtimeClass;
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema = 0;
    DWORD objectTag = 0;
    CRuntimeClass* runtimeClass = ReadClass(requested, &schema, &objectTag);
    ReferenceTables& tables = Tables();

    if (!runtimeClass) {
        // The index must name an object entry or entry 0, the null tag, which yields null.
        if (objectTag >= tables.loaded.size() || tables.loaded[objectTag].runtimeClass)
            Throw(CArchiveException::badIndex);
        CObject* object = tables.loaded[objectTag].object;
        if (object && requested && !object->IsKindOf(requested))
            Throw(CArchiveException::badClass);
        return object;
    }

    if (tables.loaded.size() >= kMaxMapCount)
        Throw(CArchiveException::badIndex);
    CObject* object = runtimeClass->CreateObject();
    if (!object)
        Throw(CArchiveException::badClass);
    // Entered before it is read, so objects inside it can refer back to it.
    const std::size_t slot = tables.loaded.size();
    tables.loaded.push_back({nullptr, object});

    // Saved and restored around Serialize so that nested objects do not change the outer object's
    // schema.
    const UINT outerSchema = m_nObjectSchema;
    m_nObjectSchema = schema;
    ++tables.depth;
    try {
        if (tables.depth > kMaxObjectDepth)
            Throw(CArchiveException::genericException);
        object->Serialize(*this);
    } catch (...) {
        --tables.depth;
        m_nObjectSchema = outerSchema;
        tables.loaded[slot].object = nullptr;
        delete object;
        throw;
    }
    --tables.depth;
    m_nObjectSchema = outerSchema;
    return object;
}

// Hands the schema out once; later calls get (UINT)-1 until the next read sets it again.
UINT CArchive::GetObjectSchema()
{
    const UINT schema = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return schema;
}

CArchive& operator<<(CArchive& ar, const CObject* object)
{
    ar.WriteObject(object);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& object)
{
    object = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& object)
{
    object = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator<<(CArchive& ar, const POINT& point) { return ar << point.x << point.y; }
CArchive& operator<<(CArchive& ar, const SIZE& size) { return ar << size.cx << size.cy; }
CArchive& operator<<(CArchive& ar, const RECT& rect) { return ar << rect.left << rect.top << rect.right << rect.bottom; }
CArchive& operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
CArchive& operator>>(CArchive& ar, SIZE& size) { return ar >> size.cx >> size.cy; }
CArchive& operator>>(CArchive& ar, RECT& rect) { return ar >> rect.left >> rect.top >> rect.right >> rect.bottom; }

// For example, "points" and 5 give "points: count 5".
CString CorruptCount(const CString& what, LONGLONG count)
{
    CString text = what;
    text.AppendFormat(": count %lld", count);
    return text;
}

// Adds the archive position when it is known, as in "bad length at offset 4000".
CString CorruptArchiveDetail(const CArchive& ar, const CString& what)
{
    const LONGLONG offset = ar.GetOffset();
    if (offset < 0)
        return what;
    CString detail = what;
    detail.AppendFormat(" at offset %lld", offset);
    return detail;
}

void ThrowCorruptArchive(const CArchive& ar, const CString& what, int cause)
{
    // Thrown by pointer, with the file's name and the position-bearing detail.
    throw new CArchiveException(cause, ar.m_strFileName, CorruptArchiveDetail(ar, what));
}
