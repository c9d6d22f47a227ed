/*
 * Turns zone identifiers into the rows of a picker and searches them. The identifiers come from
 * zone.tab, checked against those TimeZone knows; makeChoice then takes each one's offset from
 * TimeZone and its name from ICU, and the list is sorted by offset and city. The query and a
 * choice's texts go through the same normalisation, so a search is a plain substring test. Nothing
 * is shared between calls: each call for the offered list reads zone.tab again and builds its own
 * ICU formatter.
 */
#include "model/TimeZoneChoice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <unordered_set>

#include <unicode/timezone.h>
#include <unicode/tzfmt.h>
#include <unicode/tznames.h>

#include "model/TimeZone.h"
#include "text/Text.h"

namespace vesk {

namespace {

// Where date/tz reads the system tzdata from.
constexpr const char* zoneTabPath = "/usr/share/zoneinfo/zone.tab";
constexpr std::size_t zoneTabLimit = 1 << 20;
constexpr std::string_view minusSign = "\u2212";

// The tzdata's geographic areas; everything else at the top level is a legacy or fixed-offset name.
constexpr std::array<std::string_view, 10> geographicAreas {
    "Africa", "America", "Antarctica", "Arctic", "Asia", "Atlantic", "Australia", "Europe", "Indian", "Pacific"};

// The search resumes after the inserted text, so a replacement that contains the sought text is
// not replaced again. The sought text must not be empty, as an empty one is found at every
// position.
void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The form both the query and the searched text take before matching; the steps run in this order.
std::string normalised(std::string_view raw)
{
    // Lowercasing comes first because the "gmt" replacement below looks for small letters. "GMT−5"
    // becomes "gmt−5", then "gmt-5" with a plain hyphen, then "utc-5".
    auto text = text::lowercased(raw);
    replaceAll(text, "_", " ");
    replaceAll(text, "/", " ");
    replaceAll(text, minusSign, "-");
    replaceAll(text, "gmt", "utc");
    return text::foldingDiacritics(text);
}

// Empty pieces are dropped, so doubled, leading or trailing separators leave no trace and callers
// may read a piece's first character.
std::vector<std::string> splitting(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A missing separator gives npos, which is held to the text's size; the start then moves
        // one past the end and the loop stops.
        const auto end = std::min(text.find(separator, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

icu::UnicodeString fromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Localized generic zone names from ICU, keyed by the IANA id. Only names come from ICU: its offsets are
// never used.
class ZoneNames {
public:
    explicit ZoneNames(std::string_view locale)
    {
        UErrorCode status = U_ZERO_ERROR;
        format_.reset(icu::TimeZoneFormat::createInstance(icu::Locale(std::string(locale).c_str()), status));
        // Without a formatter genericName gives no value, and choices are still made, only without
        // a name.
        if (U_FAILURE(status))
            format_.reset();
    }

    std::optional<std::string> genericName(std::string_view identifier, Instant at) const
    {
        if (!format_)
            return std::nullopt;
        // ICU's list keeps old names (Asia/Kolkata is Asia/Calcutta there); its canonical-id lookup maps both.
        icu::UnicodeString canonical;
        UBool isSystem = false;
        UErrorCode status = U_ZERO_ERROR;
        icu::TimeZone::getCanonicalID(fromUtf8(identifier), canonical, isSystem, status);
        if (U_FAILURE(status) || canonical.isEmpty())
            return std::nullopt;
        const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(canonical));
        // ICU counts milliseconds since 1970, an Instant seconds.
        const UDate date = at.time_since_epoch().count() * 1000.0;

        icu::UnicodeString generic;
        icu::UnicodeString gmt;
        UTimeZoneFormatTimeType type = UTZFMT_TIME_TYPE_UNKNOWN;
        format_->format(UTZFMT_STYLE_GENERIC_LONG, *zone, date, generic, &type);
        // The offset text is made only to be compared with the generic name.
        format_->format(UTZFMT_STYLE_LOCALIZED_GMT, *zone, date, gmt, &type);
        // When ICU has no name it writes an offset, from its own outdated rules: that is no name.
        if (!generic.isEmpty() && generic != gmt)
            return toUtf8(generic);
        icu::UnicodeString standard;
        format_->getTimeZoneNames()->getDisplayName(canonical, UTZNM_LONG_STANDARD, date, standard);
        if (!standard.isEmpty())
            return toUtf8(standard); // UTC: "Coordinated Universal Time"
        return std::nullopt;
    }

private:
    static std::string toUtf8(const icu::UnicodeString& text)
    {
        std::string out;
        text.toUTF8String(out);
        return out;
    }

    std::unique_ptr<icu::TimeZoneFormat> format_;
};

std::optional<TimeZoneChoice> makeChoice(std::string_view identifier, Instant at, const ZoneNames& names)
{
    const auto zone = TimeZone::named(identifier);
    if (!zone)
        return std::nullopt;
    // "America/Argentina/Buenos_Aires" gives the city "Buenos Aires" and the region "America ·
    // Argentina"; "UTC" is its own city and has an empty region.
    auto pieces = splitting(identifier, '/');
    for (auto& piece : pieces)
        std::replace(piece.begin(), piece.end(), '_', ' ');

    TimeZoneChoice choice;
    choice.id = std::string(identifier);
    choice.city = pieces.empty() ? std::string(identifier) : pieces.back();
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i > 0)
            choice.region += " \u00B7 ";
        choice.region += pieces[i];
    }
    choice.offsetSeconds = zone->secondsFromGMT(at);
    choice.offset = TimeZoneChoice::offsetLabel(choice.offsetSeconds);
    choice.name = names.genericName(identifier, at);
    return choice;
}

std::string readZoneTab()
{
    std::ifstream file(zoneTabPath, std::ios::binary);
    if (!file)
        return {};
    std::string text;
    // At most 1,048,576 bytes are read. A shorter file ends the read early, and gcount then tells
    // how much of the buffer to keep.
    text.resize(zoneTabLimit);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

} // namespace

std::optional<TimeZoneChoice> TimeZoneChoice::make(std::string_view identifier, Instant at, std::string_view locale)
{
    return makeChoice(identifier, at, ZoneNames {locale});
}

std::vector<TimeZoneChoice> TimeZoneChoice::all(Instant at, std::string_view locale)
{
    return all(at, locale, offeredIdentifiers());
}

std::vector<TimeZoneChoice> TimeZoneChoice::all(
    Instant at, std::string_view locale, const std::vector<std::string>& identifiers)
{
    // One formatter serves the whole list, so that it is not created again for every zone.
    const ZoneNames names {locale};
    struct Keyed {
        std::string city; // canonically composed: plain text order is then byte order
        TimeZoneChoice choice;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(identifiers.size());
    // Braces evaluate their parts from left to right, so the city is composed before the choice is
    // moved away.
    for (const auto& identifier : identifiers)
        if (auto choice = makeChoice(identifier, at, names))
            keyed.push_back({text::canonicallyComposed(choice->city), std::move(*choice)});
    // Stable, so that choices with equal offset and city keep the order of the given identifiers.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.choice.offsetSeconds != b.choice.offsetSeconds)
            return a.choice.offsetSeconds < b.choice.offsetSeconds;
        return a.city < b.city;
    });
    std::vector<TimeZoneChoice> choices;
    choices.reserve(keyed.size());
    for (auto& k : keyed)
        choices.push_back(std::move(k.choice));
    return choices;
}

std::string TimeZoneChoice::offsetLabel(int seconds)
{
    if (seconds == 0)
        return "GMT";
    // Widened before the sign is dropped, since the lowest int has no positive counterpart of its
    // own type.
    const long long a = std::llabs(static_cast<long long>(seconds));
    const long long h = a / 3600;
    // For 19800 seconds h is 5 and m is 330 - 300 = 30, giving "GMT+5:30"; whole hours leave the
    // minutes out.
    const long long m = a / 60 - 60 * h;
    std::string label = "GMT";
    label += seconds > 0 ? std::string_view("+") : minusSign;
    label += std::to_string(h);
    if (m != 0) {
        label += ':';
        if (m < 10)
            label += '0';
        label += std::to_string(m);
    }
    return label;
}

std::vector<std::string> TimeZoneChoice::offeredIdentifiers()
{
    return offeredIdentifiers(readZoneTab(), TimeZone::knownIdentifiers());
}

std::vector<std::string> TimeZoneChoice::offeredIdentifiers(
    std::string_view zoneTab, const std::vector<std::string>& knownIdentifiers)
{
    // The set holds views into knownIdentifiers, which outlives it here.
    const std::unordered_set<std::string_view> known(knownIdentifiers.begin(), knownIdentifiers.end());
    std::vector<std::string> offered;
    for (const auto& line : splitting(zoneTab, '\n')) {
        if (line.front() == '#')
            continue;
        // country code, coordinates, identifier, comment
        const auto fields = splitting(line, '\t');
        // The line "FR", "+4852+00220", "Europe/Paris" has three fields and no comment, so three
        // are enough.
        if (fields.size() >= 3 && known.contains(fields[2]))
            offered.push_back(fields[2]);
    }
    // Reached when zone.tab could not be read, and also when none of its lines names a known zone.
    if (offered.empty()) {
        for (const auto& identifier : knownIdentifiers) {
            // Without a slash the area is the whole identifier, and the size test below leaves it
            // out.
            const auto area = std::string_view(identifier).substr(0, identifier.find('/'));
            if (area.size() < identifier.size()
                && std::find(geographicAreas.begin(), geographicAreas.end(), area) != geographicAreas.end())
                offered.push_back(identifier);
        }
    }
    // Added after the fallback test: earlier, it would make the list non-empty and the fallback
    // would never run.
    if (known.contains("UTC"))
        offered.emplace_back("UTC");
    // Sorting also brings duplicates together, which unique needs to remove them.
    std::sort(offered.begin(), offered.end());
    offered.erase(std::unique(offered.begin(), offered.end()), offered.end());
    return offered;
}

std::string TimeZoneChoice::summary() const
{
    return city + " \u00B7 " + offset;
}

bool TimeZoneChoice::matches(std::string_view query) const
{
    // A query of nothing but separators leaves no words and matches every choice, without building
    // the key.
    const auto words = searchWords(query);
    return words.empty() || keyMatches(searchKey(), words);
}

std::string TimeZoneChoice::searchKey() const
{
    // The spaces keep a word from matching across the end of one text and the start of the next.
    return normalised(id + ' ' + city + ' ' + region + ' ' + name.value_or("") + ' ' + offset);
}

std::vector<std::string> TimeZoneChoice::searchWords(std::string_view query)
{
    // Split after normalising, since that turns "_" and "/" into spaces: "new_york" is searched as
    // "new" and "york".
    return splitting(normalised(query), ' ');
}

bool TimeZoneChoice::keyMatches(std::string_view key, const std::vector<std::string>& words)
{
    // Words may occur in any order and inside longer words; no words at all count as a match.
    return std::all_of(
        words.begin(), words.end(), [&](const std::string& word) { return key.find(word) != std::string_view::npos; });
}

} // namespace vesk
