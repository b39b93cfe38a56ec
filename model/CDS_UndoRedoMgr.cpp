#include "model/CDS_UndoRedoMgr.h"

#include "model/AppServices.h"
#include "model/CDS_UndoRedo.h"
#include "model/IModelSystemManager.h"
#include "platform/base/UiServices.h"

#include <cstddef>

IMPLEMENT_DYNAMIC(CDS_UndoRedoMgr, CExtObjectMgr)

namespace {

constexpr UINT PROGRESS_ANIMATION = 221;
constexpr int PROGRESS_LAST_FRAME = 30;
constexpr int PROGRESS_POSITION = 50;

// How far ahead of the record being dropped DeleteAll asks for records, and how much of each: the
// base class's fields and a move record's positions.
constexpr int kLookAhead = 4;
constexpr std::size_t kCacheLine = 64;
constexpr std::size_t kPrefetchBytes = 6 * kCacheLine;

} // namespace

CDS_UndoRedoMgr::~CDS_UndoRedoMgr()
{
    DeleteAll();
}

CDS_UndoRedo* CDS_UndoRedoMgr::RecordAt(POSITION position)
{
    return static_cast<CDS_UndoRedo*>(GetNext(position)->GetObject());
}

void CDS_UndoRedoMgr::DropLast(bool giveBackObjects)
{
    auto* record = static_cast<CDS_UndoRedo*>(GetTail()->GetObject());
    if (giveBackObjects)
        record->DeleteObjects();
    else
        record->ClearObjects();
    // By position: a search for the record from the head would make closing a long history quadratic.
    RemoveTail()->Release();
}

void CDS_UndoRedoMgr::Add(CDS_UndoRedo* record)
{
    // Undone records: their added objects are off the sheet and go with them; their removed
    // objects are back on the sheet and are only forgotten.
    while (!IsEmpty() && RecordAt(GetTailPosition()) != m_pCurrent) {
        const int kind = RecordAt(GetTailPosition())->GetKind();
        DropLast(kind == UNDO_KIND_ADD || kind == UNDO_KIND_LINK_OR_MOVE);
    }
    AddTailObject(record);
    m_pCurrent = record;
    m_posCurrent = GetTailPosition();
}

template <typename Step>
void CDS_UndoRedoMgr::WithProgress(const char* text, Step step)
{
    IModelSystemManager* systemManager = GetActiveModelSystemManager();
    if (systemManager != nullptr)
        systemManager->ShowProgressAnimation(PROGRESS_ANIMATION, PROGRESS_LAST_FRAME, PROGRESS_POSITION, text);
    step();
    if (systemManager != nullptr)
        systemManager->HideProgress();
}

void CDS_UndoRedoMgr::Undo()
{
    CWaitCursor wait;
    if (m_pCurrent == nullptr) {
        AfxMessageBox("Nothing to undo.", MB_OK);
        return;
    }
    WithProgress("Undoing last operation...", [this] { m_pCurrent->Undo(); });
    GetPrev(m_posCurrent);
    m_pCurrent = m_posCurrent != nullptr ? RecordAt(m_posCurrent) : nullptr;
}

void CDS_UndoRedoMgr::Redo()
{
    CWaitCursor wait;
    if (IsEmpty()) {
        AfxMessageBox("Nothing to redo.", MB_OK);
        return;
    }
    POSITION next = m_pCurrent == nullptr ? GetHeadPosition() : m_posCurrent;
    if (m_pCurrent != nullptr) {
        GetNext(next);
        if (next == nullptr) {
            AfxMessageBox("Nothing to redo.", MB_OK);
            return;
        }
    }
    m_posCurrent = next;
    m_pCurrent = RecordAt(next);
    WithProgress("Redoing last operation...", [this] { m_pCurrent->Redo(); });
}

void CDS_UndoRedoMgr::DeleteAll()
{
    // Walking from the last record back: records after the current one are undone; the current one
    // and those before it are in effect.
    //
    // Each record is touched here for the first time in a long while, so a long history would wait
    // on memory once a record: the record a few places back is asked for while this one is dropped.
    // That place is followed from one record to the next, and found again from the tail should the
    // history change otherwise meanwhile (dropping a record gives back objects, and what their
    // release does is not this loop's to know).
    POSITION ahead = nullptr;
    INT_PTR aheadOf = -1;
    bool pastCurrent = false;
    while (!IsEmpty()) {
        const INT_PTR count = GetCount();
        if (count != aheadOf - 1) {
            ahead = GetTailPosition();
            for (int step = 0; step < kLookAhead && ahead != nullptr; ++step)
                GetPrev(ahead);
        }
        aheadOf = count;
        if (ahead != nullptr) {
            // Found from the list alone: a call on the record would itself wait for it.
            const auto* upcoming = reinterpret_cast<const char*>(static_cast<CExtObject*>(GetPrev(ahead)));
            for (std::size_t line = 0; line < kPrefetchBytes; line += kCacheLine)
                __builtin_prefetch(upcoming + line);
        }
        CDS_UndoRedo* record = RecordAt(GetTailPosition());
        if (record == m_pCurrent)
            pastCurrent = true;
        const int kind = record->GetKind();
        const bool offTheSheet = pastCurrent ? kind != UNDO_KIND_ADD : kind != UNDO_KIND_DELETE;
        DropLast(offTheSheet);
    }
    m_pCurrent = nullptr;
    m_posCurrent = nullptr;
}
