#include "app/tests/StandInLayoutView.h"

#include "app/CUID_Overview.h"

IMPLEMENT_DYNCREATE(StandInLayoutView, SECPanView)
BEGIN_MESSAGE_MAP(StandInLayoutView, SECPanView)
    ON_COMMAND(ID_ZOOM_150, OnZoom150)
END_MESSAGE_MAP()
