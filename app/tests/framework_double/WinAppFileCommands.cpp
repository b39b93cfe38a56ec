// Stand-in for the application's file commands while platform/qt does not have them yet; the
// project document's tests make no application. app/CMakeLists.txt drops this file once
// platform/qt defines them.
#include "platform/qt/WinApp.h"

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CDocument* CWinApp::OpenDocumentFile(LPCTSTR)
{
    return nullptr;
}

BOOL CWinApp::DoPromptFileName(CString&, UINT, DWORD, BOOL, CDocTemplate*)
{
    return FALSE;
}

void CWinApp::AddToRecentFileList(LPCTSTR) {}

BOOL CWinApp::SaveAllModified()
{
    return TRUE;
}
