// Exceptions of the class library's kind. They are thrown by pointer and the catcher owns them:
//
//     try { ar >> value; }
//     catch (CArchiveException* e) { ...; e->Delete(); }
//
// A handler for `CException*` also catches every derived kind. Code that has to rethrow after
// cleanup uses `throw;`. vell::OwnedException holds a caught one for the rest of a scope.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"

#include <memory>

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}

    // Frees the exception unless it was made with autoDelete FALSE (a static instance).
    void Delete();

    // Copies the text, cut to fit before a character that would not fit whole and NUL-terminated,
    // into the caller's buffer; FALSE when the buffer has no room at all.
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, UINT* helpContext = nullptr) const;
    CString GetErrorMessage() const { return MessageText(); }

    BOOL m_bAutoDelete;

protected:
    virtual CString MessageText() const;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum Cause : int {
        none,
        genericException,
        readOnly,  // storing into a loading archive
        endOfFile, // the data ended inside a record, or claims more bytes than are left
        writeOnly, // loading from a storing archive
        badIndex,  // an object or class reference that does not name what was read before
        badClass,  // an unknown class name, or one that is not what the reader asked for
        badSchema, // a schema that the class does not accept
        bufferFull,
    };
    static constexpr int generic = genericException;

    explicit CArchiveException(int cause = none, LPCTSTR fileName = nullptr, const CString& detail = CString())
        : m_cause(cause), m_strFileName(fileName), m_strDetail(detail)
    {
    }

    int m_cause;
    CString m_strFileName;
    // What exactly was wrong and where ("port list: count -3 at offset 812"), for logs and tests;
    // empty when the thrower did not say. Never part of the message the user sees.
    CString m_strDetail;

protected:
    CString MessageText() const override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum Cause : int {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    static constexpr int generic = genericException;

    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {
    }

    // The cause that stands for an errno value.
    static int OsErrorToException(LONG osError);
    [[noreturn]] static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);

    int m_cause;
    LONG m_lOsError; // errno, or -1 when the failure did not come from the system
    CString m_strFileName;

protected:
    CString MessageText() const override;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
protected:
    CString MessageText() const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
protected:
    CString MessageText() const override;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();

namespace vell {

struct ExceptionDeleter {
    void operator()(CException* e) const { e->Delete(); }
};

template <typename E = CException>
using OwnedException = std::unique_ptr<E, ExceptionDeleter>;

} // namespace vell
