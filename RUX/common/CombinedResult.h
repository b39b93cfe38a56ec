// The result of an operation that makes several calls on other engine objects. Adding the results up
// wraps in 32 bits (two E_FAIL-like codes can sum to 0, read as success), so instead: the first
// failure when any call failed, else the first success code other than S_OK (S_FALSE: something was
// not done), else S_OK.
#pragma once

#include "platform/com/HResult.h"

#include <initializer_list>

namespace rux {

class CombinedResult {
public:
    CombinedResult() = default;
    CombinedResult(std::initializer_list<HRESULT> results)
    {
        for (const HRESULT result : results)
            Add(result);
    }

    CombinedResult& Add(HRESULT result)
    {
        if (FAILED(m_result))
            return *this;
        if (FAILED(result) || m_result == S_OK)
            m_result = result;
        return *this;
    }

    HRESULT Result() const { return m_result; }
    operator HRESULT() const { return m_result; }

private:
    HRESULT m_result = S_OK;
};

} // namespace rux
