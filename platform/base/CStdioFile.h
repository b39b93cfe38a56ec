// The class library's text file: a CFile that is also read and written a line at a time. In the
// file a line ends in CR LF, as the class library's text mode writes it; in the program it ends in
// one line feed. Line reads look ahead and step back over what they do not use, so they need a
// file that can seek.
#pragma once

#include "platform/base/CFile.h"

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;

    // Writes the text; each line feed in it goes to the file as CR LF.
    virtual void WriteString(LPCTSTR text);
    // Reads at most maxChars - 1 characters into buffer, zero-terminated. A CR LF among them ends
    // the line: the characters before it come back followed by one line feed, and the CR LF is
    // consumed. A longer line comes in pieces without a line feed; the CR LF that follows a piece
    // which filled the buffer comes back on the next call, as a lone line feed, so that the
    // caller still sees where the line ended. nullptr at the end of the data or when maxChars is 0.
    virtual LPTSTR ReadString(LPTSTR buffer, UINT maxChars);
    // Reads one line of any length without its line feed; FALSE at the end of the data.
    virtual BOOL ReadString(CString& line);
};
