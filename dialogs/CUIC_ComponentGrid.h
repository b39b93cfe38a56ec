// The parameter grid of the component properties dialog: one row per visible parameter of one
// category, with the columns Disp, Name, Value, Units and Mode, each parameter type in a cell control
// of its own. A finished cell edit becomes a parameter record that the component applies; OK in the
// dialog validates every row and writes it back. The design-version grid is the same grid with the
// differences of CUIC_DesignVersionGrid.
//
// A row is known by the text of its Name cell: every way from a row to its parameter looks the name
// up in the container, and from a parameter to its row takes the first row that shows its name.
#pragma once

#include "dialogs/ParameterGridDialog.h"
#include "platform/qt/GXGrid.h"

#include <functional>

class PARAMETER;
struct IExtObject;
struct IExtObjectMgr;
struct IParameter;

// Sent to the dialog when the edit of a cell starts: wParam the grid's control id, lParam 0.
constexpr UINT WM_PARAMETER_GRID_EDITING = WM_USER + 3;
// Posted to the dialog: wParam the grid's control id with lParam exactly
// PARAMETER_GRID_REBUILD, or a `const CString*` message text with the change flags.
constexpr UINT WM_PARAMETER_GRID_CHANGED = WM_USER + 4;

// Change flags: the Mode column was edited; the dialog must rebuild its tabs; kinds of the message.
constexpr LONG PARAMETER_GRID_MODE_EDITED = 0x80;
constexpr LONG PARAMETER_GRID_REBUILD = 0x40;
constexpr LONG PARAMETER_GRID_MESSAGE_KINDS = 0x3E;
// Change flags that, alone, clear the dialog's message line.
constexpr LONG PARAMETER_GRID_CLEAR_LINE = 1;
// The kind with which the grids clear the dialog's message line.
constexpr int PARAMETER_GRID_CLEAR_MESSAGE = 0x11;

class CUIC_ComponentGrid : public CGXGridWnd {
public:
    enum Column : ROWCOL { ColDisp = 1, ColName = 2, ColValue = 3, ColUnits = 4, ColMode = 5 };

    CUIC_ComponentGrid();
    ~CUIC_ComponentGrid() override;

    // Neither is owned; both must outlive the grid's use of them.
    void SetParameterMgr(IExtObjectMgr* pParameterMgr) { m_pParameterMgr = pParameterMgr; }
    void SetOwner(IExtObject* pOwner) { m_pOwner = pOwner; }
    void SetCategory(int nCategory) { m_nCategory = nCategory; }

    // Lays out the columns and one row per visible parameter of the category, and fills every row.
    void Rebuild();
    // Ends an edit in progress and checks every row; FALSE at the first that fails, its message in
    // `message`, the failing cell red and current. Only when not quiet does a box show the message.
    BOOL ValidateAll(BOOL bQuiet, CString& message);
    // Ends an edit in progress and writes every row into its parameter.
    void CommitAll();
    // Scrolls the parameter's cell in the column into view and makes it current.
    void ShowParameterCell(IExtObject* pParameter, ROWCOL nCol);
    // Colours the parameter's Value cell as invalid and makes it current; nothing for null.
    void MarkParameterInvalid(IExtObject* pParameter);
    // The row whose edit started or ended last; 0 before any.
    ROWCOL GetLastRow() const { return m_nLastRow; }
    // The parameter the row's Name cell names, null when the container has none of that name.
    IExtObject* FindParameterByRow(ROWCOL nRow);

    // May a paste go into the range? Only plain edit cells of the Value column take pastes.
    virtual BOOL CanPasteRange(const CGXRange& range);

    // The kit's hooks.
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    void OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol) override;
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW) override;
    BOOL TransferCurrentCell(BOOL bSaveAndValidate = TRUE, UINT flags = GX_UPDATENOW,
                             BOOL bCreateHint = TRUE) override;
    BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    BOOL PasteTextFromClipboard(const CGXRange& range) override;
    BOOL OnTrackColWidth(ROWCOL nCol) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;

    // 1 only while the file dialog of a file-name cell is open.
    BYTE GetFileDialogFlag() const { return m_bFileDialog; }

    // The grid's colours.
    static constexpr COLORREF NameBackground = RGB(255, 255, 255);
    static constexpr COLORREF InvalidBackground = RGB(255, 0, 0);
    static constexpr COLORREF EditBackground = RGB(245, 245, 255);
    static constexpr COLORREF NormalText = RGB(0, 0, 0);
    static constexpr COLORREF SweepText = RGB(255, 0, 0);
    static constexpr COLORREF ScriptText = RGB(215, 107, 0);
    static constexpr COLORREF OptimizeText = RGB(0, 100, 0);

protected:
    // Where the design-version grid differs.
    struct Variant {
        // The dialog the grid talks to directly and posts change messages to.
        IParameterGridDialog::Kind dialogKind;
        // Name cells carry the description as a tool tip.
        bool nameToolTips;
        // While the browse dialog is open a file-name string counts as unchanged.
        bool fileDialogExemption;
        // The browse dialog's filter; null: the parameter's own.
        const char* fixedFileFilter;
        // A right click opens the dialog's context menu.
        bool contextMenu;
    };
    explicit CUIC_ComponentGrid(const Variant& variant);

    // Hands an edited record to the model; FALSE when the grid has no one to hand it to (the edit
    // then ends without a refresh).
    virtual BOOL ApplyRecord(IParameter& parameter, const PARAMETER& record, CString& message, LONG& flags);
    // Whether the record changes the parameter, so that the model must check and apply it.
    BOOL RecordChangesParameter(IParameter& parameter, const PARAMETER& record) const;

    IExtObjectMgr* m_pParameterMgr = nullptr;
    IExtObject* m_pOwner = nullptr;
    int m_nCategory = 0;
    ROWCOL m_nLastRow = 0;
    BYTE m_bFileDialog = 0;

private:
    void Layout(ROWCOL rowCount);
    void FillRows();
    void FillRow(ROWCOL row, IExtObject& object, IParameter& parameter);
    void SetNameTextColor(ROWCOL row, IParameter& parameter);
    ROWCOL FindRow(const CString& name) const;
    IParameter* ParameterOfRow(ROWCOL row);
    PARAMETER RecordOfRow(ROWCOL row, IParameter& parameter) const;
    // false when the edit ends without a refresh (no parameter of the row's name, or no owner).
    bool ApplyEditedRow(ROWCOL row, IParameter*& parameter, CString& message, LONG& flags);
    bool TouchesUnitsOrMode() const;
    // Visits each parameter of the category in the container's order until the visitor answers
    // false; false then. Objects that are no parameters are passed over.
    bool ForEachParameterOfCategory(const std::function<bool(IExtObject&, IParameter&)>& visit);
    // Visits each parameter of the category that has a row, in the container's order, until the
    // visitor answers false; false then.
    bool ForEachShownParameter(const std::function<bool(ROWCOL, IExtObject&, IParameter&)>& visit);
    BOOL ValidateRow(ROWCOL row, IExtObject& object, IParameter& parameter, BOOL bQuiet, CString& message);
    void CommitRow(ROWCOL row, IParameter& parameter);
    void MarkCellInvalid(ROWCOL row, ROWCOL col);
    void EndEditInProgress();
    CWnd* ParentOwner() const;
    IParameterGridDialog* OwningDialog() const;
    void PostChangeMessage(const CString& message, LONG flags);

    Variant m_variant;
    bool m_bStoringCurrentCell = false;
};
