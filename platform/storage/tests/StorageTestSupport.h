// Helpers of the storage tests: owned interface references, a private directory, and reading and
// writing whole streams.
#pragma once

#include "platform/com/Bstr.h"
#include "platform/storage/IPropertyStorage.h"
#include "platform/storage/Storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace storage_test {

// A new file or element, replacing one of the same name, open for this test alone.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Owns one reference, released when it goes.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // The slot for a call that hands out a reference; any reference held is released first.
    T** Receive()
    {
        Reset();
        return &m_object;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    T* m_object = nullptr;
};

// A directory of its own for one test, removed with its content afterwards.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const char* name) const { return m_path / name; }
    // The names of the files in the directory, sorted.
    std::vector<std::string> FileNames() const;

private:
    std::filesystem::path m_path;
};

std::u16string Wide(const std::filesystem::path& path);
std::vector<BYTE> FileBytes(const std::filesystem::path& path);
// Bytes that differ from their neighbours, so a misplaced read shows.
std::vector<BYTE> Pattern(size_t size, BYTE seed = 1);

// Everything from the stream's position to its end.
std::vector<BYTE> ReadRest(IStream* stream);
HRESULT CreateStreamWith(IStorage* storage, const char16_t* name, const std::vector<BYTE>& bytes);
std::vector<BYTE> StreamBytes(IStorage* storage, const char16_t* name);
// The names of a storage's elements in its order, storages marked with a trailing '/'.
std::vector<std::u16string> ElementNames(IStorage* storage);

// The summary title and comments, written as VT_BSTR in one WriteMultiple.
HRESULT WriteSummary(IStorage* storage, const char* title, const char* comments);
// The summary strings of a storage by identifier; empty when it has no readable set.
std::map<PROPID, std::string> ReadSummary(IStorage* storage);

LARGE_INTEGER Move(LONGLONG value);

} // namespace storage_test

namespace storage_test {

// Runs the seek cases over a stream holding `content` (at least 100 bytes), each from position 10.
void ExpectSeekSemantics(IStream* stream, const std::vector<BYTE>& content);

} // namespace storage_test
