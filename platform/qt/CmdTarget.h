// The root of everything that handles commands and window messages: windows, documents, the
// application. Commands travel through OnCmdMsg along the route the frame gives (active view,
// document, child frame, main frame, application); messages that have no virtual handler of their
// own (ON_MESSAGE, ON_NOTIFY) are looked up in the class's tables through OnWndMsgTable.
//
// Tables are written with the class library's macros:
//
//     class CMyView : public CView { ... DECLARE_MESSAGE_MAP() };
//
//     BEGIN_MESSAGE_MAP(CMyView, CView)
//         ON_WM_LBUTTONDOWN()
//         ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
//         ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
//         ON_MESSAGE(WM_USER + 4, OnGridNotify)
//     END_MESSAGE_MAP()
//
// Handlers are named without their class; each entry is a typed thunk, so a handler with the wrong
// signature does not compile, and a table only ever runs on objects of its own class (the object's
// GetMessageMap picks the table, each table chains to its base's).
//
// ON_WM_xxx entries expand to nothing: the window's virtual handler of the same name (OnLButtonDown,
// OnSize, ...) already receives the message, so the entry only documents that the class overrides it.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

#include <initializer_list>

class CCmdTarget;
class CCmdUI;

// What OnCmdMsg is asked to do: carry out the command, or fill in a CCmdUI (pExtra) for it. Control
// notifications (ON_CONTROL) arrive with their notification code instead of CN_COMMAND.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Notification codes of the standard controls, as they come in the high word of WM_COMMAND.
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

// A notification a child sends as WM_NOTIFY (lParam points at it, usually at the start of a larger
// record).
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// A notification the parent hands back to the child that sent it (ON_NOTIFY_REFLECT) arrives as this
// message, with the NMHDR in lParam.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// OnCmdMsg with handler information only asks: it names the target that would handle the command and
// runs nothing (menus grey commands that nobody handles).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

namespace vell {

// The arguments a table entry's thunk may need; each kind of entry reads its own.
struct MsgCall {
    UINT id;
    void* extra;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT* result;
};

enum class MsgEntryKind {
    End,
    Command,           // WM_COMMAND with a code (CN_COMMAND or a control's notification), ids in a range
    UpdateCommandUi,   // the CCmdUI update of ids in a range
    Message,           // a window message by number
    RegisteredMessage, // a window message whose number is only known at run time
    Notify,            // WM_NOTIFY with a code, sender ids in a range
    NotifyReflect,     // a notification handed back to the control that sent it
};

struct MsgMapEntry {
    MsgEntryKind kind;
    UINT message;                  // Message and NotifyReflect: the number
    const UINT* registeredMessage; // RegisteredMessage: where the number is kept
    int code;                      // Command, Notify and NotifyReflect: the notification code
    UINT firstId;
    UINT lastId;
    // Runs the handler on the object the table belongs to; the answer is whether it handled the call
    // (an update handler that asks to continue routing, an ON_COMMAND_EX that answers FALSE: not).
    BOOL (*invoke)(CCmdTarget& target, const MsgCall& call);
};

struct MessageMap {
    const MessageMap* (*base)(); // null for the root's table
    const MsgMapEntry* entries;  // ends with an entry of kind End
};

// The thunks: each one casts the target back to the class whose table holds the entry, which is
// exactly the class of the object or one of its bases.
template <class Class, auto Handler>
BOOL InvokeVoid(CCmdTarget& target, const MsgCall&)
{
    (static_cast<Class&>(target).*Handler)();
    return TRUE;
}

template <class Class, auto Handler>
BOOL InvokeWithId(CCmdTarget& target, const MsgCall& call)
{
    (static_cast<Class&>(target).*Handler)(call.id);
    return TRUE;
}

template <class Class, auto Handler>
BOOL InvokeCommandEx(CCmdTarget& target, const MsgCall& call)
{
    return (static_cast<Class&>(target).*Handler)(call.id);
}

BOOL FinishUpdate(CCmdUI* pCmdUI);
void BeginUpdate(CCmdUI* pCmdUI);

template <class Class, auto Handler>
BOOL InvokeUpdate(CCmdTarget& target, const MsgCall& call)
{
    CCmdUI* pCmdUI = static_cast<CCmdUI*>(call.extra);
    BeginUpdate(pCmdUI);
    (static_cast<Class&>(target).*Handler)(pCmdUI);
    return FinishUpdate(pCmdUI);
}

template <class Class, auto Handler>
BOOL InvokeMessage(CCmdTarget& target, const MsgCall& call)
{
    *call.result = (static_cast<Class&>(target).*Handler)(call.wParam, call.lParam);
    return TRUE;
}

template <class Class, auto Handler>
BOOL InvokeNotify(CCmdTarget& target, const MsgCall& call)
{
    (static_cast<Class&>(target).*Handler)(reinterpret_cast<NMHDR*>(call.lParam), call.result);
    return TRUE;
}

template <class Class, auto Handler>
BOOL InvokeNotifyRange(CCmdTarget& target, const MsgCall& call)
{
    (static_cast<Class&>(target).*Handler)(call.id, reinterpret_cast<NMHDR*>(call.lParam), call.result);
    return TRUE;
}

// The member-function types each entry accepts: the handler is converted to one of these in the
// entry, which picks the right overload and refuses a handler of another shape.
template <class Class>
struct Handlers {
    using Void = void (Class::*)();
    using WithId = void (Class::*)(UINT);
    using CommandEx = BOOL (Class::*)(UINT);
    using Update = void (Class::*)(CCmdUI*);
    using Message = LRESULT (Class::*)(WPARAM, LPARAM);
    using Notify = void (Class::*)(NMHDR*, LRESULT*);
    using NotifyRange = void (Class::*)(UINT, NMHDR*, LRESULT*);
};

} // namespace vell

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    ~CCmdTarget() override = default;

    // TRUE when this target (or one it routes to) handled the command or the update request. The
    // root looks in the class's tables only; frames, views and documents override it to route on
    // (see RouteCmdMsg).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
    // TRUE, with the handler's answer in *pResult, when the class's tables hold an entry for the
    // message (ON_MESSAGE, ON_NOTIFY, ON_REGISTERED_MESSAGE). WM_COMMAND is not looked up here: it
    // goes through OnCommand to OnCmdMsg, along the command route.
    virtual BOOL OnWndMsgTable(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    static const vell::MessageMap* GetThisMessageMap();
    virtual const vell::MessageMap* GetMessageMap() const;
};

// Asks each target in turn (null ones skipped) with its OnCmdMsg until one handles the command. The
// class library's route is built from it in the OnCmdMsg overrides: a view asks its own tables and
// then its document; a child frame its active view, then itself; the main frame its active child
// frame, itself, then the application. An override asks its own tables with CCmdTarget::OnCmdMsg.
BOOL RouteCmdMsg(std::initializer_list<CCmdTarget*> targets, UINT nID, int nCode, void* pExtra,
                 void* pHandlerInfo);

#define DECLARE_MESSAGE_MAP()                                                                        \
protected:                                                                                           \
    static const vell::MessageMap* GetThisMessageMap();                                              \
    const vell::MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                       \
    const vell::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }          \
    const vell::MessageMap* theClass::GetThisMessageMap()                                            \
    {                                                                                                \
        using ThisClass [[maybe_unused]] = theClass;                                                 \
        using TheBaseClass = baseClass;                                                              \
        using ThisHandlers [[maybe_unused]] = vell::Handlers<ThisClass>;                             \
        static const vell::MsgMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                                            \
            {vell::MsgEntryKind::End, 0, nullptr, 0, 0, 0, nullptr}};                                \
        static const vell::MessageMap map{&TheBaseClass::GetThisMessageMap, entries};                \
        return &map;                                                                                 \
    }

#define VELL_MSG_ENTRY(kind, message, registered, code, first, last, thunk, type, memberFxn)         \
    {vell::MsgEntryKind::kind, message, registered, static_cast<int>(code), first, last,             \
     &vell::thunk<ThisClass, static_cast<ThisHandlers::type>(&ThisClass::memberFxn)>},

#define ON_COMMAND(id, memberFxn)                                                                    \
    VELL_MSG_ENTRY(Command, WM_COMMAND, nullptr, CN_COMMAND, id, id, InvokeVoid, Void, memberFxn)
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                      \
    VELL_MSG_ENTRY(Command, WM_COMMAND, nullptr, CN_COMMAND, id, idLast, InvokeWithId, WithId, memberFxn)
// The handler answers FALSE to let the command route on.
#define ON_COMMAND_EX(id, memberFxn)                                                                 \
    VELL_MSG_ENTRY(Command, WM_COMMAND, nullptr, CN_COMMAND, id, id, InvokeCommandEx, CommandEx, memberFxn)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                   \
    VELL_MSG_ENTRY(Command, WM_COMMAND, nullptr, CN_COMMAND, id, idLast, InvokeCommandEx, CommandEx, memberFxn)
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                          \
    VELL_MSG_ENTRY(UpdateCommandUi, WM_COMMAND, nullptr, CN_UPDATE_COMMAND_UI, id, id, InvokeUpdate, \
                   Update, memberFxn)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                            \
    VELL_MSG_ENTRY(UpdateCommandUi, WM_COMMAND, nullptr, CN_UPDATE_COMMAND_UI, id, idLast,           \
                   InvokeUpdate, Update, memberFxn)

#define ON_CONTROL(code, id, memberFxn)                                                              \
    VELL_MSG_ENTRY(Command, WM_COMMAND, nullptr, code, id, id, InvokeVoid, Void, memberFxn)
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                \
    VELL_MSG_ENTRY(Command, WM_COMMAND, nullptr, code, id, idLast, InvokeWithId, WithId, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)

#define ON_MESSAGE(message, memberFxn)                                                               \
    VELL_MSG_ENTRY(Message, message, nullptr, 0, 0, 0, InvokeMessage, Message, memberFxn)
// `nMessageVariable` holds the number RegisterWindowMessage gave; the entry reads it at dispatch.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                           \
    VELL_MSG_ENTRY(RegisteredMessage, 0, &nMessageVariable, 0, 0, 0, InvokeMessage, Message, memberFxn)
#define ON_NOTIFY(code, id, memberFxn)                                                               \
    VELL_MSG_ENTRY(Notify, WM_NOTIFY, nullptr, code, id, id, InvokeNotify, Notify, memberFxn)
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                 \
    VELL_MSG_ENTRY(Notify, WM_NOTIFY, nullptr, code, id, idLast, InvokeNotifyRange, NotifyRange, memberFxn)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                           \
    VELL_MSG_ENTRY(NotifyReflect, WM_REFLECT_BASE + WM_NOTIFY, nullptr, code, 0, 0, InvokeNotify,    \
                   Notify, memberFxn)

// The window's virtual handlers receive these messages; the entries stay for the reader.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_CLOSE()
#define ON_WM_SIZE()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_TIMER()
#define ON_WM_SETCURSOR()
#define ON_WM_CONTEXTMENU()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_RBUTTONDBLCLK()
#define ON_WM_MBUTTONDBLCLK()
#define ON_WM_MOUSEACTIVATE()
#define ON_WM_GETDLGCODE()
#define ON_WM_CTLCOLOR()
#define ON_WM_MENUSELECT()
#define ON_WM_INITMENUPOPUP()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_SHOWWINDOW()
#define ON_WM_MOVE()
#define ON_WM_GETMINMAXINFO()
#define ON_WM_CHILDACTIVATE()
#define ON_WM_MDIACTIVATE()
#define ON_WM_SYSCOMMAND()
#define ON_WM_DRAWITEM()
#define ON_WM_MEASUREITEM()
