/*
 * Implements ScriptHost over ScriptRuntime. The state field follows CreateEngine, SetScriptState
 * and Close. Parsed statements wait in a queue until the host is started and then run in parse
 * order, while later texts run as soon as they are parsed. Each ScriptFailure thrown while parsing
 * or running is caught here and turned into a ScriptError for the handler, with its line looked up
 * in the stored source. A running flag makes the engine-changing calls answer E_UNEXPECTED while a
 * statement runs.
 */
#include "platform/script/ScriptHost.h"

#include "platform/script/ScriptLexer_p.h"
#include "platform/script/ScriptParser_p.h"
#include "platform/script/ScriptRuntime_p.h"

#include <string>
#include <vector>

namespace vell {

namespace {

constexpr DWORD kSupportedItemFlags = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;

// A parsed text waiting for the start, with what its errors need.
struct ParsedText {
    // The source is kept so that a run-time error raised later, after the start, can still show
    // its line.
    std::string text;
    DWORD sourceContext = 0;
    ScriptStatement statement;
};

// Marks the host busy for as long as a statement runs, however the statement ends.
class RunningScope {
public:
    // Setting the flag here and clearing it in the destructor keeps running from staying true when
    // Execute throws.
    explicit RunningScope(bool& running) : m_running(running) { m_running = true; }
    ~RunningScope() { m_running = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& m_running;
};

} // namespace

struct ScriptHost::Impl {
    IActiveScriptErrorHandler* errorHandler = nullptr;
    HWND siteWindow = nullptr;
    SCRIPTSTATE state = SCRIPTSTATE_UNINITIALIZED;
    // Set while a statement runs, when member calls and the error handler may call back.
    bool running = false;
    ScriptRuntime runtime;
    std::vector<ParsedText> queued;

    bool HasEngine() const { return state != SCRIPTSTATE_UNINITIALIZED && state != SCRIPTSTATE_CLOSED; }
    bool IsStarted() const { return state == SCRIPTSTATE_STARTED || state == SCRIPTSTATE_CONNECTED; }

    void Report(ScriptErrorKind kind, const ScriptFailure& failure, std::string_view text, DWORD sourceContext)
    {
        // Without a handler the error is dropped, but the caller still gets SCRIPT_E_REPORTED
        // where one is returned.
        if (!errorHandler)
            return;
        ScriptError error;
        error.kind = kind;
        error.scode = failure.scode;
        error.description = failure.description;
        error.line = failure.position.line;
        error.column = failure.position.column;
        error.sourceLine = LineOfText(text, failure.position.line);
        error.sourceContext = sourceContext;
        errorHandler->OnScriptError(error);
    }

    // False when the statement failed; its error has been reported.
    bool Run(const ParsedText& parsed)
    {
        const RunningScope scope(running);
        try {
            runtime.Execute(parsed.statement);
            return true;
        } catch (const ScriptFailure& failure) {
            // Report runs while the scope is still alive, so any call the handler makes into the
            // host answers E_UNEXPECTED.
            Report(ScriptErrorKind::Runtime, failure, parsed.text, parsed.sourceContext);
            return false;
        }
    }
};

ScriptHost::ScriptHost(IActiveScriptErrorHandler* errorHandler) : m_impl(std::make_unique<Impl>())
{
    m_impl->errorHandler = errorHandler;
}

ScriptHost::~ScriptHost()
{
    Close();
}

HRESULT ScriptHost::CreateEngine(REFCLSID clsid)
{
    // A closed host also has a state other than UNINITIALIZED, so an engine cannot be created
    // again after Close.
    if (m_impl->state != SCRIPTSTATE_UNINITIALIZED)
        return E_UNEXPECTED;
    if (clsid != CLSID_VBScript)
        return REGDB_E_CLASSNOTREG;
    m_impl->state = SCRIPTSTATE_INITIALIZED;
    return S_OK;
}

HRESULT ScriptHost::SetSiteWindow(HWND window)
{
    m_impl->siteWindow = window;
    return S_OK;
}

HWND ScriptHost::GetSiteWindow() const
{
    return m_impl->siteWindow;
}

HRESULT ScriptHost::AddNamedItem(const CString& name, IDispatch* object, DWORD flags)
{
    if (!m_impl->HasEngine() || m_impl->running)
        return E_UNEXPECTED;
    if (!object)
        return E_POINTER;
    if ((flags & ~kSupportedItemFlags) != 0 || !IsAvailableItemName(name.view()) || m_impl->runtime.HasItem(name.view()))
        return E_INVALIDARG;
    m_impl->runtime.AddItem(name.view(), object, (flags & SCRIPTITEM_ISVISIBLE) != 0);
    return S_OK;
}

HRESULT ScriptHost::ParseScriptText(const CString& text, DWORD sourceContext)
{
    if (!m_impl->HasEngine() || m_impl->running)
        return E_UNEXPECTED;
    ParsedText parsed;
    // The text is stored before parsing so that a syntax error can show its line.
    parsed.text = text.str();
    parsed.sourceContext = sourceContext;
    try {
        std::optional<ScriptStatement> statement = ParseScript(parsed.text);
        // When ParseScript yields no statement, there is nothing to queue or run, and the answer
        // is S_OK.
        if (!statement)
            return S_OK;
        parsed.statement = std::move(*statement);
    } catch (const ScriptFailure& failure) {
        m_impl->Report(ScriptErrorKind::Syntax, failure, parsed.text, sourceContext);
        return SCRIPT_E_REPORTED;
    }
    if (!m_impl->IsStarted()) {
        m_impl->queued.push_back(std::move(parsed));
        return S_OK;
    }
    return m_impl->Run(parsed) ? S_OK : SCRIPT_E_REPORTED;
}

HRESULT ScriptHost::SetScriptState(SCRIPTSTATE state)
{
    if (!m_impl->HasEngine() || m_impl->running)
        return E_UNEXPECTED;
    switch (state) {
    case SCRIPTSTATE_STARTED:
    case SCRIPTSTATE_CONNECTED: {
        // The state is set before the queue runs, so a text parsed afterwards runs at once.
        // Calling this again while started finds an empty queue. Failures of queued statements are
        // reported but do not change the S_OK answer.
        m_impl->state = state;
        // Taken out first, so that nothing is run twice whatever a member call does.
        std::vector<ParsedText> queued;
        queued.swap(m_impl->queued);
        for (const ParsedText& parsed : queued)
            m_impl->Run(parsed);
        return S_OK;
    }
    case SCRIPTSTATE_CLOSED:
        return Close();
    case SCRIPTSTATE_UNINITIALIZED:
    case SCRIPTSTATE_INITIALIZED:
    case SCRIPTSTATE_DISCONNECTED:
        return E_NOTIMPL;
    }
    return E_INVALIDARG;
}

SCRIPTSTATE ScriptHost::GetScriptState() const
{
    return m_impl->state;
}

HRESULT ScriptHost::Close()
{
    if (m_impl->running)
        return E_UNEXPECTED;
    // The state becomes CLOSED, which HasEngine rejects, so later parses, items and engine
    // creation answer E_UNEXPECTED. The destructor relies on this same call.
    m_impl->queued.clear();
    m_impl->runtime.Reset();
    m_impl->state = SCRIPTSTATE_CLOSED;
    return S_OK;
}

} // namespace vell
