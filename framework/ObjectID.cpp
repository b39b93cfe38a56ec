/*
 * Composes and decodes 32-bit object identifiers through the per-thread cell g_dwObjectID.
 * MakeObjectID writes the design version, component and index fields into the cell and passes the
 * kind to SetObjectIDKind, which rewrites the cell according to that kind. GetObjectIDKind reads
 * the four fields back and picks a decoding table by whether the design version and component
 * fields are zero. ManagerIDFromParent loads a parent's identifier into the cell and reuses the
 * manager rewrite. Each function leaves its result in the cell, so a later call on the same thread
 * replaces what an earlier one left there.
 */
#include "framework/ObjectID.h"

thread_local DWORD g_dwObjectID = 0;

namespace {

// Each shift is the position of the lowest bit of the matching OBJECT_ID_*_MASK; the index field
// starts at bit 0 and needs none.
constexpr int kDesignVersionShift = 28;
constexpr int kComponentShift = 16;
constexpr int kKindShift = 12;

// Kind nibbles of the kinds whose nibble is not the kind code itself.
constexpr DWORD kNibbleView = 0x1;
constexpr DWORD kNibbleOptimization = 0x8;
constexpr DWORD kNibbleReserved12 = 0x9;
constexpr DWORD kNibbleReserved11 = 0xA;
constexpr DWORD kNibbleReserved8 = 0xB;
constexpr DWORD kNibbleExternalGraph = 0xD;

// Clears the field and ORs in the shifted value, dropping any bits that fall outside the mask: a
// component of 0x1005 shifted by 16 gives 0x10050000, and the mask keeps only 0x00050000, so
// component 5.
DWORD ReplaceField(DWORD cell, DWORD mask, int shift, DWORD value)
{
    return (cell & ~mask) | ((value << shift) & mask);
}

// The cell with the component field cleared and the nibble set: the kinds of a design version's
// own sub-objects.
DWORD DesignVersionSubObject(DWORD cell, DWORD nibble)
{
    return ReplaceField(cell & ~OBJECT_ID_COMPONENT_MASK, OBJECT_ID_KIND_MASK, kKindShift, nibble);
}

// Decodes an identifier that has a design version but no component; nibble 0 is the design version
// itself when the index is 0, and one of its managers otherwise.
EObjectKind DesignVersionKind(DWORD nibble, DWORD index)
{
    switch (nibble) {
    case 0x0:
        return index == 0 ? OBJECT_KIND_DESIGN_VERSION : OBJECT_KIND_MANAGER;
    case 0x5:
        return OBJECT_KIND_PARAMETER;
    case 0x6:
        return OBJECT_KIND_RESULT;
    case kNibbleOptimization:
        return OBJECT_KIND_OPTIMIZATION;
    case kNibbleReserved12:
        return OBJECT_KIND_RESERVED_12;
    case kNibbleReserved8:
        return OBJECT_KIND_RESERVED_8;
    case kNibbleExternalGraph:
        return OBJECT_KIND_EXTERNAL_GRAPH;
    default:
        return OBJECT_KIND_NONE;
    }
}

// Decodes an identifier inside a component; nibbles 4 to 7 are the very kind codes SetObjectIDKind
// writes for ports, parameters, results and graphs, so those kinds decode to what was set.
EObjectKind ComponentKind(DWORD nibble, DWORD index)
{
    switch (nibble) {
    case 0x0:
        return index == 0 ? OBJECT_KIND_COMPONENT : OBJECT_KIND_MANAGER;
    case 0x4:
        return OBJECT_KIND_PORT;
    case 0x5:
        return OBJECT_KIND_PARAMETER;
    case 0x6:
        return OBJECT_KIND_RESULT;
    case 0x7:
        return OBJECT_KIND_GRAPH;
    case kNibbleReserved11:
        return OBJECT_KIND_RESERVED_11;
    default:
        return OBJECT_KIND_NONE;
    }
}

} // namespace

DWORD MakeObjectID(DWORD designVersion, DWORD component, int kind, DWORD index)
{
    // Starts from the cell as it stands, so the kind nibble carries over from the previous
    // composition until SetObjectIDKind rewrites it; a kind value that SetObjectIDKind ignores
    // leaves the old nibble in place.
    DWORD cell = g_dwObjectID;
    cell = ReplaceField(cell, OBJECT_ID_DESIGN_VERSION_MASK, kDesignVersionShift, designVersion);
    cell = ReplaceField(cell, OBJECT_ID_COMPONENT_MASK, kComponentShift, component);
    cell = ReplaceField(cell, OBJECT_ID_INDEX_MASK, 0, index);
    g_dwObjectID = cell;
    // Runs after the fields are written, so kinds 1 and 2 clear what was just written:
    // MakeObjectID(3, 7, OBJECT_KIND_DESIGN_VERSION, 9) builds 0x30070009 and then keeps only
    // 0x30000000.
    SetObjectIDKind(kind);
    return g_dwObjectID;
}

void SetObjectIDKind(int kind)
{
    DWORD& cell = g_dwObjectID;
    // The parameter is an int rather than EObjectKind because values above 13 are accepted and
    // leave the cell alone.
    switch (kind) {
    case OBJECT_KIND_NONE:
        cell = 0;
        return;
    case OBJECT_KIND_DESIGN_VERSION:
        cell &= OBJECT_ID_DESIGN_VERSION_MASK;
        return;
    case OBJECT_KIND_COMPONENT:
        cell &= OBJECT_ID_DESIGN_VERSION_MASK | OBJECT_ID_COMPONENT_MASK;
        return;
    case OBJECT_KIND_MANAGER:
        cell &= ~OBJECT_ID_KIND_MASK;
        return;
    case OBJECT_KIND_PORT:
    case OBJECT_KIND_PARAMETER:
    case OBJECT_KIND_RESULT:
    case OBJECT_KIND_GRAPH:
        // Port 3 of component 2 in design version 1 becomes 0x10000000 | 0x00020000 | 0x4000 | 3 =
        // 0x10024003.
        cell = ReplaceField(cell, OBJECT_ID_KIND_MASK, kKindShift, static_cast<DWORD>(kind));
        return;
    case OBJECT_KIND_RESERVED_8:
        cell = DesignVersionSubObject(cell, kNibbleReserved8);
        return;
    case OBJECT_KIND_VIEW:
        // Design version and component are cleared because GetObjectIDKind recognizes a view only
        // when both are zero; index 5 gives 0x00001005.
        cell = (cell & OBJECT_ID_INDEX_MASK) | (kNibbleView << kKindShift);
        return;
    case OBJECT_KIND_OPTIMIZATION:
        cell = DesignVersionSubObject(cell, kNibbleOptimization);
        return;
    case OBJECT_KIND_RESERVED_11:
        cell = DesignVersionSubObject(cell, kNibbleReserved11);
        return;
    case OBJECT_KIND_RESERVED_12:
        cell = DesignVersionSubObject(cell, kNibbleReserved12);
        return;
    case OBJECT_KIND_EXTERNAL_GRAPH:
        cell = DesignVersionSubObject(cell, kNibbleExternalGraph);
        return;
    default:
        return;
    }
}

EObjectKind GetObjectIDKind()
{
    const DWORD cell = g_dwObjectID;
    // The design version is the top field, so shifting alone isolates it; the other fields are
    // masked before they are shifted.
    const DWORD designVersion = cell >> kDesignVersionShift;
    const DWORD component = (cell & OBJECT_ID_COMPONENT_MASK) >> kComponentShift;
    const DWORD nibble = (cell & OBJECT_ID_KIND_MASK) >> kKindShift;
    const DWORD index = cell & OBJECT_ID_INDEX_MASK;

    // With no design version, only the view pattern decodes; any other nibble at project level
    // gives OBJECT_KIND_NONE.
    if (designVersion == 0)
        return component == 0 && nibble == kNibbleView ? OBJECT_KIND_VIEW : OBJECT_KIND_NONE;
    if (component == 0)
        return DesignVersionKind(nibble, index);
    return ComponentKind(nibble, index);
}

DWORD ManagerIDFromParent(DWORD parentID, DWORD managerIndex)
{
    // The parent's nibble is cleared and its index replaced: parent 0x10020000 with
    // OBJECT_MANAGER_PARAMETERS gives 0x10020002, which ComponentKind reads as a manager because
    // the nibble is 0 and the index is not.
    g_dwObjectID = parentID;
    SetObjectIDKind(OBJECT_KIND_MANAGER);
    g_dwObjectID = (g_dwObjectID & ~OBJECT_ID_INDEX_MASK) | (managerIndex & OBJECT_ID_INDEX_MASK);
    return g_dwObjectID;
}
