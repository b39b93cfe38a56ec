/*
 * Builds the catalogue of sample component types. A fixed table of names, colours and factories
 * becomes, on first use, one ComponentTypeEntry per row, and each entry owns a framed square icon.
 * An entry makes new components through its row's factory, sets itself as their properties and
 * names them. Lookup is by 1-based index or by registered name, both over the same lazily built
 * list, so the table's order fixes the item numbers.
 */
#include "ComponentTypeEntry.h"

#include "Attenuator.h"
#include "ComponentModule.h"
#include "ErbiumDopedFiber.h"
#include "GainMap.h"
#include "OpticalSplitter.h"
#include "Photodiode.h"
#include "PumpCoupler.h"
#include "PumpLaser.h"
#include "Receiver.h"
#include "SampleIds.h"
#include "SignalProbe.h"
#include "SingleSignalLaser.h"
#include "TimedBlock.h"
#include "framework/IconBits.h"
#include "platform/gdi/Gdi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace samples {
namespace {

constexpr COLORREF ICON_FRAME_COLOR = RGB(40, 40, 40);
constexpr int ICON_FRAME_WIDTH = 2;

// Each instantiation is the factory stored in a table row; the new object is returned without a
// reference, and ComponentCatalogue::Create adds the first one.
template <class Type>
SampleComponent* Create()
{
    return new Type;
}

// Item order is part of what the library offers: keep new types at the end.
constexpr std::array<ComponentType, 11> COMPONENT_TYPES{{
    {"Single Signal Laser", "Laser", RGB(220, 40, 40), &Create<SingleSignalLaser>},
    {"Pump Laser", "Pump laser", RGB(240, 140, 0), &Create<PumpLaser>},
    {"Receiver", "Receiver", RGB(40, 120, 220), &Create<Receiver>},
    {"Erbium Doped Fiber", "Amplifier", RGB(0, 170, 80), &Create<ErbiumDopedFiber>},
    {"Pump Coupler", "Coupler", RGB(150, 80, 200), &Create<PumpCoupler>},
    {"Photodiode", "Photodiode", RGB(230, 200, 0), &Create<Photodiode>},
    {"Signal Probe", "Probe", RGB(0, 180, 180), &Create<SignalProbe>},
    {"Attenuator", "Attenuator", RGB(120, 120, 120), &Create<Attenuator>},
    {"Timed Block", "Timing", RGB(140, 90, 40), &Create<TimedBlock>},
    {"Optical Splitter", "Splitter", RGB(230, 90, 170), &Create<OpticalSplitter>},
    {"Gain Map", "Gain map", RGB(90, 60, 160), &Create<GainMap>},
}};

// A square in the type's colour with a dark frame, fully opaque.
HICON MakeIcon(COLORREF color)
{
    constexpr int size = ComponentTypeEntry::ICON_SIZE;
    // Every pixel starts in the type colour, and the loop below then overwrites the border.
    std::vector<std::uint32_t> pixels(size * size, vell::PixelOf(color));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // With ICON_SIZE 32 and a width of 2, pixels whose x or y is 0, 1, 30 or 31 are frame,
            // which leaves a 28 by 28 coloured centre.
            const bool frame = x < ICON_FRAME_WIDTH || y < ICON_FRAME_WIDTH || x >= size - ICON_FRAME_WIDTH
                               || y >= size - ICON_FRAME_WIDTH;
            if (frame)
                pixels[static_cast<std::size_t>(y * size + x)] = vell::PixelOf(ICON_FRAME_COLOR);
        }
    }
    // An all-black AND mask: every pixel of the colour bitmap is drawn.
    return vell::IconFromBits(size, pixels, std::vector<BYTE>(size / 8 * size, 0));
}

// Made on first use, so the icons are created after the drawing layer is up.
std::vector<std::unique_ptr<ComponentTypeEntry>>& ComponentTypes()
{
    // A function-local static is built on the first call only, so the icons are made then and not
    // at load time; its destruction with the other statics destroys each entry's icon.
    static std::vector<std::unique_ptr<ComponentTypeEntry>> entries = [] {
        std::vector<std::unique_ptr<ComponentTypeEntry>> made;
        for (const ComponentType& type : COMPONENT_TYPES)
            made.push_back(std::make_unique<ComponentTypeEntry>(type));
        return made;
    }();
    return entries;
}

} // namespace

// The base holds the component module for the entry, and the entry owns the icon made from its
// row's colour.
ComponentTypeEntry::ComponentTypeEntry(const ComponentType& type)
    : CatalogueEntry(ComponentModule(), IID_IComponentProperties), m_type(type), m_icon(MakeIcon(type.iconColor))
{
}

ComponentTypeEntry::~ComponentTypeEntry()
{
    // Only a non-null icon handle is destroyed.
    if (m_icon)
        DestroyIcon(m_icon);
}

SampleComponent* ComponentTypeEntry::CreateComponent()
{
    // The entry becomes the component's properties pointer, so it must outlive every component
    // made from it.
    SampleComponent* component = m_type.create();
    component->SetPropertiesPtr(this);
    // The cast selects IExtObject's SetName, so the component takes the registered type name.
    static_cast<IExtObject*>(component)->SetName(m_type.name);
    return component;
}

CString ComponentTypeEntry::GetMakerName()
{
    return "Vellichord";
}

CString ComponentTypeEntry::GetMakerInfo()
{
    return "Sample component library";
}

CString ComponentTypeEntry::GetVersion()
{
    return "1.0";
}

CLSID* ComponentTypeEntry::GetCLSID(CLSID* clsid)
{
    // A null clsid is returned as null and nothing is written.
    if (clsid)
        *clsid = CLSID_SampleComponentLibrary;
    return clsid;
}

int ComponentTypeCount()
{
    return static_cast<int>(ComponentTypes().size());
}

ComponentTypeEntry& ComponentTypeAt(int index)
{
    // Item indices are 1-based: index 1 is the first table row, and at() throws std::out_of_range
    // for 0 or anything above the count.
    return *ComponentTypes().at(static_cast<std::size_t>(index - 1));
}

ComponentTypeEntry* FindComponentType(const CString& name)
{
    for (const auto& type : ComponentTypes()) {
        // A linear scan in table order; the first entry whose registered name equals `name` is
        // returned.
        if (name == type->Name())
            return type.get();
    }
    return nullptr;
}

} // namespace samples
