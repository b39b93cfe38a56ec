// The exported entry points of the Drawlet engine server library.
#include "RUX/Drawlet/DrawletServer.h"

VELL_ENGINE_SERVER_EXPORTS(drawlet::Server())
