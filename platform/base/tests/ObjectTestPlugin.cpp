// A plug-in library for the run-time class tests: it defines a class that exists only while the
// library is loaded.
#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"

class PluginWidget : public CObject {
    DECLARE_SERIAL(PluginWidget)
};
IMPLEMENT_SERIAL(PluginWidget, CObject, 3)
