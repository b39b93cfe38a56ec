// The by-value record of one parameter's settings and value: what the parameter grids hand to the
// model, what a design version keeps for the parameters a user adds to it, and the form in which
// components and subsystems store parameter values. Only the value field of the parameter's type
// is meaningful; the others keep whatever they held.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

struct IParameter;

class PARAMETER : public CObject {
public:
    // Empty strings, every number and flag 0.
    PARAMETER() = default;
    PARAMETER(const PARAMETER& other);
    PARAMETER& operator=(const PARAMETER& other);
    ~PARAMETER() override = default;

    // The fields in their order, without a version string or class tag; the displayed flag is
    // stored as a 32-bit 1 or 0, and any non-zero value reads back as set.
    void Serialize(CArchive& ar) override;

    // Fills the record from a live parameter. Name and category come from its IExtObject side and
    // keep their previous contents when it has none; only the value field of the parameter's type
    // is written.
    PARAMETER& ReadFrom(IParameter* pParameter);

    // TRUE when every field matches exactly: strings case-sensitively, doubles without tolerance,
    // and all five value fields whatever the type, so that a grid learns whether anything changed.
    BOOL IsEqual(const PARAMETER& other) const;

    CString m_strName;
    BOOL m_bValue = 0;
    LONG m_nChoice = 0;
    double m_dValue = 0.0;
    LONG m_nValue = 0;
    CString m_strValue;
    CString m_strScript;
    BYTE m_bShowOnLayout = 0;
    CString m_strUnit;
    LONG m_nMode = 0;
    double m_dMax = 0.0;
    double m_dMin = 0.0;
    LONG m_nState = 0;
    BOOL m_bVisible = 0;
    LONG m_nCategory = 0;
};
