// The base class of every design object: what every object has (name, number in its container,
// parent identifier, texts, category, sweep iterations, system manager) and IExtObject over it.
// Outside components are built on this class too.
//
// The run-time class "CExtObject" is creatable by name but has no schema: design objects are never
// written through the archive's object operators, each reads and writes its own record with
// Serialize. A derived class that overrides Serialize(CArchive&) adds `using
// CExtObject::Serialize;` so that the interface's Serialize(CArchive*) stays visible beside it.
#pragma once

#include "framework/IExtObject.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// The most sweep iterations a design may have. Every output port and swept parameter keeps storage
// per iteration, so a count read from a damaged file must not be taken at its word.
inline constexpr int MAX_ITERATION_COUNT = 100000;

// The record version every design object writes first.
inline constexpr const char* EXT_OBJECT_VERSION = "$VER 1.0";

class CExtObject : public CObject, public IExtObject {
    DECLARE_DYNCREATE(CExtObject)

public:
    CExtObject();
    ~CExtObject() override = default;

    // Copies the texts, name, number, parent identifier, iterations and category, handing the
    // last three on through the interface so that derived classes pass them down. The system
    // manager, tag, loaded version and reference count stay this object's own.
    CExtObject& operator=(const CExtObject& other);

    // The archive record: version, name, number, parent identifier, current iteration, iteration
    // count, description, note, category. Loading ends with SetCategory, SetIterationCount and
    // SetCurrentIteration through the interface with the values read.
    void Serialize(CArchive& ar) override;

    // IUnknown
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IExtObject
    ISystemManager* GetSystemManager() override;
    void SetSystemManager(ISystemManager* systemManager) override;
    LONG GetTag() override;
    void SetCategory(LONG category) override;
    LONG GetCategory() override;
    CString GetDescription() override;
    CString GetNote() override;
    void SetDescription(CString description) override;
    void SetNote(CString note) override;
    int GetIterationCount() override;
    int GetCurrentIteration() override;
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    IExtObject* FindObjectByID(DWORD id) override;
    IExtObject* Clone() override;
    void SendMessage(IExtObject* target, CExtMessage& message) override;
    void Reserved(DWORD value1, DWORD value2) override;
    BOOL DependsOn(DWORD id) override;
    BOOL EditProperties() override;
    DWORD GetID() override;
    BOOL IsNumberUsed(int n) override;
    void SetParentID(DWORD id) override;
    DWORD GetParentID() override;
    void SetNumber(int number) override;
    int GetNumber() override;
    void Serialize(CArchive* archive) override;
    CString GetName() override;
    void SetName(CString name) override;
    void OnMessage(CExtMessage& message) override;
    CString GetVersion() override;
    void SetLoadedVersion(CString version) override;
    CExtObject* GetObject() override;

protected:
    // The class's own version string after a base record: written from GetVersion when storing,
    // kept as the loaded version when loading.
    void SerializeVersion(CArchive& ar);

    LONG m_nCategory = 0;
    CString m_strDescription;
    CString m_strNote;
    int m_nIterationCount = 1;
    int m_nCurrentIteration = 0;
    int m_nNumber = 0;
    CString m_strName;
    DWORD m_dwParentID = 0;
    CString m_strLoadedVersion;
    LONG m_nRefCount = 0;
    LONG m_nTag = 0;
    ISystemManager* m_pSystemManager = nullptr;
};
