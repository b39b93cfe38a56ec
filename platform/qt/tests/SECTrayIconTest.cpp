#include "platform/qt/SECTrayIcon.h"

#include "platform/qt/SECTrayIcon_p.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/testing/Wait.h"

#include <gtest/gtest.h>

#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using vell::TrayActivation;

// Runs the Qt loop until `done`, failing the test if its deadline passes first.
void RunLoopUntil(const std::function<bool()>& done)
{
    // EXPECT rather than ASSERT, so the caller goes on and its own comparison reports what did
    // arrive.
    EXPECT_TRUE(vell::test::WaitUntil(done)) << "the awaited event never came";
}

// What a stand-in notification area was told, kept beyond the host's life.
struct HostRecord {
    // Every icon and tip passed in, in call order; Create's own icon and tip come first.
    std::vector<HICON> icons;
    std::vector<CString> tips;
    // Empty until the first SetVisible, and afterwards only the latest value.
    std::optional<bool> visible;
    bool destroyed = false;
    // Set by the host's constructor and cleared by its destructor, so it points to a live host or
    // is null.
    vell::TrayHost* host = nullptr;
};

// Records each call into a HostRecord held by reference, so the record has to outlive the host;
// the fixture member does.
class StandInHost : public vell::TrayHost {
public:
    explicit StandInHost(HostRecord& record) : m_record(record) { m_record.host = this; }
    ~StandInHost() override
    {
        m_record.destroyed = true;
        m_record.host = nullptr;
    }
    void SetIcon(HICON icon) override { m_record.icons.push_back(icon); }
    void SetToolTip(const CString& tip) override { m_record.tips.push_back(tip); }
    void SetVisible(bool visible) override { m_record.visible = visible; }

private:
    HostRecord& m_record;
};

// The callback messages a window got: (wParam, lParam) pairs.
class CallbackWindow : public CWnd {
public:
    // Only the callback message the tests pass to Create is recorded; everything else goes to the
    // base so the window still works.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_USER + 0x401)
            return CWnd::WindowProc(message, wParam, lParam);
        received.emplace_back(wParam, lParam);
        return 0;
    }
    std::vector<std::pair<WPARAM, LPARAM>> received;
};

class SECTrayIconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(window.CreateEx(0, "Calc", "Calc", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0));
    }
    void TearDown() override
    {
        // The factory lambda captures this fixture, so it must not outlive the test; clearing it
        // also brings back the no-area behaviour the first test relies on.
        vell::SetTrayHostFactory({});
        window.DestroyWindow();
    }
    void UseStandIn()
    {
        // Each host built from here on writes into this fixture's record.
        vell::SetTrayHostFactory([this] { return std::make_unique<StandInHost>(record); });
    }

    CallbackWindow window;
    HostRecord record;
};

} // namespace

TEST_F(SECTrayIconTest, WithoutANotificationAreaThereIsNoIconAndNothingToChange)
{
    // The offscreen desktop has no notification area.
    EXPECT_FALSE(SECTrayIcon::IsAvailable());
    // Once Create fails, every later call on the object also reports false.
    SECTrayIcon icon;
    EXPECT_FALSE(icon.Create(&window, WM_USER + 0x401, "Vellichord Nimb", nullptr, 1));
    EXPECT_FALSE(icon.IsCreated());
    EXPECT_FALSE(icon.Show());
    EXPECT_FALSE(icon.IsVisible());
    EXPECT_FALSE(icon.SetTooltipText("Vellichord Nimb - idle"));
    EXPECT_FALSE(icon.SetIcon(nullptr));
    EXPECT_FALSE(icon.Hide());
}

TEST_F(SECTrayIconTest, TheIconStartsHiddenWithItsTipAndFollowsShowHideAndRemove)
{
    UseStandIn();
    EXPECT_TRUE(SECTrayIcon::IsAvailable());
    SECTrayIcon icon;
    EXPECT_FALSE(icon.Create(nullptr, WM_USER + 0x401, "tip", nullptr, 1)) << "no window to tell";
    const HICON first = reinterpret_cast<HICON>(0x10);
    const HICON second = reinterpret_cast<HICON>(0x20);
    ASSERT_TRUE(icon.Create(&window, WM_USER + 0x401, "Vellichord Nimb", first, 1));
    // A second Create on the same object is refused, even with a new id.
    EXPECT_FALSE(icon.Create(&window, WM_USER + 0x401, "again", first, 2)) << "one icon per object";
    // Create tells the host to stay hidden; Show must be called separately.
    EXPECT_EQ(record.visible, std::optional<bool>(false));
    EXPECT_FALSE(icon.IsVisible());

    EXPECT_TRUE(icon.Show());
    EXPECT_EQ(record.visible, std::optional<bool>(true));
    EXPECT_TRUE(icon.SetTooltipText("Vellichord Nimb - calculating"));
    EXPECT_TRUE(icon.SetIcon(second));
    EXPECT_EQ(record.icons, (std::vector<HICON>{first, second}));
    ASSERT_EQ(record.tips.size(), 2u);
    EXPECT_STREQ(record.tips[1], "Vellichord Nimb - calculating");
    EXPECT_STREQ(icon.GetTooltipText(), "Vellichord Nimb - calculating");
    EXPECT_TRUE(icon.Hide());
    EXPECT_EQ(record.visible, std::optional<bool>(false));

    // Remove destroys the host, after which Show has nothing to act on.
    icon.Remove();
    EXPECT_TRUE(record.destroyed);
    EXPECT_FALSE(icon.Show());
}

TEST_F(SECTrayIconTest, ClicksArriveAsTheCallbackMessageWithTheIdAndTheMouseMessages)
{
    UseStandIn();
    SECTrayIcon icon;
    ASSERT_TRUE(icon.Create(&window, WM_USER + 0x401, "Vellichord Nimb", nullptr, 7));
    ASSERT_NE(record.host, nullptr);
    // Stands in for the desktop reporting clicks on the icon.
    record.host->onActivated(TrayActivation::Click);
    record.host->onActivated(TrayActivation::DoubleClick);
    EXPECT_TRUE(window.received.empty()) << "posted, not sent";
    RunLoopUntil([&] { return window.received.size() == 4; });
    // Each activation becomes two messages, each with wParam set to the id 7 from Create and
    // lParam set to the mouse message.
    const std::vector<std::pair<WPARAM, LPARAM>> expected{
        {7, WM_LBUTTONDOWN}, {7, WM_LBUTTONUP}, {7, WM_LBUTTONDBLCLK}, {7, WM_LBUTTONUP}};
    EXPECT_EQ(window.received, expected);
}

TEST(SECTrayIconMapping, TheDesktopsActivationsBecomeTheMouseMessagesOfAClick)
{
    struct Row {
        const char* name;
        QSystemTrayIcon::ActivationReason reason;
        std::vector<UINT> messages;
    };
    const Row rows[] = {
        {"single click", QSystemTrayIcon::Trigger, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        {"double click", QSystemTrayIcon::DoubleClick, {WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        {"context menu click", QSystemTrayIcon::Context, {WM_RBUTTONDOWN, WM_RBUTTONUP}},
        {"middle click", QSystemTrayIcon::MiddleClick, {WM_MBUTTONDOWN, WM_MBUTTONUP}},
    };
    for (const Row& row : rows) {
        const std::optional<TrayActivation> activation = vell::TrayActivationFromQt(row.reason);
        ASSERT_TRUE(activation.has_value()) << row.name;
        EXPECT_EQ(vell::TrayMouseMessages(*activation), row.messages) << row.name;
    }
    // Unknown maps to no activation, so no messages are produced for it.
    EXPECT_FALSE(vell::TrayActivationFromQt(QSystemTrayIcon::Unknown).has_value());
}
