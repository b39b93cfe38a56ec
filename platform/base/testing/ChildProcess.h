// Running what may hang or never end (a reader given a named pipe or /dev/zero, a program that might
// wait for ever) in a child process under a deadline, so that a hang fails the test instead of
// blocking the whole run. A child still running at the deadline is killed.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vell::test {

struct ChildOutcome {
    // False when the deadline passed first.
    bool finished = false;
    // The exit status, or -1 when the child did not exit by itself.
    int exitCode = -1;
    // What the child wrote to its report descriptor (a program's standard error).
    std::string output;
};

// Runs `body` in a forked child, which writes what the test should see to the descriptor it is given
// and answers its exit code. The child ends without running exit handlers.
ChildOutcome RunInChild(const std::function<int(int report)>& body, std::chrono::milliseconds deadline);

// Runs `program` with `arguments`; its standard error is the output, its standard output is dropped.
ChildOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds deadline);

// Writes all of `text` to `fd`, for a child's report.
void WriteReport(int fd, const std::string& text);

} // namespace vell::test
