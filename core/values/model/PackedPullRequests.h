#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Instant.h"
#include "model/Metric.h"
#include "model/PullRequestRecord.h"

namespace vesk {

// A pull request's fields without owning its texts: a stored record's, a cache row's or a packed one's.
struct PullRequestView {
    std::string_view id;
    std::int64_t number = 0;
    std::string_view title;
    std::string_view repository;
    std::string_view url;
    bool isDraft = false;
    Instant createdAt {};
    std::optional<Instant> mergedAt;

    PullRequestView() = default;
    PullRequestView(const PullRequestRecord& record)
        : id(record.id)
        , number(record.number)
        , title(record.title)
        , repository(record.repository)
        , url(record.url)
        , isDraft(record.isDraft)
        , createdAt(record.createdAt)
        , mergedAt(record.mergedAt)
    { }

    std::optional<Instant> timestamp(Metric metric) const
    {
        return metric == Metric::prsOpened ? std::optional<Instant>(createdAt)
            : metric == Metric::prsMerged  ? mergedAt
                                           : std::nullopt;
    }
    PullRequestRecord record() const
    {
        return {std::string(id), number, std::string(title), std::string(repository), std::string(url), isDraft,
            createdAt, mergedAt};
    }
};

// Many pull requests kept at little more than their rows' size: each repository name once, one fixed-size entry per
// record, entries and texts in blocks of one size. A record kept as PullRequestRecord costs about two and a half
// times its row (four string objects, three of them with a heap block of their own). Blocks are never moved or
// grown, so filling a pack makes no transient copies, and the blocks a pack frees are what the next one takes
// again: a rebuild does not leave the heap larger than the one before (one large array would, once glibc has raised
// its threshold for mappings of their own after the first was freed). Not copyable (views point into the blocks);
// moving keeps every view valid.
class PackedPullRequests {
public:
    class Iterator;

    PackedPullRequests() = default;
    PackedPullRequests(PackedPullRequests&&) = default;
    PackedPullRequests& operator=(PackedPullRequests&&) = default;

    void reserve(std::size_t records);
    // Throws std::length_error for a text of 4 GiB or more.
    void push_back(const PullRequestView& record);
    // Gives back what reserve left unused.
    void shrinkToFit();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    PullRequestView operator[](std::size_t index) const;
    Iterator begin() const;
    Iterator end() const;

    std::vector<PullRequestRecord> records() const;

private:
    // Below glibc's threshold for a mapping of its own, so blocks come from the heap and are reused there.
    static constexpr std::size_t blockSize = 64 * 1024 - 64;

    struct Entry {
        const char* text; // the id, then the title, then the url
        std::uint32_t idSize;
        std::uint32_t titleSize;
        std::uint32_t urlSize;
        std::uint32_t repository; // index into repositories_
        std::int64_t number;
        Instant createdAt;
        Instant mergedAt;
        bool isDraft;
        bool merged;
    };

    static constexpr std::size_t entriesPerBlock = blockSize / sizeof(Entry);

    // Room for `size` bytes that stay where they are; the texts of one record are placed together.
    char* room(std::size_t size);
    const Entry& entry(std::size_t index) const { return entries_[index / entriesPerBlock][index % entriesPerBlock]; }

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockFree_ = 0; // bytes left at the end of the last block
    std::vector<std::unique_ptr<char[]>> large_;
    std::vector<std::unique_ptr<Entry[]>> entries_;
    std::size_t size_ = 0;
    std::vector<std::string_view> repositories_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> repositoryIndex_;
};

class PackedPullRequests::Iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = PullRequestView;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PullRequestView;

    Iterator(const PackedPullRequests* pack, std::size_t index)
        : pack_(pack)
        , index_(index)
    { }
    PullRequestView operator*() const { return (*pack_)[index_]; }
    Iterator& operator++()
    {
        ++index_;
        return *this;
    }
    Iterator operator++(int)
    {
        auto before = *this;
        ++index_;
        return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

private:
    const PackedPullRequests* pack_;
    std::size_t index_;
};

inline PackedPullRequests::Iterator PackedPullRequests::begin() const
{
    return {this, 0};
}

inline PackedPullRequests::Iterator PackedPullRequests::end() const
{
    return {this, size_};
}

} // namespace vesk
