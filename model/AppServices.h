// What the design model asks of the application around it: the application object's library
// managers, the active project's system manager, the main frame, the shared drawing resources and
// the editing dialogs. The application fills these in at start-up and empties them at exit; tests
// fill in what they need. Anything left empty means the application has no such thing: the model
// then goes without (no system manager to tell, no dialog to show, no icon to draw).
#pragma once

#include "platform/base/CArray.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <memory>

class CArchive;
class CDS_CalculationScheduler;
class CDS_ComponentLibraryMgr;
class CDS_LayoutObject;
class CDS_SignalLibraryMgr;
class CDS_SystemManager;
struct CDS_UserOptimizationFields;
class CGdiObject;
class COleDateTime;
class ICalculationDialog;
class IModelSystemManager;
class IScriptFrame;
struct IUnknown;

namespace vell {

struct AppServices {
    CDS_ComponentLibraryMgr* components = nullptr;
    CDS_SignalLibraryMgr* signals = nullptr;
    // The system manager of the project in the main window's active child frame, or null.
    std::function<CDS_SystemManager*()> activeSystemManager;
    // The main frame destroys the docking windows it keeps for that component-window interface.
    std::function<void(IUnknown* componentWindow)> removeDockerView;
    // One of the eight drawing objects shared by every sheet (index 3: the layout pen), not owned;
    // null for any other index.
    std::function<CGdiObject*(int index)> getResource;
    // An icon of the program's resources, not owned; null when there is none.
    std::function<HICON(UINT resourceId)> loadIcon;
    // The main frame, as the window parameter scripts run for and report their errors to.
    IScriptFrame* scriptFrame = nullptr;
    // Runs the properties dialog of a drawing object modally and answers the dialog's result (0
    // when it did not run).
    std::function<INT_PTR(CDS_LayoutObject& object)> editDrawingObject;
    // Runs the design version properties dialog modally on the name, author, creation date and
    // description, which it may change in place, and answers the dialog's result (IDOK when the user
    // confirmed; 0 when it did not run).
    std::function<INT_PTR(CString& name, CString& author, COleDateTime& created, CString& description)>
        editDesignVersionProperties;
    // The active layout view makes the tool of that index in its tool table current; nothing when
    // there is no layout view.
    std::function<void(int toolIndex)> selectLayoutTool;
    // Makes the modeless calculation dialog of a scheduler on the calling (user-interface) thread,
    // its window created and hidden; the scheduler owns it. Null when there is no user interface.
    std::function<std::unique_ptr<ICalculationDialog>(CDS_CalculationScheduler& scheduler)> createCalculationDialog;
    // The main frame shows the text in the first pane of its status bar.
    std::function<void(const CString& text)> setStatusText;
    // The application remembers the calculation scheduler of the active document (null: none).
    std::function<void(CDS_CalculationScheduler* scheduler)> setActiveScheduler;
    // The application forgets the scheduler if it is the one it remembers: its project is going.
    std::function<void(CDS_CalculationScheduler* scheduler)> releaseActiveScheduler;
    // Runs the user optimization dialog modally on the fields of an optimization of that project
    // and answers its result (IDOK when accepted).
    std::function<INT_PTR(CDS_UserOptimizationFields& fields, IModelSystemManager* project)> editUserOptimization;
};

void SetAppServices(const AppServices& services);
const AppServices& GetAppServices();

} // namespace vell

// The active project's system manager (see AppServices::activeSystemManager), or null.
CDS_SystemManager* GetActiveSystemManager();
// The same manager through the interface the design model calls, for callers that need no more of it.
IModelSystemManager* GetActiveModelSystemManager();

// Appends `text` unless an element equals it (exact comparison); TRUE when it was appended. FALSE
// for a null array.
BOOL AddUniqueString(CStringArray* array, const CString& text);

// Appends to `missing`, in order, every required string that no available string equals (exact
// comparison); TRUE when `missing` is empty afterwards. TRUE at once for an empty required array,
// FALSE when an array is null.
BOOL FindMissingStrings(const CStringArray* available, const CStringArray* required, CStringArray* missing);

// "To open <what> the system requires the following component library:" ("libraries:" for more than
// one), then for each missing class identifier text an empty line and the text with the library name
// that `names` holds beside it in `identifiers` (empty when none does). With `libraries`, a missing
// library that is listed but failed to load is followed by a line with its file and why it failed.
CString MissingLibrariesText(const char* what, const CStringArray& missing, const CStringArray& identifiers,
                             const CStringArray& names, const CDS_ComponentLibraryMgr* libraries = nullptr);

// Reads the list of component libraries that a project or the user component library needs: a count,
// then that many pairs of class identifier text and library name. A class identifier read again keeps
// the first name read with it, so `identifiers` and `names` stay parallel. A negative count or one the
// bytes left cannot hold raises the archive exception.
void ReadRequiredLibraries(CArchive& ar, CStringArray& identifiers, CStringArray& names);
