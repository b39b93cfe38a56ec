// The interface of a parameter: components, the parameter grids and dialogs, the script engine and
// the iteration dialogs read and set parameter values through it. Part of the plug-in contract: the
// slots keep this order, strings travel by value.
//
// A parameter does not own its value: it is bound to a variable of its owner and reads and writes
// that. In the per-iteration modes (Optimize, Sweep) it also keeps one value per sweep iteration and
// copies the current iteration's value into the bound variable whenever the current iteration
// changes. A parameter bound to nothing (a clone, or one made for loading) has no value: getters
// answer nothing, text conversions an empty text, and setters write only the per-iteration entries.
//
// AddRef and Release do nothing and return 0: a parameter lives as long as its manager keeps it.
// The value setters return the parameter, so that calls can be chained.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CDS_ParameterAuto;
class CDS_StringList;
class PARAMETER;

// {D1F3402B-C8D6-4760-A8AB-A5246058CE31}
inline constexpr IID IID_IParameter{0xD1F3402B, 0xC8D6, 0x4760, {0xA8, 0xAB, 0xA5, 0x24, 0x60, 0x58, 0xCE, 0x31}};

// What GetType answers: the kind of variable the parameter is bound to.
enum EParameterType : LONG {
    PARAMETER_TYPE_BOOLEAN = 0,
    PARAMETER_TYPE_CHOICE = 1,
    PARAMETER_TYPE_FLOAT = 2,
    PARAMETER_TYPE_INTEGER = 3,
    PARAMETER_TYPE_STRING = 4,
};

// What GetMode answers: how the value varies over the sweep iterations.
enum EParameterMode : LONG {
    PARAMETER_MODE_NORMAL = 0,
    // One value per sweep iteration, set by an optimization.
    PARAMETER_MODE_OPTIMIZE = 1,
    // One value per sweep iteration, set by the user.
    PARAMETER_MODE_SWEEP = 2,
    // The value is computed by the parameter's script expression.
    PARAMETER_MODE_SCRIPT = 3,
};

// The grid cell kinds SetType chooses; the editors interpret them.
constexpr LONG PARAMETER_CONTROL_CHOICE = 5;
constexpr LONG PARAMETER_CONTROL_VALUE = 13;

// What GetEditState answers.
constexpr LONG PARAMETER_EDIT_ENABLED = 0;
constexpr LONG PARAMETER_EDIT_DISABLED = 1;
constexpr LONG PARAMETER_EDIT_READ_ONLY = 2;

struct IParameter : IUnknown {
    // 3-6: the filter of the file dialog of a file-name parameter, and an integer the owner keeps
    // with it; both only stored and handed on.
    virtual CString GetFileFilter() = 0;
    virtual void SetFileFilter(CString filter) = 0;
    virtual LONG GetFileOption() = 0;
    virtual void SetFileOption(LONG option) = 0;
    // 7-14: the bounds; the int getters truncate toward zero (saturating at the int range).
    virtual void SetMinimumInt(int minimum) = 0;
    virtual void SetMinimum(double minimum) = 0;
    virtual void SetMaximumInt(int maximum) = 0;
    virtual void SetMaximum(double maximum) = 0;
    virtual double GetMinimum() = 0;
    virtual int GetMinimumInt() = 0;
    virtual double GetMaximum() = 0;
    virtual int GetMaximumInt() = 0;
    // 15: called by the grids before they apply an edited text: TRUE when the text is acceptable for
    // the type and bounds. On failure the range message goes into *message (when not null) and,
    // unless silent, into a message box.
    virtual BOOL ValidateText(CString text, BOOL silent, CString* message) = 0;
    // 16: checks the value (Sweep: the entry of the iteration, -1 the current one; other modes: the
    // bound value) against the bounds; shows the range message unless silent.
    virtual BOOL Validate(int iteration, BOOL silent) = 0;
    // 17, 18: the unit shown beside the value.
    virtual void SetUnit(CString unit) = 0;
    virtual CString GetUnit() = 0;
    // 19: per-iteration modes only: store copies the bound value into the current iteration's entry,
    // otherwise the entry is loaded into the bound variable.
    virtual void SyncCurrentIteration(BOOL store) = 0;
    // 20: every stored iteration takes the bound value, in any mode.
    virtual void StoreInAllIterations() = 0;
    // 21: the per-iteration floating values and their number.
    virtual double* GetFloatValues(int* count) = 0;
    // 22: the owner's variable, null when nothing is bound or the type has changed since the
    // binding (until the owner binds a variable of the new type).
    virtual void* GetValuePtr() = 0;
    // 23: the value as the grids show it: the iteration's entry in the per-iteration modes, the
    // bound value in Normal mode, an empty text in Script mode or when there is no value.
    virtual CString GetValueText(int iteration) = 0;
    // 24: the bound variable takes the iteration's entry; nothing for an iteration not stored.
    virtual void LoadIteration(int iteration) = 0;
    // 25-28: type and mode; SetType also chooses the control type, SetMode sizes the per-iteration
    // storage (entering Sweep starts every iteration at the present value).
    virtual int GetMode() = 0;
    virtual int GetType() = 0;
    virtual void SetType(int type) = 0;
    virtual void SetMode(int mode) = 0;
    // 29-32: the per-iteration storage of each type and the number of entries.
    virtual LONG* GetIntegerValues(int* count) = 0;
    virtual LONG* GetChoiceValues(int* count) = 0;
    virtual LONG* GetBooleanValues(int* count) = 0;
    virtual CString* GetStringValues(int* count) = 0;
    // 33-37: called by the owner once, when it creates the parameter: sets the type and binds the
    // owner's variable, which must outlive the parameter. A choice parameter takes ownership of the
    // list; its selection pointer names the owner's selected index.
    virtual IParameter* BindString(CString* value) = 0;
    virtual IParameter* BindInteger(int* value) = 0;
    virtual IParameter* BindFloat(double* value) = 0;
    virtual IParameter* BindChoice(CDS_StringList* list) = 0;
    virtual IParameter* BindBoolean(BOOL* value) = 0;
    // 38: applies an edited record: name, category, value, settings, then stores the value into the
    // current iteration's entry.
    virtual void SetFromRecord(PARAMETER record) = 0;
    // 39-43: set the bound value and, in the per-iteration modes, the current entry. The integer and
    // floating-point setters check the bounds and keep the old value when the check fails.
    virtual IParameter* SetStringValue(CString value) = 0;
    virtual IParameter* SetIntegerValue(int value) = 0;
    virtual IParameter* SetValue(double value) = 0;
    virtual IParameter* SetChoiceValue(CDS_StringList list) = 0;
    virtual IParameter* SetBooleanValue(BOOL value) = 0;
    // 44-49: set one stored iteration's entry (nothing for an iteration not stored); the integer and
    // floating-point setters check the bounds. The bound variable follows when the iteration is the
    // current one.
    virtual void SetIterationFromRecord(int iteration, PARAMETER record) = 0;
    virtual void SetIterationString(int iteration, CString value) = 0;
    virtual void SetIterationInteger(int iteration, int value) = 0;
    virtual void SetIterationValue(int iteration, double value) = 0;
    virtual void SetIterationBoolean(int iteration, BOOL value) = 0;
    virtual void SetIterationChoice(int iteration, int index) = 0;
    // 50: back to one iteration, iteration 0 and Normal mode.
    virtual void Reset() = 0;
    // 51-74: settings the editors and the layout use; stored and handed on.
    virtual void SetControlType(int type) = 0;
    virtual int GetControlType() = 0;
    virtual void SetDisplayed(BOOL displayed) = 0;
    virtual BOOL IsDisplayed() = 0;
    virtual void SetUnitChoices(const char* choices) = 0;
    virtual CString GetUnitChoices() = 0;
    // With validation disabled every value is accepted; scripts switch it off around assignments.
    virtual void EnableValidation(BOOL enable) = 0;
    virtual BOOL IsValidationEnabled() = 0;
    virtual void SetScript(CString script) = 0;
    virtual CString GetScript() = 0;
    virtual BOOL IsFileName() = 0;
    virtual void SetFileName(BOOL fileName) = 0;
    virtual void SetEditState(int state) = 0;
    virtual int GetEditState() = 0;
    virtual int IsVisible() = 0;
    virtual void SetVisible(int visible) = 0;
    virtual int IsMultiLine() = 0;
    virtual void SetMultiLine(int multiLine) = 0;
    // The parameter's automation object, embedded in it; the script engine adds it to scripts under
    // GetScriptName.
    virtual CDS_ParameterAuto* GetAutomationObject() = 0;
    virtual CString GetGroupName() = 0;
    virtual void SetGroupName(CString name) = 0;
    // 75: the name without blanks, brackets and dots, followed by the identifier in unsigned
    // decimal, so that every identifier gives a name scripts can use.
    virtual CString GetScriptName() = 0;

protected:
    ~IParameter() = default;
};
