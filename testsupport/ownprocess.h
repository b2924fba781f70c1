#pragma once

// A case of this test program run in a process of its own, which an abort or a crash ends without ending
// the suite.

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Runs the case `test` (Suite.Name) of this program with the environment variable set: its exit code, or
// minus the signal that ended it (-1000 where it could not be run; 127 where the program could not start).
inline int runCaseInOwnProcess(const char* test, const char* variable, const char* value)
{
    const std::string filter = std::string("--gtest_filter=") + test;
    const pid_t child = fork();
    if (child < 0)
        return -1000;
    if (child == 0) {
        setenv(variable, value, 1);
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}
