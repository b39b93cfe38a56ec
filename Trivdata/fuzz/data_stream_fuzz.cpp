// Feeds arbitrary bytes to a data object's stream load, the reader of embedded objects and data files.
#include "Trivdata/DataObjectTVX.h"
#include "Trivdata/TrivdataServer.h"
#include "platform/storage/MemoryStream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    IStream* stream = nullptr;
    if (FAILED(vell::CreateMemoryStream(data, size, &stream)))
        return 0;
    auto* object = new DataObjectTVX(trivdata::Module());
    object->AddRef();
    static_cast<IPersistStream*>(object)->Load(stream);
    object->Release();
    stream->Release();
    return 0;
}
