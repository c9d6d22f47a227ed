#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "model/CalendarDay.h"
#include "settings/WidgetPanelSettings.h"
#include "settings/WidgetSize.h"

namespace vesk {

// The panels of the three widget sizes, and the layout constants the builder and the views share.
struct WidgetSettings {
    static constexpr int stripDays = 7;
    static constexpr int calendarWeeks = 5;
    static constexpr std::array<std::int64_t, 2> windows {30, 90};
    static constexpr int minimumHistoryDays = 90;

    WidgetPanelSettings small;
    WidgetPanelSettings medium;
    WidgetPanelSettings large;

    WidgetPanelSettings& operator[](WidgetSize size);
    const WidgetPanelSettings& operator[](WidgetSize size) const;

    // Four full weeks plus the days of `through`'s week so far: 29 to 35.
    static int calendarDays(const CalendarDay& through, int firstWeekday);

    // Lays consecutive ascending items out in weeks beginning on `firstWeekday`, padded with empty cells,
    // keeping only the last `calendarWeeks` rows.
    template <typename Item, typename DayOf>
    static std::vector<std::array<std::optional<Item>, 7>> calendarRows(
        const std::vector<Item>& items, int firstWeekday, DayOf dayOf)
    {
        std::vector<std::array<std::optional<Item>, 7>> rows;
        if (items.empty())
            return rows;
        std::vector<std::optional<Item>> padded(
            static_cast<std::size_t>(dayOf(items.front()).daysSinceWeekStart(firstWeekday)));
        padded.insert(padded.end(), items.begin(), items.end());
        if (const auto rest = padded.size() % 7; rest > 0)
            padded.resize(padded.size() + 7 - rest);
        const std::size_t count = padded.size() / 7;
        const std::size_t first = count > calendarWeeks ? count - calendarWeeks : 0;
        for (std::size_t row = first; row < count; ++row) {
            std::array<std::optional<Item>, 7> week;
            for (std::size_t column = 0; column < 7; ++column)
                week[column] = padded[row * 7 + column];
            rows.push_back(std::move(week));
        }
        return rows;
    }

    static WidgetSettings fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const WidgetSettings&) const = default;
};

} // namespace vesk
