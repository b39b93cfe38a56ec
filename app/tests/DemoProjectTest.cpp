// The demo project that scripts/run opens (samples/Demo.vkd): made by the document's own save, so it is
// always a file the program writes. VELL_UPDATE_DEMO=1 makes it anew; every run checks that the
// program still opens it as the demo it is.
#include "app/tests/ProjectFixtures.h"
#include "framework/IComponent.h"
#include "framework/IParameter.h"
#include "framework/PARAMETER.h"
#include "platform/base/COleDateTime.h"
#include "testsupport/TestPaths.h"

#include <cstdlib>

namespace {

using namespace vell::test::project;
namespace subsystem = vell::test::subsystem;

constexpr int kIterations = 5;

class DemoProjectTest : public ProjectTest {
protected:
    // A laser and a pump laser combined by a pump coupler, then an attenuator and a receiver in a
    // chain; the attenuation swept from 0 to 8 dB over five iterations, the two lasers' powers one
    // parameter group (0 dBm and 20 dBm), and a label that says what it is; beside the chain a gain
    // map, whose matrix graph the quick view shows in the matrix display.
    static void BuildDemo(CVellich_DesignDoc& document)
    {
        CDS_DesignVersion& designVersion = *document.GetCurrentDesignVersion();
        designVersion.SetCreationDate(COleDateTime(2026, 12, 14, 9, 0, 0));
        static_cast<IExtObject&>(designVersion).SetIterationCount(kIterations);
        IExtObject* laser = Place(designVersion, "Single Signal Laser", 40);
        IExtObject* pump = Place(designVersion, "Pump Laser", 160);
        dynamic_cast<ILayoutObject*>(pump)->SetRect(CRect(160, 160, 224, 224), FALSE);
        IExtObject* coupler = Place(designVersion, "Pump Coupler", 160);
        IExtObject* attenuator = Place(designVersion, "Attenuator", 280);
        IExtObject* receiver = Place(designVersion, "Receiver", 400);
        IExtObject* gainMap = Place(designVersion, "Gain Map", 400);
        dynamic_cast<ILayoutObject*>(gainMap)->SetRect(CRect(400, 160, 464, 224), FALSE);
        subsystem::PortNamed(laser, "Out")->Connect(subsystem::PortNamed(coupler, "Signal"), TRUE);
        subsystem::PortNamed(pump, "Out")->Connect(subsystem::PortNamed(coupler, "Pump"), TRUE);
        subsystem::PortNamed(coupler, "Out")->Connect(subsystem::PortNamed(attenuator, "In"), TRUE);
        subsystem::PortNamed(attenuator, "Out")->Connect(subsystem::PortNamed(receiver, "In"), TRUE);
        // Both powers in dBm, as the group bar shows them, so that opening the demo converts nothing.
        PARAMETER pumpPower;
        pumpPower.ReadFrom(Parameter(pump, "Pump power"));
        pumpPower.m_strUnit = "dBm";
        dynamic_cast<IComponent*>(pump)->ApplyParameterRecord(pumpPower, nullptr, nullptr);
        IParameter* attenuation = Parameter(attenuator, "Attenuation");
        attenuation->SetMode(PARAMETER_MODE_SWEEP);
        for (int i = 0; i < kIterations; ++i)
            attenuation->SetIterationValue(i, 2.0 * i);
        CDS_TextLabel* label = PlaceTextLabel(designVersion);
        label->SetText("Optical link: laser and pump combined, swept attenuator, receiver");
        static_cast<ILayoutObject*>(label)->SetRect(CRect(40, 250, 480, 270), FALSE);
    }
};

TEST_F(DemoProjectTest, TheShippedDemoOpensAsTheChainWithItsSweepGroupAndLabel)
{
    const CString path = vell::test::paths::DemoProject();
    if (std::getenv("VELL_UPDATE_DEMO") != nullptr) {
        CVellich_DesignDoc demo;
        BuildDemo(demo);
        ASSERT_TRUE(demo.OnSaveDocument(path));
    }

    CVellich_DesignDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(path)) << "samples/Demo.vkd must open; VELL_UPDATE_DEMO=1 makes it anew";
    CDS_DesignVersion& designVersion = *opened.GetCurrentDesignVersion();
    EXPECT_EQ(static_cast<IExtObject&>(designVersion).GetIterationCount(), kIterations);
    std::vector<CString> names;
    for (POSITION position = designVersion.GetHeadPosition(); position != nullptr;)
        names.push_back(designVersion.GetNext(position)->GetName());
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(std::vector<CString>(names.begin(), names.begin() + 6),
              (std::vector<CString>{"Single Signal Laser", "Pump Laser", "Pump Coupler", "Attenuator", "Receiver",
                                    "Gain Map"}));

    IExtObject* attenuator = designVersion.FindByName("Attenuator");
    ASSERT_NE(attenuator, nullptr);
    EXPECT_EQ(Parameter(attenuator, "Attenuation")->GetMode(), PARAMETER_MODE_SWEEP);
    EXPECT_EQ(subsystem::PortNamed(attenuator, "In")->GetConnectedPort(),
              subsystem::PortNamed(designVersion.FindByName("Pump Coupler"), "Out"));
    // The group bar offers both powers with their two units.
    for (const auto& [type, name] : {std::pair{"Single Signal Laser", "Power"}, std::pair{"Pump Laser", "Pump power"}}) {
        IParameter* power = Parameter(designVersion.FindByName(type), name);
        ASSERT_NE(power, nullptr) << type;
        EXPECT_EQ(power->GetGroupName(), "Laser power") << type;
        EXPECT_EQ(power->GetUnitChoices(), "mW\ndBm\n") << type;
        EXPECT_EQ(power->GetUnit(), "dBm") << type;
    }
    CStringArray identifiers;
    CStringArray libraries;
    opened.GetRequiredLibraries(identifiers, libraries);
    EXPECT_EQ(Strings(libraries), std::vector<CString>(6, SAMPLE_COMPONENT_LIBRARY_NAME));
}

} // namespace
