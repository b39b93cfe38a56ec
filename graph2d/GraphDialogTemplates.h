// The dialog templates of the graph's own dialogs, registered with the control's module while the
// module lives.
#pragma once

#include <memory>
#include <vector>

namespace vell {
class DialogResource;
class ResourceModule;
} // namespace vell

namespace graph2d {

class GraphDialogTemplates {
public:
    explicit GraphDialogTemplates(const vell::ResourceModule& module);
    ~GraphDialogTemplates();
    GraphDialogTemplates(const GraphDialogTemplates&) = delete;
    GraphDialogTemplates& operator=(const GraphDialogTemplates&) = delete;

private:
    std::vector<std::unique_ptr<vell::DialogResource>> m_templates;
};

} // namespace graph2d
