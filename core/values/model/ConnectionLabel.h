#pragma once

#include <cstdint>
#include <string>

namespace vesk {

// Words the data source from how many tokens of each kind count.
namespace ConnectionLabel {

std::string describe(std::int64_t fineGrained, std::int64_t classic, std::int64_t checking);
std::string source(std::int64_t fineGrained, std::int64_t classic);

} // namespace ConnectionLabel
} // namespace vesk
