// Helpers for archive tests: storing into bytes, loading from bytes through each kind of file an
// archive meets, and turning a raised archive exception into its cause and detail.
#pragma once

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vell::test {

using Bytes = std::vector<BYTE>;

inline Bytes ReadAll(CFile& file)
{
    Bytes bytes(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    const UINT got = file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    bytes.resize(got);
    return bytes;
}

inline Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
    return ReadAll(file);
}

// A stream: it cannot tell its length and hands out at most `chunk` bytes per read, as a pipe does.
class StreamFile : public CMemFile {
public:
    explicit StreamFile(const Bytes& bytes, UINT chunk = 7) : m_chunk(chunk)
    {
        if (!bytes.empty())
            CMemFile::Write(bytes.data(), static_cast<UINT>(bytes.size()));
        SeekToBegin();
    }
    ULONGLONG GetLength() const override { AfxThrowFileException(CFileException::badSeek); }
    UINT Read(void* buffer, UINT count) override { return CMemFile::Read(buffer, std::min(count, m_chunk)); }
    UINT GetBufferPtr(UINT, UINT, void**, void**) override { return 0; }

private:
    UINT m_chunk;
};

// The kinds of file a loading archive reads through: memory it borrows directly, a caller's fixed
// buffer read through copies, and a stream of unknown length.
enum class Source { GrowableMemory, FixedBuffer, Stream };

inline const char* SourceName(Source source)
{
    switch (source) {
    case Source::GrowableMemory:
        return "GrowableMemory";
    case Source::FixedBuffer:
        return "FixedBuffer";
    case Source::Stream:
        return "Stream";
    }
    return "";
}

inline std::unique_ptr<CFile> OpenSource(Source source, Bytes& bytes)
{
    switch (source) {
    case Source::GrowableMemory: {
        auto file = std::make_unique<CMemFile>();
        if (!bytes.empty())
            file->Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file->SeekToBegin();
        return file;
    }
    case Source::FixedBuffer:
        return std::make_unique<CMemFile>(bytes.data(), static_cast<UINT>(bytes.size()));
    case Source::Stream:
        return std::make_unique<StreamFile>(bytes);
    }
    return nullptr;
}

inline constexpr Source kAllSources[] = {Source::GrowableMemory, Source::FixedBuffer, Source::Stream};

inline void Load(Bytes bytes, const std::function<void(CArchive&)>& read, Source source = Source::GrowableMemory)
{
    auto file = OpenSource(source, bytes);
    CArchive ar(file.get(), CArchive::load);
    read(ar);
}

// The cause of the CArchiveException that `action` raises, or -1 when it raises none.
inline int ArchiveCause(const std::function<void()>& action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// The cause and detail text of the CArchiveException that `action` raises; cause -1 when it raises none.
struct ArchiveFailure {
    int cause = -1;
    CString detail;
};

inline ArchiveFailure ArchiveFailureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        ArchiveFailure failure{e->m_cause, e->m_strDetail};
        e->Delete();
        return failure;
    }
    return {};
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

} // namespace vell::test
