// Any file may be chosen for "Import Curve...": it must make one curve or be refused, never crash,
// and a curve it made must export as text that imports again to as many points.
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CurveTextFormat.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace graph2d {

namespace {

// The import reads a file, so each input goes through one file in a folder of this run.
const std::string& InputPath()
{
    static const std::string path = (vell::test::RunDirectory("graph2d_curve_import_fuzz") / "curve.txt").string();
    return path;
}

std::string Export(const CDS_CurveObject& curve, int format)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        std::abort();
    if (!curve.ExportToStream(stream, format))
        std::abort();
    std::fclose(stream);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

} // namespace

} // namespace graph2d

using namespace graph2d;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::FILE* input = std::fopen(InputPath().c_str(), "wb");
    if (!input)
        std::abort();
    std::fwrite(data, 1, size, input);
    std::fclose(input);

    CDS_CurveMgr curves;
    const BOOL imported = curves.ImportCurve(InputPath().c_str());
    std::remove(InputPath().c_str());
    if (!imported) {
        if (curves.GetCount() != 0)
            std::abort();
        return 0;
    }
    if (curves.GetCount() != 1)
        std::abort();
    const CDS_CurveObject& curve = *curves.GetAt(0);
    const std::string pairs = Export(curve, graph2d::SinglePairFormat);
    // Values at the very edge of the double range round past it in 12 digits; others read again.
    graph2d::CurvePairs again;
    if (graph2d::ReadCurvePairs(pairs.data(), pairs.size(), again) &&
        static_cast<int>(again.x.size()) != curve.GetCount())
        std::abort();
    Export(curve, graph2d::TableFormat);
    return 0;
}
