// One open compound file: its tree of storages and streams, held in memory as far as it was written
// or changed and read from the file on demand otherwise, and the writing of the whole file.
#pragma once

#include "platform/base/AsideFile.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Bstr.h"
#include "platform/storage/GsfSupport_p.h"

#include <gsf/gsf-infile.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vell {
class OutsideFileError;
}

namespace vell::storage {

struct StreamNode {
    // The content once it lives in memory: everything written, and what was read for a change.
    std::vector<BYTE> bytes;
    // Otherwise the content is child `sourceIndex` of `sourceDirectory` in the opened file.
    GObjectRef<GsfInfile> sourceDirectory;
    int sourceIndex = -1;
    ULONGLONG sourceSize = 0;
    // Streams are opened exclusively: at most one stream object (or property set) at a time.
    bool open = false;

    bool InMemory() const { return !sourceDirectory; }
    ULONGLONG Size() const { return InMemory() ? bytes.size() : sourceSize; }
};

struct StorageNode;

struct Element {
    std::u16string name;
    // Exactly one of the two.
    std::unique_ptr<StreamNode> stream;
    std::unique_ptr<StorageNode> storage;
};

struct StorageNode {
    CLSID clsid = GUID_NULL;
    std::vector<Element> children;
    bool open = false;

    // The element of that name, compared as the format does, without regard to ASCII case.
    Element* Find(std::u16string_view name);
};

// Whether the element or anything below it has an open stream, storage or property set.
bool IsInUse(const Element& element);

// Access a mode grants.
bool ModeCanRead(DWORD mode);
bool ModeCanWrite(DWORD mode);

// Checks the mode of a stream or storage opened inside a compound file: exclusive sharing, one of
// the three access values, and no flag beyond STGM_CREATE (where `mayCreate`). STG_E_INVALIDFLAG
// otherwise.
HRESULT CheckElementMode(DWORD mode, bool mayCreate);

// A copy the caller frees with CoTaskMemFree; null when memory runs out.
LPOLESTR CoTaskStringCopy(std::u16string_view text);

// The names a caller may give: 1 to 31 units, none of '/', '\', ':', '!'.
bool IsValidElementName(const OLECHAR* name);

// A new reader of a stream still in the file; null when the file's chain for it is broken.
GObjectRef<GsfInput> OpenSourceStream(const StreamNode& node);

// The content of a stream, from memory or read from the file. STG_E_DOCFILECORRUPT when the file
// holds less than its directory promised.
HRESULT ReadContent(const StreamNode& node, std::vector<BYTE>& bytes);

// Brings the content of a stream still in the file into memory. STG_E_DOCFILECORRUPT when the file
// holds less than its directory promised.
HRESULT LoadIntoMemory(StreamNode& node);

// The 16 bytes of a class identifier as the file stores it, and back.
void GuidToBytes(const GUID& guid, BYTE bytes[16]);
GUID GuidFromBytes(const BYTE bytes[16]);

class CompoundDocument {
public:
    // A new empty file to be written at `path`. STGM_CREATE in `mode` allows replacing a file there.
    static HRESULT Create(const std::string& path, DWORD mode, std::shared_ptr<CompoundDocument>& document);
    // An existing file, writable when `mode` asks for write access. When the file itself is turned
    // away before it is read, `refusal` (when given) says why.
    static HRESULT OpenFile(const std::string& path, DWORD mode, std::shared_ptr<CompoundDocument>& document,
                            OutsideFileError* refusal = nullptr);
    // A read-only file in memory; the bytes are copied.
    static HRESULT OpenMemory(const void* data, size_t size, std::shared_ptr<CompoundDocument>& document);

    CompoundDocument(const CompoundDocument&) = delete;
    CompoundDocument& operator=(const CompoundDocument&) = delete;

    StorageNode& Root() { return m_root; }
    bool Writable() const { return m_writable; }
    const std::string& Path() const { return m_path; }
    void MarkChanged() { m_changed = true; }

    // Once the root storage is released, the objects still open inside answer STG_E_REVERTED.
    bool Closed() const { return m_closed; }
    void Close() { m_closed = true; }

    // Writes the file when anything changed since the last write: a new file beside the target,
    // flushed to the disk, then renamed over the target.
    HRESULT Save();

private:
    CompoundDocument() = default;

    HRESULT Load(GObjectRef<GsfInput> input);
    HRESULT ReserveSaveFile();
    HRESULT WriteTree();

    StorageNode m_root;
    std::string m_path;
    bool m_writable = false;
    bool m_changed = false;
    bool m_closed = false;
    GObjectRef<GsfInput> m_input;
    GObjectRef<GsfInfile> m_infile;
    // The file beside the target that the next save writes, reserved early so that a directory we
    // cannot write to fails the create or open rather than the save.
    AsideFile m_saveFile;
};

} // namespace vell::storage
