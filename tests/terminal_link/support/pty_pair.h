// A pseudo-terminal pair: the library opens the slave as its COM port, the
// test plays the terminal on the master.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarnix::testing {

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
    std::vector<std::uint8_t> readMaster(std::size_t n, int timeoutMs = 2000);
    bool writeMaster(const std::vector<std::uint8_t>& data);

private:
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
