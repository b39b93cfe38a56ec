/*
 * Implements the state and IExtObject behaviour every design object shares. Assignment and loading
 * set the plain fields directly, then pass the category, iteration count and current iteration
 * through the virtual setters, count before current, so that derived classes can hand them on. The
 * record is written and read in one fixed order, and a loaded iteration count outside 1 to
 * MAX_ITERATION_COUNT throws. Reference counting starts at zero, and Release deletes the object
 * when the count returns to zero.
 */
#include "framework/CExtObject.h"

#include "framework/CExtMessage.h"
#include "platform/base/CArchive.h"
#include "platform/base/CException.h"
#include "platform/base/UiServices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

#include <cstdint>

IMPLEMENT_DYNCREATE(CExtObject, CObject)

namespace {

// The whole address, so that objects of a 64-bit process stay told apart.
constexpr const char* kTestMessageFormat = "Object at address %llu received Test message.";

} // namespace

CExtObject::CExtObject()
{
    // Called from the constructor, this reaches only CExtObject's own SetCategory, never a derived
    // override.
    SetCategory(0);
}

CExtObject& CExtObject::operator=(const CExtObject& other)
{
    if (&other == this)
        return *this;
    m_strNote = other.m_strNote;
    m_strDescription = other.m_strDescription;
    m_strName = other.m_strName;
    m_nNumber = other.m_nNumber;
    m_dwParentID = other.m_dwParentID;
    m_nCurrentIteration = other.m_nCurrentIteration;
    m_nIterationCount = other.m_nIterationCount;
    m_nCategory = other.m_nCategory;

    // Virtual, so that derived classes hand the values on to what they hold.
    SetCategory(other.m_nCategory);
    // Count before current, so that the clamp in SetIterationCount (current at most count − 1)
    // cannot undo the copied current iteration set after it.
    SetIterationCount(other.m_nIterationCount);
    SetCurrentIteration(other.m_nCurrentIteration);
    return *this;
}

void CExtObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Every int field is written as LONG, matching the LONG locals that the load path reads
        // them into.
        ar << GetVersion() << m_strName << LONG{m_nNumber} << m_dwParentID << LONG{m_nCurrentIteration}
           << LONG{m_nIterationCount} << m_strDescription << m_strNote << m_nCategory;
        return;
    }

    // The loaded version is kept but not compared with GetVersion.
    ar >> m_strLoadedVersion >> m_strName;
    LONG number = 0;
    LONG current = 0;
    LONG count = 0;
    ar >> number;
    m_nNumber = number;
    ar >> m_dwParentID >> current;
    m_nCurrentIteration = current;
    ar >> count;
    // Every object has at least one iteration, and the iteration arithmetic of every derived object
    // relies on it: fewer, or more than a design may have, can only come from a damaged file.
    if (count < 1 || count > MAX_ITERATION_COUNT)
        throw new CArchiveException(CArchiveException::badIndex, nullptr,
                                    CorruptArchiveDetail(ar, CorruptCount("object iterations", count)));
    m_nIterationCount = count;
    ar >> m_strDescription >> m_strNote >> m_nCategory;

    // As in assignment, count before current.
    SetCategory(m_nCategory);
    SetIterationCount(count);
    SetCurrentIteration(current);
}

void CExtObject::SerializeVersion(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << GetVersion();
        return;
    }
    CString version;
    ar >> version;
    SetLoadedVersion(version);
}

HRESULT CExtObject::QueryInterface(REFIID riid, void** ppvObject)
{
    return vell::AnswerInterface<IExtObject>(this, riid, ppvObject, IID_IExtObject);
}

ULONG CExtObject::AddRef()
{
    // The count starts at 0, so the first AddRef returns 1.
    return static_cast<ULONG>(++m_nRefCount);
}

ULONG CExtObject::Release()
{
    if (--m_nRefCount == 0) {
        // Nothing of the object is read after delete: the 0 returned is a literal.
        delete this;
        return 0;
    }
    return static_cast<ULONG>(m_nRefCount);
}

ISystemManager* CExtObject::GetSystemManager()
{
    return m_pSystemManager;
}

void CExtObject::SetSystemManager(ISystemManager* systemManager)
{
    m_pSystemManager = systemManager;
}

LONG CExtObject::GetTag()
{
    return m_nTag;
}

void CExtObject::SetCategory(LONG category)
{
    m_nCategory = category;
}

LONG CExtObject::GetCategory()
{
    return m_nCategory;
}

CString CExtObject::GetDescription()
{
    return m_strDescription;
}

CString CExtObject::GetNote()
{
    return m_strNote;
}

void CExtObject::SetDescription(CString description)
{
    m_strDescription = description;
}

void CExtObject::SetNote(CString note)
{
    m_strNote = note;
}

int CExtObject::GetIterationCount()
{
    return m_nIterationCount;
}

int CExtObject::GetCurrentIteration()
{
    return m_nCurrentIteration;
}

void CExtObject::SetIterationCount(int count)
{
    // Keeps the current iteration below the count: current 4 with a new count of 3 becomes 2.
    if (m_nCurrentIteration >= count)
        m_nCurrentIteration = count - 1;
    m_nIterationCount = count;
}

void CExtObject::SetCurrentIteration(int iteration)
{
    m_nCurrentIteration = iteration;
}

IExtObject* CExtObject::FindObjectByID(DWORD id)
{
    // The base GetID is 0, so a plain CExtObject matches only id 0; classes that override GetID
    // match their own identifier.
    return GetID() == id ? this : nullptr;
}

IExtObject* CExtObject::Clone()
{
    return nullptr;
}

void CExtObject::SendMessage(IExtObject* target, CExtMessage& message)
{
    // A null target gets nothing, and the message, sender included, is left unchanged.
    if (target == nullptr)
        return;
    // Set before delivery so that the receiver can read who sent it.
    message.m_pSender = this;
    target->OnMessage(message);
}

void CExtObject::Reserved(DWORD, DWORD)
{
}

BOOL CExtObject::DependsOn(DWORD)
{
    return FALSE;
}

BOOL CExtObject::EditProperties()
{
    return FALSE;
}

DWORD CExtObject::GetID()
{
    return 0;
}

BOOL CExtObject::IsNumberUsed(int)
{
    return FALSE;
}

void CExtObject::SetParentID(DWORD id)
{
    m_dwParentID = id;
}

DWORD CExtObject::GetParentID()
{
    return m_dwParentID;
}

void CExtObject::SetNumber(int number)
{
    m_nNumber = number;
}

int CExtObject::GetNumber()
{
    return m_nNumber;
}

void CExtObject::Serialize(CArchive* archive)
{
    // Dispatches virtually, so a derived class's record is written or read; the pointer must not
    // be null.
    Serialize(*archive);
}

CString CExtObject::GetName()
{
    return m_strName;
}

void CExtObject::SetName(CString name)
{
    m_strName = name;
}

void CExtObject::OnMessage(CExtMessage& message)
{
    if (message.m_nCode != EXT_MESSAGE_TEST)
        return;
    CString text;
    // %llu takes an unsigned long long, so the pointer goes through uintptr_t and is widened to
    // that.
    text.Format(kTestMessageFormat, static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)));
    AfxMessageBox(text);
}

CString CExtObject::GetVersion()
{
    return EXT_OBJECT_VERSION;
}

void CExtObject::SetLoadedVersion(CString version)
{
    m_strLoadedVersion = version;
}

CExtObject* CExtObject::GetObject()
{
    // Lets holders of an IExtObject reach the class object; containers use it to list the children
    // they are handed.
    return this;
}
