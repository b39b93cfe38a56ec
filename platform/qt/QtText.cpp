#include "platform/qt/QtText.h"

#include "platform/base/TextEncoding.h"

#include <algorithm>
#include <clocale>
#include <string>
#include <string_view>

namespace vell {

QString ToQString(const char* text)
{
    if (text == nullptr)
        return {};
    // Most names are plain ASCII, which reads the same in every rule: one copy instead of the
    // decoding's own string and a second copy into Qt's. Item texts of large trees come this way.
    const std::string_view narrow(text);
    const bool ascii =
        std::all_of(narrow.begin(), narrow.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && !narrow.empty())
        return QString::fromLatin1(narrow.data(), static_cast<qsizetype>(narrow.size()));
    const std::u16string wide = Utf16FromUtf8(text);
    return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

QString ToQString(const CString& text)
{
    return ToQString(static_cast<const char*>(text));
}

CString FromQString(const QString& text)
{
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    return CString(Utf8FromUtf16(wide).c_str());
}

void KeepNumbersInCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace vell
