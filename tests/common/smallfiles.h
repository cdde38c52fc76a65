#pragma once

#include <csignal>
#include <functional>
#include <sys/resource.h>

// Runs the write with files limited to a few kilobytes, as a disk that
// fills up half-way (root, who runs the tests here, ignores a read-only
// folder): the write fails with the limit passed, not at its start.
inline void WithSmallFiles(const std::function<void()> &write)
{
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
}
