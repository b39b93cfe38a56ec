// The exported entry points of the RuxGL engine server library.
#include "RUX/RuxGL/RuxGLServer.h"

VELL_ENGINE_SERVER_EXPORTS(ruxgl::Server())
