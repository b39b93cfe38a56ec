// Object identifiers: 32-bit values that say where a design object sits (design version, component,
// kind of sub-object, number) so that tree items, selections, undo records and change notifications
// can name objects without holding pointers. Objects compose their identifier on request from their
// parent's, so renumbering a container renumbers everything below it.
//
// Layout: bits 31-28 design version (1-15, 0 for objects of the project), bits 27-16 component
// number (0 for the design version's own objects), bits 15-12 kind nibble, bits 11-0 number in the
// container or manager index.
//
// Composition and decoding work on a cell, g_dwObjectID: callers write the cell, then call
// SetObjectIDKind or GetObjectIDKind and read the cell back. The cell is kept per thread, so a
// component calculating on a worker thread may compose identifiers while the user-interface thread
// does too.
#pragma once

#include "platform/base/WinTypes.h"

// The identifier last composed, rewritten or placed here for decoding, on this thread; 0 when a
// thread starts. A work cell, not a record of any object.
extern thread_local DWORD g_dwObjectID;

// What GetObjectIDKind answers and SetObjectIDKind takes.
enum EObjectKind : int {
    OBJECT_KIND_NONE = 0,
    OBJECT_KIND_DESIGN_VERSION = 1,
    OBJECT_KIND_COMPONENT = 2,
    OBJECT_KIND_MANAGER = 3,
    OBJECT_KIND_PORT = 4,
    OBJECT_KIND_PARAMETER = 5,
    OBJECT_KIND_RESULT = 6,
    OBJECT_KIND_GRAPH = 7,
    OBJECT_KIND_RESERVED_8 = 8,
    OBJECT_KIND_VIEW = 9,
    OBJECT_KIND_OPTIMIZATION = 10,
    OBJECT_KIND_RESERVED_11 = 11,
    OBJECT_KIND_RESERVED_12 = 12,
    OBJECT_KIND_EXTERNAL_GRAPH = 13,
};

// Index field of the sub-object managers (kind OBJECT_KIND_MANAGER).
constexpr DWORD OBJECT_MANAGER_PORTS = 1;
constexpr DWORD OBJECT_MANAGER_PARAMETERS = 2;
constexpr DWORD OBJECT_MANAGER_RESULTS = 3;
constexpr DWORD OBJECT_MANAGER_OPTIMIZATIONS = 5;
constexpr DWORD OBJECT_MANAGER_EXTERNAL_GRAPHS = 6;
constexpr DWORD OBJECT_MANAGER_GRAPHS = 7;

// The identifier fields, as containers report where their children's numbers live.
constexpr DWORD OBJECT_ID_DESIGN_VERSION_MASK = 0xF0000000u;
constexpr DWORD OBJECT_ID_COMPONENT_MASK = 0x0FFF0000u;
constexpr DWORD OBJECT_ID_KIND_MASK = 0x0000F000u;
constexpr DWORD OBJECT_ID_INDEX_MASK = 0x00000FFFu;

// Writes the three fields into the cell (each value cut to its field's width, the other bits kept),
// applies SetObjectIDKind(kind) and returns the cell. No range checks: callers pass a design
// version up to 15 and a component and an index up to 4095.
DWORD MakeObjectID(DWORD designVersion, DWORD component, int kind, DWORD index);

// Rewrites the cell into the identifier of that kind: 0 clears it, 1 keeps only the design version,
// 2 keeps design version and component (so a port, parameter, result or graph identifier becomes
// its component's), 3 clears the nibble, 4 to 7 set it, 9 keeps only the index; 8 and 10 to 13
// clear the component field and set the kind's nibble. Other values leave the cell unchanged.
void SetObjectIDKind(int kind);

// The kind of the identifier in the cell; the cell is left as it is. An identifier that fits no
// kind, and the view manager's (its number alone), decode as OBJECT_KIND_NONE.
EObjectKind GetObjectIDKind();

// The identifier of a sub-object manager that takes its owner's identifier: the owner's with the
// manager kind and `managerIndex` as index. Leaves the result in the cell, as every composition does.
DWORD ManagerIDFromParent(DWORD parentID, DWORD managerIndex);
