#include "support/ProfilePages.h"

#include <array>

namespace vesk::testing {

namespace {

std::string ordinal(std::int64_t day)
{
    const auto tens = day % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (day % 10 == 1)
            suffix = "st";
        else if (day % 10 == 2)
            suffix = "nd";
        else if (day % 10 == 3)
            suffix = "rd";
    }
    return std::to_string(day) + suffix;
}

std::string withCommas(std::int64_t value)
{
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string tooltipText(std::int64_t count, const CalendarDay& day)
{
    static constexpr std::array<const char*, 12> months {"January", "February", "March", "April", "May", "June", "July",
        "August", "September", "October", "November", "December"};
    const std::string when = std::string(months[static_cast<std::size_t>(day.month() - 1)]) + " " + ordinal(day.day());
    if (count == 0)
        return "No contributions on " + when + ".";
    return withCommas(count) + (count == 1 ? " contribution on " : " contributions on ") + when + ".";
}

} // namespace

ProfilePage profilePage(CalendarDay first, int days, bool minified, std::uint32_t seed,
    const std::function<std::int64_t(const CalendarDay&)>& countOn)
{
    ProfilePage page;
    const std::string nl = minified ? "" : "\n";
    const auto indent
        = [&](int depth) { return minified ? std::string() : std::string(static_cast<std::size_t>(depth) * 2, ' '); };
    std::uint32_t state = seed;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };

    std::string& h = page.html;
    h += "<!DOCTYPE html>" + nl + "<html lang=\"en\">" + nl
        + "<head><meta charset=\"utf-8\"><title>Contributions</title></head>" + nl + "<body>" + nl;
    h += indent(1) + "<div class=\"js-yearly-contributions\">" + nl;
    h += indent(2) + "<h2 class=\"f4 text-normal mb-2\">" + nl + indent(3) + "1,234 contributions in the last year" + nl
        + indent(2) + "</h2>" + nl;
    h += indent(2)
        + "<table data-hydro-click=\"{}\" role=\"grid\" aria-readonly=\"true\" class=\"ContributionCalendar-grid "
          "js-calendar-graph-table\" style=\"border-spacing: 3px; overflow: hidden; position: relative\">"
        + nl;
    h += indent(3) + "<caption class=\"sr-only\">Contribution Graph</caption>" + nl;
    h += indent(3)
        + "<thead><tr style=\"height: 13px\"><td style=\"width: 28px\"><span class=\"sr-only\">Day of "
          "Week</span></td><td class=\"ContributionCalendar-label\" colspan=\"4\">Jan</td></tr></thead>"
        + nl;
    h += indent(3) + "<tbody>" + nl;

    // Seven rows (weekdays); row r holds the days whose index is r modulo 7.
    for (int row = 0; row < 7; ++row) {
        h += indent(4) + "<tr style=\"height: 10px\">" + nl;
        h += indent(5) + "<td class=\"ContributionCalendar-label\" style=\"position: relative\">" + nl + indent(6)
            + "<span class=\"sr-only\">Weekday</span>" + nl + indent(5) + "</td>" + nl;
        for (int index = row, column = 0; index < days; index += 7, ++column) {
            const auto day = first.adding(index);
            std::int64_t count = 0;
            if (countOn) {
                count = countOn(day);
            } else {
                const auto roll = next() % 100;
                count = roll < 40 ? 0 : roll < 97 ? static_cast<std::int64_t>(next() % 30 + 1) : 1000 + next() % 5000;
            }
            page.counts.insert_or_assign(day, count);
            const std::string id = "contribution-day-component-" + std::to_string(row) + "-" + std::to_string(column);
            h += indent(5) + "<td tabindex=\"0\" data-ix=\"" + std::to_string(column)
                + "\" aria-selected=\"false\" aria-describedby=\"contribution-graph-legend-level-"
                + std::to_string(count == 0 ? 0 : 1 + count % 4) + "\" style=\"width: 10px\" data-date=\""
                + day.description() + "\" id=\"" + id + "\" data-level=\""
                + std::to_string(count == 0 ? 0 : 1 + count % 4)
                + "\" role=\"gridcell\" data-view-component=\"true\" class=\"ContributionCalendar-day\"></td>" + nl;
            h += indent(5) + "<tool-tip id=\"tooltip-" + std::to_string(next()) + "\" for=\"" + id
                + "\" popover=\"manual\" data-direction=\"n\" data-type=\"label\" data-view-component=\"true\" "
                  "class=\"sr-only position-absolute\">"
                + tooltipText(count, day) + "</tool-tip>" + nl;
        }
        h += indent(4) + "</tr>" + nl;
    }
    h += indent(3) + "</tbody>" + nl + indent(2) + "</table>" + nl;
    h += indent(2) + "<div class=\"legend\"><span class=\"sr-only\">Less</span>"
        + "<td id=\"contribution-graph-legend-level-0\" class=\"ContributionCalendar-day\"></td>"
        + "<tool-tip for=\"contribution-graph-legend-level-0\" class=\"sr-only\">No contributions</tool-tip>"
        + "<span class=\"sr-only\">More</span></div>" + nl;
    h += indent(1) + "</div>" + nl + "</body>" + nl + "</html>" + nl;
    return page;
}

std::string openCellsPage(std::size_t bytes)
{
    std::string page;
    page.reserve(bytes + 8);
    while (page.size() < bytes)
        page += "<td data-date=\"2024-01-01\" id=\"x\" ";
    return page;
}

std::string longTooltipPage(std::size_t bytes)
{
    std::string page = "<td data-date=\"2024-01-01\" id=\"d\"></td><tool-tip for=\"d\">7";
    page.reserve(bytes + 32);
    while (page.size() < bytes)
        page += " contributions on January 1st, and then some more words";
    page += "</tool-tip>";
    return page;
}

} // namespace vesk::testing
