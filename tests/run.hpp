// Runs the built stackgen executable as a child process with a given
// standard input and collects what it wrote and how it ended.
#pragma once

#include <string>

namespace stackgen_test {

enum class sink { file, dev_full, closed };

struct result {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when killed by a signal
    int signal = 0;   // the signal that ended it, if any
    bool timed_out = false;
};

// Feeds `input` to stackgen on standard input (from a file, so no pipe can
// fill up) and waits at most `seconds` before killing it.
result run(const std::string &input, sink where = sink::file, int seconds = 20);

// Same, with standard input opened from `path` instead.
result run_path(const char *path, sink where = sink::file, int seconds = 20);

}  // namespace stackgen_test
