// Parameter scripts come from project files: any text must end in values or in script errors
// reported with a place inside that text, never in a crash, a hang, a leak or a reference the host
// does not give back.
//
// The input is a sequence of texts separated by NUL bytes. The first half is parsed before the
// start (queued), the rest after it (run at once), with two parameter-like named items.
#include "platform/script/ScriptHost.h"
#include "platform/script/tests/ScriptTestObjects.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Checks that every error names a place inside the text it came from.
class CheckingErrorHandler final : public IActiveScriptErrorHandler {
public:
    explicit CheckingErrorHandler(const std::vector<std::string_view>& texts) : m_texts(texts) {}

    int OnScriptError(const vell::ScriptError& error) override
    {
        if (error.sourceContext >= m_texts.size() || SUCCEEDED(error.scode) || error.description.IsEmpty())
            std::abort();
        const std::string_view text = m_texts[error.sourceContext];
        if (error.line < 1 || error.line > LineCount(text) || error.column < 1)
            std::abort();
        if (error.column > Characters(error.sourceLine.view()) + 1)
            std::abort();
        return 0;
    }

private:
    static ULONG LineCount(std::string_view text)
    {
        ULONG lines = 1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                ++lines;
        }
        return lines;
    }

    static LONG Characters(std::string_view line)
    {
        LONG count = 0;
        for (const char c : line) {
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++count;
        }
        return count;
    }

    const std::vector<std::string_view>& m_texts;
};

std::vector<std::string_view> SplitTexts(const uint8_t* data, size_t size)
{
    std::vector<std::string_view> texts;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = input.find('\0', start);
        texts.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return texts;
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string_view> texts = SplitTexts(data, size);
    CheckingErrorHandler handler(texts);
    FakeParameter rate;
    FakeParameter gain;
    {
        VARIANT preset;
        VariantInit(&preset);
        preset.vt = VT_R8;
        preset.dblVal = 2.5;
        gain.Preset(preset);

        vell::ScriptHost host(&handler);
        host.CreateEngine(CLSID_VBScript);
        host.AddNamedItem("Rate268587011", &rate, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
        host.AddNamedItem("gain", &gain, SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i == texts.size() / 2)
                host.SetScriptState(SCRIPTSTATE_STARTED);
            host.ParseScriptText(CString(texts[i]), static_cast<DWORD>(i));
        }
        host.SetScriptState(SCRIPTSTATE_STARTED);
        host.SetScriptState(SCRIPTSTATE_CLOSED);
    }
    if (rate.refs != 1 || gain.refs != 1)
        std::abort();
    return 0;
}
