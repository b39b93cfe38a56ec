/*
 * Provides in-process COM activation on dlopen. A class's InprocServer32 path is read from the
 * registry, its library is loaded once into a table keyed by path, and the library's
 * DllGetClassObject gives the factory that CoCreateInstance uses. Each activation records why it
 * failed in a thread-local CreationFailure, cleared at the start of CoGetClassObject and read by
 * LastCreationFailure. CoFreeUnusedLibraries alone closes libraries, and only those with no
 * DllGetClassObject call running whose DllCanUnloadNow answers S_OK. The file also provides the
 * GUID and ProgID conversions, task memory on malloc, and a per-thread initialisation count.
 */
#include "platform/com/Com.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/com/CreationFailure.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

struct LoadedServer {
    void* handle = nullptr;
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    LPFNCANUNLOADNOW canUnloadNow = nullptr;
    // DllGetClassObject calls running now. Their library stays loaded until they return, whatever
    // DllCanUnloadNow says: nothing of the server counts as alive before its factory exists.
    int callsInProgress = 0;
};

// Servers by library path. Entries stay until CoFreeUnusedLibraries unloads them, so a server
// whose objects are alive is never unloaded under them.
struct ServerTable {
    std::mutex mutex;
    std::map<std::string, LoadedServer> servers;
};

ServerTable& serverTable()
{
    static ServerTable table;
    return table;
}

thread_local int t_initCount = 0;
// Why this thread's last creation went wrong; cleared when a creation starts.
thread_local vell::CreationFailure t_lastFailure;

void noteFailure(const CString& path, const CString& reason)
{
    t_lastFailure = {path, reason};
}

CString hresultText(HRESULT result)
{
    CString text;
    text.Format("0x%08X", static_cast<unsigned>(result));
    return text;
}

// Finds or loads the server of `path` and counts a call into it. The table's lock is not held
// during the call itself, so a server may create objects (even of its own classes) while it runs.
HRESULT beginServerCall(const CString& path, LPFNGETCLASSOBJECT& getClassObject)
{
    ServerTable& table = serverTable();
    std::lock_guard lock(table.mutex);
    auto found = table.servers.find(path.str());
    if (found == table.servers.end()) {
        // RTLD_NOW resolves every symbol at load, so a missing symbol fails here rather than
        // later. RTLD_LOCAL keeps each server's exports, all named DllGetClassObject, out of the
        // global namespace.
        void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // The loader's message is read at once, since a later dl call would replace it.
            const char* reason = dlerror();
            noteFailure(path, reason ? reason : "the loader gave no reason");
            // A file that is there but does not load (a missing symbol, another architecture) is
            // a damaged library, not a missing one.
            return access(path, F_OK) == 0 ? CO_E_ERRORINDLL : CO_E_DLLNOTFOUND;
        }
        LoadedServer server;
        server.handle = handle;
        server.getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(dlsym(handle, "DllGetClassObject"));
        // DllCanUnloadNow is optional; a server without it is never unloaded.
        server.canUnloadNow = reinterpret_cast<LPFNCANUNLOADNOW>(dlsym(handle, "DllCanUnloadNow"));
        if (!server.getClassObject) {
            // Nothing is cached for a library without the entry point, so a later request tries to
            // load it again.
            dlclose(handle);
            noteFailure(path, "the library has no entry point DllGetClassObject");
            return CO_E_ERRORINDLL;
        }
        found = table.servers.emplace(path.str(), server).first;
    }
    // The call is counted under the same lock that CoFreeUnusedLibraries takes, so the library
    // cannot be closed between the lookup and the call.
    ++found->second.callsInProgress;
    getClassObject = found->second.getClassObject;
    return S_OK;
}

void endServerCall(const CString& path)
{
    ServerTable& table = serverTable();
    std::lock_guard lock(table.mutex);
    // The entry cannot have gone: CoFreeUnusedLibraries keeps servers with calls in progress.
    --table.servers.at(path.str()).callsInProgress;
}

// Reads the default (unnamed) string value of HKEY_CLASSES_ROOT\<keyPath>.
CString readDefaultString(const CString& keyPath)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return CString();
    CString value;
    DWORD type = 0;
    DWORD size = 0;
    // The first query only asks for the size. ReleaseBuffer(-1) ends the value at its first NUL,
    // and 0 leaves it empty when the second read fails.
    if (RegQueryValueEx(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ
        && size > 0) {
        char* buffer = value.GetBuffer(static_cast<int>(size));
        const bool read =
            RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
        value.ReleaseBuffer(read ? -1 : 0);
    }
    RegCloseKey(key);
    return value;
}

// The wide form of a call that finds a class from a text: the narrow call on the text's UTF-8.
HRESULT classFromWide(LPCOLESTR text, CLSID* clsid, HRESULT (*narrow)(const char*, CLSID*))
{
    if (!text || !clsid)
        return E_INVALIDARG;
    // The temporary UTF-8 string lives until the end of the full expression, so the c_str pointer
    // stays valid during the narrow call.
    return narrow(vell::Utf8FromUtf16(text).c_str(), clsid);
}

HRESULT allocWide(const CString& text, LPOLESTR* out)
{
    const std::u16string wide = vell::Utf16FromUtf8(text.view());
    // One more character for the terminator; the caller frees the block with CoTaskMemFree.
    auto* block = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
    if (!block)
        return E_OUTOFMEMORY;
    std::memcpy(block, wide.c_str(), (wide.size() + 1) * sizeof(OLECHAR));
    *out = block;
    return S_OK;
}

} // namespace

HRESULT CoInitialize(void* reserved)
{
    return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

HRESULT CoInitializeEx(void*, DWORD)
{
    // The count is compared before it is raised: the first call on a thread gives S_OK and the
    // count 1, and each later call gives S_FALSE.
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // An unbalanced call cannot push the count below zero.
    if (t_initCount > 0)
        --t_initCount;
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void*, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // Cleared first, so LastCreationFailure speaks only of this attempt.
    t_lastFailure = {};
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER))) {
        noteFailure(CString(), "only in-process servers exist");
        return REGDB_E_CLASSNOTREG;
    }
    const CString path = vell::InprocServerPath(clsid);
    if (path.IsEmpty()) {
        noteFailure(CString(), "class " + vell::GuidToString(clsid) + " is not registered");
        return REGDB_E_CLASSNOTREG;
    }
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    const HRESULT loaded = beginServerCall(path, getClassObject);
    // beginServerCall has already recorded why loading failed.
    if (FAILED(loaded))
        return loaded;
    const HRESULT result = getClassObject(clsid, riid, object);
    // Only the DllGetClassObject call itself is counted. Once it returns, keeping the library
    // loaded rests on the server's DllCanUnloadNow.
    endServerCall(path);
    if (FAILED(result))
        noteFailure(path, "DllGetClassObject failed with " + hresultText(result));
    return result;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    const HRESULT found = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(found))
        return found;
    // A server that reports success but hands back no factory counts as E_UNEXPECTED.
    if (!factory)
        return E_UNEXPECTED;
    const HRESULT created = factory->CreateInstance(outer, riid, object);
    // The factory is released whether or not the creation succeeded.
    factory->Release();
    if (FAILED(created))
        noteFailure(vell::InprocServerPath(clsid), "its class factory failed with " + hresultText(created));
    return created;
}

HRESULT OleRun(IUnknown* object)
{
    if (!object)
        return E_INVALIDARG;
    IRunnableObject* runnable = nullptr;
    // An object without IRunnableObject counts as already running.
    if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&runnable))) || !runnable)
        return S_OK;
    const HRESULT hr = runnable->Run(nullptr);
    runnable->Release();
    return hr;
}

void CoFreeUnusedLibraries()
{
    ServerTable& table = serverTable();
    std::lock_guard lock(table.mutex);
    for (auto it = table.servers.begin(); it != table.servers.end();) {
        const LoadedServer& server = it->second;
        if (server.callsInProgress == 0 && server.canUnloadNow && server.canUnloadNow() == S_OK) {
            dlclose(server.handle);
            // erase answers the next entry, so the loop goes on from there.
            it = table.servers.erase(it);
        } else {
            ++it;
        }
    }
}

void* CoTaskMemAlloc(size_t bytes)
{
    // A zero-byte request still asks malloc for one byte, so a non-null answer means success;
    // malloc(0) may answer null.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* CoTaskMemRealloc(void* block, size_t bytes)
{
    // The same rule for realloc, whose behaviour at size 0 varies between implementations.
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}

HRESULT CLSIDFromString(const char* text, CLSID* clsid)
{
    if (!text || !clsid)
        return E_INVALIDARG;
    if (vell::GuidFromString(text, *clsid))
        return S_OK;
    // Text that is not a GUID is tried as a ProgID, unless it starts with a brace, which marks a
    // malformed GUID.
    if (text[0] != '{' && SUCCEEDED(CLSIDFromProgID(text, clsid)))
        return S_OK;
    *clsid = GUID_NULL;
    return CO_E_CLASSSTRING;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid)
{
    return classFromWide(text, clsid, &CLSIDFromString);
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    if (!text || !iid)
        return E_INVALIDARG;
    // Unlike CLSIDFromString, no ProgID is tried here.
    return vell::GuidFromString(vell::Utf8FromUtf16(text).c_str(), *iid) ? S_OK : E_INVALIDARG;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text)
{
    if (!text)
        return E_INVALIDARG;
    *text = nullptr;
    return allocWide(vell::GuidToString(clsid), text);
}

HRESULT StringFromIID(REFIID iid, LPOLESTR* text)
{
    return StringFromCLSID(iid, text);
}

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity)
{
    const CString narrow = vell::GuidToString(guid);
    // The buffer needs GetLength() + 1 characters for the terminator; a shorter one is left
    // untouched and 0 comes back.
    if (!text || capacity < narrow.GetLength() + 1)
        return 0;
    for (int i = 0; i < narrow.GetLength(); ++i)
        text[i] = static_cast<OLECHAR>(narrow[i]);
    text[narrow.GetLength()] = 0;
    return narrow.GetLength() + 1;
}

HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    const CString name(progId);
    CString text = readDefaultString(name + "\\CLSID");
    if (text.IsEmpty()) {
        // A version-independent ProgID may name its current version instead of a class.
        const CString current = readDefaultString(name + "\\CurVer");
        // A CurVer that names the ProgID itself is skipped, and only one level of CurVer is
        // followed.
        if (!current.IsEmpty() && current.CompareNoCase(name) != 0)
            text = readDefaultString(current + "\\CLSID");
    }
    if (text.IsEmpty() || !vell::GuidFromString(text, *clsid))
        return CO_E_CLASSSTRING;
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid)
{
    return classFromWide(progId, clsid, &CLSIDFromProgID);
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* progId)
{
    if (!progId)
        return E_INVALIDARG;
    *progId = nullptr;
    // The reverse of CLSIDFromProgID: the ProgID subkey under the class's own key.
    const CString name = readDefaultString("CLSID\\" + vell::GuidToString(clsid) + "\\ProgID");
    if (name.IsEmpty())
        return REGDB_E_CLASSNOTREG;
    return allocWide(name, progId);
}

namespace vell {

CreationFailure LastCreationFailure()
{
    return t_lastFailure;
}

CString CreationFailure::Text() const
{
    if (file.IsEmpty())
        return reason;
    // The loader's own text usually starts with the file already.
    if (reason.Find(file) == 0)
        return reason;
    return file + ": " + reason;
}

CString InprocServerPath(REFCLSID clsid)
{
    return readDefaultString("CLSID\\" + GuidToString(clsid) + "\\InprocServer32");
}

} // namespace vell
