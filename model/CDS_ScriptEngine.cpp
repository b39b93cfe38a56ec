/*
 * Evaluates, per layout, the script-mode parameters whose identifiers it lists, offering other
 * parameters to the scripts as named items listed by identifier. Run prunes the script list and,
 * with a main frame, Evaluate creates a VBScript engine, adds the named items, starts it and
 * parses three texts per parameter that compute a new value and hand it back; both lists are then
 * emptied. Identifiers are resolved through the system manager of the layout's own project.
 * Expressions reach parameters through ExpandReferences, which swaps whole names for calls of
 * their named items.
 */
#include "model/CDS_ScriptEngine.h"

#include "framework/CDS_ParameterAuto.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/IComponent.h"
#include "framework/IExtObjectMgr.h"
#include "framework/IParameter.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Layout.h"
#include "model/CDS_Subsystem.h"
#include "model/IModelSystemManager.h"
#include "model/IScriptFrame.h"
#include "platform/base/Log.h"
#include "platform/script/ScriptHost.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The items can be named in script text and may act as event sources.
constexpr DWORD NAMED_ITEM_FLAGS = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE;

// Parameters and components may be held by nothing but their owner: reached by cast, so no
// Release can delete them.
IParameter* parameterOf(IExtObject* object)
{
    return dynamic_cast<IParameter*>(object);
}

bool isScriptParameter(IExtObject* object)
{
    IParameter* parameter = parameterOf(object);
    // An object that is not a parameter never counts as a script parameter.
    return parameter != nullptr && parameter->GetMode() == PARAMETER_MODE_SCRIPT;
}

bool isNameCharacter(char c)
{
    // The cast to unsigned char keeps std::isalnum defined for characters above 127.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// A reference a script may use: a parameter's name and what stands for it in the script.
struct Reference {
    CString name;
    CString replacement;
};

// Replaces whole names only, in one pass over the text, trying longer names first: "Bit rate" stays
// one reference beside a parameter named "Bit", and no replacement is searched again.
CString replaceReferences(const CString& text, std::vector<Reference> references)
{
    // An empty name would match at every name start without advancing `at`, so the loop would
    // never end.
    std::erase_if(references, [](const Reference& reference) { return reference.name.IsEmpty(); });
    // The stable sort keeps the offered order among equal lengths, so of two equal names the one
    // offered first wins.
    std::stable_sort(references.begin(), references.end(), [](const Reference& a, const Reference& b) {
        return a.name.GetLength() > b.name.GetLength();
    });
    const std::string source(text);
    std::string expanded;
    size_t at = 0;
    while (at < source.size()) {
        // A name may start only at the beginning of the text or after a character that cannot be
        // part of a name: "xBit" holds no reference to "Bit".
        const bool startsName = at == 0 || !isNameCharacter(source[at - 1]);
        const Reference* found = nullptr;
        for (const Reference& reference : references) {
            const std::string name(reference.name);
            if (!startsName || source.compare(at, name.size(), name) != 0)
                continue;
            const size_t end = at + name.size();
            // Likewise a name must end there: in "Bitrate" nothing matches "Bit". Tracing "Bit
            // rate*2" with "Bit" and "Bit rate": "Bit rate" is tried first, matches at 0 and is
            // followed by '*', so it is replaced and `at` moves to 8.
            if (end < source.size() && isNameCharacter(source[end]))
                continue;
            found = &reference;
            break;
        }
        if (found == nullptr) {
            // Characters that start no reference are copied one at a time.
            expanded += source[at++];
            continue;
        }
        expanded += std::string(found->replacement);
        // The step is the length of the name, not of the replacement, so inserted text is never
        // searched again.
        at += static_cast<size_t>(found->name.GetLength());
    }
    return CString(expanded.c_str());
}

} // namespace

CDS_ScriptEngine::CDS_ScriptEngine(CDS_Layout* layout) : m_pLayout(layout)
{
}

CDS_ScriptEngine::~CDS_ScriptEngine() = default;

void CDS_ScriptEngine::AddScriptParameterId(DWORD id)
{
    // Duplicates are kept; nothing checks the identifier.
    m_ScriptParameters.AddTail(id);
}

void CDS_ScriptEngine::AddNamedItemId(DWORD id)
{
    m_NamedItems.AddTail(id);
}

void CDS_ScriptEngine::RemoveNamedItemId(DWORD id)
{
    // Only the first occurrence is removed; an identifier not listed changes nothing.
    if (POSITION position = m_NamedItems.Find(id))
        m_NamedItems.RemoveAt(position);
}

void CDS_ScriptEngine::CollectScriptParameters()
{
    // The list is rebuilt from nothing each time; without a layout it stays empty.
    m_ScriptParameters.RemoveAll();
    if (m_pLayout == nullptr)
        return;
    for (POSITION objects = m_pLayout->GetHeadPosition(); objects != nullptr;) {
        // Objects on the layout that are not components are passed over.
        auto* component = dynamic_cast<IComponent*>(m_pLayout->GetNext(objects));
        if (component == nullptr)
            continue;
        IExtObjectMgr* parameters = component->GetParameters();
        for (POSITION position = parameters->GetHeadPosition(); position != nullptr;) {
            IExtObject* parameter = parameters->GetNext(position);
            if (isScriptParameter(parameter))
                m_ScriptParameters.AddTail(parameter->GetID());
        }
    }
}

IExtObjectMgr* CDS_ScriptEngine::GlobalParameters()
{
    CDS_DesignVersion* designVersion = m_pLayout != nullptr ? m_pLayout->GetDesignVersion() : nullptr;
    return designVersion != nullptr ? designVersion->GetParameterMgr() : nullptr;
}

IExtObjectMgr* CDS_ScriptEngine::SubsystemParameters()
{
    CDS_Subsystem* owner = m_pLayout != nullptr ? m_pLayout->GetOwnerSubsystem() : nullptr;
    // GetParameters is reached through the subsystem's IComponent base.
    return owner != nullptr ? static_cast<IComponent*>(owner)->GetParameters() : nullptr;
}

void CDS_ScriptEngine::CollectNamedItems()
{
    // Appended after whatever AddNamedItemId already listed, subsystem parameters first; repeated
    // identifiers are not removed.
    for (IExtObjectMgr* parameters : {SubsystemParameters(), GlobalParameters()}) {
        if (parameters == nullptr)
            continue;
        for (POSITION position = parameters->GetHeadPosition(); position != nullptr;)
            m_NamedItems.AddTail(parameters->GetNext(position)->GetID());
    }
}

CString CDS_ScriptEngine::ExpandReferences(const CString& text)
{
    std::vector<Reference> references;
    // A parameter with script name S and name "Gain" turns "Gain*2" into "S.GetParameterValue*2";
    // objects that are not parameters are not offered.
    const auto offer = [&references](IExtObject* object) {
        if (IParameter* parameter = parameterOf(object))
            references.push_back({object->GetName(), parameter->GetScriptName() + ".GetParameterValue"});
    };
    // Inside a subsystem its own parameters come first: a global parameter of the same name is
    // shadowed by it, so an expression names the global one only where the subsystem has none.
    IExtObjectMgr* local = SubsystemParameters();
    if (local != nullptr) {
        for (POSITION position = local->GetHeadPosition(); position != nullptr;)
            offer(local->GetNext(position));
    }
    if (IExtObjectMgr* globals = GlobalParameters()) {
        for (POSITION position = globals->GetHeadPosition(); position != nullptr;) {
            IExtObject* global = globals->GetNext(position);
            if (local == nullptr || local->FindByName(global->GetName()) == nullptr)
                offer(global);
        }
    }
    return replaceReferences(text, std::move(references));
}

IModelSystemManager* CDS_ScriptEngine::ProjectSystemManager()
{
    CDS_DesignVersion* designVersion = m_pLayout != nullptr ? m_pLayout->GetDesignVersion() : nullptr;
    if (designVersion != nullptr) {
        // A system manager that is not an IModelSystemManager gives null here; only a design
        // version without one falls back to the active project.
        if (ISystemManager* own = static_cast<IExtObject*>(designVersion)->GetSystemManager())
            return dynamic_cast<IModelSystemManager*>(own);
    }
    // A design version that was never handed its project's system manager belongs to the active one.
    return GetActiveModelSystemManager();
}

void CDS_ScriptEngine::PruneScriptParameters()
{
    IModelSystemManager* systemManager = ProjectSystemManager();
    for (POSITION position = m_ScriptParameters.GetHeadPosition(); position != nullptr;) {
        // The position is saved before GetNext advances it, so RemoveAt drops the element just
        // read and `position` stays valid.
        const POSITION current = position;
        const DWORD id = m_ScriptParameters.GetNext(position);
        // Identifier 0, or no system manager, counts as a parameter that is gone.
        IExtObject* object = id != 0 && systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
        // A found object that is not a parameter is kept here; Evaluate later skips it.
        const bool stale = object == nullptr || (parameterOf(object) != nullptr && !isScriptParameter(object));
        if (stale)
            m_ScriptParameters.RemoveAt(current);
    }
}

void CDS_ScriptEngine::Run()
{
    // Pruning happens even without a main frame, and then both lists are left as they are.
    PruneScriptParameters();
    if (m_pFrameWnd == nullptr)
        return;
    Evaluate();
    // Both lists are emptied even when Evaluate gave up early, so the script parameters must be
    // collected or added again before the next Run.
    m_NamedItems.RemoveAll();
    m_ScriptParameters.RemoveAll();
}

void CDS_ScriptEngine::Evaluate()
{
    IModelSystemManager* systemManager = ProjectSystemManager();
    vell::ScriptHost host(m_pFrameWnd);
    // Without an engine no text is parsed; the error is only logged.
    if (FAILED(host.CreateEngine(CLSID_VBScript))) {
        vell::Log(vell::LogLevel::Error, "the script engine cannot be created; parameter scripts were not evaluated");
        return;
    }
    host.SetSiteWindow(m_pFrameWnd->GetScriptWindow());

    CollectNamedItems();
    for (POSITION position = m_NamedItems.GetHeadPosition(); position != nullptr;) {
        const DWORD id = m_NamedItems.GetNext(position);
        // Identifiers that no longer resolve to a parameter add no named item.
        IParameter* parameter = systemManager != nullptr ? parameterOf(systemManager->GetObjectFromID(id)) : nullptr;
        if (parameter != nullptr)
            host.AddNamedItem(parameter->GetScriptName(), parameter->GetAutomationObject(), NAMED_ITEM_FLAGS);
    }

    // Started before the first text, so that each parameter's texts run as they are parsed: an
    // error then reaches the main frame while it holds the context of the parameter that failed.
    host.SetScriptState(SCRIPTSTATE_STARTED);
    for (POSITION position = m_ScriptParameters.GetHeadPosition(); position != nullptr;) {
        const DWORD id = m_ScriptParameters.GetNext(position);
        IExtObject* object = systemManager != nullptr ? systemManager->GetObjectFromID(id) : nullptr;
        // The component is resolved only to tell the main frame which component's parameter is
        // being evaluated.
        IExtObject* component = systemManager != nullptr ? systemManager->GetComponentFromID(id) : nullptr;
        IParameter* parameter = parameterOf(object);
        if (object == nullptr || component == nullptr || parameter == nullptr)
            continue;
        m_pFrameWnd->SetScriptComponentID(component->GetID());
        m_pFrameWnd->SetScriptComponentName(component->GetName());
        m_pFrameWnd->SetScriptParameterName(object->GetName());
        // Set before parsing, so an error raised by this parameter's texts reports its component
        // and name.
        m_pFrameWnd->SetScriptErrorText("VB script syntax error: " + component->GetName() + " - " + object->GetName());

        const CString expression = ExpandReferences(parameter->GetScript());
        const CString scriptName = parameter->GetScriptName();
        // The parameter's own item is added so that its third text can call SetParameterValue on
        // it.
        host.AddNamedItem(scriptName, parameter->GetAutomationObject(), NAMED_ITEM_FLAGS);
        host.ParseScriptText("Dim newValue \r\n");
        // With the example above, the parsed line reads "newValue = S.GetParameterValue*2".
        host.ParseScriptText("newValue = " + expression + "\r\n");
        host.ParseScriptText(scriptName + ".SetParameterValue( newValue )");
    }
    // The engine is closed only after every listed parameter has been parsed.
    host.SetScriptState(SCRIPTSTATE_CLOSED);
    host.Close();
}
