/*
 * Drives the data object from outside. One test checks which events each setter fires, in what
 * order and to which sinks. Another registers the server library with vregsvr in a scratch
 * registry, then creates the object by class id and calls it by dispatch id. Two more run the
 * thumbnailer command on a saved grid and on unusable files. The helpers build VT_R8 arrays whose
 * cells hold their own memory index, and run the tools through the shell to read back their exit
 * codes.
 */
#include "FifoGuard.h"
#include "Trivdata/DataObjectTVX.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "Trivdata/ITrivistaDataObjectEvents.h"
#include "Trivdata/TrivdataServer.h"

#include "platform/base/CString.h"
#include "platform/base/Registry.h"
#include "platform/base/testing/TemporaryDirectory.h"
#include "platform/com/Com.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/EventSink.h"
#include "platform/com/DispatchDriver.h"
#include "platform/storage/IPersistFile.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One received event: its dispatch id and its arguments in declaration order, so expected lists
// read left to right.
struct Event {
    DISPID dispid;
    std::vector<LONG> args;
    friend bool operator==(const Event&, const Event&) = default;
};

// Records the events it receives, in order.
class RecordingSink final : public vell::EventSink {
public:
    RecordingSink() : vell::EventSink(DIID__ITrivistaDataObjectEvents) {}

protected:
    HRESULT OnEvent(DISPID dispid, WORD flags, DISPPARAMS* params) override
    {
        EXPECT_EQ(flags, DISPATCH_METHOD);
        Event event{dispid, {}};
        // DISPPARAMS holds arguments last first, so counting the index down restores declaration
        // order. An argument that is not a 32-bit integer is recorded as -999, so a wrong type
        // shows up in the comparison.
        for (UINT i = params->cArgs; i-- > 0;)
            event.args.push_back(params->rgvarg[i].vt == VT_I4 ? params->rgvarg[i].lVal : -999);
        events.push_back(event);
        return S_OK;
    }

public:
    std::vector<Event> events;
};

// A one-dimensional array of n doubles holding 0, 1, ..., n - 1; the caller destroys it.
SAFEARRAY* vector(ULONG n)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, n);
    for (ULONG i = 0; i < n; ++i)
        static_cast<double*>(array->pvData)[i] = i;
    return array;
}

SAFEARRAY* grid(ULONG nX, ULONG nY)
{
    // The first bound is dimension one, nY long, and varies fastest in memory. The cell at (iy,
    // ix) therefore sits at index ix * nY + iy and holds that number: grid(3, 2) holds 0 to 5.
    SAFEARRAYBOUND bounds[2] = {{nY, 0}, {nX, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 2, bounds);
    for (ULONG i = 0; i < nX * nY; ++i)
        static_cast<double*>(array->pvData)[i] = i;
    return array;
}

} // namespace

TEST(DataObjectEventsTest, SettersFireInOrderToEverySink)
{
    // Made directly rather than through the registry, and held by this one reference until the
    // final Release.
    auto* object = new DataObjectTVX(trivdata::Module());
    object->AddRef();
    IConnectionPointContainer* container = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)), S_OK);
    IConnectionPoint* point = nullptr;
    ASSERT_EQ(container->FindConnectionPoint(DIID__ITrivistaDataObjectEvents, &point), S_OK);
    RecordingSink first;
    RecordingSink second;
    DWORD firstCookie = 0;
    DWORD secondCookie = 0;
    ASSERT_EQ(point->Advise(&first, &firstCookie), S_OK);
    // Two sinks on one connection point; each must receive the whole sequence, in the same order.
    ASSERT_EQ(point->Advise(&second, &secondCookie), S_OK);

    SAFEARRAY* values = grid(3, 2);
    SAFEARRAY* ticksX = vector(3);
    SAFEARRAY* ticksY = vector(2);
    EXPECT_EQ(object->putref_Data(values), S_OK);
    EXPECT_EQ(object->putref_TicksX(ticksX), S_OK);
    EXPECT_EQ(object->putref_TicksY(ticksY), S_OK);
    BSTR label = SysAllocString(u"Height");
    EXPECT_EQ(object->put_ZLabel(label), S_OK);
    EXPECT_EQ(object->put_ZLabel(label), S_OK) << "the same value fires again";
    EXPECT_EQ(object->put_DataCell(0, 0, 7.0), S_OK);
    // The data put and the cell write fire DATACHANGED without arguments, and TicksX carries 1
    // while TicksY carries 0. Both ZLabel puts fire, even though the second repeats the first.
    const std::vector<Event> expected = {
        {DISPID_TRIVDATA_DATACHANGED, {}},    {DISPID_TRIVDATA_TICKSCHANGED, {1}},
        {DISPID_TRIVDATA_TICKSCHANGED, {0}},  {DISPID_TRIVDATA_LABELSCHANGED, {}},
        {DISPID_TRIVDATA_LABELSCHANGED, {}},  {DISPID_TRIVDATA_DATACHANGED, {}},
    };
    EXPECT_EQ(first.events, expected);
    EXPECT_EQ(second.events, expected);

    // A refused setter fires nothing.
    EXPECT_EQ(object->putref_Data(ticksX), E_INVALIDARG);
    // putref_Data refuses the one-dimensional ticks array, and neither sink receives anything.
    EXPECT_EQ(first.events.size(), expected.size());

    EXPECT_EQ(point->Unadvise(firstCookie), S_OK);
    // With the first sink unadvised, only the second sees the label change.
    EXPECT_EQ(object->put_XLabel(label), S_OK);
    EXPECT_EQ(first.events.size(), expected.size());
    EXPECT_EQ(second.events.back(), (Event{DISPID_TRIVDATA_LABELSCHANGED, {}}));
    EXPECT_EQ(point->Unadvise(secondCookie), S_OK);

    SysFreeString(label);
    SafeArrayDestroy(values);
    SafeArrayDestroy(ticksX);
    SafeArrayDestroy(ticksY);
    point->Release();
    container->Release();
    object->Release();
    // The sinks live on the stack, so once the links and the object are released, neither may
    // still hold a reference.
    EXPECT_EQ(first.RefCount() + second.RefCount(), 0u);
}

namespace {

std::string quoted(const std::string& text)
{
    // Single quotes keep a path containing spaces together when the shell splits the command.
    return "'" + text + "'";
}

int runRegsvr(const std::string& arguments)
{
    const std::string command = quoted(VREGSVR_PATH) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // Output is discarded; the result is the tool's exit code, or -1 when it did not exit
    // normally, as when killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The server library registered with vregsvr like any outside server, created by class id and
// driven through its dispatch interface.
TEST(DataObjectServerTest, RegisteredServerIsCreatedAndCalledByDispatchId)
{
    const vell::test::TemporaryDirectory scratch("trivdata-server");
    const std::filesystem::path& registry = scratch.Path();
    ::setenv("VELLICHORD_REGISTRY", registry.c_str(), 1);
    vell::SetRegistryDirectory(CString(registry.c_str()));
    ASSERT_EQ(runRegsvr(quoted(TRIVDATA_SERVER_PATH)), 0);

    {
        // The block releases the dispatch object before the server is unregistered and its library
        // freed.
        vell::DispatchDriver object;
        ASSERT_EQ(object.CreateDispatch(CLSID_DataObjectTVX), S_OK);
        object.SetProperty(DISPID_TRIVDATA_NAME, "Surface");
        EXPECT_EQ(object.GetProperty<CString>(DISPID_TRIVDATA_NAME), "Surface");
        SAFEARRAY* values = grid(3, 2);
        object.InvokeHelper<void>(DISPID_TRIVDATA_DATA, DISPATCH_PROPERTYPUTREF, values);
        SafeArrayDestroy(values);
        // Cell (1, 2) of grid(3, 2) is memory index 2 * 2 + 1 = 5. Index 2 on the first dimension,
        // which holds only 2 cells, must raise a DispatchException instead.
        EXPECT_EQ(object.InvokeHelper<double>(DISPID_TRIVDATA_DATACELL, DISPATCH_PROPERTYGET, LONG{1}, LONG{2}), 5.0);
        EXPECT_THROW(object.InvokeHelper<double>(DISPID_TRIVDATA_DATACELL, DISPATCH_PROPERTYGET, LONG{2}, LONG{0}),
                     vell::DispatchException);
    }

    EXPECT_EQ(runRegsvr("-u " + quoted(TRIVDATA_SERVER_PATH)), 0);
    IUnknown* unknown = nullptr;
    // Once unregistered, the class can no longer be created by its id.
    EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&unknown)),
              REGDB_E_CLASSNOTREG);
    // Unloads the server library now that nothing holds it, before the registry directory is
    // reset.
    CoFreeUnusedLibraries();
    vell::SetRegistryDirectory(CString());
    ::unsetenv("VELLICHORD_REGISTRY");
}

namespace {

std::vector<unsigned char> readFile(const std::filesystem::path& path)
{
    // Reads the whole file byte by byte. A file that cannot be opened gives an empty vector, which
    // the caller's size check then reports.
    std::vector<unsigned char> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
    }
    return bytes;
}

ULONG bigEndian32(const std::vector<unsigned char>& bytes, size_t at)
{
    // PNG stores its numbers big-endian; at must leave four bytes in the vector.
    return (ULONG{bytes[at]} << 24) | (ULONG{bytes[at + 1]} << 16) | (ULONG{bytes[at + 2]} << 8) | bytes[at + 3];
}

int runThumbnailer(const std::string& arguments)
{
    const std::string command = quoted(THUMBNAILER_PATH) + " " + arguments + " >/dev/null 2>&1";
    // Same pattern as runRegsvr: output discarded, exit code returned, or -1 after a signal.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(ThumbnailerCommandTest, WritesAPngOfTheAskedSizeAndRefusesOtherFiles)
{
    const vell::test::TemporaryDirectory scratch("tvx-thumbnailer");
    const std::filesystem::path& directory = scratch.Path();
    const auto data = directory / "surface.tvx";
    const auto picture = directory / "surface.png";

    auto* object = new DataObjectTVX(trivdata::Module());
    object->AddRef();
    SAFEARRAY* values = grid(3, 2);
    SAFEARRAY* ticksX = vector(3);
    SAFEARRAY* ticksY = vector(2);
    object->putref_Data(values);
    object->putref_TicksX(ticksX);
    object->putref_TicksY(ticksY);
    const std::u16string file = vell::Utf16FromUtf8(data.string());
    ASSERT_EQ(static_cast<IPersistFile*>(object)->Save(file.c_str(), TRUE), S_OK);
    object->Release();
    SafeArrayDestroy(values);
    SafeArrayDestroy(ticksX);
    SafeArrayDestroy(ticksY);

    // Asks for a thumbnail 48 pixels on a side.
    ASSERT_EQ(runThumbnailer("-s 48 " + quoted(data.string()) + " " + quoted(picture.string())), 0);
    const std::vector<unsigned char> png = readFile(picture);
    // A PNG begins with an eight-byte signature, then the IHDR chunk's length and type, so width
    // sits at byte 16 and height at byte 20; 24 bytes cover both.
    ASSERT_GE(png.size(), 24u);
    const std::vector<unsigned char> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::vector<unsigned char>(png.begin(), png.begin() + 8), signature);
    EXPECT_EQ(bigEndian32(png, 16), 48u) << "width";
    EXPECT_EQ(bigEndian32(png, 20), 48u) << "height";

    const auto notData = directory / "not-data.tvx";
    if (FILE* file = std::fopen(notData.c_str(), "wb")) {
        std::fputs("plain text", file);
        std::fclose(file);
    }
    // A file with the data extension but plain text in it must fail and leave no picture behind.
    EXPECT_NE(runThumbnailer("-s 48 " + quoted(notData.string()) + " " + quoted((directory / "x.png").string())), 0);
    EXPECT_FALSE(std::filesystem::exists(directory / "x.png"));
    // A size of 0 is refused.
    EXPECT_NE(runThumbnailer("-s 0 " + quoted(data.string()) + " " + quoted(picture.string())), 0);
}

TEST(ThumbnailerCommandTest, RefusesANamedPipeWithoutWaitingForAWriter)
{
    const vell::test::TemporaryDirectory scratch("tvx-fifo");
    const std::filesystem::path& directory = scratch.Path();
    const auto fifo = directory / "pipe.tvx";
    // A named pipe with no writer: a blocking open for reading would wait until some process opens
    // it for writing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto picture = directory / "pipe.png";

    int status = 0;
    // The helper reports whether the command returned while no process opened the pipe for
    // writing. Exit status 1 and the absence of a picture are required as well.
    EXPECT_TRUE(trivdata_test::ReturnsWithoutAWriter(fifo, [&] {
        status = runThumbnailer("-s 48 " + quoted(fifo.string()) + " " + quoted(picture.string()));
    })) << "the command waited for a writer";
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(std::filesystem::exists(picture));
}
