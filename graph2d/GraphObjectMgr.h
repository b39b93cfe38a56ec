// What the managers of the objects the user places on a graph (labels, markers, regions, polygons)
// share: the control they belong to, and the objects they own in list order, which is the order
// they are drawn in.
#pragma once

#include "platform/base/CArchive.h"
#include "platform/base/CObject.h"
#include "platform/base/WinTypes.h"

#include <algorithm>
#include <memory>
#include <vector>

class CDC;

namespace graph2d {

class CVELL2dGraphControlCtrl;

// The select tool must not keep pointing at a deleted object: whatever removes one tells the
// control's tool manager (nothing without a control or a tool manager).
void ForgetDeletedGraphObjects(CVELL2dGraphControlCtrl* control);

template <class Item>
class GraphObjectMgr : public CObject {
public:
    GraphObjectMgr(const GraphObjectMgr&) = delete;
    GraphObjectMgr& operator=(const GraphObjectMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control)
    {
        if (!control)
            return FALSE;
        m_control = control;
        return TRUE;
    }
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

    // Removes and deletes the first object whose delete request is set.
    BOOL RemoveDeleted()
    {
        return RemoveFirst([](const auto& item) { return item->GetDeleteRequest(); });
    }
    void DrawAll(CDC* dc)
    {
        for (const auto& item : m_items)
            item->Draw(dc);
    }

protected:
    GraphObjectMgr() = default;
    ~GraphObjectMgr() override = default;

    // A new object carrying the manager's control, not yet held.
    Item* NewItem() const
    {
        auto* item = new Item;
        item->SetControl(m_control);
        return item;
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    // The object at the list position, or null.
    Item* At(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return m_items[static_cast<size_t>(index)].get();
    }
    // The last object hit (the one drawn on top), or null.
    Item* LastHit(int x, int y) const
    {
        Item* hit = nullptr;
        for (const auto& item : m_items)
            if (item->HitTest(x, y))
                hit = item.get();
        return hit;
    }
    template <typename Predicate>
    BOOL RemoveFirst(Predicate predicate)
    {
        const auto found = std::find_if(m_items.begin(), m_items.end(), predicate);
        if (found == m_items.end())
            return FALSE;
        m_items.erase(found);
        ForgetDeletedGraphObjects(m_control);
        return TRUE;
    }
    void RemoveAll()
    {
        m_items.clear();
        ForgetDeletedGraphObjects(m_control);
    }
    // The count, then each object's record. Loading removes every object first, then keeps each
    // object read that `add` takes and reads past the others.
    template <typename Create, typename Add>
    void SerializeItems(CArchive& ar, Create create, Add add)
    {
        if (ar.IsStoring()) {
            ar << static_cast<LONG>(m_items.size());
            for (const auto& item : m_items)
                item->Serialize(ar);
            return;
        }
        RemoveAll();
        LONG count = 0;
        ar >> count;
        for (LONG i = 0; i < count; ++i) {
            std::unique_ptr<Item> item(create());
            item->Serialize(ar);
            if (add(item.get()))
                item.release();
        }
    }

    CVELL2dGraphControlCtrl* m_control = nullptr;
    std::vector<std::unique_ptr<Item>> m_items;
};

} // namespace graph2d
