/*
 * Turns a failed HRESULT into a thrown ComError, attaching the description from the thread's error
 * information when there is one.
 */
#include "trivista/ComError.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"

namespace trivista {

void Check(HRESULT hr)
{
    if (SUCCEEDED(hr))
        return;
    vell::ComPtr<IErrorInfo> info;
    CString description;
    // Only S_OK counts, because S_FALSE means no error information, so the description stays
    // empty.
    if (GetErrorInfo(0, info.ReleaseAndGetAddressOf()) == S_OK && info) {
        vell::Bstr text;
        if (SUCCEEDED(info->GetDescription(text.Receive())))
            description = text.ToString();
    }
    throw ComError(hr, description);
}

} // namespace trivista
