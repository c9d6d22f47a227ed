// The parser never crashes, hangs or throws anything but malformedResponse, and on small valid UTF-8 pages it
// gives exactly what the regular-expression reading gives.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/ProfileParserReference.h"
#include "github/GitHubError.h"
#include "text/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view page(reinterpret_cast<const char*>(data), size);
    std::optional<vesk::ProfileCalendarParser::Calendar> parsed;
    try {
        parsed = vesk::ProfileCalendarParser::parse(page);
    } catch (const vesk::GitHubError& error) {
        if (error.kind() != vesk::GitHubError::Case::malformedResponse)
            __builtin_trap();
    }
    if (size <= 4096 && vesk::text::isValidUtf8(page) && parsed != vesk::fuzz::referenceParse(page))
        __builtin_trap();
    return 0;
}
