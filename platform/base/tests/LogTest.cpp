/*
 * Checks the logging entry point and LogCapture. With no capture active, each message goes to
 * stderr as one prefixed line, with a newline inside the text written as a literal backslash-n.
 * Captures nest: only the innermost one collects, and ending it restores the one before.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LogTest, DefaultSinkWritesOnePrefixedLinePerMessage)
{
    testing::internal::CaptureStderr();
    vell::Log(vell::LogLevel::Warning, "not valid.\nPlease select units.");
    // An empty message still yields a full prefixed line.
    vell::Log(vell::LogLevel::Error, "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vellichord: warning: not valid.\\nPlease select units.\nvellichord: error: \n");
}

TEST(LogTest, CapturesNestAndRestoreThePreviousSink)
{
    vell::LogCapture outer;
    vell::Log(vell::LogLevel::Info, "one");
    {
        vell::LogCapture inner;
        vell::Log(vell::LogLevel::Debug, "two");
        EXPECT_EQ(inner.Entries(), (std::vector<vell::LogCapture::Entry>{{vell::LogLevel::Debug, "two"}}));
    }
    vell::Log(vell::LogLevel::Error, "three");
    EXPECT_EQ(outer.Texts(), (std::vector<CString>{"one", "three"}));
}

} // namespace
