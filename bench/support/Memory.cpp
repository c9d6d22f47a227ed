/*
 * Reads this process's memory figures from Linux's /proc and runs measurements in forked children,
 * which send their results back through a pipe as raw doubles.
 */
#include "bench/Memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace vesk::bench {

namespace {

// The kernel gives these fields in kB: "VmRSS: 2048 kB" returns 2048 * 1024 = 2097152 bytes, as
// stoull skips the blanks and stops at the unit.
std::size_t statusField(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return static_cast<std::size_t>(std::stoull(line.substr(name.size() + 1))) * 1024;
    throw std::runtime_error("no " + name + " in /proc/self/status");
}

} // namespace

std::size_t residentBytes()
{
    return statusField("VmRSS");
}

std::size_t peakResidentBytes()
{
    return statusField("VmHWM");
}

void resetPeakResident()
{
    // "5" resets the peak to the present resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::vector<double> inChildProcess(const std::function<std::vector<double>()>& work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("no fork");
    // The child must end in _exit, or it would return into the caller's code as a second copy of
    // the program; an exception or a short write becomes exit code 1.
    if (child == 0) {
        ::close(pipeEnds[0]);
        int code = 0;
        try {
            const auto numbers = work();
            const auto bytes = static_cast<ssize_t>(numbers.size() * sizeof(double));
            code = ::write(pipeEnds[1], numbers.data(), static_cast<std::size_t>(bytes)) == bytes ? 0 : 1;
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    std::vector<double> numbers;
    double value = 0;
    // Draining the pipe before waitpid matters: a child with more numbers than the pipe holds
    // would otherwise block in write while the parent waits for it.
    while (::read(pipeEnds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        numbers.push_back(value);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the measuring child failed");
    return numbers;
}

} // namespace vesk::bench
