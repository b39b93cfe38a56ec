// A settable parameter of a component or a design version: a named design object that describes one
// value of five types (bound to a variable of the owner), its unit, bounds, how it is edited and
// shown, and how it varies over the sweep iterations. Created, numbered and owned by a parameter
// manager; see IParameter for the behaviour of the operations.
#pragma once

#include "framework/CDS_ParameterAuto.h"
#include "framework/CExtObject.h"
#include "framework/IParameter.h"
#include "platform/base/CArray.h"
#include "platform/base/CString.h"

#include <memory>

class CDS_StringList;

// The filter the file dialog of a file-name parameter starts with.
inline constexpr const char* PARAMETER_DEFAULT_FILE_FILTER =
    "Data (*.dat)|*.dat|Cross section (*.crs)|*.crs|All Files (*.*)|*.*||";

class CDS_Parameter : public CExtObject, public IParameter {
    DECLARE_DYNAMIC(CDS_Parameter)

public:
    // Managers create parameters with the type of the value they bind; one made for loading is
    // created as an integer parameter and gets its real type from the archive.
    explicit CDS_Parameter(int type = PARAMETER_TYPE_INTEGER);
    ~CDS_Parameter() override;
    CDS_Parameter(const CDS_Parameter&) = delete;

    // Copies everything but the binding (a copy made by Clone is bound to nothing), the group name
    // and the validation flag; the per-iteration entries follow in the per-iteration modes.
    CDS_Parameter& operator=(const CDS_Parameter& other);

    // The design object record, then version, mode, type, the per-iteration entries (per-iteration
    // modes only), bounds and settings. The bound value, group name, file filter and validation flag
    // are not in the record.
    using CExtObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 0; }
    ULONG Release() override { return 0; }

    // IExtObject, where a parameter differs
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    IExtObject* Clone() override;
    DWORD GetID() override;
    CString GetVersion() override;

    // IParameter
    CString GetFileFilter() override;
    void SetFileFilter(CString filter) override;
    LONG GetFileOption() override;
    void SetFileOption(LONG option) override;
    void SetMinimumInt(int minimum) override;
    void SetMinimum(double minimum) override;
    void SetMaximumInt(int maximum) override;
    void SetMaximum(double maximum) override;
    double GetMinimum() override;
    int GetMinimumInt() override;
    double GetMaximum() override;
    int GetMaximumInt() override;
    BOOL ValidateText(CString text, BOOL silent, CString* message) override;
    BOOL Validate(int iteration, BOOL silent) override;
    void SetUnit(CString unit) override;
    CString GetUnit() override;
    void SyncCurrentIteration(BOOL store) override;
    void StoreInAllIterations() override;
    double* GetFloatValues(int* count) override;
    void* GetValuePtr() override;
    CString GetValueText(int iteration) override;
    void LoadIteration(int iteration) override;
    int GetMode() override;
    int GetType() override;
    void SetType(int type) override;
    void SetMode(int mode) override;
    LONG* GetIntegerValues(int* count) override;
    LONG* GetChoiceValues(int* count) override;
    LONG* GetBooleanValues(int* count) override;
    CString* GetStringValues(int* count) override;
    IParameter* BindString(CString* value) override;
    IParameter* BindInteger(int* value) override;
    IParameter* BindFloat(double* value) override;
    IParameter* BindChoice(CDS_StringList* list) override;
    IParameter* BindBoolean(BOOL* value) override;
    void SetFromRecord(PARAMETER record) override;
    IParameter* SetStringValue(CString value) override;
    IParameter* SetIntegerValue(int value) override;
    IParameter* SetValue(double value) override;
    IParameter* SetChoiceValue(CDS_StringList list) override;
    IParameter* SetBooleanValue(BOOL value) override;
    void SetIterationFromRecord(int iteration, PARAMETER record) override;
    void SetIterationString(int iteration, CString value) override;
    void SetIterationInteger(int iteration, int value) override;
    void SetIterationValue(int iteration, double value) override;
    void SetIterationBoolean(int iteration, BOOL value) override;
    void SetIterationChoice(int iteration, int index) override;
    void Reset() override;
    void SetControlType(int type) override;
    int GetControlType() override;
    void SetDisplayed(BOOL displayed) override;
    BOOL IsDisplayed() override;
    void SetUnitChoices(const char* choices) override;
    CString GetUnitChoices() override;
    void EnableValidation(BOOL enable) override;
    BOOL IsValidationEnabled() override;
    void SetScript(CString script) override;
    CString GetScript() override;
    BOOL IsFileName() override;
    void SetFileName(BOOL fileName) override;
    void SetEditState(int state) override;
    int GetEditState() override;
    int IsVisible() override;
    void SetVisible(int visible) override;
    int IsMultiLine() override;
    void SetMultiLine(int multiLine) override;
    CDS_ParameterAuto* GetAutomationObject() override;
    CString GetGroupName() override;
    void SetGroupName(CString name) override;
    CString GetScriptName() override;

private:
    bool IsPerIteration() const;
    bool IsKnownType() const;
    // The bound variable as the parameter's type sees it; null when nothing is bound or the binding
    // was made for another type (the type read from an archive may differ from the owner's).
    BOOL* BoundBoolean() const;
    LONG* BoundSelection() const;
    double* BoundFloat() const;
    int* BoundInteger() const;
    CString* BoundString() const;
    CDS_StringList* BoundList() const;
    void Bind(int type, void* value);

    // Brings the type's per-iteration array to n entries: entries beyond the iteration count copy
    // the last iteration's, the others start at zero.
    void ResizeStorage(int n);
    void CopyStorageFrom(const CDS_Parameter& other);
    void SerializeStorage(CArchive& ar);
    void ShowRangeMessage(const char* format, double minimum, double maximum) const;
    CString ChoiceText(LONG index) const;

    template <typename T>
    IParameter* SetCheckedValue(T* bound, CArray<T, T>& entries, T value);
    template <typename T>
    void SetCheckedIteration(CArray<T, T>& entries, int iteration, T value);
    void LoadIterationIfCurrent(int iteration);

    CDS_ParameterAuto m_automation;
    LONG m_nMode = PARAMETER_MODE_NORMAL;
    LONG m_nControlType = PARAMETER_CONTROL_VALUE;
    LONG m_nType = PARAMETER_TYPE_INTEGER;
    void* m_pValue = nullptr;
    // The type the binding was made for.
    LONG m_nBoundType = PARAMETER_TYPE_INTEGER;
    std::unique_ptr<CDS_StringList> m_pChoiceList;
    CArray<LONG, LONG> m_arrBooleanValues;
    CArray<LONG, LONG> m_arrChoiceValues;
    CArray<double, double> m_arrFloatValues;
    CArray<LONG, LONG> m_arrIntegerValues;
    CStringArray m_arrStringValues;
    BYTE m_bDisplayed = FALSE;
    CString m_strUnitChoices;
    CString m_strUnit;
    double m_dMaximum = 0.0;
    double m_dMinimum = 0.0;
    BYTE m_bValidationEnabled = TRUE;
    CString m_strScript;
    BYTE m_bFileName = FALSE;
    LONG m_nEditState = PARAMETER_EDIT_ENABLED;
    LONG m_nVisible = 1;
    LONG m_nMultiLine = 0;
    CString m_strGroupName;
    LONG m_nFileOption = 0;
    CString m_strFileFilter;
};
