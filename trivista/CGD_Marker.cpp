#include "trivista/CGD_Marker.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CGD_Marker, CObject, 1)

namespace {

int g_nMarkerLetter = 0;

} // namespace

CString NextMarkerLetter()
{
    const CString letter(static_cast<char>('A' + g_nMarkerLetter), 1);
    AdvanceMarkerLetter();
    return letter;
}

void AdvanceMarkerLetter()
{
    g_nMarkerLetter = g_nMarkerLetter >= 25 ? 0 : g_nMarkerLetter + 1;
}

void ResetMarkerLetters()
{
    g_nMarkerLetter = 0;
}

CGD_Marker::CGD_Marker()
{
    m_nLayer = 3;
    m_strName = "Marker";
}

BOOL CGD_Marker::SetLetter(CString letter)
{
    m_strLetter = std::move(letter);
    return TRUE;
}

void CGD_Marker::FinishPlacement()
{
    m_bPlaced = TRUE;
    UpdateInfoText();
}
