// A small record of four whole numbers and a text, kept by the component library bar for the time
// it lives; nothing reads or writes its fields yet.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CExtTextRecord {
public:
    virtual ~CExtTextRecord();

    LONG m_nValue1 = 0;
    LONG m_nValue2 = 0;
    LONG m_nValue3 = 0;
    LONG m_nValue4 = 0;
    CString m_strText;
};
