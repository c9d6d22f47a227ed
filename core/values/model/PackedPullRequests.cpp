/*
 * Packs pull requests by copying their texts into heap blocks and keeping a fixed-size entry that
 * points at them. push_back writes id, title and url as one run, and operator[] cuts that run
 * apart again by the stored sizes. Repository names are shared through an index. The views handed
 * out point into the blocks, so they must not outlive them.
 */
#include "model/PackedPullRequests.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace vesk {

namespace {

std::uint32_t size32(std::string_view text)
{
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a pull request's text is too long to keep");
    return static_cast<std::uint32_t>(text.size());
}

} // namespace

void PackedPullRequests::reserve(std::size_t records)
{
    // Rounds up to whole blocks. Only the list of block pointers is reserved; push_back allocates
    // the blocks.
    entries_.reserve((records + entriesPerBlock - 1) / entriesPerBlock);
}

char* PackedPullRequests::room(std::size_t size)
{
    // Gives empty texts a non-null address without using up a block.
    static char nothing[1];
    if (size == 0)
        return nothing;
    // A long text gets a block of its own, so that the last block's room stays usable.
    if (size > blockSize / 4)
        return large_.emplace_back(std::make_unique_for_overwrite<char[]>(size)).get();
    // The rest of the old block is given up. Longer texts were handled above, so that is less than
    // a quarter of a block.
    if (size > blockFree_) {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize));
        blockFree_ = blockSize;
    }
    char* at = blocks_.back().get() + (blockSize - blockFree_);
    blockFree_ -= size;
    return at;
}

void PackedPullRequests::push_back(const PullRequestView& record)
{
    // An over-long text throws here, before the pack has changed.
    const auto idSize = size32(record.id);
    const auto titleSize = size32(record.title);
    const auto urlSize = size32(record.url);
    auto found = repositoryIndex_.find(record.repository);
    if (found == repositoryIndex_.end()) {
        char* name = room(size32(record.repository));
        std::memcpy(name, record.repository.data(), record.repository.size());
        // Views the copy in the block, not the caller's text, which may be gone later.
        repositories_.emplace_back(name, record.repository.size());
        found = repositoryIndex_.emplace(record.repository, static_cast<std::uint32_t>(repositories_.size() - 1)).first;
    }
    char* text = room(std::size_t {idSize} + titleSize + urlSize);
    std::memcpy(text, record.id.data(), idSize);
    std::memcpy(text + idSize, record.title.data(), titleSize);
    std::memcpy(text + idSize + titleSize, record.url.data(), urlSize);
    // At 0 and at each multiple the last entry block is full, or there is none yet.
    if (size_ % entriesPerBlock == 0)
        entries_.push_back(std::make_unique_for_overwrite<Entry[]>(entriesPerBlock));
    // A missing merge time is stored as the epoch, so the merged flag alone tells the two apart.
    entries_.back()[size_++ % entriesPerBlock] = {text, idSize, titleSize, urlSize, found->second, record.number,
        record.createdAt, record.mergedAt.value_or(Instant {}), record.isDraft, record.mergedAt.has_value()};
}

void PackedPullRequests::shrinkToFit()
{
    entries_.shrink_to_fit();
    repositories_.shrink_to_fit();
}

PullRequestView PackedPullRequests::operator[](std::size_t index) const
{
    const Entry& entry = this->entry(index);
    PullRequestView view;
    view.id = {entry.text, entry.idSize};
    view.number = entry.number;
    view.title = {entry.text + entry.idSize, entry.titleSize};
    view.repository = repositories_[entry.repository];
    view.url = {entry.text + entry.idSize + entry.titleSize, entry.urlSize};
    view.isDraft = entry.isDraft;
    view.createdAt = entry.createdAt;
    if (entry.merged)
        view.mergedAt = entry.mergedAt;
    return view;
}

std::vector<PullRequestRecord> PackedPullRequests::records() const
{
    std::vector<PullRequestRecord> out;
    out.reserve(size());
    // Makes records with strings of their own, which may outlive the pack.
    for (const auto& record : *this)
        out.push_back(record.record());
    return out;
}

} // namespace vesk
