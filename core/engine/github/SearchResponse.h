#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "github/WireDecoding.h"
#include "model/Instant.h"

namespace vesk {

// One page of the REST issue search (asked for pull requests only).
struct SearchResponse {
    struct Item {
        // The "pull_request" object of a hit; its other keys are ignored.
        struct Link {
            std::optional<Instant> merged_at;

            static Link fromJson(const Json& j)
            {
                json::requireObject(j);
                return {wire::optionalDate(j, "merged_at")};
            }
        };

        std::string node_id;
        std::int64_t number = 0;
        std::string title;
        std::string html_url; // kept exactly as sent
        std::string repository_url; // the repository's API address, kept as text
        std::optional<bool> draft;
        Instant created_at;
        std::optional<Link> pull_request;

        static Item fromJson(const Json& j)
        {
            json::requireObject(j);
            Item item;
            item.node_id = json::required<std::string>(j, "node_id");
            item.number = json::required<std::int64_t>(j, "number");
            item.title = json::required<std::string>(j, "title");
            item.html_url = json::required<std::string>(j, "html_url");
            item.repository_url = json::required<std::string>(j, "repository_url");
            item.draft = json::optional<bool>(j, "draft");
            item.created_at = wire::date(j, "created_at");
            item.pull_request = wire::optionalRecord<Link>(j, "pull_request");
            return item;
        }
    };

    std::int64_t total_count = 0;
    bool incomplete_results = false;
    std::vector<Item> items;

    static SearchResponse fromJson(const Json& j)
    {
        json::requireObject(j);
        return {json::required<std::int64_t>(j, "total_count"), json::required<bool>(j, "incomplete_results"),
            wire::recordList<Item>(j, "items")};
    }
};

} // namespace vesk
