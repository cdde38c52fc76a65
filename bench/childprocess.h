#pragma once

// What the benchmarks of hostile files share: each file is answered in a
// process of its own, so that its peak memory is its own, and the figures
// are the processor's time (on a busy machine the clock's runs long) and
// that peak.

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the work in a child process of its own, and waits for it.
inline void inChild(const std::function<void()> &work)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// The processor's time the process has taken, in milliseconds.
inline double processorMs()
{
    struct rusage used {};
    getrusage(RUSAGE_SELF, &used);
    return (used.ru_utime.tv_sec + used.ru_stime.tv_sec) * 1e3 + (used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e3;
}

// The process's peak memory, in megabytes.
inline long peakMegabytes()
{
    struct rusage used {};
    getrusage(RUSAGE_SELF, &used);
    return used.ru_maxrss >> 10;
}
