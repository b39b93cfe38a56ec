// The error a failed call on a data object or an engine side raises inside the data sets: its result
// and, where the object offered one, its description.
#pragma once

#include "platform/base/CException.h"
#include "platform/base/CString.h"
#include "platform/com/HResult.h"

namespace trivista {

class ComError {
public:
    explicit ComError(HRESULT hr, CString description = {}) : m_hr(hr), m_description(std::move(description)) {}
    HRESULT Error() const { return m_hr; }
    const CString& Description() const { return m_description; }

private:
    HRESULT m_hr;
    CString m_description;
};

// Raises a ComError for a failed result, with the calling thread's error information when there is any.
void Check(HRESULT hr);

// The class library's exception for a failed OLE call, thrown by pointer like every CException.
class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(HRESULT sc, CString text = {}) : m_sc(sc), m_text(std::move(text)) {}
    HRESULT m_sc;

protected:
    CString MessageText() const override { return m_text; }

private:
    CString m_text;
};

// E_OUTOFMEMORY becomes the memory exception, every other result an OLE exception.
[[noreturn]] void AfxThrowOleException(HRESULT sc, const CString& text = {});

} // namespace trivista
