// The built-in "Subsystem" component type: a block that folds part of a design into one component.
// Instead of being calculated itself it holds a sheet of its own, the inner layout, with components,
// drawing objects, links and further subsystems. Its ports are relay ports: each has an outer side,
// linked on the sheet around the block, and an inner side, its partner, a port inside; signals cross
// by delegation, so inner and outer components exchange them as if linked directly. A calculation
// takes the inner components, at any depth, and never the subsystem.
//
// The user can enter a subsystem: its inner layout becomes the sheet that editing acts on (the
// layout's active sheet), the block draws that sheet with its relay ports on the border, and the
// relay ports connect and disconnect on their inner side. A picture from a bitmap file may be drawn
// over the block.
//
// Ownership: the inner layout and the picture are the subsystem's own; the relay ports belong to its
// port manager, as every component's ports do. Objects on the inner layout are numbered from their
// design version's free numbers, so numbers stay unique in the whole design version.
#pragma once

#include "framework/CDS_Component.h"
#include "model/CDS_Layout.h"
#include "model/CExtBitmap.h"
#include "model/ISubsystem.h"

#include <memory>

class CDS_ComponentProperties;
struct SLink;

// The program's icon of the Subsystem type.
inline constexpr UINT IDI_SUBSYSTEM = 282;

// The kinds of port AddPort makes: plain input and output ports, relay input and output ports.
enum ESubsystemPortKind : LONG {
    SUBSYSTEM_PORT_INPUT = 0,
    SUBSYSTEM_PORT_OUTPUT = 1,
    SUBSYSTEM_PORT_RELAY_INPUT = 2,
    SUBSYSTEM_PORT_RELAY_OUTPUT = 3,
};

// The kinds of relay port in the subsystem's record; any other value reads as a relay output port.
enum ESubsystemRecordPortKind : WORD {
    SUBSYSTEM_RECORD_RELAY_INPUT = 0,
    SUBSYSTEM_RECORD_RELAY_OUTPUT = 1,
};

class CDS_Subsystem : public CDS_Component, public ISubsystem {
    DECLARE_DYNAMIC(CDS_Subsystem)

public:
    // The built-in type's catalogue texts.
    static constexpr const char* RegistrationName = "Subsystem 1.0";
    static constexpr const char* TypeName = "Subsystem";
    static constexpr const char* MakerName = "Corvanta Corporation";
    static constexpr const char* TypeVersion = "1.0";
    // The parameters every subsystem has, in the category "Main".
    static constexpr const char* UseImageParameter = "Use Image";
    static constexpr const char* FilenameParameter = "Filename";
    static constexpr const char* ParameterCategory = "Main";
    static constexpr const char* ImageFileFilter = "Bitmap (*.bmp)|*.bmp|All Files (*.*)|*.*||";
    // What applying a picture file that cannot be read answers.
    static constexpr const char* TextInvalidFile = "Invalid File";
    static constexpr LONG InvalidFileStatus = 8;
    // The inner sheet's size and the block's rectangle when made.
    static constexpr int InnerSheetSize = 200;
    static constexpr int BlockSize = 34;

    // An empty subsystem with its two parameters, holding no reference yet (as every clone does:
    // whoever keeps it adds the first one).
    CDS_Subsystem();
    // The picture, the file name and the inner layout go first, then the component with its ports.
    ~CDS_Subsystem() override;

    // Registers the built-in type as the application's start-up does: a prototype subsystem with a
    // catalogue entry (icon IDI_SUBSYSTEM through the application's icons, RegistrationName,
    // TypeName, MakerName twice, TypeVersion, no library name), under the entry's class identifier.
    // The entry is the caller's: it deletes it after the registrations are gone
    // (CDS_ComponentRegistration::RemoveAll). Null, and nothing registered, when the type is
    // registered already.
    static std::unique_ptr<CDS_ComponentProperties> RegisterBuiltInType();

    // Makes a port of the kind (ESubsystemPortKind) on the side (0 to 3) at the fraction along it,
    // named, accepting any signal; the port manager numbers it. Its identifier; 0, and nothing
    // made, for another kind. Nobody is told: the port tool tells the system manager.
    using CDS_Component::AddPort;
    virtual DWORD AddPort(LONG side, double position, CString name, LONG kind);

    // One record per paired relay port: {this subsystem's number, the port's number, the partner's
    // owner's number, the partner's number, 0, 0}.
    void CaptureRelayPairs(CDS_LinkInfo* links);
    // Restores relay pairings as RestoreRelayPairs does and the inner links the other records name;
    // FALSE when some record cannot be resolved (the others are applied).
    BOOL RestoreLinks(CDS_LinkInfo* links);
    // Copies the component part, the picture with its flags and file name, the inner layout with
    // its links, and the relay pairings.
    using CDS_Component::CopyFrom;
    CDS_Subsystem& CopyFrom(CDS_Subsystem& source);
    // The picture stretched over the block with a focus rectangle around it, when one is loaded.
    void DrawImage(CDC* dc);

    BOOL IsUseImage() const { return m_bUseImage; }
    BOOL IsImageLoaded() const { return m_bImageLoaded; }
    const CString& GetImageFileName() const { return m_strImageFileName; }
    const CExtBitmap& GetImage() const { return m_Image; }

    // The subsystem's record: the component's fields, the picture, graphs, results, the relay ports
    // (read back in reverse order), the inner layout, the relay pairings, the saved parameter
    // records and the parameters.
    using CDS_Component::Serialize;
    void Serialize(CArchive& ar) override;

    // IUnknown, shared by every interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return CDS_Component::AddRef(); }
    ULONG Release() override { return CDS_Component::Release(); }

    // IExtObject: the settings also reach every object of the inner layout; the inner layout's
    // parent is the subsystem; a number is used when any object inside uses it.
    void SetSystemManager(ISystemManager* systemManager) override;
    void SetIterationCount(int count) override;
    void SetCurrentIteration(int iteration) override;
    void SetParentID(DWORD id) override;
    BOOL IsNumberUsed(int n) override;
    // A new subsystem copied from this one, holding no reference.
    IExtObject* Clone() override;

    // ILayoutObject: entered, the block has no rectangle and draws the inner sheet with the relay
    // ports on its border; otherwise it draws as a component, with the picture over it when asked.
    CRect GetRect() override;
    void Draw(CDC* dc) override;

    // IComponent
    void UpdateResults() override;
    void CreateParameters() override;
    IPort* HitTestPortLink(POINT point) override;
    CRect GetLinksRect(BOOL select) override;
    BOOL HasSelectedLink() override;
    void RefreshLinks() override;

    // ICIDF: the window reaches every object inside that answers ICIDF.
    void SetNotifyWindow(HWND window) override;

    // ISubsystem, also IComponent's ApplyParameterRecord.
    BOOL ApplyParameterRecord(PARAMETER record, CString* message, LONG* status) override;
    void SetEntered(BOOL entered) override { m_bEntered = entered; }
    BOOL IsEntered() override { return m_bEntered; }
    CDS_Layout* GetInnerLayout() override { return &m_InnerLayout; }
    IPort* HitTest(POINT point) override;
    void RemoveRelayPort(IPort* port) override;
    // Takes one of this subsystem's ports off as RemoveRelayPort does (unpaired inside, disconnected
    // outside, its monitor detached) without destroying it; its index in the port list, or -1 when
    // the port is not this subsystem's.
    int DetachRelayPort(IPort* port);
    // Lists a port that DetachRelayPort took off back at its index, with its number; FALSE, and the
    // port left unlisted, when it is listed already or another port has its number meanwhile.
    BOOL ReattachRelayPort(IPort* port, int index);
    void UnpairRelayPorts() override;
    void CloseLayoutPages() override;
    CDS_SystemManager* GetDocumentSystemManager() override;
    ISubsystem* FindSubsystemOf(DWORD id) override;
    ISubsystem* FindSubsystemOfStored(DWORD id) override;
    void PurgeUnusedCategories() override;
    void AddCalculableComponents(CDS_CalculationScheduler* scheduler) override;
    void CaptureLinks(CDS_LinkInfo* links) override;
    BOOL RestoreRelayPairs(CDS_LinkInfo* links) override;
    void ReconnectRelayPartners() override;

private:
    // "Filename" applied: decides on the picture by the record's name (which it may put back).
    void ApplyImageFileName(PARAMETER& record, CString* message, LONG* status);
    // Applies one relay pairing record of RestoreRelayPairs and RestoreLinks; FALSE when it names
    // what is missing, or would tie a port to itself or to a port that is paired elsewhere.
    bool RestoreRelayPair(const SLink& link);
    // Pairs the relay port with the partner on both ends, when both ends are free for it (not
    // paired with, or connected to, another port); FALSE and nothing changed otherwise.
    bool PairRelay(IPort* relayPort, IPort* partner);
    // Whether the port belongs to this subsystem or to an object on its inner layout, at any depth.
    bool OwnsOrHolds(IPort* port);
    // The two directions of Serialize.
    void Store(CArchive& ar);
    void Load(CArchive& ar);
    // The port list's record, then a kind tag and the record of each relay port.
    void StoreRelayPorts(CArchive& ar);
    // Replaces the relay ports with those of the record.
    void LoadRelayPorts(CArchive& ar);
    // Replaces the saved parameter records with those of the record.
    void LoadParameterRecords(CArchive& ar);
    // The subsystem's own relay ports, in port list order.
    template <typename Visit>
    void ForEachRelayPort(Visit visit);

    CDS_Layout m_InnerLayout;
    BOOL m_bUseImage = FALSE;
    BOOL m_bImageLoaded = FALSE;
    BOOL m_bEntered = FALSE;
    CString m_strImageFileName;
    CExtBitmap m_Image;
};
