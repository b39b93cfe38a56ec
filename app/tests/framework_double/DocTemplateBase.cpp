// Stand-in for the document template's base while platform/qt does not have it yet: a template
// without strings and without documents, enough for a document that asks its template (there is
// none in the tests). app/CMakeLists.txt drops this file once platform/qt defines the class.
#include "platform/qt/DocTemplate.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass), m_nIDResource(nIDResource)
{
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex) const
{
    rString.Empty();
    return FALSE;
}

void CDocTemplate::AddDocument(CDocument*) {}

void CDocTemplate::RemoveDocument(CDocument*) {}

CDocument* CDocTemplate::CreateNewDocument()
{
    return nullptr;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument*, CFrameWnd*)
{
    return nullptr;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd*, CDocument*, BOOL) {}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR, CDocument*&)
{
    return noAttempt;
}

BOOL CDocTemplate::SaveAllModified()
{
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {}
