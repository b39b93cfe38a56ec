// An 8-bit character string with the members the application's code relies on. Indices are
// 0-based character positions; out-of-range arguments are clamped rather than trusted, as callers
// pass lengths computed from user text.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstdarg>
#include <iosfwd>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_data(text ? text : "") {}
    CString(const char* text, int length);
    CString(char c, int repeat = 1);
    explicit CString(std::string text) : m_data(std::move(text)) {}
    explicit CString(std::string_view text) : m_data(text) {}

    // Out of line: inlined with a literal, GCC 12 optimising reports a false overlap (-Wrestrict) in
    // std::string's assignment.
    CString& operator=(const char* text);
    CString& operator=(char c) { m_data.assign(1, c); return *this; }

    // Access
    int GetLength() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char c);
    char operator[](int index) const { return GetAt(index); }
    const char* GetString() const { return m_data.c_str(); }
    operator const char*() const { return m_data.c_str(); }
    const std::string& str() const { return m_data; }
    std::string_view view() const { return m_data; }

    // A writable buffer of at least `minLength` characters plus a terminator. ReleaseBuffer(-1)
    // takes the length up to the first NUL; any other value sets the length explicitly.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void FreeExtra() { m_data.shrink_to_fit(); }

    // Concatenation
    CString& operator+=(const CString& other) { m_data += other.m_data; return *this; }
    CString& operator+=(const char* text) { if (text) m_data += text; return *this; }
    CString& operator+=(char c) { m_data += c; return *this; }
    void Append(const char* text, int length);
    friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

    // Comparison, byte by byte like strcmp; the NoCase forms fold ASCII letters only.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int Collate(const char* text) const { return Compare(text); }
    int CollateNoCase(const char* text) const { return CompareNoCase(text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_data == b.m_data; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator!=(const char* a, const CString& b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CString& a, const char* b) { return a.Compare(b) < 0; }
    friend bool operator<(const char* a, const CString& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
    friend bool operator>(const CString& a, const char* b) { return a.Compare(b) > 0; }
    friend bool operator>(const char* a, const CString& b) { return b.Compare(a) < 0; }
    friend bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const CString& a, const char* b) { return a.Compare(b) <= 0; }
    friend bool operator<=(const char* a, const CString& b) { return b.Compare(a) >= 0; }
    friend bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const CString& a, const char* b) { return a.Compare(b) >= 0; }
    friend bool operator>=(const char* a, const CString& b) { return b.Compare(a) <= 0; }

    // Extraction
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString SpanIncluding(const char* charSet) const;
    CString SpanExcluding(const char* charSet) const;
    // The next token after `start` delimited by any of `tokens`; `start` moves past it, and becomes
    // -1 (with an empty result) when no token is left.
    CString Tokenize(const char* tokens, int& start) const;

    // Searching; -1 when not found or `start` is past the end.
    int Find(char c, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* charSet) const;

    // Editing; the counting forms return how many replacements or removals happened, Insert and
    // Delete the new length.
    int Replace(char oldChar, char newChar);
    int Replace(const char* oldText, const char* newText);
    int Remove(char c);
    int Insert(int index, char c);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(char c);
    CString& Trim(const char* charSet);
    CString& TrimLeft();
    CString& TrimLeft(char c);
    CString& TrimLeft(const char* charSet);
    CString& TrimRight();
    CString& TrimRight(char c);
    CString& TrimRight(const char* charSet);

    // printf-style formatting, with decimal points whatever the process locale says
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The string-table entry `id` of the current resource module, else of the application's
    // (ResourceModule.h); FALSE, with the string emptied, when neither has it.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE module, UINT id);

private:
    std::string m_data;
};

std::ostream& operator<<(std::ostream& out, const CString& text);
