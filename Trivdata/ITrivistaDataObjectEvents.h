// The events of the 3D graph data object, a dispatch interface its clients' sinks implement. Events
// arrive synchronously inside the setter that fired them, in the order sinks were connected.
#pragma once

#include "platform/com/Dispatch.h"

// {FF6FFCFE-A914-4FF1-95CC-01A279906355}
inline constexpr IID DIID__ITrivistaDataObjectEvents{0xFF6FFCFE, 0xA914, 0x4FF1,
                                                     {0x95, 0xCC, 0x01, 0xA2, 0x79, 0x90, 0x63, 0x55}};

// No arguments: the value array or one of its cells changed.
constexpr DISPID DISPID_TRIVDATA_DATACHANGED = 1;
// One VT_I4 argument: 1 when the X ticks changed, 0 for the Y ticks.
constexpr DISPID DISPID_TRIVDATA_TICKSCHANGED = 2;
// No arguments: the name or an axis label changed.
constexpr DISPID DISPID_TRIVDATA_LABELSCHANGED = 3;
