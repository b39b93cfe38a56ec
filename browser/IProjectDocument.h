// What the project browser's pages, grids, graph windows and the graph builder ask of a project's
// document: the model it owns. The application's document, above the browser, implements this; the
// browser never owns it.
#pragma once

class CDS_DesignVersion;
class CDS_SplitterView;
class CDS_SystemManager;

class IProjectDocument {
public:
    virtual CDS_SystemManager* GetSystemManager() = 0;
    // The record of the views shown in the four panes of the project window's splitter page.
    virtual CDS_SplitterView* GetSplitterView() = 0;
    // The design version the project window shows; null without one.
    virtual CDS_DesignVersion* GetCurrentDesignVersion() = 0;

protected:
    ~IProjectDocument() = default;
};
