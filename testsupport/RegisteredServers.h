// Server libraries registered in a test's registry as the tool vregsvr registers them. The tool is a
// process of its own that loads every library it registers, too costly to start for every test of a
// fixture. So the first time a set of libraries is registered over given registry contents, the tool
// runs once on a copy of those contents, in a registry of this process's own, and what it leaves
// there is kept; that time and every later one the kept hive files replace the test's. Tests of the
// tool itself run it directly.
#pragma once

#include <initializer_list>
#include <string>

namespace vell::test {

// Registers `libraries`, in order, with the tool at `vregsvr` in the registry this process now uses
// (vell::GetRegistryDirectory). Empty when done; otherwise what failed.
std::string RegisterServers(const std::string& vregsvr, std::initializer_list<std::string> libraries);

} // namespace vell::test
