/*
 * Implements the string's out-of-line members over a std::string. A null pointer argument counts
 * as empty or absent text, and indices and counts are clamped into the string's bounds before any
 * std::string call, so a position out of range shortens the result instead of throwing. Case
 * folding and case-blind comparison touch ASCII letters only, and whitespace trimming uses the C
 * library's isspace. Formatting first measures the output with the C-locale vsnprintf, then writes
 * it in a second pass.
 */
#include "platform/base/CString.h"

#include "platform/base/CLocaleText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>

namespace {

// Pulls index into 0..length: on "abc", Left(-3) gives "" and Left(10) gives "abc".
int clampIndex(int index, int length)
{
    return std::clamp(index, 0, length);
}

char foldCase(char c)
{
    // Only A to Z fold, so CompareNoCase and MakeLower leave every byte above 127 as it is,
    // whatever the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool isSpace(char c)
{
    // The cast matters because isspace is undefined for negative values other than EOF, and a
    // plain char above 127 may be negative.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

CString& CString::operator=(const char* text)
{
    m_data = text ? text : "";
    return *this;
}

CString::CString(const char* text, int length)
{
    if (text && length > 0)
        m_data.assign(text, static_cast<size_t>(length));
}

CString::CString(char c, int repeat)
{
    if (repeat > 0)
        m_data.assign(static_cast<size_t>(repeat), c);
}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_data[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char c)
{
    if (index < 0 || index >= GetLength())
        return;
    m_data[static_cast<size_t>(index)] = c;
}

char* CString::GetBuffer(int minLength)
{
    // The buffer only grows: a smaller minLength keeps the current text and length.
    if (minLength > GetLength())
        m_data.resize(static_cast<size_t>(minLength));
    return m_data.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_data.resize(static_cast<size_t>(std::max(length, 0)));
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_data.c_str()));
    // A length above the current one is cut back to it. With -1 the length runs to the first NUL,
    // so GetBuffer(10) holding "abc" then a NUL ends at length 3.
    m_data.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

void CString::Append(const char* text, int length)
{
    if (text && length > 0)
        m_data.append(text, static_cast<size_t>(length));
}

int CString::Compare(const char* text) const
{
    return std::strcmp(m_data.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const
{
    const char* a = m_data.c_str();
    const char* b = text ? text : "";
    // The folded bytes are compared as unsigned, and the result is only -1, 0 or 1. "abc" against
    // "ABD" stops at index 2 and gives -1; equal texts end together on the terminator and give 0.
    for (;; ++a, ++b) {
        const auto ca = static_cast<unsigned char>(foldCase(*a));
        const auto cb = static_cast<unsigned char>(foldCase(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

CString CString::Left(int count) const
{
    return CString(m_data.substr(0, static_cast<size_t>(clampIndex(count, GetLength()))));
}

CString CString::Right(int count) const
{
    // n is clamped first, so Right(5) on "abc" starts at 0 and returns "abc".
    const int n = clampIndex(count, GetLength());
    return CString(m_data.substr(static_cast<size_t>(GetLength() - n)));
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    const int start = clampIndex(first, GetLength());
    // The count is clamped to what is left after start, so Mid(2, 10) on "abcde" gives "cde". A
    // start past the end becomes the length and yields "".
    const int n = clampIndex(count, GetLength() - start);
    return CString(m_data.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}

CString CString::SpanIncluding(const char* charSet) const
{
    if (!charSet)
        return CString();
    return Left(static_cast<int>(std::strspn(m_data.c_str(), charSet)));
}

CString CString::SpanExcluding(const char* charSet) const
{
    // Unlike SpanIncluding, a null set here keeps the whole string, because nothing stops the
    // span.
    if (!charSet)
        return *this;
    return Left(static_cast<int>(std::strcspn(m_data.c_str(), charSet)));
}

CString CString::Tokenize(const char* tokens, int& start) const
{
    if (start < 0 || start >= GetLength() || !tokens) {
        start = -1;
        return CString();
    }
    const std::string_view delimiters(tokens);
    // Leading delimiters are skipped, so an empty token is never returned. On "a,,b" with ",",
    // start 0 gives "a" and then start 2, which skips to "b" and gives start 4. The next call sees
    // start equal to the length and sets -1.
    const size_t begin = m_data.find_first_not_of(delimiters, static_cast<size_t>(start));
    if (begin == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t end = m_data.find_first_of(delimiters, begin);
    if (end == std::string::npos)
        end = m_data.size();
    // start points one past the delimiter, capped at the length so the following call ends
    // cleanly.
    start = static_cast<int>(std::min(end + 1, m_data.size()));
    return CString(m_data.substr(begin, end - begin));
}

int CString::Find(char c, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const size_t at = m_data.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const
{
    // Unlike Find(char), start may equal the length, so an empty text is found at the end.
    if (!text || start < 0 || start > GetLength())
        return -1;
    const size_t at = m_data.find(text, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const
{
    const size_t at = m_data.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* charSet) const
{
    if (!charSet)
        return -1;
    const size_t at = m_data.find_first_of(charSet);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char oldChar, char newChar)
{
    int count = 0;
    for (char& c : m_data) {
        if (c == oldChar) {
            c = newChar;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* oldText, const char* newText)
{
    // An empty oldText is refused: it would match at the same position again and again without
    // moving on.
    if (!oldText || !*oldText)
        return 0;
    const std::string_view from(oldText);
    const std::string_view to(newText ? newText : "");
    std::string result;
    int count = 0;
    size_t position = 0;
    // The result is built in a new string, so text already put in is never searched again.
    // Replacing "aa" by "a" in "aaaa" gives "aa" and a count of 2.
    for (size_t at; (at = m_data.find(from, position)) != std::string::npos; position = at + from.size()) {
        result.append(m_data, position, at - position);
        result.append(to);
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(m_data, position);
    m_data = std::move(result);
    return count;
}

int CString::Remove(char c)
{
    const size_t before = m_data.size();
    std::erase(m_data, c);
    return static_cast<int>(before - m_data.size());
}

int CString::Insert(int index, char c)
{
    // The index is clamped, so Insert(99, 'x') appends.
    m_data.insert(static_cast<size_t>(clampIndex(index, GetLength())), 1, c);
    return GetLength();
}

int CString::Insert(int index, const char* text)
{
    if (text)
        m_data.insert(static_cast<size_t>(clampIndex(index, GetLength())), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    const int start = clampIndex(index, GetLength());
    const int n = clampIndex(count, GetLength() - start);
    m_data.erase(static_cast<size_t>(start), static_cast<size_t>(n));
    return GetLength();
}

CString& CString::MakeUpper()
{
    for (char& c : m_data) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_data)
        c = foldCase(c);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_data.begin(), m_data.end());
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(char c)
{
    return TrimRight(c).TrimLeft(c);
}

CString& CString::Trim(const char* charSet)
{
    return TrimRight(charSet).TrimLeft(charSet);
}

CString& CString::TrimLeft()
{
    const auto first = std::find_if_not(m_data.begin(), m_data.end(), isSpace);
    m_data.erase(m_data.begin(), first);
    return *this;
}

CString& CString::TrimLeft(char c)
{
    // When every character is c, find_first_not_of gives npos and erase(0, npos) empties the
    // string.
    m_data.erase(0, m_data.find_first_not_of(c));
    return *this;
}

CString& CString::TrimLeft(const char* charSet)
{
    if (charSet)
        m_data.erase(0, m_data.find_first_not_of(charSet));
    return *this;
}

CString& CString::TrimRight()
{
    const auto last = std::find_if_not(m_data.rbegin(), m_data.rend(), isSpace);
    // last.base() points just past the last non-space character, so everything from there on is
    // trailing space.
    m_data.erase(last.base(), m_data.end());
    return *this;
}

CString& CString::TrimRight(char c)
{
    const size_t keep = m_data.find_last_not_of(c);
    // npos means every character is c, so the whole string goes.
    m_data.erase(keep == std::string::npos ? 0 : keep + 1);
    return *this;
}

CString& CString::TrimRight(const char* charSet)
{
    if (!charSet)
        return *this;
    const size_t keep = m_data.find_last_not_of(charSet);
    m_data.erase(keep == std::string::npos ? 0 : keep + 1);
    return *this;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // The string is cleared first, so a null format or an encoding error leaves it empty.
    m_data.clear();
    if (!format)
        return;
    va_list measure;
    // The measuring call consumes its va_list, so it gets a copy and args stays unread for the
    // real write.
    va_copy(measure, args);
    const int length = vell::VsnprintfInCLocale(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    m_data.resize(static_cast<size_t>(length));
    // The extra byte is for vsnprintf's terminator, which lands on the string's own NUL and leaves
    // the length unchanged.
    vell::VsnprintfInCLocale(m_data.data(), m_data.size() + 1, format, args);
}

void CString::AppendFormat(const char* format, ...)
{
    // The tail is formatted apart because FormatV clears its target, and this string's text must
    // survive.
    CString tail;
    va_list args;
    va_start(args, format);
    tail.FormatV(format, args);
    va_end(args);
    *this += tail;
}

std::ostream& operator<<(std::ostream& out, const CString& text)
{
    return out << text.str();
}
