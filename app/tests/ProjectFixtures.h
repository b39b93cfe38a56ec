// Projects for the document's tests: the sample libraries loaded as at start-up, components placed on
// a document's sheets as the layout tools place them, and documents written to and read from bytes.
#pragma once

#include "app/CVellich_DesignDoc.h"
#include "framework/ILayoutObject.h"
#include "model/CDS_DesignVersion.h"
#include "platform/base/COleDateTime.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_TextLabel.h"
#include "model/tests/SampleLibrariesFixture.h"
#include "model/tests/SubsystemFixtures.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/Guid.h"
#include "platform/base/testing/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vell::test::project {

inline Bytes ArchiveBytes(const std::function<void(CArchive&)>& store)
{
    return subsystem::StoreBytes(store);
}

inline Bytes StoreDocument(CVellich_DesignDoc& document)
{
    return ArchiveBytes([&](CArchive& ar) { document.Serialize(ar); });
}

// Reads the bytes into the document; the archive exception passes to the caller.
inline void LoadInto(CVellich_DesignDoc& document, const Bytes& bytes)
{
    subsystem::LoadBytes(bytes, [&](CArchive& ar) { document.Serialize(ar); });
}

// Signature and version as this program writes them.
inline Bytes Envelope()
{
    return ArchiveBytes([](CArchive& ar) {
        ar << CString(CVellich_DesignDoc::FileSignature) << CString(CVellich_DesignDoc::FileVersion);
    });
}

class ProjectTest : public SampleLibrariesTest {
protected:
    static IExtObject* Place(CDS_Layout& layout, const char* type, int x = 20)
    {
        IExtObject* object = CDS_ComponentRegistration::CreateComponent(CLSID_SampleComponentLibrary, type);
        EXPECT_NE(object, nullptr) << type;
        subsystem::PlaceOn(layout, object);
        dynamic_cast<ILayoutObject*>(object)->SetRect(CRect(x, 40, x + 64, 104), FALSE);
        return object;
    }
    static CDS_Subsystem* PlaceSubsystem(CDS_Layout& layout)
    {
        IExtObject* object =
            CDS_ComponentRegistration::CreateComponent(CLSID_SubsystemComponent, CDS_Subsystem::RegistrationName);
        EXPECT_NE(object, nullptr);
        subsystem::PlaceOn(layout, object);
        return dynamic_cast<CDS_Subsystem*>(object);
    }
    static CDS_TextLabel* PlaceTextLabel(CDS_Layout& layout)
    {
        auto* label = new CDS_TextLabel;
        label->SetText("Demo chain");
        subsystem::PlaceOn(layout, static_cast<IExtObject*>(label));
        static_cast<ILayoutObject*>(label)->SetRect(CRect(20, 140, 180, 160), FALSE);
        return label;
    }
    // A chain of the sample library's components, a subsystem holding one more, a text label and
    // three sweep iterations.
    static void BuildDemoLikeProject(CVellich_DesignDoc& document)
    {
        CDS_DesignVersion& designVersion = *document.GetCurrentDesignVersion();
        // The sheet's header shows the creation date: a fixed one keeps the pictures still.
        designVersion.SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
        static_cast<IExtObject&>(designVersion).SetIterationCount(3);
        IExtObject* laser = Place(designVersion, "Single Signal Laser", 20);
        IExtObject* attenuator = Place(designVersion, "Attenuator", 140);
        IExtObject* receiver = Place(designVersion, "Receiver", 260);
        subsystem::PortNamed(laser, "Out")->Connect(subsystem::PortNamed(attenuator, "In"), TRUE);
        subsystem::PortNamed(attenuator, "Out")->Connect(subsystem::PortNamed(receiver, "In"), TRUE);
        CDS_Subsystem* block = PlaceSubsystem(designVersion);
        dynamic_cast<ILayoutObject*>(static_cast<IExtObject*>(block))->SetRect(CRect(380, 40, 444, 104), FALSE);
        Place(*block->GetInnerLayout(), "Photodiode");
        PlaceTextLabel(designVersion);
    }

    static std::vector<CString> Strings(const CStringArray& array)
    {
        std::vector<CString> strings;
        for (INT_PTR i = 0; i < array.GetSize(); ++i)
            strings.push_back(array[i]);
        return strings;
    }
    static std::vector<CString> Names(CVellich_DesignDoc& document)
    {
        std::vector<CString> names;
        CDS_DesignVersionMgr& designVersions = *document.GetDesignVersionMgr();
        for (POSITION position = designVersions.GetHeadPosition(); position != nullptr;)
            names.push_back(static_cast<IExtObject*>(designVersions.GetNext(position))->GetName());
        return names;
    }
    std::string TempPath(const char* name) { return (m_directory.Path() / name).string(); }

    TemporaryDirectory m_directory;
};

} // namespace vell::test::project
