// The tab window with raised three-dimensional tabs (SECTabWndBase has the behaviour).
#pragma once

#include "platform/qt/SECTabWndBase.h"

class SEC3DTabWnd : public SECTabWndBase {
public:
    SEC3DTabWnd() : SECTabWndBase(TabLook::ThreeD) {}
};
