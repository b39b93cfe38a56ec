// The owner of every curve of a control, in insertion order. Curve ids are the insertion sequence
// numbers of the control's lifetime: never reused, not reset by removals.
#pragma once

#include "graph2d/CDS_CurveObject.h"
#include "platform/base/CTypedPtrList.h"

#include <vector>

class CDC;

namespace graph2d {

class CGD_2DGraph;
class CurveViewLink;
class CVELL2dGraphControlCtrl;

class CDS_CurveMgr : public CObject {
    DECLARE_DYNCREATE(CDS_CurveMgr)
public:
    CDS_CurveMgr();
    ~CDS_CurveMgr() override;
    CDS_CurveMgr(const CDS_CurveMgr&) = delete;
    CDS_CurveMgr& operator=(const CDS_CurveMgr&) = delete;

    // A null argument is ignored and answered FALSE.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    BOOL SetPlot(CGD_2DGraph* plot);
    void SetView(CurveViewLink* view);

    // Takes ownership of the curve.
    BOOL AddCurve(CDS_CurveObject* curve);
    CDS_CurveObject* FindById(int id) const;
    CDS_CurveObject* FindBySignature(const CString& signature) const;
    CDS_CurveObject* FindByDWORD(DWORD tag) const;
    CDS_CurveObject* GetAt(int position) const;
    int GetCount() const { return m_count; }
    // The id the next added curve gets.
    int GetNextCurveId() const { return m_nextCurveId; }

    BOOL SetDataBySignature(const CString& signature, const double* x, const double* y, BOOL hidden,
                            int displayId, short lineStyle, COLORREF colour);
    BOOL GetPropertyById(int id, BOOL* hidden, short* lineStyle, COLORREF* colour) const;
    BOOL GetPropertyBySignature(const CString& signature, BOOL* hidden, short* lineStyle, COLORREF* colour) const;
    BOOL SetDWORDBySignature(const CString& signature, DWORD tag);
    // Tags every curve of the signature whose id is `firstId` or later; the number tagged.
    int SetDWORDBySignatureFrom(const CString& signature, int firstId, DWORD tag);
    BOOL SetPropertyById(int id, BOOL hidden, short lineStyle, COLORREF colour);
    BOOL SetPropertyBySignature(const CString& signature, BOOL hidden, short lineStyle, COLORREF colour);

    // A new curve "ImportedCurve<id>" on the active display from a text file of x/y lines (read
    // once). FALSE, with no curve made, when the file cannot be read, holds no pair, or has a line
    // that is not two numbers; `why` (when given) then names the file and the cause.
    BOOL ImportCurve(const CString& fileName, CString* why = nullptr);

    BOOL RemoveById(int id);
    BOOL RemoveBySignature(const CString& signature);
    // Removes every curve with the tag; answers FALSE whatever it removed.
    BOOL RemoveByDWORD(DWORD tag);
    int RemoveByGroup(int group);
    BOOL RemoveAll();

    BOOL SetPropertyByGroup(int group, BOOL hidden, short lineStyle, COLORREF colour);
    int SetAllPropertiesByGroup(int group, BOOL hidden, short lineStyle, COLORREF colour, int pointStyle,
                                int plotStyle, int thickness);
    int SetStyleBySignature(const CString& signature, short lineStyle, int thickness, int plotStyle,
                            int pointStyle, COLORREF colour);
    int SetGroupBySignature(const CString& signature, int group);

    void ReapplyAxisScales();
    void AssignColourIndexes();
    // 2, 3, 4, 5, 6, then 2 again.
    WORD NextColourIndex();

    void DrawAll(CDC* dc, BOOL fast);

    // The merged extent of the display's visible curves that have points, for automatic ranging; FALSE
    // when there is none, so that a curve whose points a log or dB axis all dropped moves no axis.
    BOOL GetDisplayExtent(int displayId, CDS_CurveObject::Extent* extent) const;
    // Whether any curve is shown.
    bool HasVisibleCurve() const;

    void Serialize(CArchive& ar) override;

private:
    template <class Predicate>
    int RemoveWhere(Predicate matches, bool firstOnly);
    template <class Predicate, class Action>
    int ForEachWhere(Predicate matches, Action action);
    void SetRedrawFlag();
    void AutoRange();

    // A display's extent as the ranging after an added curve last walked the curves for it, widened
    // by every curve added since: adding many curves one by one then costs what each curve holds,
    // not a walk of all of them. Only that ranging uses them, and anything else that may change a
    // curve forgets them: every other change made here and every curve handed out, which its holder
    // may change.
    struct KnownExtent {
        int displayId = 0;
        BOOL found = FALSE;
        CDS_CurveObject::Extent extent;
    };
    void ForgetExtents() const { m_knownExtents.clear(); }
    void WidenKnownExtent(const CDS_CurveObject& added);
    mutable std::vector<KnownExtent> m_knownExtents;
    bool m_rangingAdded = false;

    WORD m_nextColourIndex = 2;
    CGD_2DGraph* m_plot = nullptr;
    CTypedPtrList<CPtrList, CDS_CurveObject*> m_curves{10};
    int m_count = 0;
    int m_nextCurveId = 0;
    CVELL2dGraphControlCtrl* m_control = nullptr;
    CurveViewLink* m_view = nullptr;
};

} // namespace graph2d
