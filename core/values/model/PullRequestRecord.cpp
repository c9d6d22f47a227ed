/*
 * Drops repeated records by id, converts records to and from JSON, and hashes them. deduplicated
 * copies what firstOfEachID points at, so one rule decides which record survives. fromJson and
 * toJson must stay in step on keys and on instants as reference seconds, and the hash covers the
 * same fields as the defaulted equality.
 */
#include "model/PullRequestRecord.h"

#include <unordered_set>

namespace vesk {

// The pointers lead into `records`, so they hold only while that vector lives and is not changed.
std::vector<const PullRequestRecord*> PullRequestRecord::firstOfEachID(const std::vector<PullRequestRecord>& records)
{
    std::vector<const PullRequestRecord*> kept;
    kept.reserve(records.size());
    // Views of the records' own id strings, which saves a copy per id; `records` outlives the set.
    std::unordered_set<std::string_view> seen;
    seen.reserve(records.size());
    for (const auto& record : records)
        if (seen.insert(record.id).second)
            kept.push_back(&record);
    return kept;
}

std::vector<PullRequestRecord> PullRequestRecord::deduplicated(const std::vector<PullRequestRecord>& records)
{
    std::vector<PullRequestRecord> kept;
    const auto first = firstOfEachID(records);
    kept.reserve(first.size());
    for (const auto* record : first)
        kept.push_back(*record);
    return kept;
}

PullRequestRecord PullRequestRecord::fromJson(const Json& j)
{
    json::requireObject(j);
    PullRequestRecord r;
    r.id = json::required<std::string>(j, "id");
    r.number = json::required<std::int64_t>(j, "number");
    r.title = json::required<std::string>(j, "title");
    r.repository = json::required<std::string>(j, "repository");
    r.url = json::required<std::string>(j, "url");
    r.isDraft = json::required<bool>(j, "isDraft");
    r.createdAt = instantFromReferenceSeconds(json::required<double>(j, "createdAt"));
    // Without a value mergedAt stays empty, and timestamp then gives the record no date under the
    // merged metric.
    if (const auto merged = json::optional<double>(j, "mergedAt"))
        r.mergedAt = instantFromReferenceSeconds(*merged);
    return r;
}

Json PullRequestRecord::toJson() const
{
    Json j = Json::object();
    json::put(j, "id", id);
    json::put(j, "number", number);
    json::put(j, "title", title);
    json::put(j, "repository", repository);
    json::put(j, "url", url);
    json::put(j, "isDraft", isDraft);
    json::put(j, "createdAt", referenceSeconds(createdAt));
    if (mergedAt)
        json::put(j, "mergedAt", referenceSeconds(*mergedAt));
    return j;
}

} // namespace vesk

std::size_t std::hash<vesk::PullRequestRecord>::operator()(const vesk::PullRequestRecord& r) const noexcept
{
    std::size_t h = std::hash<std::string> {}(r.id);
    // Each step feeds the previous hash back in, so the order of fields matters: swapping title
    // and repository normally changes the result.
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::int64_t> {}(r.number));
    mix(std::hash<std::string> {}(r.title));
    mix(std::hash<std::string> {}(r.repository));
    mix(std::hash<std::string> {}(r.url));
    mix(std::hash<bool> {}(r.isDraft));
    mix(std::hash<double> {}(r.createdAt.time_since_epoch().count()));
    // Presence is mixed in for every record, the instant only when there is one, since an empty
    // optional must not be dereferenced.
    mix(std::hash<bool> {}(r.mergedAt.has_value()));
    if (r.mergedAt)
        mix(std::hash<double> {}(r.mergedAt->time_since_epoch().count()));
    return h;
}
