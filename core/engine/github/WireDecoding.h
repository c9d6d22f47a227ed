#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "github/GitHubError.h"
#include "model/Instant.h"
#include "text/Json.h"

// Decoding of GitHub's JSON replies into the read-only wire shapes. The shapes give themselves
// `static T fromJson(const Json&)`; they are never encoded.
namespace vesk::wire {

// A field of a nested shape or a list of shapes.
template <typename T>
T record(const Json& object, std::string_view key)
{
    const auto* value = json::find(object, key);
    if (value == nullptr)
        throw DecodingError(
            DecodingError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\"");
    return T::fromJson(*value);
}

template <typename T>
std::optional<T> optionalRecord(const Json& object, std::string_view key)
{
    const auto* value = json::find(object, key);
    if (value == nullptr)
        return std::nullopt;
    return T::fromJson(*value);
}

template <typename T>
std::vector<T> records(const Json& list)
{
    if (!list.is_array())
        json::typeMismatch("an array", list);
    std::vector<T> out;
    out.reserve(list.size());
    for (const auto& element : list)
        out.push_back(T::fromJson(element));
    return out;
}

template <typename T>
std::vector<T> recordList(const Json& object, std::string_view key)
{
    const auto* value = json::find(object, key);
    if (value == nullptr)
        throw DecodingError(
            DecodingError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\"");
    return records<T>(*value);
}

// Dates are RFC 3339 internet date-times with a zone designator, as GitHub writes them.
Instant date(const Json& object, std::string_view key);
std::optional<Instant> optionalDate(const Json& object, std::string_view key);

// The one decoding operation for a reply body: any failure (not JSON, a missing key, a wrong type, a bad date,
// too deep a nesting) is malformedResponse and nothing of the body is used.
template <typename T>
T decode(std::string_view body)
{
    try {
        return T::fromJson(json::parse(body));
    } catch (const DecodingError&) {
        throw GitHubError::malformedResponse();
    } catch (const Json::exception&) {
        throw GitHubError::malformedResponse();
    }
}

} // namespace vesk::wire
