/*
 * Tests command routing through message maps with targets laid out like an application. The main
 * frame asks its active child frame, which asks the view. The view tries its own tables, derived
 * before base, and then the document. The main frame then tries its own table and finally the
 * application. Every target appends to one shared Log, so the entries show which handler ran and
 * in what order. RecordingCmdUI records what DoUpdate and the update handlers set on an item, and
 * the message-table cases call OnWndMsgTable directly on the view.
 */
#include "platform/qt/CmdTarget.h"

#include "platform/qt/CmdUI.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT kCut = 32903;
constexpr UINT kCopy = 32904;
constexpr UINT kToolFirst = 32900;
constexpr UINT kPalette = 32909;
constexpr UINT kToolLast = 32912;
constexpr UINT kFileOpen = 57601;
constexpr UINT kSignalBrowser = 32888;
constexpr UINT kStandardBar = 32859;
constexpr UINT kTileWindows = 32811;
constexpr UINT kPassOn = 32950;
constexpr UINT kNobody = 40000;
constexpr UINT kXSource = 1006;
constexpr UINT kPreview = 1008;
constexpr UINT kGridNotify = WM_USER + 4;
constexpr UINT kNmClick = static_cast<UINT>(-2);
constexpr UINT kTvnSelChanged = static_cast<UINT>(-402);

// Set at run time, as RegisterWindowMessage would.
UINT g_toolBarNotify = 0;

using Log = std::vector<std::string>;

// The base of every target holds the log by reference, so all targets write to one list, which
// must outlive them.
class Recording : public CCmdTarget {
public:
    explicit Recording(Log& log) : m_log(log) {}

protected:
    void Note(const std::string& entry) { m_log.push_back(entry); }
    Log& m_log;
};

class Document : public Recording {
public:
    using Recording::Recording;

protected:
    void OnFileOpen() { Note("document: open"); }
    void OnCut() { Note("document: cut"); }
    // Returning FALSE from an ON_COMMAND_EX handler lets routing go on, so the same command also
    // reaches the application.
    BOOL OnPassOn(UINT) { Note("document: passes on"); return FALSE; }
    // Greys File Open; the view's update handler passes the item on to here.
    void OnUpdateFileOpen(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Document, Recording)
    ON_COMMAND(kFileOpen, OnFileOpen)
    ON_COMMAND(kCut, OnCut)
    ON_COMMAND_EX(kPassOn, OnPassOn)
    ON_UPDATE_COMMAND_UI(kFileOpen, OnUpdateFileOpen)
END_MESSAGE_MAP()

// A view class and a class derived from it, each with a table: the derived table is asked first,
// then the base's.
class View : public Recording {
public:
    View(Log& log, CCmdTarget* document) : Recording(log), m_document(document) {}

    // The view's own tables are asked first, derived before base, and then the document; the first
    // TRUE ends the search.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return RouteCmdMsg({m_document}, nID, nCode, pExtra, pHandlerInfo);
    }

    // These fields are read by the update handlers, so a test can change the state they report.
    bool m_hasSelection = false;
    UINT m_tool = kToolFirst;
    LRESULT m_lastNotifyResult = -1;

protected:
    void OnCut() { Note("view: cut"); }
    void OnCopy() { Note("view: copy"); }
    void OnPalette() { Note("view: palette"); }
    // The range passes the id in, so one handler tells the tools apart.
    void OnTool(UINT nID) { Note("view: tool " + std::to_string(nID)); }
    void OnXSourceChange() { Note("view: x source"); }
    void OnPreview() { Note("view: preview"); }
    void OnUpdateCut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_hasSelection); }
    // The radio mark is set only on the current tool and cleared on every other id in the range.
    void OnUpdateTool(CCmdUI* pCmdUI) { pCmdUI->SetRadio(pCmdUI->m_nID == m_tool); }
    void OnUpdateFileOpen(CCmdUI* pCmdUI)
    {
        Note("view: leaves open to the document");
        // ContinueRouting lets DoUpdate go on down the route, so the document's handler greys the
        // item.
        pCmdUI->ContinueRouting();
    }
    void OnUpdateStandardBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    LRESULT OnGridNotify(WPARAM wParam, LPARAM lParam)
    {
        Note("view: grid notify");
        // The sum shows that both parameters arrived: 2 and 40 give 42.
        return static_cast<LRESULT>(wParam) + lParam;
    }
    LRESULT OnToolBarNotify(WPARAM, LPARAM) { Note("view: tool bar notify"); return 0; }
    void OnSelChanged(NMHDR* header, LRESULT* pResult)
    {
        // The id comes from the NMHDR, and the value put through pResult is the result
        // OnWndMsgTable gives back.
        Note("view: selection changed in " + std::to_string(header->idFrom));
        *pResult = 7;
    }
    // The range handler gets the control id first and leaves the result unset; the test reads 0
    // back.
    void OnClick(UINT id, NMHDR*, LRESULT*) { Note("view: click in " + std::to_string(id)); }
    void OnReflectedClick(NMHDR*, LRESULT* pResult)
    {
        Note("view: own click");
        *pResult = 1;
    }

private:
    CCmdTarget* m_document;
    DECLARE_MESSAGE_MAP()
};

// A message goes to the first entry that matches, in the order listed. ON_REGISTERED_MESSAGE reads
// g_toolBarNotify when a message comes, so setting it after the table exists still works.
// ON_NOTIFY entries match the NMHDR code and the control id, while ON_NOTIFY_REFLECT answers
// WM_REFLECT_BASE + WM_NOTIFY with no id.
BEGIN_MESSAGE_MAP(View, Recording)
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(kCut, OnCut)
    ON_COMMAND(kCopy, OnCopy)
    // Listed before the range, so it takes its id out of it.
    ON_COMMAND(kPalette, OnPalette)
    ON_COMMAND_RANGE(kToolFirst, kToolLast, OnTool)
    ON_CBN_SELCHANGE(kXSource, OnXSourceChange)
    ON_BN_CLICKED(kPreview, OnPreview)
    ON_UPDATE_COMMAND_UI(kCut, OnUpdateCut)
    ON_UPDATE_COMMAND_UI_RANGE(kToolFirst, kToolLast, OnUpdateTool)
    ON_UPDATE_COMMAND_UI(kFileOpen, OnUpdateFileOpen)
    ON_UPDATE_COMMAND_UI(kStandardBar, OnUpdateStandardBar)
    ON_MESSAGE(kGridNotify, OnGridNotify)
    ON_REGISTERED_MESSAGE(g_toolBarNotify, OnToolBarNotify)
    ON_NOTIFY(kTvnSelChanged, 3001, OnSelChanged)
    ON_NOTIFY_RANGE(kNmClick, 3001, 3004, OnClick)
    ON_NOTIFY_REFLECT(kNmClick, OnReflectedClick)
END_MESSAGE_MAP()

class LayoutView : public View {
public:
    using View::View;

protected:
    void OnCutHere() { Note("layout view: cut"); }
    DECLARE_MESSAGE_MAP()
};

// Its kCut entry is found before View's, so cut runs here and never in View.
BEGIN_MESSAGE_MAP(LayoutView, View)
    ON_COMMAND(kCut, OnCutHere)
END_MESSAGE_MAP()

class ChildFrame : public Recording {
public:
    ChildFrame(Log& log, CCmdTarget* view) : Recording(log), m_view(view) {}

    // The view chain is asked first and the frame's own table only if that chain answers nothing,
    // so cut stays with the view while tile reaches the frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (RouteCmdMsg({m_view}, nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    void OnTile() { Note("child frame: tile"); }
    void OnCut() { Note("child frame: cut"); }

private:
    CCmdTarget* m_view;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ChildFrame, Recording)
    ON_COMMAND(kTileWindows, OnTile)
    ON_COMMAND(kCut, OnCut)
END_MESSAGE_MAP()

class MainFrame : public Recording {
public:
    MainFrame(Log& log, CCmdTarget* child, CCmdTarget* app) : Recording(log), m_child(child), m_app(app) {}

    // The order is child frame, then this table, then the application. A null m_child is passed
    // over, so a frame without an active child still answers from its own table and the
    // application's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (RouteCmdMsg({m_child}, nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return RouteCmdMsg({m_app}, nID, nCode, pExtra, pHandlerInfo);
    }

    // Public so a test can take the active child away.
    CCmdTarget* m_child;

protected:
    void OnStandardBar() { Note("main frame: standard bar"); }
    void OnTile() { Note("main frame: tile"); }

private:
    CCmdTarget* m_app;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, Recording)
    ON_COMMAND(kStandardBar, OnStandardBar)
    ON_COMMAND(kTileWindows, OnTile)
END_MESSAGE_MAP()

class App : public Recording {
public:
    using Recording::Recording;

protected:
    void OnSignalBrowser() { Note("app: signal browser"); }
    void OnFileOpen() { Note("app: open"); }
    void OnPassOn() { Note("app: takes it"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(App, Recording)
    ON_COMMAND(kSignalBrowser, OnSignalBrowser)
    ON_COMMAND(kFileOpen, OnFileOpen)
    ON_COMMAND(kPassOn, OnPassOn)
END_MESSAGE_MAP()

// What the update handlers did to one item.
class RecordingCmdUI : public CCmdUI {
public:
    // Only m_nID is set, and DoUpdate routes that id.
    explicit RecordingCmdUI(UINT id) { m_nID = id; }

    void Enable(BOOL bOn) override
    {
        // Passing Enable on to the base marks the item as set by a handler. The cut case shows the
        // effect: the handler's FALSE stands, although cut has command handlers that would
        // otherwise enable it.
        CCmdUI::Enable(bOn);
        enabled = bOn != FALSE;
    }
    // Check and radio are only recorded, not passed to the base.
    void SetCheck(int nCheck) override { checked = nCheck; }
    void SetRadio(BOOL bOn) override { radio = bOn != FALSE; }

    // An empty optional means the call never came.
    std::optional<bool> enabled;
    std::optional<int> checked;
    std::optional<bool> radio;
};

// The route of the class library: active view, document, child frame, main frame, application.
class CommandRouteTest : public ::testing::Test {
protected:
    // Declared in dependency order: each target is built after the log and after the targets whose
    // addresses it keeps.
    Log m_log;
    App m_app{m_log};
    Document m_document{m_log};
    LayoutView m_view{m_log, &m_document};
    ChildFrame m_child{m_log, &m_view};
    MainFrame m_main{m_log, &m_child, &m_app};
};

TEST_F(CommandRouteTest, CommandRunsTheFirstHandlerOnTheRoute)
{
    struct Case {
        const char* name;
        UINT id;
        int code;
        Log expected;
    };
    // Each expected log also fixes the return value: an empty log must mean OnCmdMsg returned
    // FALSE.
    const std::vector<Case> cases = {
        {"derived view table before its base", kCut, CN_COMMAND, {"layout view: cut"}},
        {"base view table", kCopy, CN_COMMAND, {"view: copy"}},
        {"single entry before the range", kPalette, CN_COMMAND, {"view: palette"}},
        {"range passes the id", 32905, CN_COMMAND, {"view: tool 32905"}},
        {"range last id", kToolLast, CN_COMMAND, {"view: tool 32912"}},
        {"document before the application", kFileOpen, CN_COMMAND, {"document: open"}},
        {"child frame before the main frame", kTileWindows, CN_COMMAND, {"child frame: tile"}},
        {"main frame", kStandardBar, CN_COMMAND, {"main frame: standard bar"}},
        {"application last", kSignalBrowser, CN_COMMAND, {"app: signal browser"}},
        {"command-ex answering FALSE routes on", kPassOn, CN_COMMAND, {"document: passes on", "app: takes it"}},
        {"control notification by its code", kXSource, static_cast<int>(CBN_SELCHANGE), {"view: x source"}},
        {"button click is a plain command", kPreview, CN_COMMAND, {"view: preview"}},
        {"notification entry is not a command", kXSource, CN_COMMAND, {}},
        {"nobody", kNobody, CN_COMMAND, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_log.clear();
        EXPECT_EQ(m_main.OnCmdMsg(c.id, c.code, nullptr, nullptr) != FALSE, !c.expected.empty());
        EXPECT_EQ(m_log, c.expected);
    }
}

TEST_F(CommandRouteTest, WithoutActiveChildTheMainFrameAndApplicationStillAnswer)
{
    m_main.m_child = nullptr;
    // Cut is handled only in the view chain and the child frame, so without the child nothing
    // answers it.
    EXPECT_FALSE(m_main.OnCmdMsg(kCut, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(m_main.OnCmdMsg(kTileWindows, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(m_main.OnCmdMsg(kFileOpen, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(m_log, (Log{"main frame: tile", "app: open"}));
}

TEST_F(CommandRouteTest, HandlerInfoNamesTheTargetWithoutRunningIt)
{
    // The handler info receives in pTarget the object whose handler would run; the search stops at
    // the match and runs no handler.
    AFX_CMDHANDLERINFO info{nullptr};
    EXPECT_TRUE(m_main.OnCmdMsg(kFileOpen, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &m_document);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(CommandRouteTest, UpdateHandlersSetTheItemState)
{
    struct Case {
        const char* name;
        UINT id;
        std::optional<bool> enabled;
        std::optional<int> checked;
        std::optional<bool> radio;
    };
    // Tool 32905 is current, so in the range cases only it gets the radio mark.
    m_view.m_tool = 32905;
    // Standard bar's view handler only checks the item, yet the item is enabled because the main
    // frame has a command handler for it. Signal browser has only the application's command
    // handler, and that is enough to enable it.
    const std::vector<Case> cases = {
        {"handler greys", kCut, false, {}, {}},
        {"range marks the current tool", 32905, true, {}, true},
        {"range clears the others", 32906, true, {}, false},
        {"check-only handler leaves enabling to the handlers", kStandardBar, true, 1, {}},
        {"continue routing reaches the document's handler", kFileOpen, false, {}, {}},
        {"no update handler, a command handler: enabled", kSignalBrowser, true, {}, {}},
        {"nobody handles it: greyed", kNobody, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCmdUI state(c.id);
        // TRUE as the second argument greys any item that no handler answers.
        state.DoUpdate(&m_main, TRUE);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
        EXPECT_EQ(state.radio, c.radio);
    }
    // Only the view's pass-on handler writes to the log; updating an item runs no commands.
    EXPECT_EQ(m_log, Log{"view: leaves open to the document"});

    m_view.m_hasSelection = true;
    RecordingCmdUI cut(kCut);
    EXPECT_TRUE(cut.DoUpdate(&m_main, TRUE));
    EXPECT_EQ(cut.enabled, true);

    RecordingCmdUI nobody(kNobody);
    // With FALSE, an item nobody answers is left untouched and DoUpdate returns FALSE.
    EXPECT_FALSE(nobody.DoUpdate(&m_main, FALSE));
    EXPECT_EQ(nobody.enabled, std::nullopt);
}

TEST_F(CommandRouteTest, MessageTablesAnswerTheirMessages)
{
    LRESULT result = -1;
    EXPECT_TRUE(m_view.OnWndMsgTable(kGridNotify, 2, 40, &result));
    EXPECT_EQ(result, 42);

    // The value is set only now, after the view's table was built, and it still matches.
    g_toolBarNotify = 0xC123;
    EXPECT_TRUE(m_view.OnWndMsgTable(0xC123, 0, 0, &result));
    EXPECT_EQ(result, 0);

    NMHDR selection{nullptr, 3001, kTvnSelChanged};
    // A WM_NOTIFY is matched by the code and idFrom in its NMHDR; the 7 comes from the handler
    // through pResult.
    EXPECT_TRUE(m_view.OnWndMsgTable(WM_NOTIFY, 3001, reinterpret_cast<LPARAM>(&selection), &result));
    EXPECT_EQ(result, 7);

    NMHDR click{nullptr, 3004, kNmClick};
    EXPECT_TRUE(m_view.OnWndMsgTable(WM_NOTIFY, 3004, reinterpret_cast<LPARAM>(&click), &result));
    EXPECT_EQ(result, 0);
    // The same click sent back as a reflected notification goes to the reflect entry, which needs
    // no id.
    EXPECT_TRUE(m_view.OnWndMsgTable(WM_REFLECT_BASE + WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&click), &result));
    EXPECT_EQ(result, 1);

    NMHDR outside{nullptr, 3005, kNmClick};
    // 3005 lies past the range 3001 to 3004.
    EXPECT_FALSE(m_view.OnWndMsgTable(WM_NOTIFY, 3005, reinterpret_cast<LPARAM>(&outside), &result));
    EXPECT_FALSE(m_view.OnWndMsgTable(WM_USER + 5, 0, 0, &result));
    // Commands are not answered by the message table; they go through OnCmdMsg.
    EXPECT_FALSE(m_view.OnWndMsgTable(WM_COMMAND, kCut, 0, &result));
    // The document's map has no message entries.
    EXPECT_FALSE(m_document.OnWndMsgTable(kGridNotify, 0, 0, &result));

    EXPECT_EQ(m_log, (Log{"view: grid notify", "view: tool bar notify", "view: selection changed in 3001",
                          "view: click in 3004", "view: own click"}));
}

} // namespace
