// The browser pages' tests: projects built in code from the sample libraries, the document's system
// manager active, and a shell of the tests' own that records every call the pages make of the
// project window and the layout view.
#pragma once

#include "app/CVellich_DesignDoc.h"
#include "app/tests/ProjectFixtures.h"
#include "browser/BrowserShell.h"
#include "browser/CUI_TreePrPage.h"
#include "framework/IExtObject.h"
#include "framework/IPort.h"
#include "model/AppServices.h"
#include "model/CDS_View.h"
#include "platform/qt/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vell::test::browser {

// Stands in for the project window and layout view behind IBrowserShell. Every call that would act
// on them appends one line to calls, so a test can compare the whole sequence a page produced.
// Queries answer from the public flags or the selection vector without recording anything. The
// window-state queries all answer TRUE, so pages take their paths for an existing layout view and
// active child frame.
class RecordingShell : public IBrowserShell {
public:
    BOOL IsLayoutSelectionComplete() override { return selectionComplete; }
    BOOL HasActiveChildFrame() override { return TRUE; }
    BOOL IsLayoutTabActive() override { return TRUE; }
    void ShowMainLayout() override { calls.push_back("ShowMainLayout"); }
    void OpenSubsystemLayout(ISubsystem* subsystem) override
    {
        // The subsystem is named through its IExtObject side; if that cast fails, Name prints
        // "(null)" rather than failing.
        auto* object = dynamic_cast<IExtObject*>(subsystem);
        calls.push_back("OpenSubsystemLayout " + Name(object));
    }
    void ShowViewInSplitterPane(int pane, CDS_View* view) override
    {
        calls.push_back("Splitter " + std::to_string(pane) + " " + Name(static_cast<IExtObject*>(view)));
    }
    BOOL HasLayoutView() override { return TRUE; }
    void ClearSelection() override
    {
        calls.push_back("Clear");
        selection.clear();
    }
    void AddToSelection(IExtObject* object) override
    {
        calls.push_back("Add " + Name(object));
        selection.push_back(object);
    }
    void RemoveFromSelection(IExtObject* object) override
    {
        calls.push_back("Remove " + Name(object));
        // std::erase drops every occurrence, so one Remove undoes an object that was added twice.
        std::erase(selection, object);
    }
    BOOL IsSelected(IExtObject* object) override
    {
        // IsSelected and GetSelectionCount read the same vector that Add, Remove and Clear change,
        // so a page sees its own earlier selection calls reflected.
        return std::find(selection.begin(), selection.end(), object) != selection.end();
    }
    int GetSelectionCount() override { return static_cast<int>(selection.size()); }
    // Always an empty rectangle, whatever is selected.
    CRect GetSelectionRect() override { return CRect(); }
    void InvalidateLogicalRect(const CRect&) override { calls.push_back("Invalidate"); }
    void UpdateLayoutView() override { calls.push_back("UpdateLayoutView"); }
    void UpdateOverview() override { calls.push_back("UpdateOverview"); }
    void LayoutViewCommand(UINT nID) override { calls.push_back("Command " + std::to_string(nID)); }
    void PasteFromClipboard() override { calls.push_back("Paste"); }
    BOOL ClipboardHasLayoutObjects() override { return clipboard; }
    void UpdateAllViews() override { calls.push_back("Views"); }
    void UpdateAllViewsRect(const CRect&) override { calls.push_back("ViewsRect"); }

    static std::string Name(IExtObject* object)
    {
        // A null object prints as "(null)", so a call made without an object still leaves a
        // readable line instead of crashing the recording.
        return object != nullptr ? std::string(static_cast<LPCTSTR>(object->GetName())) : std::string("(null)");
    }

    std::vector<std::string> calls;
    std::vector<IExtObject*> selection;
    // Tests set these two answers before acting, to steer the page into its incomplete-selection
    // or paste paths.
    BOOL selectionComplete = TRUE;
    BOOL clipboard = FALSE;
};

inline IExtObject* ObjectOfPort(IPort* port)
{
    return dynamic_cast<IExtObject*>(port);
}

class BrowserTest : public vell::test::project::ProjectTest {
protected:
    void SetUp() override
    {
        // The order matters: the project fixture comes first, then the active system manager is
        // pointed at this document, then the shell is installed and a parent window is made for
        // the pages.
        ProjectTest::SetUp();
        m_document.SetTitle("demo");
        vell::AppServices services = vell::GetAppServices();
        // The lambda captures this; TearDown resets it to null before the fixture goes away, so no
        // later test calls into a destroyed document.
        services.activeSystemManager = [this] { return m_document.GetSystemManager(); };
        vell::SetAppServices(services);
        SetBrowserShell(&m_shell);
        // A failed window creation returns from SetUp through the ASSERT, and the test body is
        // then skipped.
        ASSERT_TRUE(m_parent.CreateEx(0, "BrowserTestParent", "Browser", WS_OVERLAPPEDWINDOW, 0, 0, 320, 480, nullptr, 0));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the window first, then the shell and the service hook,
        // then the base fixture last.
        m_parent.DestroyWindow();
        SetBrowserShell(nullptr);
        vell::AppServices services = vell::GetAppServices();
        services.activeSystemManager = nullptr;
        vell::SetAppServices(services);
        ProjectTest::TearDown();
    }

    // The page's window as the bar creates it, in the fixture's parent window.
    void Create(CUI_TreePrPage& page, UINT id = 0x66)
    {
        // Sets the extended tree style before the window exists, since the bar sets it at that
        // point too.
        page.ModifyTreeExStyle(0, 0x00900000);
        // The ASSERT only returns from this helper, so callers that must stop on failure wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(page.Create(WS_CHILD | WS_VISIBLE | CUI_TreePrPage::kPickerStyle, CRect(0, 0, 300, 460), &m_parent, id));
    }

    CDS_SystemManager& SystemManager() { return *m_document.GetSystemManager(); }
    CDS_DesignVersion& Current() { return *m_document.GetCurrentDesignVersion(); }
    // A second design version, current afterwards.
    CDS_DesignVersion& AddDesignVersion(const char* name)
    {
        // Appended to the document's design version list and adopted there, then given the system
        // manager before it is named.
        auto* designVersion = new CDS_DesignVersion;
        m_document.GetDesignVersionMgr()->AddTailObject(designVersion);
        m_document.GetDesignVersionMgr()->Adopt(designVersion);
        static_cast<IExtObject*>(designVersion)->SetSystemManager(m_document.GetSystemManager());
        designVersion->SetName(name);
        return *designVersion;
    }

    // The tree below an item as indented lines "text [image]".
    static void Describe(CUI_TreePrPage& page, HTREEITEM item, int depth, std::vector<std::string>& lines)
    {
        // Walks the siblings in order and recurses into each item's children before moving on, so
        // lines come depth-first with two spaces per level. For example, a root "A" with image 0
        // and a child "B" with image 3 gives "A [0]", then "  B [3]".
        for (; item != nullptr; item = page.GetNextSiblingItem(item)) {
            int image = 0;
            int selected = 0;
            // Both the normal and the selected image are read, but only the normal one is printed.
            page.GetItemImage(item, image, selected);
            lines.push_back(std::string(static_cast<size_t>(depth) * 2, ' ')
                            + static_cast<LPCTSTR>(page.GetItemText(item)) + " [" + std::to_string(image) + "]");
            Describe(page, page.GetChildItem(item), depth + 1, lines);
        }
    }
    static std::vector<std::string> Tree(CUI_TreePrPage& page)
    {
        std::vector<std::string> lines;
        Describe(page, page.GetRootItem(), 0, lines);
        return lines;
    }
    // Texts only, for trees whose images are not the point.
    static std::vector<std::string> Texts(CUI_TreePrPage& page)
    {
        std::vector<std::string> lines = Tree(page);
        for (std::string& line : lines)
            line.erase(line.rfind(" ["));
        return lines;
    }

    CVellich_DesignDoc m_document;
    RecordingShell m_shell;
    CWnd m_parent;
};

} // namespace vell::test::browser
