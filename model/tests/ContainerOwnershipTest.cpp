/*
 * Checks, for every container class in the framework and the model, that it reports the ownership
 * policy the table expects. Where a kind can be probed, it also checks that destroying the
 * container deletes or leaves its children to match that policy. The single test takes a table of
 * kinds, each pairing a factory with its expected policy. It builds each container, fills probed
 * ones with two logging children, destroys the container and compares the destruction log.
 * Children of a Lists container outlive it and are deleted by the test afterwards.
 */
#include "framework/CDS_GraphMgr.h"
#include "framework/CDS_ParameterMgr.h"
#include "framework/CDS_PortMgr.h"
#include "framework/CDS_ResultMgr.h"
#include "framework/CExtCategoryMgr.h"
#include "model/CDS_ComponentMgr.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_ExternalGraphMgr.h"
#include "model/CDS_Layout.h"
#include "model/CDS_OptimizationMgr.h"
#include "model/CDS_UndoRedoMgr.h"
#include "model/CDS_ViewMgr.h"
#include "testsupport/ScopedAppServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Ownership = CExtObjectMgr::Ownership;

// Each destroyed child appends its name and a space, so children a and b destroyed in list order
// leave "a b ". The loop clears it before probing each container.
std::string g_destroyed;

class LoggedChild : public CExtObject {
public:
    explicit LoggedChild(const char* name) { SetName(name); }
    ~LoggedChild() override { g_destroyed += std::string(GetName().GetString()) + " "; }
};

// Every container class of the framework and the model, with the policy it declares. `probe`: its
// destruction meets any design object, so plain children show what it does with them; the other
// containers read their children as their own kind on the way out, which their own tests cover.
struct ContainerKind {
    const char* name;
    std::function<std::unique_ptr<CExtObjectMgr>()> make;
    Ownership ownership;
    bool probe;
};

template <typename Container>
ContainerKind Kind(const char* name, Ownership ownership, bool probe = true)
{
    // Each call builds a new default-constructed container, so every kind is probed while empty.
    return {name, [] { return std::make_unique<Container>(); }, ownership, probe};
}

TEST(ContainerOwnershipTest, EachContainerDisposesOfItsChildrenByItsPolicy)
{
    vell::test::ScopedAppServices services;
    const ContainerKind kinds[] = {
        Kind<CExtCategoryMgr>("category list", Ownership::Owns),
        Kind<CDS_ParameterMgr>("parameter manager", Ownership::Owns),
        Kind<CDS_ResultMgr>("result manager", Ownership::Owns),
        Kind<CDS_GraphMgr>("graph manager", Ownership::Lists),
        Kind<CDS_PortMgr>("port manager", Ownership::Lists),
        Kind<CDS_DesignVersionMgr>("design version list", Ownership::Owns),
        Kind<CDS_ExternalGraphMgr>("external graph manager", Ownership::Owns),
        Kind<CDS_ViewMgr>("view list", Ownership::Owns),
        Kind<CDS_OptimizationMgr>("optimization manager", Ownership::Owns, false),
        Kind<CDS_ComponentMgr>("component list", Ownership::Releases),
        Kind<CDS_Layout>("layout", Ownership::Releases),
        Kind<CDS_DesignVersion>("design version", Ownership::Releases),
        Kind<CDS_UndoRedoMgr>("undo history", Ownership::Releases, false),
    };
    for (const ContainerKind& kind : kinds) {
        std::unique_ptr<CExtObjectMgr> container = kind.make();
        EXPECT_EQ(container->GetOwnership(), kind.ownership) << kind.name;
        if (!kind.probe)
            continue;

        g_destroyed.clear();
        // Raw pointers are kept because a Lists container leaves its children alive, and the test
        // must then delete them itself.
        std::vector<LoggedChild*> children{new LoggedChild("a"), new LoggedChild("b")};
        for (LoggedChild* child : children) {
            // A releasing list takes over a reference its caller holds.
            if (kind.ownership == Ownership::Releases)
                static_cast<IExtObject*>(child)->AddRef();
            container->AddTailObject(child);
        }
        // Destroying the container is the probe. An Owns or Releases container must end both
        // children here, in list order, and a Lists container must end neither.
        container.reset();
        EXPECT_EQ(g_destroyed, kind.ownership == Ownership::Lists ? "" : "a b ") << kind.name;
        if (kind.ownership == Ownership::Lists) {
            for (LoggedChild* child : children)
                delete child;
        }
    }
}

} // namespace
