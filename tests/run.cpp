#include "run.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char **environ;

namespace stackgen_test {
namespace {

std::string temp_name(const char *tag)
{
    std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    std::string path = dir + "/stackgen-test-" + tag + "-XXXXXX";
    int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("mkstemp failed");
    close(fd);
    return path;
}

std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

result run_path(const char *in_path, sink where, int seconds)
{
    std::string out_path = temp_name("out");
    std::string err_path = temp_name("err");

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in_path, O_RDONLY, 0);
    switch (where) {
    case sink::file: posix_spawn_file_actions_addopen(&fa, 1, out_path.c_str(), O_WRONLY | O_TRUNC, 0); break;
    case sink::dev_full: posix_spawn_file_actions_addopen(&fa, 1, "/dev/full", O_WRONLY, 0); break;
    case sink::closed: posix_spawn_file_actions_addclose(&fa, 1); break;
    }
    posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_TRUNC, 0);

    char *argv[] = {const_cast<char *>(STACKGEN_PATH), nullptr};
    pid_t pid;
    int rc = posix_spawn(&pid, STACKGEN_PATH, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        throw std::runtime_error("cannot start " STACKGEN_PATH);

    result r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int ws = 0;
    for (;;) {
        pid_t w = waitpid(pid, &ws, WNOHANG);
        if (w == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &ws, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (WIFEXITED(ws))
        r.status = WEXITSTATUS(ws);
    else if (WIFSIGNALED(ws))
        r.signal = WTERMSIG(ws);
    r.out = slurp(out_path);
    r.err = slurp(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return r;
}

result run(const std::string &input, sink where, int seconds)
{
    std::string in_path = temp_name("in");
    {
        std::ofstream f(in_path, std::ios::binary);
        f << input;
    }
    result r = run_path(in_path.c_str(), where, seconds);
    unlink(in_path.c_str());
    return r;
}

}  // namespace stackgen_test
