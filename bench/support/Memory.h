#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vesk::bench {

// This process's resident memory now and its peak since the last reset, in bytes (Linux /proc).
std::size_t residentBytes();
std::size_t peakResidentBytes();
void resetPeakResident();

// Runs `work` in a child process forked from this one and returns the numbers it gave. A child started before
// the program filled its heap measures memory as a freshly started program would.
std::vector<double> inChildProcess(const std::function<std::vector<double>()>& work);

} // namespace vesk::bench
