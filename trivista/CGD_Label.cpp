#include "trivista/CGD_Label.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CGD_Label, CObject, 1)

CGD_Label::CGD_Label()
{
    m_nLayer = 5;
}
