#pragma once

#include <optional>
#include <string>

#include "model/TokenReport.h"

namespace vesk {

// One saved token as the user sees it, decided from the last sync's report and the owner saved with it. A sync's
// report reads as its TokenReport, so the report itself may be passed.
class TokenState {
public:
    enum class Case { counted, otherOwner, unavailable, checking, rejected };

    static TokenState counted(std::string owner) { return TokenState(Case::counted, std::move(owner)); }
    static TokenState otherOwner(std::string owner) { return TokenState(Case::otherOwner, std::move(owner)); }
    static TokenState unavailable(std::string reason, bool cached)
    {
        return TokenState(Case::unavailable, std::move(reason), cached);
    }
    static TokenState checking() { return TokenState(Case::checking); }
    static TokenState rejected() { return TokenState(Case::rejected); }

    static TokenState resolve(const std::string& tokenID, const std::optional<std::string>& savedOwner,
        const std::string& account, const std::optional<TokenReport>& report);

    Case kind() const { return kind_; }
    // The owner login for counted and otherOwner, the reason for unavailable.
    const std::string& text() const { return text_; }
    bool cached() const { return cached_; }

    bool counts() const { return kind_ == Case::counted || (kind_ == Case::unavailable && cached_); }
    std::optional<std::string> owner() const;
    bool isProblem() const
    {
        return kind_ == Case::otherOwner || kind_ == Case::unavailable || kind_ == Case::rejected;
    }
    std::string summary() const;

    bool operator==(const TokenState&) const = default;

private:
    explicit TokenState(Case kind, std::string text = {}, bool cached = false)
        : kind_(kind)
        , text_(std::move(text))
        , cached_(cached)
    { }

    Case kind_;
    std::string text_;
    bool cached_;
};

} // namespace vesk
