// A saved project of fiber chains over ten design versions, as the open benchmark and the open
// scaling check open it. The sample libraries must be loaded.
#pragma once

#include "app/CVellich_DesignDoc.h"
#include "bench/SampleLibraries.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"

#include <memory>
#include <vector>

namespace vell::bench {

constexpr int kFiberProjectDesignVersions = 10;

// `components` fibers in ten chains, one per design version, two linked ports each, as the file
// holds them.
inline std::vector<BYTE> SavedFiberProject(int components)
{
    auto document = std::make_unique<CVellich_DesignDoc>();
    document->SetTitle("bench");
    CDS_DesignVersionMgr& designVersions = *document->GetDesignVersionMgr();
    for (int i = 0; i < kFiberProjectDesignVersions; ++i) {
        CDS_DesignVersion* designVersion = document->GetCurrentDesignVersion();
        if (i > 0) {
            designVersion = new CDS_DesignVersion;
            designVersions.AddTailObject(designVersion);
            designVersions.Adopt(designVersion);
            static_cast<IExtObject*>(designVersion)->SetSystemManager(document->GetSystemManager());
        }
        PlaceFiberChain(*designVersion, components / kFiberProjectDesignVersions);
    }
    return StoreBytes([&](CArchive& ar) { document->Serialize(ar); });
}

} // namespace vell::bench
