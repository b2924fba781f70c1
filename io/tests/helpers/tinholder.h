#pragma once

// Starts the tinholder program (helpers/tinholder.cpp, built for the tests: another program with a TIN
// database open) and talks to it a line at a time over a socket that is its standard input and output. A
// program of its own rather than a fork of the test, which may run threads (Qt's among them).

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

class TinHolder
{
public:
    // Starts it on the database in the way given (see tinholder.cpp); answer() then tells "ready" or what
    // failed.
    TinHolder(const std::string& database, const char* how)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        const std::string program = TIN_HOLDER;
        char* const arguments[] = { const_cast<char*>(program.c_str()), const_cast<char*>(database.c_str()),
                                    const_cast<char*>(how), nullptr };
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, arguments, environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_socket = ends[0];
    }
    ~TinHolder() { end(); }
    TinHolder(const TinHolder&) = delete;
    TinHolder& operator=(const TinHolder&) = delete;

    // The next line it writes, without its line feed; empty once it has ended.
    std::string answer()
    {
        std::string line;
        char c = 0;
        while (m_socket >= 0 && ::recv(m_socket, &c, 1, 0) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Has it run a command ("commit", "rollback") and gives its answer.
    std::string tell(const std::string& command)
    {
        const std::string line = command + "\n";
        if (m_socket < 0
            || ::send(m_socket, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
            return std::string();
        return answer();
    }

    // Ends it, which closes its database and so ends what it left open, and waits for it: its exit status,
    // or -1 where it did not exit on its own.
    int end()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = -1;
        return m_status;
    }

private:
    int m_socket = -1;
    pid_t m_pid = -1;
    int m_status = -1;
};
