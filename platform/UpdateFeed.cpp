/*
 * Decides what an update feed may say and where it may live: which addresses can be fetched or
 * opened, how a version reads, and which of two versions is newer. Feed bytes enter through
 * decode, which tests the size, the JSON shape, the version and the release page in that order, so
 * an offer it returns has passed all four. Nothing is kept between calls.
 */
#include "platform/UpdateFeed.h"

#include <algorithm>

#include <QDebug>
#include <QString>
#include <QUrl>

#include "platform/WebAddress.h"
#include "text/Json.h"
#include "text/LoopbackURL.h"
#include "text/Text.h"

namespace vesk::UpdateFeed {

bool isAllowedFeedURL(std::string_view text)
{
    const auto url = WebAddress::strict(text);
    if (!url)
        return false;
    if (url->scheme() == QLatin1String("https"))
        return true;
    // Judged on the text as written, which is what the transport is given.
    return url->scheme() == QLatin1String("http") && parseLoopbackURL(text).has_value();
}

bool isReleasePage(std::string_view text)
{
    return WebAddress::gitHubPage(text).has_value();
}

std::optional<std::vector<std::uint32_t>> parseVersion(std::string_view text)
{
    std::vector<std::uint32_t> components;
    std::size_t start = 0;
    while (true) {
        // At the last component find answers npos, the largest size_t, so min turns it into the
        // end of the text.
        const std::size_t end = std::min(text.find('.', start), text.size());
        const std::string_view digits = text.substr(start, end - start);
        // The empty test turns down "", "1." and "1..2". Nine digits reach at most 999999999,
        // which fits in 32 bits, so the sum below cannot overflow.
        if (digits.empty() || digits.size() > 9 || components.size() == kMaxVersionComponents
            || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        std::uint32_t value = 0;
        for (const char c : digits)
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        components.push_back(value);
        if (end == text.size())
            return components;
        start = end + 1;
    }
}

std::optional<std::strong_ordering> compareVersions(std::string_view a, std::string_view b)
{
    const auto left = parseVersion(a);
    const auto right = parseVersion(b);
    if (!left || !right)
        return std::nullopt;
    const std::size_t count = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < count; ++i) {
        // For "1.4" against "1.4.1" the third pair is 0 and 1, so the first is less.
        const std::uint32_t x = i < left->size() ? (*left)[i] : 0;
        const std::uint32_t y = i < right->size() ? (*right)[i] : 0;
        if (x != y)
            return x <=> y;
    }
    return std::strong_ordering::equal;
}

Outcome<UpdateOffer> decode(std::string_view bytes)
{
    const auto invalid = [](const std::string& why) {
        return Outcome<UpdateOffer>::failure("The update feed is not valid: " + why + ".");
    };
    // Tested before parsing, so an oversized body never reaches the parser.
    if (bytes.size() > kMaxFeedBytes)
        return invalid("it is larger than " + std::to_string(kMaxFeedBytes / 1024) + " KiB");
    UpdateOffer offer;
    try {
        const Json feed = json::parse(bytes);
        json::requireObject(feed);
        offer.version = json::required<std::string>(feed, "version");
        offer.releasePage = json::required<std::string>(feed, "url");
    } catch (const std::exception& e) {
        // The parser's own words are for whoever looks after the feed, not for the user.
        qWarning("veskograph: the update feed could not be read: %s", e.what());
        return Outcome<UpdateOffer>::failure(kUnreadableMessage);
    }
    if (!parseVersion(offer.version))
        return invalid("its version is not made of dotted numbers");
    if (!isReleasePage(offer.releasePage))
        return invalid("the release page is not an https address on github.com");
    return Outcome<UpdateOffer>::success(std::move(offer));
}

} // namespace vesk::UpdateFeed
