#include "model/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include <date/tz.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

using namespace std::chrono;

// Where date/tz reads the system tzdata from.
constexpr std::string_view zoneInfoFolder = "/usr/share/zoneinfo/";
constexpr const char* systemZoneLink = "/etc/localtime";

// The tz database is loaded once; date/tz guards its own lazy initialisation but lookups throw on unknown ids.
const date::time_zone* lookup(std::string_view identifier)
{
    if (identifier.empty())
        return nullptr;
    try {
        return date::locate_zone(identifier);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// A stored instant can be any finite number (or none); it is held to the calendar's years so that the
// conversion to whole seconds stays defined and every local date is one CalendarDay accepts.
sys_seconds wholeSeconds(Instant instant)
{
    const double floored = std::floor(instant.time_since_epoch().count());
    const double held = !(floored > TimeZone::kFirstZonedSecond) ? TimeZone::kFirstZonedSecond
                                                                 : std::min(floored, TimeZone::kLastZonedSecond);
    return sys_seconds {seconds {static_cast<long long>(held)}};
}

// The zone a path names below a zoneinfo folder (".../zoneinfo/Etc/UTC" names Etc/UTC).
std::optional<TimeZone> namedByPath(std::string_view path)
{
    constexpr std::string_view folder = "/zoneinfo/";
    const auto at = path.rfind(folder);
    if (at == std::string_view::npos)
        return std::nullopt;
    return TimeZone::named(path.substr(at + folder.size()));
}

} // namespace

std::optional<TimeZone> TimeZone::named(std::string_view identifier)
{
    if (const auto* zone = lookup(identifier))
        return TimeZone {std::string(identifier), zone};
    return std::nullopt;
}

bool TimeZone::isKnown(std::string_view identifier)
{
    return lookup(identifier) != nullptr;
}

TimeZone TimeZone::utc()
{
    static const TimeZone zone = *named("UTC");
    return zone;
}

TimeZone TimeZone::current()
{
    if (const char* tz = std::getenv("TZ"); tz != nullptr) {
        std::string_view id {tz};
        if (!id.empty() && id.front() == ':')
            id.remove_prefix(1);
        if (auto zone = named(id))
            return *zone;
    }
    // Resolving the whole chain of /etc/localtime takes dozens of system calls, and views ask for the zone many
    // times while they lay out. The link's own text is one call, and the system's zone changes only with it;
    // without a link (a copied file, no file) nothing is kept.
    static std::mutex mutex;
    static std::string keptLink;
    static std::optional<TimeZone> kept;
    char buffer[4096];
    const auto length = ::readlink(systemZoneLink, buffer, sizeof buffer);
    const std::string link = length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
    if (!link.empty()) {
        std::lock_guard lock(mutex);
        if (kept && keptLink == link)
            return *kept;
    }
    auto linked = link.empty() ? std::nullopt : linkedBy(systemZoneLink);
    if (!linked) {
        // A copy of a zone's file, or a zone named in /etc/timezone: date/tz knows where to look.
        try {
            const auto* system = date::current_zone();
            return TimeZone {std::string(system->name()), system};
        } catch (const std::exception&) {
            return utc();
        }
    }
    const TimeZone zone = *linked;
    {
        std::lock_guard lock(mutex);
        keptLink = link;
        kept = zone;
    }
    return zone;
}

std::optional<TimeZone> TimeZone::linkedBy(const std::string& path)
{
    // The whole chain resolved first, as date/tz does: a link to a link names the zone at its end. A link that
    // leads nowhere names no zone.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    const std::string target(resolved);
    std::free(resolved);
    if (auto zone = namedByPath(target))
        return zone;
    // A zone's file kept elsewhere: the link's own text may still name it.
    char buffer[4096];
    const auto length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return std::nullopt;
    return namedByPath(std::string_view(buffer, static_cast<std::size_t>(length)));
}

bool TimeZone::isSameZone(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Only names the tzdata lists are looked up as files, so that no text can reach outside its folder. A link
    // is a symbolic or a hard link there: both names reach one file.
    if (!isKnown(a) || !isKnown(b))
        return false;
    struct stat first { };
    struct stat second { };
    const auto file = [](std::string_view identifier) { return std::string(zoneInfoFolder).append(identifier); };
    return ::stat(file(a).c_str(), &first) == 0 && ::stat(file(b).c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void TimeZone::preload()
{
    try {
        date::get_tzdb();
    } catch (const std::exception&) {
        // No zone data: every lookup then fails on its own, as it would have without this.
    }
}

std::vector<std::string> TimeZone::knownIdentifiers()
{
    const auto& db = date::get_tzdb();
    std::vector<std::string> ids;
    ids.reserve(db.zones.size());
    for (const auto& zone : db.zones)
        ids.emplace_back(zone.name());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

int TimeZone::secondsFromGMT(Instant instant) const
{
    return static_cast<int>(zone_->get_info(wholeSeconds(instant)).offset.count());
}

LocalDateTime TimeZone::localTime(Instant instant) const
{
    const auto local = zone_->to_local(wholeSeconds(instant));
    const auto day = floor<date::days>(local);
    const date::year_month_day ymd {day};
    const date::hh_mm_ss<seconds> tod {local - day};
    return LocalDateTime {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
        static_cast<int>(static_cast<unsigned>(ymd.day())), static_cast<int>(tod.hours().count()),
        static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()),
        static_cast<int>(date::weekday {day}.c_encoding()) + 1};
}

Instant TimeZone::startOfDay(int year, int month, int day) const
{
    const date::local_days midnight {date::year {year} / month / day};
    const auto info = zone_->get_info(midnight);
    sys_seconds start;
    switch (info.result) {
    case date::local_info::unique:
        start = sys_seconds {midnight.time_since_epoch()} - info.first.offset;
        break;
    case date::local_info::ambiguous:
        // Midnight happens twice: the earlier one begins the day.
        start = sys_seconds {midnight.time_since_epoch()} - info.first.offset;
        break;
    case date::local_info::nonexistent:
    default:
        // Midnight was skipped: the day begins where the gap ends.
        start = info.second.begin;
        break;
    }
    return Instant {Seconds {static_cast<double>(start.time_since_epoch().count())}};
}

TimeZone::LocalDays::LocalDays(const TimeZone& zone, std::int64_t first, std::int64_t last)
    : first_(first)
    , last_(last)
{
    // No offset reaches two days, so an instant outside these bounds has a local date outside the range.
    const auto bound = [](std::int64_t dayNumber, std::int64_t days) {
        // Far dates are held to the calendar's years, as instants are.
        const long double at = (static_cast<long double>(dayNumber) + days) * 86400.0L;
        return static_cast<std::int64_t>(std::clamp<long double>(at, kFirstZonedSecond, kLastZonedSecond));
    };
    from_ = bound(first, -2);
    // One past the last second, so that an instant held to the calendar's end still counts.
    until_ = bound(last, 3) + 1;
    for (auto at = from_; at < until_;) {
        const auto info = zone.zone_->get_info(sys_seconds {seconds {at}});
        spans_.push_back({at, info.offset.count()});
        at = std::max(at + 1, static_cast<std::int64_t>(info.end.time_since_epoch().count()));
    }
}

std::int64_t TimeZone::LocalDays::heldDayNumber(Instant instant) const
{
    // Instants beyond the calendar are held to its ends first, as every conversion holds them.
    const std::int64_t s = wholeSeconds(instant).time_since_epoch().count();
    if (s < from_ || s >= until_)
        return outside;
    return dayNumber(Instant {Seconds {static_cast<double>(s)}});
}

} // namespace vesk
