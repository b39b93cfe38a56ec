// The user-interface services the code below the GUI calls: message boxes and the wait cursor. Each
// service is a replaceable hook; the defaults answer headless (message boxes log their text and take
// the default button), the GUI layer installs real ones, and tests script them. A service with one
// operation is a std::function; Set...Service returns the previous one, and an empty function puts
// the default back.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <iosfwd>

// Button sets
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;

// Icons
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;

// The default button, counted from the first button of the set
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
constexpr UINT MB_DEFMASK = 0x00000F00;

// Modality and placement
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_MODEMASK = 0x00003000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Button identifiers, as the boxes answer them
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

namespace vell {

// One message box as the caller asked for it.
struct MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
    UINT helpId = 0;

    friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};
std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& request);

// Shows the box and answers the id of the button pressed.
using MessageBoxService = std::function<int(const MessageBoxRequest&)>;
MessageBoxService SetMessageBoxService(MessageBoxService service);

// The button the box would take on Enter: the MB_DEFBUTTONn of the set, the first button when there
// is no such button. 0 for a type whose button set does not exist, which a box refuses to show.
int DefaultMessageBoxAnswer(UINT type);

// The default service: logs the caption and text, answers DefaultMessageBoxAnswer.
int HeadlessMessageBox(const MessageBoxRequest& request);

// AfxMessageBox boxes carry the application's name as their caption.
void SetAfxMessageBoxCaption(const CString& caption);
CString AfxMessageBoxCaption();

// Receives the nesting depth after every change (0: the normal cursor is back) and after
// RestoreWaitCursor, which asks to show the wait cursor again if the depth says so. The nesting is
// counted here, whichever service is installed; the default shows nothing.
using WaitCursorService = std::function<void(int depth)>;
WaitCursorService SetWaitCursorService(WaitCursorService service);
int WaitCursorDepth();

// The desktop's "open" of a document, folder or address (a path, or text with a scheme such as
// "mailto:" or "https:"); true when the desktop took the request. The default opens nothing and logs
// the target.
using ShellOpenService = std::function<bool(const CString& target)>;
ShellOpenService SetShellOpenService(ShellOpenService service);

} // namespace vell

int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
// A null caption reads "Error", as the platform's boxes do.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// An EndWaitCursor without a matching BeginWaitCursor leaves the depth at 0.
void BeginWaitCursor();
void EndWaitCursor();
void RestoreWaitCursor();

// Shows the wait cursor for its lifetime.
class CWaitCursor {
public:
    CWaitCursor() { BeginWaitCursor(); }
    ~CWaitCursor() { EndWaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

    void Restore() { RestoreWaitCursor(); }
};

// The shell's open: only the verb "open" (or none) is served, through the shell-open service. As on
// the desktop, an answer above 32 means success; 2 (file not found) when the desktop refused and 31
// (no association) for another verb.
HINSTANCE ShellExecute(HWND owner, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory,
                       int showCommand);
