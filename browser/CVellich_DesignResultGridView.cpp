/*
 * Fills the Results table from the project's design versions. CollectShownResults empties the
 * shown set and refills it with every listed result of every design version: first the version's
 * own result list, then its layout's objects, descending into subsystems. RefillNow then sizes the
 * grid to the current design version's iteration count and its shown results, and writes one
 * column per result. Refill only requests a coalesced rebuild, so identifiers added through
 * AddResultID last only until the next rebuild recollects the set.
 */
#include "browser/CVellich_DesignResultGridView.h"

#include "browser/GridPageObjects_p.h"
#include "browser/PageProject.h"
#include "browser/CUI_TreePrPage.h"
#include "framework/IComponent.h"
#include "framework/IExtObject.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IResult.h"
#include "framework/ObjectID.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Layout.h"
#include "framework/CDS_ResultMgr.h"
#include "model/CDS_SystemManager.h"
#include "model/ISubsystem.h"

IMPLEMENT_DYNCREATE(CVellich_DesignResultGridView, GridPageView)

BEGIN_MESSAGE_MAP(CVellich_DesignResultGridView, GridPageView)
END_MESSAGE_MAP()

namespace {


} // namespace

// Callers below test the answer for null before using it.
CDS_SystemManager* CVellich_DesignResultGridView::ProjectSystemManager()
{
    return PageSystemManager(*this);
}

CVellich_DesignResultGridView::CVellich_DesignResultGridView() = default;

CVellich_DesignResultGridView::~CVellich_DesignResultGridView() = default;

// Removes by the identifier's kind: a result alone, or every shown identifier that matches it
// under the design version mask or the component mask; any other kind changes nothing.
void CVellich_DesignResultGridView::RemoveResultIDs(DWORD id)
{
    switch (CUI_TreePrPage::GetObjectKind(id)) {
    case OBJECT_KIND_RESULT:
        m_ShownResults.Remove(id);
        return;
    case OBJECT_KIND_DESIGN_VERSION:
        m_ShownResults.RemoveMatching(id, OBJECT_ID_DESIGN_VERSION_MASK);
        return;
    case OBJECT_KIND_COMPONENT: {
        // The component's own identifier is the match key; with no manager or no such component
        // nothing is removed.
        CDS_SystemManager* systemManager = ProjectSystemManager();
        IExtObject* component = systemManager != nullptr ? systemManager->GetComponentFromID(id) : nullptr;
        if (component)
            m_ShownResults.RemoveMatching(component->GetID(), OBJECT_ID_COMPONENT_MASK);
        return;
    }
    default:
        return;
    }
}

// Objects that are not components add nothing; the queried interface is released once its results
// are read.
void CVellich_DesignResultGridView::CollectComponentResults(IExtObject* object)
{
    auto* component = Query<IComponent>(object, IID_IComponent);
    if (!component)
        return;
    CollectListedResults(component->GetResults());
    component->Release();
}

void CVellich_DesignResultGridView::CollectListedResults(IExtObjectMgr* results)
{
    if (results == nullptr)
        return;
    for (POSITION position = results->GetHeadPosition(); position != nullptr;) {
        IExtObject* entry = results->GetNext(position);
        // Entries that are not results are skipped; the identifier added is the list entry's.
        if (auto* result = Query<IResult>(entry, IID_IResult)) {
            if (result->IsListed())
                AddShownID(entry->GetID());
            // Released whether or not the result is listed.
            result->Release();
        }
    }
}

void CVellich_DesignResultGridView::CollectSubsystemResults(IExtObject* object)
{
    CollectComponentResults(object);
    // A subsystem's own results come first, then those of its inner layout, recursively for nested
    // subsystems.
    if (CDS_Layout* inner = InnerLayoutOf(object))
        CollectLayout(*inner);
}

void CVellich_DesignResultGridView::CollectLayout(CDS_Layout& layout)
{
    // The layout's own list, not its active sheet: while a subsystem is open the objects outside it
    // keep their columns.
    for (POSITION position = layout.GetHeadPosition(); position != nullptr;) {
        IExtObject* object = layout.GetNext(position);
        if (!object)
            continue;
        // The ISubsystem interface only serves as a test and is released at once; the object goes
        // on by its IExtObject pointer.
        auto* subsystem = Query<ISubsystem>(object, IID_ISubsystem);
        if (subsystem) {
            subsystem->Release();
            CollectSubsystemResults(object);
        } else {
            CollectComponentResults(object);
        }
    }
}

void CVellich_DesignResultGridView::CollectShownResults()
{
    // Emptied first so that deleted or unflagged results lose their columns; every design version
    // is gathered, and RefillNow keeps only the current one's.
    m_ShownResults.RemoveAll();
    CDS_DesignVersionMgr* designVersions = PageDesignVersions(*this);
    if (!designVersions)
        return;
    for (POSITION position = designVersions->GetHeadPosition(); position != nullptr;) {
        // Entries of the manager that are not design versions are skipped.
        auto* designVersion = dynamic_cast<CDS_DesignVersion*>(designVersions->GetNext(position));
        if (!designVersion)
            continue;
        CollectListedResults(designVersion->GetResultMgr());
        CollectLayout(*designVersion);
    }
}

void CVellich_DesignResultGridView::Refill()
{
    m_refill.Request();
}

void CVellich_DesignResultGridView::RefillNow()
{
    // Without a current design version the set is still recollected, but the grid keeps its old
    // size and cells.
    CollectShownResults();
    CDS_SystemManager* systemManager = ProjectSystemManager();
    CDS_DesignVersion* designVersion = systemManager != nullptr ? systemManager->GetCurrentDesignVersion() : nullptr;
    if (!designVersion)
        return;
    auto* designObject = static_cast<IExtObject*>(designVersion);
    const DWORD designVersionId = designObject->GetID();
    m_nIterationCount = designObject->GetIterationCount();
    // A zero or negative count gives no rows; a count of 5 gives rows 1 to 5, one per iteration.
    const int rows = m_nIterationCount > 0 ? m_nIterationCount : 0;
    const int columns = CountShownResults(designVersionId);
    m_wndGrid.SetRowCount(static_cast<ROWCOL>(rows));
    m_wndGrid.SetColCount(static_cast<ROWCOL>(columns));
    // Values of an earlier refill must not stay under other headers.
    if (rows > 0 && columns > 0)
        m_wndGrid.SetStyleRange(CGXRange(1, 1, static_cast<ROWCOL>(rows), static_cast<ROWCOL>(columns)), CGXStyle(),
                                gxCopy, 0);

    CGXFont italic;
    italic.SetItalic(TRUE).SetWeight(FW_NORMAL);
    int column = 1;
    // Columns follow the set's order; identifiers of other design versions are skipped, and the
    // column > columns test stops before writing past the counted columns.
    for (POSITION position = GetFirstShownPosition(); position != nullptr;) {
        const DWORD id = GetNextShownID(position);
        if (!ShownIdSet::SameDesignVersion(id, designVersionId))
            continue;
        if (column > columns)
            break;
        // A null object leaves an empty header and no values in its column.
        IExtObject* object = systemManager->GetObjectFromID(id);
        const CString name = object != nullptr ? object->GetName() : CString();
        m_wndGrid.SetStyleRange(CGXRange(0, static_cast<ROWCOL>(column)),
                                CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetValue(name).SetUserAttribute(
                                    GX_IDS_UA_TOOLTIPTEXT, name));
        int count = 0;
        auto* result = Query<IResult>(object, IID_IResult);
        const double* values = result != nullptr ? result->GetValues(&count) : nullptr;
        // A result not yet recalculated for the iteration count keeps its column empty.
        if (values != nullptr && count == m_nIterationCount) {
            // Row r shows values[r - 1] with up to 13 significant digits, read-only and italic.
            for (int row = 1; row <= rows; ++row) {
                CString text;
                text.Format("%.13g", values[row - 1]);
                m_wndGrid.SetStyleRange(CGXRange(static_cast<ROWCOL>(row), static_cast<ROWCOL>(column)),
                                        CGXStyle()
                                            .SetControl(GX_IDS_CTRL_STATIC)
                                            .SetValue(text)
                                            .SetReadOnly(TRUE)
                                            .SetEnabled(TRUE)
                                            .SetFont(italic),
                                        gxOverride, 0);
            }
        }
        if (result)
            result->Release();
        ++column;
    }
    // The view is invalidated only once its window exists; the grid is redrawn in any case.
    if (GetSafeHwnd())
        Invalidate(TRUE);
    m_wndGrid.Redraw();
}

void CVellich_DesignResultGridView::OnInitialUpdate()
{
    GridPageView::OnInitialUpdate();
    SetUpModelTable();
    // Built at once rather than requested, so the table is filled before it is first drawn.
    RefillNow();
}
