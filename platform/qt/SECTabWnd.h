// The tab window with flat sheet tabs, as a workbook shows them (SECTabWndBase has the behaviour).
#pragma once

#include "platform/qt/SECTabWndBase.h"

class SECTabWnd : public SECTabWndBase {
public:
    SECTabWnd() : SECTabWndBase(TabLook::Flat) {}
};
