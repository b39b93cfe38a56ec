// The project a page of a project window serves. The window hands each page its document when it
// makes the page (the create context), so a page always acts on its own project, never on whichever
// project window happens to be active: while a project is being opened, its pages are made and
// filled before its window becomes the active one.
#pragma once

class CDS_DesignVersionMgr;
class CDS_SystemManager;
class CView;

// The system manager of the page's document; a page made outside a project window (no project
// document) serves the active project's.
CDS_SystemManager* PageSystemManager(CView& page);
// The design versions of the page's project; null while it has none.
CDS_DesignVersionMgr* PageDesignVersions(CView& page);
