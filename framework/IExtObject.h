// The interface of every design object: the application, the containers and outside component
// libraries handle design versions, components, ports, parameters, results, graphs and the rest
// through it. Part of the plug-in contract: the slots keep this order, and strings travel by value.
//
// Reference counts start at 0 and only holders of interface pointers count; containers hold their
// children uncounted. Getters hand out pointers without a reference of their own.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CArchive;
class CExtObject;
struct CExtMessage;
struct ISystemManager;

// {6471AC0F-A331-4B34-B649-5092E87405E5}
inline constexpr IID IID_IExtObject{0x6471AC0F, 0xA331, 0x4B34, {0xB6, 0x49, 0x50, 0x92, 0xE8, 0x74, 0x05, 0xE5}};

struct IExtObject : IUnknown {
    // Slots 0-2, IUnknown: QueryInterface answers IID_IExtObject and the object's own interfaces,
    // never IID_IUnknown. Release deletes the object when the count comes back to 0, even when a
    // container still lists it: take it out of its container first.

    // 3: the project's system manager, as the container handed it down; not counted.
    virtual ISystemManager* GetSystemManager() = 0;
    // 4: called by the container when it adopts the object or gets a new system manager itself.
    virtual void SetSystemManager(ISystemManager* systemManager) = 0;
    // 5: a value of the object's own; 0 unless a derived class says otherwise.
    virtual LONG GetTag() = 0;
    // 6, 7: the category code, one of the codes of the owning container's category list (0: none).
    virtual void SetCategory(LONG category) = 0;
    virtual LONG GetCategory() = 0;
    // 8-11: two free texts.
    virtual CString GetDescription() = 0;
    virtual CString GetNote() = 0;
    virtual void SetDescription(CString description) = 0;
    virtual void SetNote(CString note) = 0;
    // 12, 13: the number of sweep iterations and the one in use (0-based).
    virtual int GetIterationCount() = 0;
    virtual int GetCurrentIteration() = 0;
    // 14: sets the count; a current iteration at or above it becomes count - 1. Containers and
    // components hand the count on to what they hold. Callers pass at least 1.
    virtual void SetIterationCount(int count) = 0;
    // 15: stores the iteration unchecked; containers and components hand it on.
    virtual void SetCurrentIteration(int iteration) = 0;
    // 16: the object with that identifier: this object when its GetID is the identifier, the
    // matching descendant for containers, else null. No reference is added.
    virtual IExtObject* FindObjectByID(DWORD id) = 0;
    // 17: a new copy with reference count 0 belonging to no container, or null when the class
    // cannot be copied through the interface.
    virtual IExtObject* Clone() = 0;
    // 18: records this object as the message's sender and hands the message to the target's
    // OnMessage; does nothing when the target is null.
    virtual void SendMessage(IExtObject* target, CExtMessage& message) = 0;
    // 19: does nothing.
    virtual void Reserved(DWORD value1, DWORD value2) = 0;
    // 20: TRUE when the object depends on the object with that identifier (so it must go when that
    // one goes); FALSE in the base.
    virtual BOOL DependsOn(DWORD id) = 0;
    // 21: opens the object's properties dialog modally; TRUE when something was changed.
    virtual BOOL EditProperties() = 0;
    // 22: the identifier, composed from the parent identifier and the number each time it is asked
    // for; 0 for objects without one.
    virtual DWORD GetID() = 0;
    // 23: TRUE when the object's own number is n (for objects that take part in numbering).
    virtual BOOL IsNumberUsed(int n) = 0;
    // 24, 25: the identifier of the container or object that owns this one. Containers and
    // components hand their new identifier on to what they hold.
    virtual void SetParentID(DWORD id) = 0;
    virtual DWORD GetParentID() = 0;
    // 26, 27: the number in the container, given by the container when it adopts the object.
    virtual void SetNumber(int number) = 0;
    virtual int GetNumber() = 0;
    // 28: writes or reads the object's archive record, as the archive's direction says.
    virtual void Serialize(CArchive* archive) = 0;
    // 29, 30: the display name.
    virtual CString GetName() = 0;
    virtual void SetName(CString name) = 0;
    // 31: called by the sender's SendMessage. The base shows a box for EXT_MESSAGE_TEST and ignores
    // the other codes.
    virtual void OnMessage(CExtMessage& message) = 0;
    // 32: the class's record version, "$VER 1.0", written at the head of the record.
    virtual CString GetVersion() = 0;
    // 33: remembers the version string read from the last record loaded.
    virtual void SetLoadedVersion(CString version) = 0;
    // 34: the object behind the interface.
    virtual CExtObject* GetObject() = 0;

protected:
    ~IExtObject() = default;
};
