// The layout view as it stands for now: the document's shown sheet at its layout size, white, with
// the current design version's objects drawn on it.
#include "app/CVellich_DesignLayoutView.h"

#include "app/CVellich_DesignDoc.h"
#include "app/tests/ProjectFixtures.h"
#include "platform/base/COleDateTime.h"
#include "platform/qt/FrameWnd.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

using vell::test::project::ProjectTest;

class DesignLayoutViewTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The fixture owns the document: the framework must not delete it with its last view.
        m_document.m_bAutoDelete = FALSE;
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Project1", WS_OVERLAPPEDWINDOW, CRect(0, 0, 560, 400)));
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
        context.m_pCurrentDoc = &m_document;
        m_view = dynamic_cast<CVellich_DesignLayoutView*>(m_frame->CreateView(&context));
        ASSERT_NE(m_view, nullptr);
        m_frame->SetActiveView(m_view);
    }
    void TearDown() override
    {
        if (m_frame != nullptr)
            m_frame->DestroyWindow();
        ProjectTest::TearDown();
    }

    CVellich_DesignDoc m_document;
    CFrameWnd* m_frame = nullptr;
    CVellich_DesignLayoutView* m_view = nullptr;
};

TEST_F(DesignLayoutViewTest, ScrollsOverTheShownSheet)
{
    m_view->OnInitialUpdate();
    EXPECT_EQ(m_view->GetDocument(), &m_document);
    EXPECT_EQ(m_view->GetTotalSize(), CSize(640, 480));
    EXPECT_EQ(m_view->GetLayoutTool()->GetCurrentToolIndex(), 8);
    EXPECT_EQ(m_view->GetSelectionCount(), 0);

    m_document.SetLayoutSize(1000, 700);
    m_document.UpdateAllViews(nullptr);
    EXPECT_EQ(m_view->GetTotalSize(), CSize(1000, 700));
}

TEST_F(DesignLayoutViewTest, DrawsTheSheetAndTheCurrentDesignVersion)
{
    BuildDemoLikeProject(m_document);
    // The sheet's header shows the creation date.
    m_document.GetCurrentDesignVersion()->SetCreationDate(COleDateTime(2026, 3, 2, 9, 30, 0));
    m_view->OnInitialUpdate();
    m_frame->ShowWindow(SW_SHOW);
    QCoreApplication::processEvents();
    m_frame->RecalcLayout();
    QCoreApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*m_frame->GetWidget());
    ASSERT_FALSE(picture.isNull());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::AppScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "design_layout_view", {40, 400});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace
