// Stand-in for the file dialog's extension check boxes while platform/gdi does not have them yet:
// the states are kept, but the dialog service does not see them. app/CMakeLists.txt drops this file
// once platform/gdi defines them.
#include "platform/gdi/CommonDialogs.h"

#include <map>
#include <utility>

namespace {

std::map<std::pair<const CFileDialog*, UINT>, BOOL>& states()
{
    static std::map<std::pair<const CFileDialog*, UINT>, BOOL> boxes;
    return boxes;
}

} // namespace

void CFileDialog::SetCheckBox(UINT id, BOOL checked)
{
    states()[{this, id}] = checked;
}

BOOL CFileDialog::GetCheckBox(UINT id) const
{
    const auto found = states().find({this, id});
    return found != states().end() ? found->second : FALSE;
}
