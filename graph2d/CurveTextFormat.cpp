/*
 * Writes curve points as text and reads x,y pairs back from text or from a file. Writing first
 * goes into a memory stream, so the file is only written once all of the text exists. Reading
 * splits the text into lines and checks each one with readNumber. It hands back the pairs only
 * when every line has passed.
 */
#include "graph2d/CurveTextFormat.h"

#include "graph2d/CDS_CurveObject.h"
#include "platform/base/ArchiveSave.h"
#include "platform/base/OutsideFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace graph2d {

BOOL WriteCurvePoints(std::FILE* stream, const CDS_CurveObject& curve, int format)
{
    const char* pattern = nullptr;
    // Both patterns give 12 significant digits in %G form, so 0.1 prints as 0.1 and 1e20 as 1E+20;
    // the table pattern ends each point with a tab, not a newline.
    if (format == SinglePairFormat)
        pattern = "%.12lG\t%.12lG\n";
    else if (format == TableFormat)
        pattern = "%.12lG\t%.12lG\t";
    else
        return TRUE;
    for (int i = 0; i < curve.GetCount(); ++i) {
        // fprintf answers a negative count on an output error, and the first such error ends the
        // loop.
        if (std::fprintf(stream, pattern, curve.PointX(i), curve.PointY(i)) < 0)
            return FALSE;
    }
    return TRUE;
}

BOOL WriteCurveTextFile(const CString& path, const std::function<bool(std::FILE*)>& write, CString* why)
{
    char* text = nullptr;
    std::size_t size = 0;
    // open_memstream (POSIX) grows a heap buffer as text arrives; text and size are only certain
    // to be set once the stream is flushed or closed, hence fclose before either is used.
    std::FILE* stream = open_memstream(&text, &size);
    if (!stream)
        return FALSE;
    const bool written = write(stream);
    const bool closed = std::fclose(stream) == 0;
    // From here the buffer is freed on every path, a failed write included, because the stream
    // allocated it.
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    if (!written || !closed)
        return FALSE;
    const auto failure = vell::WriteThroughAsideFile(static_cast<const char*>(path),
                                                     vell::AsideFile::Permissions::KeepTarget, text, size);
    if (failure && why)
        *why = failure->GetErrorMessage();
    return failure ? FALSE : TRUE;
}

namespace {

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One number of a line: leading blanks skipped, then strtod over a copy that ends where the token
// ends, so that the number cannot run into the next line.
bool readNumber(const std::string& line, std::size_t& at, double& value)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    if (end == at)
        return false;
    const std::string token = line.substr(at, end - at);
    char* stop = nullptr;
    errno = 0;
    value = std::strtod(token.c_str(), &stop);
    at = end;
    // strtod accepts "inf", "nan" and overflowing values such as 1e999; the errno and isfinite
    // checks turn those down. Because stop must reach the token's end, "1.5x" fails.
    return stop == token.c_str() + token.size() && errno != ERANGE && std::isfinite(value);
}

} // namespace

BOOL ReadCurvePairs(const char* text, std::size_t size, CurvePairs& pairs, int* badLine)
{
    if (badLine)
        *badLine = 0;
    CurvePairs read;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < size) {
        ++lineNumber;
        std::size_t end = start;
        while (end < size && text[end] != '\n')
            ++end;
        const std::string line(text + start, end - start);
        // Moves past the newline; after a last line that has no newline, start becomes size + 1
        // and the loop ends.
        start = end + 1;
        std::size_t at = 0;
        // A carriage return left by CRLF line ends counts as blank, so such lines read the same as
        // plain newline ones.
        while (at < line.size() && isBlank(line[at]))
            ++at;
        if (at == line.size())
            continue;
        double x = 0.0;
        double y = 0.0;
        bool pair = readNumber(line, at, x) && readNumber(line, at, y);
        while (pair && at < line.size() && isBlank(line[at]))
            ++at;
        // Example: for "1 2 3" the third number leaves at short of the line's end, so the line is
        // rejected as not two numbers.
        if (!pair || at != line.size()) {
            if (badLine)
                *badLine = lineNumber;
            return FALSE;
        }
        read.x.push_back(x);
        read.y.push_back(y);
    }
    if (read.x.empty())
        return FALSE;
    // pairs is assigned only here, once every line has passed.
    pairs = std::move(read);
    return TRUE;
}

BOOL ReadCurvePairsFile(const CString& path, CurvePairs& pairs, CString* why)
{
    // Two numbers a line: millions of points, more than a curve is drawn with.
    constexpr ULONGLONG kMaxCurveFileBytes = 256ULL << 20;
    std::string text;
    vell::OutsideFileError refusal;
    // The limit, 256 << 20, is 268435456 bytes; when ReadOutsideFile refuses a file, its refusal
    // supplies the message.
    if (!vell::ReadOutsideFile(path, kMaxCurveFileBytes, text, &refusal)) {
        if (why)
            *why = refusal.GetErrorMessage();
        return FALSE;
    }
    int badLine = 0;
    if (ReadCurvePairs(text.data(), text.size(), pairs, &badLine))
        return TRUE;
    if (why) {
        CString cause = "holds no pair of numbers";
        // badLine stays 0 only when the text held no pair at all, for example a file of blank
        // lines.
        if (badLine > 0)
            cause.Format("is not a curve: line %d is not two numbers", badLine);
        *why = vell::OutsideFileText(path, cause);
    }
    return FALSE;
}

} // namespace graph2d
