// One edit of a sheet as its undo history keeps it. A record names its objects by pointer or by
// identifier and its links by component and port numbers; it holds one reference on itself from
// construction, which the history gives back when it drops the record.
#pragma once

#include "framework/CExtObject.h"

#include <cstddef>

class CDS_ComponentMgr;
class CDS_Layout;

// What GetKind answers.
inline constexpr int UNDO_KIND_ADD = 0;
inline constexpr int UNDO_KIND_DELETE = 1;
inline constexpr int UNDO_KIND_LINK_OR_MOVE = 2;

class CDS_UndoRedo : public CExtObject {
    DECLARE_DYNAMIC(CDS_UndoRedo)

public:
    ~CDS_UndoRedo() override = default;
    CDS_UndoRedo(const CDS_UndoRedo&) = delete;
    CDS_UndoRedo& operator=(const CDS_UndoRedo&) = delete;

    // Records live in storage of their own (model/UndoRecordStorage.h), so that closing a long
    // history frees records lying together rather than scattered through the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Forgets the record's objects without giving anything back.
    virtual void ClearObjects() {}
    virtual void Redo() = 0;
    virtual void Undo() = 0;
    virtual int GetKind() = 0;
    // Gives back the record's objects: they are off the sheet and nothing else lists them.
    virtual void DeleteObjects() {}

    // The sheet whose history holds the record; set when the record is added to it.
    void SetLayout(CDS_Layout* layout) { m_pLayout = layout; }
    CDS_Layout* GetLayout() const { return m_pLayout; }

protected:
    CDS_UndoRedo();

    // Has the active project's report, results, sweep and parameter-group pages show the sheet as
    // it now is.
    static void RefreshPages();
    // Put the objects back on the sheet, or take them off it, telling the system manager of each
    // while it is on the sheet: after adding it, before removing it.
    void PutOnSheet(CDS_ComponentMgr& objects);
    void TakeOffSheet(CDS_ComponentMgr& objects);

    CDS_Layout* m_pLayout = nullptr;
};
