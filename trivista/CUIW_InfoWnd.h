// The control's info window as far as its writers use it until the window itself is here: a list of
// sections, each a title row followed by its text lines, kept in ascending order of section type.
// It keeps the rows so that writers can be checked; nothing is drawn.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Wnd.h"

#include <vector>

class CArchive;
struct IGraphHost;

// The info window's settings as the control's archive holds them, after the tag.
struct InfoWndRecord {
    BOOL docked = TRUE;
    BOOL visible = TRUE;
    COLORREF textColor = 0xFAFAFA;
    COLORREF backColor = 0;
    UINT showMask = 0xFFFFFFFF;
    BOOL transparent = FALSE;
    BOOL createdAsChild = FALSE;
    BOOL visibleAgain = TRUE;
    RECT normal{0, 0, 0, 0};
    // The font's description: the face, pitch and family, height, width, escapement, underline,
    // italic, character set and weight.
    CString faceName = "Arial";
    BYTE pitchAndFamily = 0x20;
    LONG height = -11;
    LONG width = 0;
    LONG escapement = 0;
    BYTE underline = 0;
    BYTE italic = 0;
    BYTE charSet = 0;
    LONG weight = 400;
};

struct InfoEntry {
    UINT type = 0;
    BOOL section = FALSE;
    int lineCount = 0;
    CString text;
    COLORREF colour = 0;
    BOOL visible = TRUE;
};

class CUIW_InfoWnd : public CWnd {
public:
    CUIW_InfoWnd() = default;
    ~CUIW_InfoWnd() override = default;
    CUIW_InfoWnd(const CUIW_InfoWnd&) = delete;
    CUIW_InfoWnd& operator=(const CUIW_InfoWnd&) = delete;

    // Docked and transparent as the control's settings say; the layout reads them.
    void SetTransparent(BOOL on) { m_bTransparent = on; }
    BOOL IsTransparent() const { return m_bTransparent; }
    void SetDocked(BOOL docked) { m_bDocked = docked; }
    BOOL IsDocked() const { return m_bDocked; }
    // Made as a child of the control rather than an owned tool window.
    BOOL IsChildWindow() const { return GetSafeHwnd() && (GetStyle() & WS_CHILD) != 0; }

    void SetHost(IGraphHost* host) { m_pHost = host; }
    IGraphHost* GetHost() const { return m_pHost; }
    void SetShowMask(UINT mask);
    void Relayout() {}
    BOOL SetFont(const LOGFONT*) { return TRUE; }

    // Inserts the title before the first row of a greater type; always TRUE.
    BOOL AddSection(UINT type, CString title, POSITION* section, COLORREF colour);
    // Appends a line to the section, tabs shown as three blanks; FALSE for an unknown section.
    BOOL AddLine(POSITION section, CString text, COLORREF colour);
    // Line 0 is the title. FALSE for an unknown section, a line outside 0..line count or an unchanged text.
    BOOL SetLine(POSITION section, int line, CString text, COLORREF colour);
    // FALSE for an unknown section.
    BOOL RemoveSection(POSITION section);

    // The settings record of the control's archive: tag "InfoWnd", then the fields of InfoWndRecord;
    // written and read only while the window exists.
    static constexpr const char* kRecordTag = "InfoWnd";
    void Serialize(CArchive& ar) override;
    InfoWndRecord GetRecord() const;
    static void WriteRecord(CArchive& ar, const InfoWndRecord& record);
    // The fields after the tag; raises the archive exception when the data ends first.
    static InfoWndRecord ReadRecordBody(CArchive& ar);
    // Takes a record read earlier: flags, colours and mask as read, the font, the normal position.
    void ApplyRecord(const InfoWndRecord& record);

    // The rows as they stand, top to bottom.
    const CList<InfoEntry>& Entries() const { return m_entries; }
    // The title and lines of a section, empty for an unknown one.
    std::vector<CString> Section(POSITION section) const;

    UINT m_ShowMask = 0xFFFFFFFF;
    COLORREF m_TextColor = 0xFEFEFE;
    COLORREF m_BackColor = 0;

private:
    BOOL IsSection(POSITION section) const;
    // The row `line` rows below the section's title (the section's lines are contiguous).
    POSITION RowAt(POSITION section, int line) const;

    IGraphHost* m_pHost = nullptr;
    CList<InfoEntry> m_entries;
    BOOL m_bTransparent = FALSE;
    BOOL m_bDocked = FALSE;
    // The font's description as the last record gave it.
    InfoWndRecord m_fontRecord;
};
