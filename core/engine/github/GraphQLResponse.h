#pragma once

#include <optional>
#include <string>
#include <vector>

#include "github/WireDecoding.h"

namespace vesk {

// One entry of a GraphQL reply's "errors". The message is read but never shown or compared.
struct GraphQLFailure {
    std::optional<std::string> type; // "NOT_FOUND", "RATE_LIMITED", ...
    std::string message;

    static GraphQLFailure fromJson(const Json& j)
    {
        json::requireObject(j);
        return {json::optional<std::string>(j, "type"), json::required<std::string>(j, "message")};
    }
};

// The envelope of every GraphQL reply. Both members may be absent; what that means is the caller's decision.
template <typename Payload>
struct GraphQLResponse {
    using Failure = GraphQLFailure;

    std::optional<Payload> data;
    std::optional<std::vector<Failure>> errors;

    static GraphQLResponse fromJson(const Json& j)
    {
        json::requireObject(j);
        GraphQLResponse response;
        response.data = wire::optionalRecord<Payload>(j, "data");
        if (const auto* errors = json::find(j, "errors"))
            response.errors = wire::records<Failure>(*errors);
        return response;
    }
};

} // namespace vesk
