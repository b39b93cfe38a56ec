/*
 * RunInChild opens a pipe, forks, and hands the child the pipe's write end. The child runs its
 * body and leaves through _exit with the body's answer, while the parent keeps only the read end
 * and passes it to Collect. Collect gathers the report until end of file or the deadline, then
 * reaps the child. RunProgram builds on RunInChild: in the child it drops standard output, sends
 * standard error into the pipe and replaces itself with the program. A failed pipe or fork gives a
 * default outcome: not finished, exit code -1.
 */
#include "platform/base/testing/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vell::test {

namespace {

// Collects the child's report until it closes its end (it has ended) or the deadline passes, then
// reaps the child, killing it first when it is late.
ChildOutcome Collect(pid_t child, int readEnd, std::chrono::milliseconds deadline)
{
    ChildOutcome outcome;
    // The steady clock keeps the deadline unchanged when the wall clock is set.
    const auto end = std::chrono::steady_clock::now() + deadline;
    bool closed = false;
    while (!closed) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watched{readEnd, POLLIN, 0};
        // Each wait asks only for the time still left, so a retry after EINTR cannot stretch the
        // deadline.
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[4096];
        const ssize_t count = read(readEnd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means every write end is closed, which is taken as the child having ended; any read
        // error other than EINTR counts the same.
        if (count <= 0)
            closed = true;
        else
            outcome.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(readEnd);
    // Killing first lets the waitpid below return at once instead of blocking on a hung child.
    if (!closed)
        kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.finished = closed;
    outcome.exitCode = closed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace

void WriteReport(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t count = write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        done += static_cast<std::size_t>(count);
    }
}

ChildOutcome RunInChild(const std::function<int(int report)>& body, std::chrono::milliseconds deadline)
{
    int ends[2];
    // The close-on-exec flag keeps these ends out of the program execv starts; a descriptor made
    // by dup2 lacks the flag, so the report stays open as standard error.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return {};
    }
    if (child == 0) {
        close(ends[0]);
        _exit(body(ends[1]));
    }
    // Without this close the parent holds a write end itself, read never sees end of file, and
    // every run would last until the deadline.
    close(ends[1]);
    return Collect(child, ends[0], deadline);
}

ChildOutcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                        std::chrono::milliseconds deadline)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return RunInChild(
        [&argv](int report) {
            const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
            if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(report, STDERR_FILENO) < 0)
                return 127;
            execv(argv[0], argv.data());
            return 127;
        },
        deadline);
}

} // namespace vell::test
