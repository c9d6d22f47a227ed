// Every body either decodes or fails with malformedResponse; nothing else may escape, crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "github/CalendarData.h"
#include "github/GitHubStatusCheck.h"
#include "github/GraphQLResponse.h"
#include "github/SearchResponse.h"
#include "github/ViewerData.h"

namespace {

// The decoded value is dropped; only the way decoding ends matters. A GitHubError of another kind
// traps, and any other exception type is not caught here, so it ends the run as well.
template <typename T>
void decodeOrFail(std::string_view body)
{
    try {
        (void)vesk::wire::decode<T>(body);
    } catch (const vesk::GitHubError& error) {
        if (error.kind() != vesk::GitHubError::Case::malformedResponse)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    // The same bytes go to each decoder in turn, independent of how the previous one ended.
    decodeOrFail<vesk::GraphQLResponse<vesk::ViewerData>>(body);
    decodeOrFail<vesk::GraphQLResponse<vesk::CalendarData>>(body);
    decodeOrFail<vesk::SearchResponse>(body);
    (void)vesk::headerNumber(body.substr(0, 64));
    return 0;
}
