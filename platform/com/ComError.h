// The errors that carry an HRESULT, and the one conversion of whatever a call throws into a result
// and a text. Three kinds of caller must never see an exception: one that called through IDispatch,
// an event's source whose sink failed, and the event loop under a UI handler. Each catches
// everything at its edge and asks ConvertCurrentException what it caught.
#pragma once

#include "platform/base/CException.h"
#include "platform/base/CString.h"
#include "platform/com/Dispatch.h"
#include "platform/com/HResult.h"

#include <utility>

// The class library's exception for a failed OLE call, thrown by pointer like every CException.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(HRESULT sc, CString text = {}) : m_sc(sc), m_text(std::move(text)) {}
    HRESULT m_sc;

protected:
    CString MessageText() const override;

private:
    CString m_text;
};

// E_OUTOFMEMORY becomes the memory exception, every other result an OLE exception.
[[noreturn]] void AfxThrowOleException(HRESULT sc, const CString& text = {});

namespace vell {

// A failed call's result and, where the failing object offered one, its description.
class ComError {
public:
    explicit ComError(HRESULT hr, CString description = {}) : m_hr(hr), m_description(std::move(description)) {}
    HRESULT Error() const { return m_hr; }
    const CString& Description() const { return m_description; }

private:
    HRESULT m_hr;
    CString m_description;
};

// What a caught exception comes to: a failed result, a text for the user or the caller (never
// empty) and, where the thrower named one, its source.
struct CaughtError {
    HRESULT result = E_UNEXPECTED;
    CString text;
    CString source;
};

// Converts the exception being handled, of any type, and deletes it when it is a CException. Call
// it only inside a catch handler. Nothing escapes it: when even the text cannot be made, the answer
// is out of memory.
CaughtError ConvertCurrentException() noexcept;

// The text that stands for a failed result when the failure brought none.
CString ResultText(HRESULT result);

// Answers a dispatch call that ended in `error`: with an EXCEPINFO to fill, DISP_E_EXCEPTION and
// the error in it; without, the error's own result, its text left as the thread's error info.
HRESULT AnswerDispatchError(const CaughtError& error, EXCEPINFO* exception) noexcept;

// Writes to the log that the receiver of event `dispid` failed with `error`; the source fires on
// regardless.
void LogFailedEvent(DISPID dispid, const CaughtError& error) noexcept;

} // namespace vell
