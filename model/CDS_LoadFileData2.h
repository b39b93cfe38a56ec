// Reads a column of values from a text file of numbers, one number per line, for the parameter
// grids. Blank lines and lines of text are passed over; a line of two to seven numbers makes the
// file unreadable. Values keep single precision, as the files are written from it.
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <cstdio>

class CDS_LoadFileData2 {
public:
    // Characters a line is read in; a longer line is read as several.
    static constexpr int MaxLineLength = 1023;
    // Numbers converted from the start of a line to tell a data line from a malformed one.
    static constexpr int MaxNumbersPerLine = 7;

    CDS_LoadFileData2() = default;
    virtual ~CDS_LoadFileData2() = default;

    // TRUE with one element per data line, in file order. FALSE when the file cannot be read or a
    // line holds more than one number; the array is then left as it was and GetMessage says why.
    BOOL Load(const char* fileName, CArray<double, double>& values);
    // Load on a file the caller opened and closes; `fileName` only names it in the message.
    BOOL Load(std::FILE* file, const char* fileName, CArray<double, double>& values);

    // Counts the data lines of `numbersPerLine` numbers after skipping `skipLines` lines. TRUE when
    // every counted line has that many numbers or none; otherwise FALSE with `count` the data lines
    // before the first that breaks the rule. The file position is restored either way.
    BOOL CountRows(std::FILE* file, int numbersPerLine, int& count, int skipLines) const;

    // Empty after a successful Load; the text of the last failure otherwise.
    const CString& GetMessage() const { return m_message; }
    BOOL GetError() const { return m_error ? TRUE : FALSE; }
    // TRUE when the last Load refused the path as no data file at all: a folder, a pipe or device,
    // or a file larger than any column of numbers.
    BOOL IsRefusedFile() const { return m_refusedFile ? TRUE : FALSE; }

private:
    BOOL fail(const CString& message);

    CString m_message;
    bool m_error = false;
    bool m_refusedFile = false;
};
