/*
 * Reads the date fields of JSON replies as instants, reporting text that does not parse as
 * corrupted data.
 */
#include "github/WireDecoding.h"

namespace vesk::wire {

std::optional<Instant> optionalDate(const Json& object, std::string_view key)
{
    const auto text = json::optional<std::string>(object, key);
    if (!text)
        return std::nullopt;
    if (auto instant = parseISO8601(*text))
        return instant;
    json::dataCorrupted("Expected date string to be ISO8601-formatted.");
}

Instant date(const Json& object, std::string_view key)
{
    if (json::find(object, key) == nullptr)
        throw DecodingError(
            DecodingError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\"");
    // The dereference relies on optionalDate giving a value or throwing for every key that find
    // located.
    return *optionalDate(object, key);
}

} // namespace vesk::wire
