// A scene: the object manager bound to a recording engine and host, with an info window and the
// palette, as the control binds them.
#pragma once

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_ObjectManager.h"
#include "trivista/CGD_Palette.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/tests/RecordingHost.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trivista {

namespace trivista_test {

class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : engine(new RecordingEngine(log)), host(log, engine, &list)
    {
        engine->AddRef();
        host.objects = &manager;
        host.info = &info;
        info.SetHost(&host);
        list.Rebind(engine, &host);
        manager.Rebind(&host, engine, &bar, &palette);
    }
    ~SceneFixture() override
    {
        manager.RemoveAll();
        list.RemoveAll();
        engine->Release();
    }

    // The run-time class names of the manager's objects in list order.
    std::vector<std::string> ClassNames()
    {
        std::vector<std::string> names;
        for (POSITION pos = manager.GetObjectList().GetHeadPosition(); pos;)
            names.emplace_back(manager.GetObjectList().GetNext(pos)->GetRuntimeClass()->m_lpszClassName);
        return names;
    }

    // The third axis of the list, Z after a Rebind.
    CGD_Object* ZAxis()
    {
        return manager.FindNextObject("CGD_Axis", manager.FindNextObject("CGD_Axis", manager.FindObject("CGD_Axis")));
    }

    static std::vector<BYTE> Bytes(CMemFile& file)
    {
        const auto length = static_cast<UINT>(file.GetLength());
        std::vector<BYTE> bytes(length);
        file.SeekToBegin();
        file.Read(bytes.data(), length);
        return bytes;
    }

    std::vector<BYTE> Save()
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            manager.Serialize(ar);
        }
        return Bytes(file);
    }

    void Load(std::vector<BYTE> bytes)
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        manager.Serialize(ar);
    }

    Log log;
    RecordingEngine* engine;
    CGD_GraphObjectList list;
    RecordingHost host;
    CUIW_InfoWnd info;
    CGD_Palette palette;
    RECT bar{600, 50, 620, 250};
    CGD_ObjectManager manager;
};

} // namespace trivista_test

} // namespace trivista
