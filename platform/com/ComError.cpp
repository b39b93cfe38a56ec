/*
 * Turns whatever a call throws into a CaughtError and answers dispatch callers and event sources
 * from it. ConvertCurrentException sorts the exception in flight by type, ResultOf maps
 * class-library exceptions to results, and WithText fills an empty text from ResultText. The
 * functions that answer or log a CaughtError never let an exception out.
 */
#include "platform/com/ComError.h"

#include "platform/base/Log.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchArgs.h"
#include "platform/com/ErrorInfo.h"

#include <exception>
#include <new>

IMPLEMENT_DYNAMIC(COleException, CException)

CString COleException::MessageText() const
{
    // A COleException made without text, such as COleException(E_NOTIMPL), shows the not-supported
    // message from ResultText.
    return m_text.IsEmpty() ? vell::ResultText(m_sc) : m_text;
}

void AfxThrowOleException(HRESULT sc, const CString& text)
{
    if (sc == E_OUTOFMEMORY)
        AfxThrowMemoryException();
    throw new COleException(sc, text);
}

namespace vell {

namespace {

HRESULT ResultOf(const CException& e)
{
    if (const auto* ole = dynamic_cast<const COleException*>(&e))
        return FAILED(ole->m_sc) ? ole->m_sc : E_FAIL;
    if (dynamic_cast<const CMemoryException*>(&e))
        return E_OUTOFMEMORY;
    if (dynamic_cast<const CNotSupportedException*>(&e))
        return E_NOTIMPL;
    return E_FAIL;
}

// A failure whose thrower gave no result still fails.
HRESULT Failed(HRESULT result)
{
    return FAILED(result) ? result : E_FAIL;
}

CaughtError WithText(HRESULT result, const CString& text, const CString& source = {})
{
    // Failed governs both fields, so S_OK with no text yields E_FAIL and "The operation failed
    // (error 0x80004005)."
    return {Failed(result), text.IsEmpty() ? ResultText(Failed(result)) : text, source};
}

CaughtError OutOfMemory() noexcept
{
    // Short enough to need no memory of its own.
    return {E_OUTOFMEMORY, CString("Out of memory."), CString()};
}

} // namespace

CString ResultText(HRESULT result)
{
    switch (result) {
    case E_OUTOFMEMORY:
        return CMemoryException().GetErrorMessage();
    case E_NOTIMPL:
        return CNotSupportedException().GetErrorMessage();
    default:
        break;
    }
    CString text;
    text.Format("The operation failed (error 0x%08X).", static_cast<unsigned>(result));
    return text;
}

CaughtError ConvertCurrentException() noexcept
{
    try {
        try {
            // A bare throw with no exception in flight calls std::terminate, hence the
            // only-in-a-catch rule.
            throw;
        } catch (const ComError& error) {
            return WithText(error.Error(), error.Description());
        } catch (const DispatchException& error) {
            return WithText(error.scode, error.description, error.source);
        } catch (CException* e) {
            // Owning the pointer deletes the thrown exception as this handler leaves, after its
            // result and message are read.
            const OwnedException<> owned(e);
            return WithText(ResultOf(*e), e->GetErrorMessage());
        } catch (const std::bad_alloc&) {
            return OutOfMemory();
        } catch (const std::exception& error) {
            return {E_FAIL, CString("An internal error occurred: ") + error.what() + ".", CString()};
        } catch (...) {
            return {E_UNEXPECTED, CException().GetErrorMessage(), CString()};
        }
    } catch (...) {
        // Making the text failed, which only a lack of memory does.
        return OutOfMemory();
    }
}

HRESULT AnswerDispatchError(const CaughtError& error, EXCEPINFO* exception) noexcept
{
    if (!exception) {
        try {
            // A throw while reporting is swallowed so the noexcept promise holds.
            ReportError(error.result, IID_IDispatch, error.source, error.text);
        } catch (...) {
            // The result alone is answer enough.
        }
        return error.result;
    }
    *exception = EXCEPINFO{};
    exception->scode = error.result;
    try {
        exception->bstrDescription = AllocSysString(error.text);
        exception->bstrSource = AllocSysString(error.source);
    } catch (...) {
        // The caller frees what was made; the scode says what failed.
    }
    return DISP_E_EXCEPTION;
}

void LogFailedEvent(DISPID dispid, const CaughtError& error) noexcept
{
    try {
        CString text;
        text.Format("The receiver of event %ld failed: %s", static_cast<long>(dispid), error.text.GetString());
        Log(LogLevel::Warning, text);
    } catch (...) {
        // Out of memory: the failed result is all there is to tell.
    }
}

} // namespace vell
