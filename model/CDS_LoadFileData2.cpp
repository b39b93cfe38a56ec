#include "model/CDS_LoadFileData2.h"

#include "platform/base/OutsideFile.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <locale.h>
#include <stdlib.h>

namespace {

// The files are written with a decimal point whatever the user's locale; the numbers are read in
// the "C" locale, not in the one the process happens to run in.
class NumericCLocale {
public:
    NumericCLocale() : m_locale(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))) {}
    ~NumericCLocale()
    {
        if (m_locale != static_cast<locale_t>(nullptr))
            freelocale(m_locale);
    }
    NumericCLocale(const NumericCLocale&) = delete;
    NumericCLocale& operator=(const NumericCLocale&) = delete;

    float ToFloat(const char* text, char** end) const
    {
        // Without memory for the locale object there is no other locale to read in.
        if (m_locale == static_cast<locale_t>(nullptr))
            return std::strtof(text, end);
        return strtof_l(text, end, m_locale);
    }

private:
    locale_t m_locale;
};

float ToFloat(const char* text, char** end)
{
    static const NumericCLocale numeric;
    return numeric.ToFloat(text, end);
}

struct LineNumbers {
    int count = 0;
    float first = 0.0f;
};

// How many numbers convert from the start of the line, in the form the C library's %f reads;
// conversion stops at the first text that is not a number.
LineNumbers ConvertLine(const char* line)
{
    LineNumbers numbers;
    const char* cursor = line;
    while (numbers.count < CDS_LoadFileData2::MaxNumbersPerLine) {
        char* end = nullptr;
        const float value = ToFloat(cursor, &end);
        if (end == cursor)
            break;
        if (numbers.count == 0)
            numbers.first = value;
        ++numbers.count;
        cursor = end;
    }
    return numbers;
}

// Reads the next line (or the next MaxLineLength characters of a longer one); false at the end of
// the file or on a read error.
bool ReadLine(std::FILE* file, char (&buffer)[CDS_LoadFileData2::MaxLineLength + 1])
{
    return std::fgets(buffer, sizeof buffer, file) != nullptr;
}

} // namespace

BOOL CDS_LoadFileData2::Load(const char* fileName, CArray<double, double>& values)
{
    // A column of numbers, one a line: far more than a parameter grid holds.
    constexpr ULONGLONG kMaxFileBytes = 64ULL << 20;
    std::string bytes;
    vell::OutsideFileError refusal;
    m_refusedFile = false;
    if (!vell::ReadOutsideFile(fileName, kMaxFileBytes, bytes, &refusal)) {
        CString message;
        if (refusal.IsMissing())
            message.Format("Error loading file '%s' - file does not exist", fileName);
        else
            message.Format("Error loading file '%s' - %s", fileName, refusal.GetErrorMessage().GetString());
        m_refusedFile = !refusal.m_strReason.IsEmpty();
        return fail(message);
    }
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
    if (file == nullptr)
        return fail("Out of memory.");
    const BOOL loaded = Load(file, fileName, values);
    std::fclose(file);
    return loaded;
}

BOOL CDS_LoadFileData2::Load(std::FILE* file, const char* fileName, CArray<double, double>& values)
{
    // Validating and reading in one pass keeps every value tied to the line it came from, and the
    // caller's array untouched unless the whole file is good.
    std::vector<double> read;
    char line[MaxLineLength + 1];
    while (ReadLine(file, line)) {
        const LineNumbers numbers = ConvertLine(line);
        if (numbers.count == 0)
            continue;
        if (numbers.count != 1) {
            CString message;
            message.Format("Error loading file '%s', line number %d - corruped file: unexpected format", fileName,
                           static_cast<int>(read.size()));
            return fail(message);
        }
        read.push_back(numbers.first);
    }
    // A file that cannot be read (a directory, an I/O error) must not pass as an empty column.
    if (std::ferror(file)) {
        CString message;
        message.Format("Error loading file '%s' - file does not exist", fileName);
        return fail(message);
    }

    values.SetSize(static_cast<INT_PTR>(read.size()));
    for (std::size_t i = 0; i < read.size(); ++i)
        values[static_cast<INT_PTR>(i)] = read[i];
    m_message.Empty();
    m_error = false;
    return TRUE;
}

BOOL CDS_LoadFileData2::CountRows(std::FILE* file, int numbersPerLine, int& count, int skipLines) const
{
    const long start = std::ftell(file);
    char line[MaxLineLength + 1];
    for (int skipped = 0; skipped < skipLines && ReadLine(file, line); ++skipped) {
    }

    count = 0;
    BOOL valid = TRUE;
    while (ReadLine(file, line)) {
        const int numbers = ConvertLine(line).count;
        if (numbers == 0)
            continue;
        if (numbers != numbersPerLine) {
            valid = FALSE;
            break;
        }
        ++count;
    }
    std::clearerr(file);
    std::fseek(file, start, SEEK_SET);
    return valid;
}

BOOL CDS_LoadFileData2::fail(const CString& message)
{
    m_message = message;
    m_error = true;
    return FALSE;
}
