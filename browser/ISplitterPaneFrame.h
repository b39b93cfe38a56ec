// The project window as the splitter page of graph views sees it: it keeps which view each pane
// shows. The application's child frame, above the browser, implements this.
#pragma once

class CDS_View;

class ISplitterPaneFrame {
public:
    // Pane 1 to 4 shows the view from now on (null: none); other panes are ignored.
    virtual void SetSplitterPaneView(int pane, CDS_View* view) = 0;

protected:
    ~ISplitterPaneFrame() = default;
};
