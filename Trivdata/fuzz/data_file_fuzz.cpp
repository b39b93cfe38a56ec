// Feeds whole ".tvx" data files to the thumbnail path, as a file browser would: the compound file,
// the class identifier at the head of the data stream, the data object's load and the painting.
// The seeds are files saved by the data object. Damaged directories reach the compound-file
// library's own leaks; run with its suppressions, and full stacks so that they match:
//   ASAN_OPTIONS=fast_unwind_on_malloc=0
//   LSAN_OPTIONS=suppressions=$PWD/platform/storage/fuzz/lsan.supp scripts/fuzz data_file_fuzz 600
#include "Trivdata/DOThumbnail.h"
#include "Trivdata/TrivdataServer.h"
#include "platform/gdi/Gdi.h"
#include "platform/storage/Storage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IStorage* storage = nullptr;
    if (FAILED(vell::StgOpenStorageOnMemory(data, size, &storage)))
        return 0;
    auto* extractor = new DOThumbnail(trivdata::Module());
    extractor->AddRef();
    // Wider than high and not a divisor of the seeds' grids, so that sampling rounds both ways.
    const SIZE picture{24, 10};
    if (SUCCEEDED(extractor->LoadFromStorage(storage, picture, DOThumbnail::kInternalColorDepth))) {
        HBITMAP bitmap = nullptr;
        if (SUCCEEDED(extractor->Extract(&bitmap)))
            DeleteObject(bitmap);
    }
    extractor->Release();
    storage->Release();
    return 0;
}
