#include "platform/base/CStdioFile.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

namespace {

// Lines are read in pieces of this many characters.
constexpr UINT kLinePiece = 128;

} // namespace

void CStdioFile::WriteString(LPCTSTR text)
{
    const char* rest = text;
    while (const char* feed = std::strchr(rest, '\n')) {
        Write(rest, static_cast<UINT>(feed - rest));
        Write("\r\n", 2);
        rest = feed + 1;
    }
    Write(rest, static_cast<UINT>(std::strlen(rest)));
}

LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxChars)
{
    if (maxChars == 0)
        return nullptr;
    // maxChars bytes: the characters that fit and one more, to see the LF of a CR LF whose CR is the
    // last character that fits.
    const UINT got = Read(buffer, maxChars);
    if (got == 0)
        return nullptr;
    const UINT fits = std::min(got, maxChars - 1);
    UINT length = fits;
    UINT consumed = fits;
    for (UINT i = 0; i + 1 < got && i < fits; ++i) {
        if (buffer[i] == '\r' && buffer[i + 1] == '\n') {
            buffer[i] = '\n';
            length = i + 1;
            consumed = i + 2;
            break;
        }
    }
    buffer[length] = '\0';
    if (consumed < got)
        Seek(-static_cast<LONGLONG>(got - consumed), current);
    return buffer;
}

BOOL CStdioFile::ReadString(CString& line)
{
    line.Empty();
    char piece[kLinePiece + 1];
    BOOL readLine = FALSE;
    while (ReadString(piece, kLinePiece + 1)) {
        readLine = TRUE;
        line += piece;
        const std::size_t length = std::strlen(piece);
        if (length < kLinePiece || piece[length - 1] == '\n')
            break;
    }
    if (!line.IsEmpty() && line[line.GetLength() - 1] == '\n')
        line.Delete(line.GetLength() - 1);
    return readLine;
}
