/*
 * Tests the design version's script engine against a real CDS_DesignVersion whose objects are
 * found through a small system manager. Each test places Amplifier components and gives some
 * parameters script text in script mode. It then has the engine collect those parameters, hands it
 * a RecordingFrame and runs it, and checks the amplifier fields the scripts wrote and the errors
 * the frame recorded. Global parameters such as "Bit rate" reach scripts only after
 * ExpandReferences turns their names into script references. The last two tests install an active
 * system manager through ScopedAppServices to check which project a script's references resolve
 * through.
 */
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_ScriptEngine.h"
#include "model/CDS_SystemManager.h"
#include "model/IScriptFrame.h"

#include "framework/CDS_Component.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/IParameter.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Parameter modes passed to SetMode: collection picks up parameters in MODE_SCRIPT, and switching
// one back to MODE_NORMAL makes the next Run drop it from the engine's list.
constexpr int MODE_NORMAL = 0;
constexpr int MODE_SCRIPT = 3;

// A component with two floating-point parameters that scripts may set.
class Amplifier : public CDS_Component {
public:
    // Registers both fields as parameters of the Main group, bounded to ±1e9 so any value the
    // scripts here compute is in range; values set on the parameters land in gain and noise
    // through the pointers given here, which is how tests read script results.
    explicit Amplifier(const char* name)
    {
        SetName(name);
        AddFloatParameter(&gain, "Gain", "dB", -1e9, 1e9, "Main");
        AddFloatParameter(&noise, "Noise figure", "dB", -1e9, 1e9, "Main");
    }
    // Looks a parameter up by its display name; it gives null when no parameter has that name, and
    // callers dereference the result without checking.
    IParameter* Parameter(const char* name) { return dynamic_cast<IParameter*>(GetParameters()->FindByName(name)); }

    double gain = 0.0;
    double noise = 0.0;
};

// Finds the objects of one design version as the project's system manager would.
class DesignVersionSystemManager : public CDS_SystemManager {
public:
    explicit DesignVersionSystemManager(CDS_DesignVersion& designVersion) : m_designVersion(designVersion) {}

    // Resolves an identifier in order: 0 gives null at once, then the design version's global
    // parameters are searched, then each listed object by its own identifier and, for components,
    // by their parameters' identifiers. The first match wins.
    IExtObject* GetObjectFromID(DWORD id) override
    {
        if (id == 0)
            return nullptr;
        if (IExtObject* global = m_designVersion.GetParameterMgr()->FindByID(id))
            return global;
        for (POSITION position = m_designVersion.GetHeadPosition(); position != nullptr;) {
            IExtObject* object = m_designVersion.GetNext(position);
            if (object->GetID() == id)
                return object;
            if (auto* component = dynamic_cast<IComponent*>(object)) {
                if (IExtObject* parameter = component->GetParameters()->FindByID(id))
                    return parameter;
            }
        }
        return nullptr;
    }
    IExtObject* GetComponentFromID(DWORD id) override
    {
        // Takes the object number from bits 16 to 27 of the identifier, so 0x00030005 gives 3, and
        // returns the first listed object with that number; number 0 matches nothing, so such an
        // identifier gives null.
        const int number = static_cast<int>((id >> 16) & 0xFFF);
        for (POSITION position = m_designVersion.GetHeadPosition(); position != nullptr;) {
            IExtObject* object = m_designVersion.GetNext(position);
            if (number != 0 && object->GetNumber() == number)
                return object;
        }
        return nullptr;
    }
    CDS_DesignVersion* GetCurrentDesignVersion() override { return &m_designVersion; }

private:
    // Held by reference only; the manager does not own the design version.
    CDS_DesignVersion& m_designVersion;
};

// Records the context the engine gives the main frame, and the errors with the context they came
// with.
class RecordingFrame : public IScriptFrame {
public:
    // No window is offered and the component identifier is ignored; only names and error text are
    // kept.
    HWND GetScriptWindow() override { return nullptr; }
    void SetScriptComponentID(DWORD) override {}
    void SetScriptComponentName(const CString& name) override { m_component = name; }
    void SetScriptParameterName(const CString& name) override { m_parameter = name; }
    void SetScriptErrorText(const CString& text) override { m_errorText = text; }
    // Each error becomes one string, the error text the engine set last followed by [syntax] or
    // [run] by the error's kind, so a test can compare the whole sequence of errors in order.
    int OnScriptError(const vell::ScriptError& error) override
    {
        errors.push_back(std::string(m_errorText) + " [" + (error.kind == vell::ScriptErrorKind::Syntax ? "syntax" : "run")
                         + "]");
        return 0;
    }

    // Filled in the order the engine reports errors.
    std::vector<std::string> errors;

private:
    CString m_component;
    CString m_parameter;
    CString m_errorText;
};

class ScriptEngineTest : public testing::Test {
protected:
    // Builds a fresh design version per test and hands it the manager before any parameter is
    // touched, so every lookup the engine makes goes through this design version.
    void SetUp() override
    {
        m_designVersion = std::make_unique<CDS_DesignVersion>();
        m_systemManager = std::make_unique<DesignVersionSystemManager>(*m_designVersion);
        // The project hands its design version the manager; no project is active.
        static_cast<IExtObject*>(m_designVersion.get())->SetSystemManager(m_systemManager.get());
    }
    // Destroys the design version first: members are destroyed in reverse order of declaration, so
    // otherwise the manager would be gone before the design version that still refers to it.
    void TearDown() override { m_designVersion.reset(); }

    // Places an amplifier as a project does: the extra AddRef is the list's reference, Adopt comes
    // before AddTail, and the returned pointer stays usable while the design version holds the
    // object.
    Amplifier* Place(const char* name)
    {
        auto* amplifier = new Amplifier(name);
        amplifier->AddRef();
        m_designVersion->Adopt(static_cast<IExtObject*>(amplifier));
        m_designVersion->AddTail(static_cast<IExtObject*>(amplifier));
        return amplifier;
    }
    // Puts a parameter in script mode with the given text, the state CollectScriptParameters picks
    // up.
    static void Script(IParameter* parameter, const char* text)
    {
        parameter->SetMode(MODE_SCRIPT);
        parameter->SetScript(text);
    }
    // Returns the name under which a global parameter appears inside scripts; the global must
    // exist, since the lookup result is dereferenced unchecked.
    CString ScriptNameOf(const char* globalName)
    {
        return dynamic_cast<IParameter*>(m_designVersion->GetParameterMgr()->FindByName(globalName))->GetScriptName();
    }
    // Each design version owns its engine; tests always reach it through the design version.
    CDS_ScriptEngine& Engine() { return *m_designVersion->GetScriptEngine(); }

    std::unique_ptr<CDS_DesignVersion> m_designVersion;
    std::unique_ptr<DesignVersionSystemManager> m_systemManager;
    RecordingFrame m_frame;
};

// Copies an MFC identifier list into a vector in list order, so EXPECT_EQ can compare the whole
// sequence at once.
std::vector<DWORD> ids(const CList<DWORD, DWORD>& list)
{
    std::vector<DWORD> values;
    for (POSITION position = list.GetHeadPosition(); position != nullptr;)
        values.push_back(list.GetNext(position));
    return values;
}

} // namespace

// Each case is expanded on its own: a whole global name becomes its script name plus
// .GetParameterValue, "Bit rate" is matched before its prefix "Bit", names run together with other
// characters such as Bits or Bit_rate stay as written, and empty text stays empty. For example
// "Bit + Bit rate" gives the Bit reference, " + ", then the Bit rate reference.
TEST_F(ScriptEngineTest, ReferencesAreWholeNamesLongestFirst)
{
    // A user-added "Bit" before "Bit rate" in no way shortens the longer name.
    double bitValue = 1.0;
    // Adds a global named Bit, a prefix of the built-in "Bit rate", to the design version's
    // parameter manager.
    m_designVersion->GetParameterMgr()->AddFloatParameter(&bitValue, "Bit", "", 0.0, 10.0);
    const std::string bitRate = std::string(ScriptNameOf("Bit rate")) + ".GetParameterValue";
    const std::string bit = std::string(ScriptNameOf("Bit")) + ".GetParameterValue";
    const std::string window = std::string(ScriptNameOf("Time window")) + ".GetParameterValue";
    struct Case {
        const char* text;
        std::string expanded;
    };
    const std::vector<Case> cases{
        {"Bit rate * 2", bitRate + " * 2"},
        {"Bit + Bit rate", bit + " + " + bitRate},
        {"(Bit rate)/Time window", "(" + bitRate + ")/" + window},
        {"Bits + Bitrate + Bit_rate", "Bits + Bitrate + Bit_rate"},
        {"Gain * 2", "Gain * 2"}, // component parameters are never offered to scripts
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(Engine().ExpandReferences(c.text)), c.expanded) << c.text;
}

TEST_F(ScriptEngineTest, CollectsScriptParametersAndPrunesThoseThatChanged)
{
    Amplifier* first = Place("Amplifier 1");
    Amplifier* second = Place("Amplifier 2");
    Script(first->Parameter("Noise figure"), "1");
    Script(second->Parameter("Gain"), "2");
    Script(second->Parameter("Noise figure"), "3");
    const DWORD firstNoise = dynamic_cast<IExtObject*>(first->Parameter("Noise figure"))->GetID();
    const DWORD secondGain = dynamic_cast<IExtObject*>(second->Parameter("Gain"))->GetID();
    const DWORD secondNoise = dynamic_cast<IExtObject*>(second->Parameter("Noise figure"))->GetID();

    // Collection follows placement order, then parameter order: first's noise, second's gain,
    // second's noise.
    Engine().CollectScriptParameters();
    EXPECT_EQ(ids(Engine().GetScriptParameterIds()), (std::vector<DWORD>{firstNoise, secondGain, secondNoise}));

    // Without a main frame only the pruning happens: an identifier 0, a parameter back in normal
    // mode and one that is gone are dropped, and nothing is evaluated.
    Engine().AddScriptParameterId(0);
    Engine().AddScriptParameterId(0x0FFF5FFF);
    second->Parameter("Gain")->SetMode(MODE_NORMAL);
    // No frame has been set yet; first->noise staying 0 rather than 1 shows the script was not
    // evaluated.
    Engine().Run();
    EXPECT_EQ(ids(Engine().GetScriptParameterIds()), (std::vector<DWORD>{firstNoise, secondNoise}));
    EXPECT_EQ(first->noise, 0.0);
}

// Gain's script is "Bit rate / 1e9", so 2.5 means the default bit rate is 2.5e9; the noise script
// gives 256 with Gain read as 0, which makes Sequence length 128. A run with a frame also leaves
// the parameter list and the named item list empty.
TEST_F(ScriptEngineTest, EvaluatesInOrderWithGlobalValues)
{
    Amplifier* amplifier = Place("Amplifier");
    Script(amplifier->Parameter("Gain"), "Bit rate / 1e9");
    Script(amplifier->Parameter("Noise figure"), "Sequence length * 2 + Gain");
    Engine().CollectScriptParameters();
    // With a frame set, Run evaluates the scripts instead of only pruning, and reports each error
    // to the frame.
    Engine().SetFrameWnd(&m_frame);
    Engine().Run();
    EXPECT_EQ(amplifier->gain, 2.5);
    // "Gain" is no reference: inside the script it is an unset variable.
    EXPECT_EQ(amplifier->noise, 256.0);
    EXPECT_TRUE(m_frame.errors.empty());
    EXPECT_TRUE(Engine().GetScriptParameterIds().IsEmpty());
    EXPECT_TRUE(Engine().GetNamedItemIds().IsEmpty());
}

// The first script fails to parse and the second fails while running, dividing by zero; each error
// carries text naming the component and parameter. The third script still runs: Iterations + 4
// giving 5 means Iterations is 1.
TEST_F(ScriptEngineTest, ErrorsNameTheParameterWhoseScriptFailed)
{
    Amplifier* amplifier = Place("Amplifier");
    Amplifier* other = Place("Other");
    Script(amplifier->Parameter("Gain"), "Bit rate +");
    Script(amplifier->Parameter("Noise figure"), "1 / 0");
    Script(other->Parameter("Gain"), "Iterations + 4");
    Engine().CollectScriptParameters();
    Engine().SetFrameWnd(&m_frame);
    Engine().Run();
    EXPECT_EQ(m_frame.errors,
              (std::vector<std::string>{"VB script syntax error: Amplifier - Gain [syntax]",
                                        "VB script syntax error: Amplifier - Noise figure [run]"}));
    EXPECT_EQ(other->gain, 5.0) << "a failed script stops only itself";
}

// Creating an object and assigning to another name after a statement separator both end in an
// error, and the 99 never reaches the noise figure.
TEST_F(ScriptEngineTest, ScriptsCannotReachBeyondTheirExpression)
{
    Amplifier* amplifier = Place("Amplifier");
    Script(amplifier->Parameter("Gain"), "CreateObject(\"WScript.Shell\")");
    Script(amplifier->Parameter("Noise figure"), "1 : newValue = 99");
    Engine().CollectScriptParameters();
    Engine().SetFrameWnd(&m_frame);
    Engine().Run();
    EXPECT_EQ(m_frame.errors.size(), 2u);
    EXPECT_NE(amplifier->noise, 99.0);
}

// The active project's design version has Bit rate 1e10, which would give a gain of 10; the
// expected 2.5 shows references resolved through the fixture's own manager.
TEST_F(ScriptEngineTest, ScriptsResolveThroughTheirOwnProjectWhileAnotherIsActive)
{
    // Another project's window became active during the run; it holds an amplifier under the same
    // identifier, with a script of its own.
    CDS_DesignVersion activeDesign;
    DesignVersionSystemManager activeProject(activeDesign);
    auto* activeAmplifier = new Amplifier("Amplifier");
    IExtObject* activeObject = static_cast<IExtObject*>(activeAmplifier);
    activeObject->AddRef();
    activeDesign.Adopt(activeObject);
    activeDesign.AddTail(activeObject);
    activeDesign.SetGlobalParameterValue("Bit rate", 1e10);
    Script(activeAmplifier->Parameter("Gain"), "Bit rate / 1e9");

    Amplifier* amplifier = Place("Amplifier");
    // Both design versions identify their first amplifier alike, so a lookup through the active
    // project would find its amplifier instead.
    ASSERT_EQ(static_cast<IExtObject*>(amplifier)->GetID(), activeObject->GetID());
    Script(amplifier->Parameter("Gain"), "Bit rate / 1e9");
    vell::AppServices services;
    // While activeScope lives, the application reports activeProject as the active system manager.
    services.activeSystemManager = [&activeProject] { return &activeProject; };
    const vell::test::ScopedAppServices activeScope(services);

    Engine().CollectScriptParameters();
    Engine().SetFrameWnd(&m_frame);
    Engine().Run();
    EXPECT_EQ(amplifier->gain, 2.5) << "evaluated with its own design version's bit rate";
    EXPECT_EQ(activeAmplifier->gain, 0.0) << "the active project's parameter is not touched";
    EXPECT_TRUE(m_frame.errors.empty());
}

// fresh never gets SetSystemManager, yet its gain comes out at 2.5 from its own default bit rate,
// resolved through the active manager that wraps fresh.
TEST_F(ScriptEngineTest, DesignVersionWithoutItsManagerResolvesThroughTheActiveProject)
{
    // A new project's design version is handed no manager until its file is opened; its scripts
    // still run, through the active project, which is its own.
    CDS_DesignVersion fresh;
    DesignVersionSystemManager project(fresh);
    vell::AppServices services;
    services.activeSystemManager = [&project] { return &project; };
    const vell::test::ScopedAppServices activeScope(services);
    auto* amplifier = new Amplifier("Amplifier");
    IExtObject* object = static_cast<IExtObject*>(amplifier);
    object->AddRef();
    fresh.Adopt(object);
    fresh.AddTail(object);
    Script(amplifier->Parameter("Gain"), "Bit rate / 1e9");

    CDS_ScriptEngine& engine = *fresh.GetScriptEngine();
    engine.CollectScriptParameters();
    engine.SetFrameWnd(&m_frame);
    engine.Run();
    EXPECT_EQ(amplifier->gain, 2.5);
    EXPECT_TRUE(m_frame.errors.empty());
}
