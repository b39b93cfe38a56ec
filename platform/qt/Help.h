// The program's help: HTML pages in one folder, shown in one help window. Each page is the file
// <topic>.html, its content from its <h1> heading on (the help window frames it and titles it by the
// heading); contents.html lists them. A table beside the pages, topics.map, says which topic
// explains which window, one window per line:
//
//     dialog 233 component-properties      a dialog or property page, by its template id
//     bar 118 calculation-output           a docking bar, by its bar id
//     class CMainFrame main-window         any window, by its run-time class or one of its bases
//
// Blank lines and lines starting with '#' are comments.
//
// The commands: a dialog's Help button (ID_HELP) shows the dialog's page; a frame's Help Topics
// (ID_HELP_FINDER) and its ID_HELP and ID_DEFAULT_HELP show the page of the window the user works
// in: the window with the focus or the first of its parents that has a page, else the active child
// frame, else the frame itself. A window that stands for a page it shows (a frame of tab pages)
// answers WM_COMMANDHELP with that page's window. Without any page, the help shows the contents.
//
// F1 asks the main window for ID_HELP, the page of the window the user works in; pressed while a
// menu shows, it asks for the highlighted item's command instead: the page its row in the program's
// command tables names (CommandTable.h), else, as for F1 elsewhere, the working window's page.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CWnd;
class QMenu;
class QString;
struct MSG;

constexpr UINT ID_HELP_FINDER = 0xE143;  // Help Topics
constexpr UINT ID_HELP = 0xE146;         // a dialog's Help button
constexpr UINT ID_DEFAULT_HELP = 0xE147; // help when nothing else answers
// lParam points at a CWnd* that the window may set to the window whose page stands for it; the
// answer is nonzero when it did.
constexpr UINT WM_COMMANDHELP = 0x0365;

namespace vell {

// The folder of the pages and their table: a directory, or a Qt resource folder (":/help", the
// default, where the program compiles its pages in).
void SetHelpFolder(const QString& folder);
QString HelpFolder();

// The topic of `window` alone, or of the window it answers WM_COMMANDHELP with; empty when the table
// has none.
CString HelpTopicOf(CWnd& window);
// The topic of the first of `window` and its parents that has one, up to `stop` (not asked); empty
// when none has.
CString HelpTopicAbove(CWnd* window, const CWnd* stop = nullptr);

// Opens the help window on the topic's page (the contents when the topic has none) and brings it to
// the front; the same window serves every call.
void ShowHelpTopic(const CString& topic);
// The page of the frame's working window, as Help Topics picks it (see above).
void ShowFrameHelp(CWnd& frame);
// Closes the help window (the program's main window going).
void CloseHelp();

// F1 outside the menus, for the message loop once no window took the key: true when it was F1
// without Shift, Ctrl or Alt and the main window was asked for ID_HELP.
bool TranslateHelpKey(const MSG& msg);
// From now on F1 in the menu or one of its submenus shows the page of the highlighted item's
// command, or without one the working window's page; the menus close first, as Esc closes them.
void WatchMenuHelpKey(QMenu& menu);

} // namespace vell
