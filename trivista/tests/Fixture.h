// Data objects filled in code, a recording engine and host, and the list they belong to.
#pragma once

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/tests/RecordingHost.h"
#include "Trivdata/ITrivdataCalc.h"
#include "Trivdata/ITrivistaDataObject.h"
#include "platform/com/Com.h"
#include "platform/storage/IPersistFile.h"
#include "platform/storage/IPersistStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace trivista {

namespace trivista_test {

// One reference to a new data object of the registered server, created by class id, of nX columns
// and nY rows; value(ix, iy), ticks from tickX and tickY.
struct DataObject {
    // The one reference to the object, released by the destructor. Copying is deleted so it is
    // never released twice.
    ITrivistaDataObject* p = nullptr;

    DataObject(int nX, int nY, const std::function<double(int, int)>& value = {},
               const std::function<double(int)>& tickX = {}, const std::function<double(int)>& tickY = {})
    {
        EXPECT_EQ(CoCreateInstance(CLSID_DataObjectTVX, nullptr, CLSCTX_INPROC_SERVER, IID_ITrivistaDataObject,
                                   reinterpret_cast<void**>(&p)),
                  S_OK);
        Fill(nX, nY, value, tickX, tickY);
    }
    ~DataObject()
    {
        if (p)
            p->Release();
    }
    DataObject(const DataObject&) = delete;
    DataObject& operator=(const DataObject&) = delete;

    IUnknown* unknown() const { return p; }

    void Fill(int nX, int nY, const std::function<double(int, int)>& value = {},
              const std::function<double(int)>& tickX = {}, const std::function<double(int)>& tickY = {})
    {
        // The first bound is nY and the second nX, and each value is placed at ix·nY + iy. With nY
        // = 3, (ix 1, iy 2) lands at index 5, and by default holds 1·1000 + 2 = 1002.
        SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(nY), 0}, {static_cast<ULONG>(nX), 0}};
        SAFEARRAY* grid = SafeArrayCreate(VT_R8, 2, bounds);
        auto* values = static_cast<double*>(grid->pvData);
        for (int ix = 0; ix < nX; ++ix) {
            for (int iy = 0; iy < nY; ++iy)
                values[static_cast<std::size_t>(ix) * nY + iy] = value ? value(ix, iy) : ix * 1000.0 + iy;
        }
        SAFEARRAY* tx = Ticks(nX, tickX);
        SAFEARRAY* ty = Ticks(nY, tickY);
        ASSERT_EQ(p->putref_TicksX(tx), S_OK);
        ASSERT_EQ(p->putref_TicksY(ty), S_OK);
        ASSERT_EQ(p->putref_Data(grid), S_OK);
        // The test's own arrays are destroyed right after being handed to the object.
        SafeArrayDestroy(grid);
        SafeArrayDestroy(tx);
        SafeArrayDestroy(ty);
    }

    static SAFEARRAY* Ticks(int n, const std::function<double(int)>& tick)
    {
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(n));
        // Without a tick function, tick i is i itself.
        for (int i = 0; i < n; ++i)
            static_cast<double*>(array->pvData)[i] = tick ? tick(i) : i;
        return array;
    }
};

// True only for an exact match of a whole logged call.
inline bool Logged(const Log& log, const std::string& call)
{
    return std::find(log.begin(), log.end(), call) != log.end();
}

// The logged calls that begin with `prefix`, in order.
inline std::vector<std::string> Matching(const Log& log, const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : log) {
        // rfind starting at position 0 matches only at the start, which makes this a prefix test.
        if (call.rfind(prefix, 0) == 0)
            calls.push_back(call);
    }
    return calls;
}

class SetFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so the log exists before the engine is built on it,
    // and the list before the host that takes its address. The single AddRef here is balanced by
    // the Release in the destructor.
    SetFixture() : engine(new RecordingEngine(log)), host(log, engine, &list)
    {
        engine->AddRef();
        list.Rebind(engine, &host);
    }
    ~SetFixture() override
    {
        // The list is emptied while the engine is still held, and the engine is released only
        // after that.
        list.RemoveAll();
        engine->Release();
    }

    Log log;
    RecordingEngine* engine;
    CGD_GraphObjectList list;
    RecordingHost host;
};

} // namespace trivista_test

} // namespace trivista
