// A pseudo-terminal pair: the library opens the slave as its COM port, the
// test plays the terminal on the master.
#pragma once

#include "terminal_link/transport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarnix::testing {

// How long a simulated terminal waits for the library at most: the link's
// own read time-out, ten times over for a loaded machine. Only a library
// that never sends waits this long.
constexpr int kSimulatorPatienceMs = 10 * Timeouts{}.readConstantMs;

// Ends a simulator's wait on the master from the test's thread once the
// library call it plays against has returned, so that the simulator needs
// no time limit of its own.
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void raise();
    int fd() const { return read_; }

private:
    int read_ = -1;
    int write_ = -1;
};

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool ok() const { return master_ >= 0; }
    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Reads exactly n bytes from the master, waiting at most timeoutMs in all.
    std::vector<std::uint8_t> readMaster(std::size_t n, int timeoutMs = kSimulatorPatienceMs);
    // Reads exactly n bytes from the master; fewer when stop is raised first.
    std::vector<std::uint8_t> readMaster(std::size_t n, const StopSignal& stop);
    bool writeMaster(const std::vector<std::uint8_t>& data);

private:
    // timeoutMs < 0: no limit
    std::vector<std::uint8_t> read(std::size_t n, int timeoutMs, int stopFd);

    int master_ = -1;
    int keepSlave_ = -1; // keeps the slave side alive between the library's opens
    std::string slavePath_;
};

// Points COM<port> at a device path for the lifetime of the object.
class ComPortEnv {
public:
    ComPortEnv(int port, const std::string& path);
    ~ComPortEnv();

private:
    std::string name_;
};

// True when fd has input waiting within timeoutMs.
bool waitReadable(int fd, int timeoutMs);

} // namespace tarnix::testing
