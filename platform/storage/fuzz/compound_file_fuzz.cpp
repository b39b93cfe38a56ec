// Compound files come from anywhere: any bytes must end in an answer, never in a crash, a leak or an
// allocation that the input does not justify. The target opens the bytes as a compound file and
// reads everything a reader of ours could: every stream of every storage, with positioned reads,
// and the summary information of each storage.
#include "platform/base/Log.h"
#include "platform/com/Com.h"
#include "platform/storage/IPropertyStorage.h"
#include "platform/storage/Storage.h"

#include <cstdint>

namespace {

constexpr ULONG kChunk = 4096;
constexpr LONGLONG kTailReread = 1000;

void ReadStream(IStorage* storage, const OLECHAR* name)
{
    IStream* stream = nullptr;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream)))
        return;
    BYTE buffer[kChunk];
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) {
    }
    LARGE_INTEGER back{};
    back.QuadPart = -kTailReread;
    if (SUCCEEDED(stream->Seek(back, STREAM_SEEK_END, nullptr)))
        stream->Read(buffer, sizeof buffer, &read);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    stream->Release();
}

void ReadSummary(IStorage* storage)
{
    IPropertySetStorage* sets = nullptr;
    if (FAILED(storage->QueryInterface(IID_IPropertySetStorage, reinterpret_cast<void**>(&sets))))
        return;
    IPropertyStorage* properties = nullptr;
    if (SUCCEEDED(sets->Open(FMTID_SummaryInformation, STGM_READ | STGM_SHARE_EXCLUSIVE, &properties))) {
        PROPSPEC specs[2]{};
        specs[0].ulKind = specs[1].ulKind = PRSPEC_PROPID;
        specs[0].propid = PIDSI_TITLE;
        specs[1].propid = PIDSI_COMMENTS;
        PROPVARIANT values[2];
        if (SUCCEEDED(properties->ReadMultiple(2, specs, values)))
            FreePropVariantArray(2, values);
        properties->Release();
    }
    sets->Release();
}

void ReadStorage(IStorage* storage)
{
    ReadSummary(storage);
    IEnumSTATSTG* elements = nullptr;
    if (FAILED(storage->EnumElements(0, nullptr, 0, &elements)))
        return;
    STATSTG stat{};
    while (elements->Next(1, &stat, nullptr) == S_OK) {
        if (stat.type == STGTY_STREAM) {
            ReadStream(storage, stat.pwcsName);
        } else {
            IStorage* child = nullptr;
            if (SUCCEEDED(storage->OpenStorage(stat.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                               &child))) {
                ReadStorage(child);
                child->Release();
            }
        }
        CoTaskMemFree(stat.pwcsName);
    }
    elements->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What the compound-file library says about damaged input is not news here.
    static const bool quiet = [] {
        vell::SetLogSink([](vell::LogLevel, const CString&) {});
        return true;
    }();
    (void)quiet;
    IStorage* root = nullptr;
    if (FAILED(vell::StgOpenStorageOnMemory(data, size, &root)))
        return 0;
    ReadStorage(root);
    root->Release();
    return 0;
}
