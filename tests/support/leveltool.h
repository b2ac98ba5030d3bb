// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// talvo-levels run as a separate process, for the suites that check it from outside. The suite
// defines TALVO_LEVELS_TOOL, the tool's path.
#include "support/tempdir.h"

#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace talvo::test {

// The user that owns nothing, for a file only root could read.
inline constexpr uid_t kNobody = 65534;

struct ToolRun
{
    bool exited = false; // false: killed by a signal
    int status = -1;     // the exit status, or minus the signal
    std::string out;
    std::string err;
};

// Runs the tool in `dir`, as the user nobody when asked (for a file only root could read).
inline ToolRun runTool(const TempDir &dir, std::vector<std::string> arguments,
                       bool asNobody = false)
{
    const std::string out = dir.file("tool.out").string();
    const std::string err = dir.file("tool.err").string();
    arguments.insert(arguments.begin(), TALVO_LEVELS_TOOL);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
            ::chdir(dir.path().c_str()) != 0)
            ::_exit(126);
        if (asNobody && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(125);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ToolRun run;
    int raw = 0;
    if (child < 0 || ::waitpid(child, &raw, 0) != child)
        return run;
    run.exited = WIFEXITED(raw);
    run.status = run.exited ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    run.out = readFileText(out);
    run.err = readFileText(err);
    return run;
}

// The same with the arguments written as one line, split at blanks (none of them has one).
inline ToolRun runTool(const TempDir &dir, const std::string &arguments)
{
    std::vector<std::string> split;
    std::istringstream words(arguments);
    for (std::string word; words >> word;)
        split.push_back(word);
    return runTool(dir, std::move(split));
}

} // namespace talvo::test
