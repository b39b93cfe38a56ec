// A view: the window of a frame that shows a document and draws it in OnDraw. It comes before its
// document on the command route, goes active with its frame, and receives the document's update
// hints in OnUpdate. Views are made by run-time class (a frame's CreateView with a CCreateContext) and
// delete themselves when their window is destroyed.
#pragma once

#include "platform/qt/FrameWnd.h"
#include "platform/qt/OleDragDrop.h"

class CDC;
class CDocument;
class CPrintInfo;

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    // Leaves its document's view list.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CDocument* m_pDocument = nullptr;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    // The first update after the frame made the view; by default OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // A document's update; by default the whole view is repainted.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    // The frame of the view went active (WA_ACTIVE) or inactive (WA_INACTIVE).
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pDeactivateFrame);

    // Printing hooks; the print loop comes with the document framework.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);

    // Drag and drop onto a view registered with a COleDropTarget (points in client coordinates,
    // dwKeyState the mouse-key state); by default nothing is accepted.
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    // Its own tables, then the document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnPaint() override;

private:
    struct OwnMessages;

    // Whether a control lies between the view and its frame: a control's views belong to the
    // control, not to the frame of the window that holds it.
    bool InsideControl() const;
};

// OnActivateFrame states.
constexpr UINT WA_INACTIVE = 0;
constexpr UINT WA_ACTIVE = 1;
