/*
 * Delays searches by two limits shared by all tokens: a sliding window of send times and a single
 * hold. Callers pass through acquire before sending and hand the reply's counters to observe
 * afterwards, while restore seeds both limits from saved histories. One mutex guards this state;
 * after a change it is released and record hands the journal a fresh snapshot grouped by token id.
 */
#include "github/SearchRateLimiter.h"

#include <algorithm>
#include <cmath>

namespace vesk {

SearchHistory SearchHistory::fromJson(const Json& j)
{
    json::requireObject(j);
    SearchHistory history;
    for (const double seconds : json::required<std::vector<double>>(j, "sent"))
        history.sent.push_back(instantFromReferenceSeconds(seconds));
    if (const auto seconds = json::optional<double>(j, "blockedUntil"))
        history.blockedUntil = instantFromReferenceSeconds(*seconds);
    return history;
}

Json SearchHistory::toJson() const
{
    Json j = Json::object();
    std::vector<double> seconds;
    seconds.reserve(sent.size());
    for (const Instant at : sent)
        seconds.push_back(referenceSeconds(at));
    json::put(j, "sent", seconds);
    if (blockedUntil)
        json::put(j, "blockedUntil", referenceSeconds(*blockedUntil));
    return j;
}

SearchRateLimiter::SearchRateLimiter(Clock now, Sleeper sleep)
    : now_(std::move(now))
    , sleep_(std::move(sleep))
{ }

void SearchRateLimiter::acquire(std::stop_token stop, const std::string& tokenID)
{
    for (;;) {
        Seconds wait {0};
        {
            std::lock_guard lock(mutex_);
            const Instant t = now_();
            std::erase_if(sent_, [&](const Sent& d) { return t - d.at >= window; });
            if (blockedUntil_ && *blockedUntil_ > t) {
                wait = *blockedUntil_ - t;
            } else if (sent_.size() < static_cast<std::size_t>(requestsPerWindow)) {
                // Counted under the same lock as the size check, so two threads cannot both take
                // the last slot.
                sent_.push_back({t, tokenID});
                // A negative wait marks the search as let through, which a computed wait of zero
                // could not do.
                wait = Seconds {-1};
            } else {
                // The front entry is the oldest, and its expiry frees the next slot: sent 45 s
                // ago, it gives a wait of 15 s.
                wait = window - (t - sent_.front().at);
            }
        }
        if (wait < Seconds {0}) {
            record();
            return;
        }
        // After sleeping, the loop checks again, since another thread may have taken the slot or a
        // reply set a new hold. The minimum keeps tiny waits from spinning.
        sleep_(std::max(minimumSleep, wait), stop);
    }
}

void SearchRateLimiter::observe(
    std::optional<std::int64_t> remaining, std::optional<Instant> resetAt, const std::string& tokenID)
{
    {
        std::lock_guard lock(mutex_);
        const auto before = blockedUntil_;
        // A missing count clears the hold like a positive one; zero without a reset time, or a
        // negative count, leaves it as it was.
        if (!remaining || *remaining >= 1) {
            blockedUntil_.reset();
        } else if (*remaining == 0 && resetAt) {
            const Instant t = now_();
            const Seconds ahead = *resetAt - t;
            // A reset 7200 s ahead is cut to 3600 s, and so is an infinite or NaN one.
            blockedUntil_ = std::isfinite(ahead.count()) && ahead <= longestBlock ? *resetAt : t + longestBlock;
            blockedBy_ = tokenID;
        }
        if (blockedUntil_ == before)
            return;
    }
    record();
}

int SearchRateLimiter::requestsInWindow() const
{
    std::lock_guard lock(mutex_);
    const Instant t = now_();
    return static_cast<int>(
        std::count_if(sent_.begin(), sent_.end(), [&](const Sent& d) { return t - d.at < window; }));
}

void SearchRateLimiter::restore(const Histories& byTokenID)
{
    {
        std::lock_guard lock(mutex_);
        const Instant t = now_();
        std::vector<Sent> restored;
        for (const auto& [tokenID, history] : byTokenID) {
            const bool believable = history.sent.size() <= static_cast<std::size_t>(requestsPerWindow)
                && std::all_of(history.sent.begin(), history.sent.end(), [&](Instant at) { return at - t <= window; })
                && (!history.blockedUntil || *history.blockedUntil - t <= longestBlock);
            if (!believable)
                continue;
            for (const Instant at : history.sent)
                if (t - at < window)
                    restored.push_back({at, tokenID});
            // A hold that has passed says nothing any more.
            if (history.blockedUntil && *history.blockedUntil > t
                && (!blockedUntil_ || *history.blockedUntil > *blockedUntil_)) {
                blockedUntil_ = history.blockedUntil;
                blockedBy_ = tokenID;
            }
        }
        restored.insert(restored.end(), sent_.begin(), sent_.end());
        // acquire relies on the oldest entry being in front. Several tokens may together exceed
        // the limit: 20 and 20 make 40 entries, and 13 must expire before the next search.
        std::stable_sort(restored.begin(), restored.end(), [](const Sent& a, const Sent& b) { return a.at < b.at; });
        sent_.assign(restored.begin(), restored.end());
    }
    record();
}

void SearchRateLimiter::setJournal(Journal journal)
{
    std::lock_guard lock(journalMutex_);
    journal_ = std::move(journal);
}

// The caller must hold mutex_.
SearchRateLimiter::Histories SearchRateLimiter::historiesLocked(Instant now) const
{
    Histories histories;
    for (const auto& d : sent_)
        if (now - d.at < window)
            histories[d.tokenID].sent.push_back(d.at);
    if (blockedUntil_ && *blockedUntil_ > now)
        histories[blockedBy_].blockedUntil = blockedUntil_;
    return histories;
}

void SearchRateLimiter::record()
{
    // Taken before the snapshot, so an older snapshot can never be written after a newer one. The
    // journal runs under this lock and must not call setJournal or anything that reaches record,
    // which would lock it again.
    std::lock_guard journalLock(journalMutex_);
    if (!journal_)
        return;
    Histories histories;
    {
        std::lock_guard lock(mutex_);
        histories = historiesLocked(now_());
    }
    journal_(histories);
}

} // namespace vesk
