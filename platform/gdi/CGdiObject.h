// The class-library wrapper of a drawing-object handle. A wrapper owns the handle it creates or
// attaches and deletes it when destroyed; Detach hands the handle back without deleting it.
//
// FromHandle answers the wrapper that owns a handle, or else a wrapper made for the handle and kept
// until the handle is deleted (stock objects: for the life of the process); null for a stale handle.
#pragma once

#include "platform/base/CObject.h"
#include "platform/gdi/Gdi.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }

    // Fails when this wrapper already holds a handle, the handle is stale, or another wrapper owns it.
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // Deletes the handle (if any) and empties the wrapper; FALSE when there was none to delete.
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);

    int GetObject(int byteCount, LPVOID buffer) const;
    UINT GetObjectType() const;
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

    static CGdiObject* FromHandle(HGDIOBJ object);

    bool operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }

protected:
    // Attaches a handle this wrapper has just created; deletes it and fails when creation failed.
    BOOL AttachNew(HGDIOBJ object);
};
