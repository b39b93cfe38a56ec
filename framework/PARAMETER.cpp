#include "framework/PARAMETER.h"

#include "platform/base/CArchive.h"

PARAMETER::PARAMETER(const PARAMETER& other)
    : CObject()
{
    *this = other;
}

PARAMETER& PARAMETER::operator=(const PARAMETER& other)
{
    m_strName = other.m_strName;
    m_bValue = other.m_bValue;
    m_nChoice = other.m_nChoice;
    m_dValue = other.m_dValue;
    m_nValue = other.m_nValue;
    m_strValue = other.m_strValue;
    m_strScript = other.m_strScript;
    m_bShowOnLayout = other.m_bShowOnLayout;
    m_strUnit = other.m_strUnit;
    m_nMode = other.m_nMode;
    m_dMax = other.m_dMax;
    m_dMin = other.m_dMin;
    m_nState = other.m_nState;
    m_bVisible = other.m_bVisible;
    m_nCategory = other.m_nCategory;
    return *this;
}

void PARAMETER::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName << m_bValue << m_nChoice << m_dValue << m_nValue << m_strValue << m_strScript
           << LONG{m_bShowOnLayout ? 1 : 0} << m_strUnit << m_nMode << m_dMax << m_dMin << m_nState << m_bVisible
           << m_nCategory;
        return;
    }

    LONG showOnLayout = 0;
    ar >> m_strName >> m_bValue >> m_nChoice >> m_dValue >> m_nValue >> m_strValue >> m_strScript >> showOnLayout;
    m_bShowOnLayout = showOnLayout != 0 ? 1 : 0;
    ar >> m_strUnit >> m_nMode >> m_dMax >> m_dMin >> m_nState >> m_bVisible >> m_nCategory;
}
