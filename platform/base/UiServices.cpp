/*
 * Keeps the process-wide UI hooks and the state they share in one Services object, and routes the
 * platform-style calls through them. Each call takes a shared copy of its hook from a ServiceSlot
 * and runs it outside any lock, falling back to the headless default when no hook is set. The
 * wait-cursor depth and the AfxMessageBox caption sit under a separate mutex.
 * DefaultMessageBoxAnswer derives the default button from the type bits; the headless box and
 * ScriptedMessageBoxes both use it.
 */
#include "platform/base/UiServices.h"

#include "platform/base/Log.h"
#include "platform/base/ServiceSlot.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <utility>

namespace vell {
namespace {

struct Services {
    ServiceSlot<MessageBoxService> messageBox;
    ServiceSlot<WaitCursorService> waitCursor;
    ServiceSlot<ShellOpenService> shellOpen;
    std::mutex mutex;
    CString afxCaption = "Vellichord";
    int waitCursorDepth = 0;
};

// Never destroyed, like the log sink: boxes may still be shown while statics are torn down.
Services& TheServices()
{
    static Services* services = new Services;
    return *services;
}

std::span<const int> Buttons(UINT type)
{
    static constexpr std::array<int, 1> ok{IDOK};
    static constexpr std::array<int, 2> okCancel{IDOK, IDCANCEL};
    static constexpr std::array<int, 3> abortRetryIgnore{IDABORT, IDRETRY, IDIGNORE};
    static constexpr std::array<int, 3> yesNoCancel{IDYES, IDNO, IDCANCEL};
    static constexpr std::array<int, 2> yesNo{IDYES, IDNO};
    static constexpr std::array<int, 2> retryCancel{IDRETRY, IDCANCEL};
    static constexpr std::array<int, 3> cancelTryContinue{IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // Only the low four bits choose the set, so icon, default-button and modality bits do not
    // matter here. A value of 7 or more has no set and yields an empty span.
    switch (type & MB_TYPEMASK) {
    case MB_OK:
        return ok;
    case MB_OKCANCEL:
        return okCancel;
    case MB_ABORTRETRYIGNORE:
        return abortRetryIgnore;
    case MB_YESNOCANCEL:
        return yesNoCancel;
    case MB_YESNO:
        return yesNo;
    case MB_RETRYCANCEL:
        return retryCancel;
    case MB_CANCELTRYCONTINUE:
        return cancelTryContinue;
    }
    return {};
}

const char* ButtonName(int id)
{
    switch (id) {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    }
    // Returned for 0 and for any unknown id, so the log line still reads when the type had no
    // buttons.
    return "none";
}

int ShowMessageBox(const MessageBoxRequest& request)
{
    const auto service = TheServices().messageBox.Get();
    // The shared copy keeps the service alive even if another thread replaces it during the call.
    return service ? (*service)(request) : HeadlessMessageBox(request);
}

void ChangeWaitCursor(int change)
{
    Services& services = TheServices();
    int depth = 0;
    {
        std::lock_guard lock(services.mutex);
        // Clamped at 0, so an unmatched End leaves the depth at 0. A change of 0 only reports the
        // current depth again.
        services.waitCursorDepth = std::max(0, services.waitCursorDepth + change);
        depth = services.waitCursorDepth;
    }
    // The service runs after the lock is released, so it may itself call WaitCursorDepth without
    // blocking on this mutex.
    if (const auto service = services.waitCursor.Get())
        (*service)(depth);
}

} // namespace

std::ostream& operator<<(std::ostream& out, const MessageBoxRequest& request)
{
    return out << "{owner " << static_cast<const void*>(request.owner) << ", \"" << request.text << "\", \""
               << request.caption << "\", type 0x" << std::hex << request.type << std::dec << ", help "
               << request.helpId << "}";
}

MessageBoxService SetMessageBoxService(MessageBoxService service)
{
    return TheServices().messageBox.Set(std::move(service));
}

int DefaultMessageBoxAnswer(UINT type)
{
    const std::span<const int> buttons = Buttons(type);
    if (buttons.empty())
        return 0;
    // The MB_DEFMASK bits shifted by 8 give the button's index. MB_YESNO | MB_DEFBUTTON2 is 0x104,
    // giving index 1 and IDNO; MB_DEFBUTTON3 on MB_YESNO is past the set and falls back to IDYES.
    const std::size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int HeadlessMessageBox(const MessageBoxRequest& request)
{
    const int answer = DefaultMessageBoxAnswer(request.type);
    CString line;
    line.Format("message box \"%s\": %s [%s]", request.caption.GetString(), request.text.GetString(),
                ButtonName(answer));
    // An answer of 0 means the type had no button set, so that box is logged as a warning.
    Log(answer ? LogLevel::Info : LogLevel::Warning, line);
    return answer;
}

void SetAfxMessageBoxCaption(const CString& caption)
{
    Services& services = TheServices();
    std::lock_guard lock(services.mutex);
    services.afxCaption = caption;
}

CString AfxMessageBoxCaption()
{
    Services& services = TheServices();
    std::lock_guard lock(services.mutex);
    return services.afxCaption;
}

WaitCursorService SetWaitCursorService(WaitCursorService service)
{
    return TheServices().waitCursor.Set(std::move(service));
}

ShellOpenService SetShellOpenService(ShellOpenService service)
{
    return TheServices().shellOpen.Set(std::move(service));
}

int WaitCursorDepth()
{
    Services& services = TheServices();
    std::lock_guard lock(services.mutex);
    return services.waitCursorDepth;
}

} // namespace vell

int AfxMessageBox(const char* text, UINT type, UINT helpId)
{
    // The caption is read on each call, so a later SetAfxMessageBoxCaption changes only the boxes
    // shown after it.
    return vell::ShowMessageBox({nullptr, text, vell::AfxMessageBoxCaption(), type, helpId});
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return vell::ShowMessageBox({owner, text, caption ? caption : "Error", type, 0});
}

void BeginWaitCursor()
{
    vell::ChangeWaitCursor(1);
}

void EndWaitCursor()
{
    vell::ChangeWaitCursor(-1);
}

void RestoreWaitCursor()
{
    vell::ChangeWaitCursor(0);
}

HINSTANCE ShellExecute(HWND, LPCTSTR operation, LPCTSTR file, LPCTSTR, LPCTSTR, int)
{
    constexpr INT_PTR kFileNotFound = 2;
    constexpr INT_PTR kNoAssociation = 31;
    constexpr INT_PTR kDone = 42;
    // A null or empty verb counts as "open". Any other verb answers 31 without calling the
    // service.
    if (operation != nullptr && operation[0] != '\0' && CString(operation) != "open")
        return reinterpret_cast<HINSTANCE>(kNoAssociation);
    // A null file becomes empty text, which still reaches the service or the log.
    const CString target = file != nullptr ? file : "";
    const auto service = vell::TheServices().shellOpen.Get();
    if (!service) {
        vell::Log(vell::LogLevel::Info, "shell open: " + target);
        return reinterpret_cast<HINSTANCE>(kFileNotFound);
    }
    // 42 is above 32, the value past which callers read the result as success.
    return reinterpret_cast<HINSTANCE>((*service)(target) ? kDone : kFileNotFound);
}
