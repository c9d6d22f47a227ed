#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Instant.h"
#include "model/Metric.h"

namespace vesk {

// One pull request authored by the measured account.
struct PullRequestRecord {
    std::string id; // GitHub node id; the record's identity
    std::int64_t number = 0;
    std::string title;
    std::string repository; // "owner/name"
    std::string url;
    bool isDraft = false;
    Instant createdAt{};
    std::optional<Instant> mergedAt;

    // The instant that dates this record under a metric: creation for opened, merge for merged.
    std::optional<Instant> timestamp(Metric metric) const;
    // Keeps the first record of each id, in input order.
    static std::vector<PullRequestRecord> deduplicated(const std::vector<PullRequestRecord>& records);

    bool operator==(const PullRequestRecord&) const = default;
};


} // namespace vesk

template<>
struct std::hash<vesk::PullRequestRecord> {
    std::size_t operator()(const vesk::PullRequestRecord& r) const noexcept;
};
