// A sink for the control's events that keeps each as one line: the Error event's number, text and
// code (its message cancelled, so that no box stands in the way), and every other event's id and
// arguments in call order.
#pragma once

#include "trivista/control/CUI_TrivistaCtrl.h"
#include "platform/com/Bstr.h"
#include "platform/com/EventSink.h"

#include <cstdio>
#include <string>
#include <vector>

namespace trivista {

namespace trivista_control_test {

class ControlEventLog final : public vell::EventSink {
public:
    explicit ControlEventLog(const IID& events) : vell::EventSink(events) {}

    std::vector<std::string> events;

protected:
    HRESULT OnEvent(DISPID dispid, WORD, DISPPARAMS* params) override
    {
        if (dispid == DISPID_ERROREVENT && params->cArgs == 7) {
            // In call order: number, description, scode, source, help file, help context, cancel display.
            const VARIANT* args = params->rgvarg;
            char line[160] = {};
            std::snprintf(line, sizeof(line), "error %d %08X '%s'", args[6].iVal, static_cast<unsigned>(args[4].lVal),
                          vell::StringFromBstr(*args[5].pbstrVal).GetString());
            events.emplace_back(line);
            *args[0].pboolVal = VARIANT_TRUE;
            return S_OK;
        }
        std::string line = std::to_string(dispid);
        for (UINT i = params->cArgs; i-- > 0;) {
            char value[32] = {};
            if (params->rgvarg[i].vt == VT_R8)
                std::snprintf(value, sizeof(value), " %.17g", params->rgvarg[i].dblVal);
            else
                std::snprintf(value, sizeof(value), " vt%d", params->rgvarg[i].vt);
            line += value;
        }
        events.push_back(line);
        return S_OK;
    }
};

} // namespace trivista_control_test

} // namespace trivista
