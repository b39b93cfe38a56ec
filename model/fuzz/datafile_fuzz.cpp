// Data files are picked by the user from anywhere: any bytes must end in a column of values or a
// refusal with a message, never in a crash, and a refusal must leave the caller's column alone.
#include "model/CDS_LoadFileData2.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "r");
    if (file == nullptr)
        return 0;

    CArray<double, double> values;
    values.Add(-1.0);
    CDS_LoadFileData2 reader;
    int count = 0;
    const BOOL countable = reader.CountRows(file, 1, count, 0);
    const BOOL loaded = reader.Load(file, "input", values);
    std::fclose(file);

    if (loaded != countable)
        std::abort();
    if (loaded && values.GetSize() != count)
        std::abort();
    if (!loaded && (values.GetSize() != 1 || values[0] != -1.0 || reader.GetMessage().IsEmpty()))
        std::abort();
    return 0;
}
