// vregsvr [-u | -f] LIBRARY...
// Registers (or with -u unregisters) in-process server libraries by calling their
// DllRegisterServer (DllUnregisterServer). The registry is the one $VELLICHORD_REGISTRY names, or the
// per-user default. A library's own class (ClassOwnership.h) that another existing file holds is not
// taken over without -f, and -u leaves it to that file.
#include "platform/base/CString.h"
#include "platform/com/ClassOwnership.h"
#include "platform/com/Com.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Usage text goes to stdout for -h and to stderr after a usage error.
void printUsage(FILE* out)
{
    std::fprintf(out, "usage: vregsvr [-u | -f] LIBRARY...\n"
                      "  registers each in-process server library by calling its DllRegisterServer;\n"
                      "  a class another existing library file holds is refused;\n"
                      "  -f replaces such a class on purpose;\n"
                      "  -u unregisters through DllUnregisterServer instead, leaving classes another file holds.\n");
}

// Registration stores the path the server reports for itself, so load it by an absolute path.
std::string absolutePath(const char* path)
{
    // realpath needs a PATH_MAX buffer for its output. If the path cannot be resolved, the
    // argument is returned unchanged and dlopen reports the failure.
    char resolved[PATH_MAX];
    if (realpath(path, resolved))
        return resolved;
    return path;
}

int processLibrary(const char* argument, bool unregister)
{
    const std::string path = absolutePath(argument);
    // RTLD_NOW resolves every symbol at load time, so a library with unresolved dependencies fails
    // here rather than inside the entry call; RTLD_LOCAL keeps its symbols out of the global
    // namespace.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "vregsvr: cannot load %s: %s\n", argument, dlerror());
        return 1;
    }
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<LPFNREGISTERSERVER>(dlsym(handle, entryName));
    if (!entry) {
        std::fprintf(stderr, "vregsvr: %s has no entry point %s\n", argument, entryName);
        dlclose(handle);
        return 1;
    }
    // The entry point runs once. Its refusals are collected after the library is closed, one
    // message per class that was left alone.
    const HRESULT result = entry();
    dlclose(handle);
    const std::vector<CString> refusals = vell::TakeRegistrationRefusals();
    for (const CString& refusal : refusals) {
        if (unregister)
            std::fprintf(stderr, "vregsvr: %s leaves it: %s\n", argument, refusal.GetString());
        else
            std::fprintf(stderr, "vregsvr: %s not registered: %s (-f replaces it)\n", argument, refusal.GetString());
    }
    // Refusals alone do not make a library fail; only a failed HRESULT from the entry point counts
    // toward the exit status.
    if (FAILED(result)) {
        std::fprintf(stderr, "vregsvr: %s in %s failed with 0x%08X\n", entryName, argument,
                     static_cast<unsigned>(result));
        return 1;
    }
    std::printf("%s %s succeeded.\n", entryName, argument);
    return 0;
}

} // namespace

// Options may appear anywhere among the library names. Each library that fails adds one to
// failures, so the exit status is 0 only when all succeed, 1 otherwise, and 2 for usage errors.
int main(int argc, char** argv)
{
    bool unregister = false;
    bool replace = false;
    std::vector<const char*> libraries;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0) {
            unregister = true;
        } else if (std::strcmp(argv[i], "-f") == 0) {
            replace = true;
        } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            printUsage(stdout);
            return 0;
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "vregsvr: unknown option %s\n", argv[i]);
            printUsage(stderr);
            return 2;
        } else {
            libraries.push_back(argv[i]);
        }
    }
    if (libraries.empty()) {
        printUsage(stderr);
        return 2;
    }
    // -f only changes how registration takes over classes, so it makes no sense together with -u.
    if (unregister && replace) {
        std::fprintf(stderr, "vregsvr: -u and -f do not go together\n");
        printUsage(stderr);
        return 2;
    }
    // The takeover mode is set before any library loads, so each library's registration sees it.
    vell::SetClassTakeover(replace ? vell::ClassTakeover::Replace : vell::ClassTakeover::Refuse);
    // COM is initialised once and shared by every library in the loop.
    CoInitialize(nullptr);
    int failures = 0;
    for (const char* library : libraries)
        failures += processLibrary(library, unregister);
    CoUninitialize();
    return failures == 0 ? 0 : 1;
}
