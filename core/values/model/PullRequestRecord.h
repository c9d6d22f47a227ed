#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Instant.h"
#include "model/Metric.h"
#include "text/Json.h"

namespace vesk {

// One pull request authored by the measured account.
struct PullRequestRecord {
    std::string id; // GitHub node id; the record's identity
    std::int64_t number = 0;
    std::string title;
    std::string repository; // "owner/name"
    std::string url;
    bool isDraft = false;
    Instant createdAt {};
    std::optional<Instant> mergedAt;

    // The instant that dates this record under a metric: creation for opened, merge for merged.
    // Inline: series read it for every stored record.
    std::optional<Instant> timestamp(Metric metric) const
    {
        switch (metric) {
        case Metric::prsOpened:
            return createdAt;
        case Metric::prsMerged:
            return mergedAt;
        case Metric::contributions:
            break;
        }
        return std::nullopt;
    }
    // Keeps the first record of each id, in input order.
    static std::vector<PullRequestRecord> deduplicated(const std::vector<PullRequestRecord>& records);
    // The records `deduplicated` would keep, in the same order, without copying them.
    static std::vector<const PullRequestRecord*> firstOfEachID(const std::vector<PullRequestRecord>& records);

    // The cache's table of these records.
    static constexpr std::string_view databaseTableName = "pull_requests";

    // Keys equal to the field names; "mergedAt" only when present. Instants are seconds since 2001-01-01, the
    // form every stored record of the cache uses.
    static PullRequestRecord fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const PullRequestRecord&) const = default;
};

} // namespace vesk

template <>
struct std::hash<vesk::PullRequestRecord> {
    std::size_t operator()(const vesk::PullRequestRecord& r) const noexcept;
};
