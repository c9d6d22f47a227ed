/*
 * Words days and weekdays for the views by handing a skeleton to text::formatSkeleton with the
 * context's locale. Functions given a day format its start in the context's zone, while those
 * given a weekday index first build a sample day and format it in UTC. pointSummary joins the
 * dated form with the count and its unit.
 */
#include "views/DayText.h"

#include "text/TimeText.h"
#include "views/TextStyle.h"

namespace vesk {

namespace {

QString formatted(const CalendarDay& day, const ViewContext& context, const char* skeleton)
{
    return QString::fromStdString(
        text::formatSkeleton(day.start(context.zone), context.zone, context.locale(), skeleton));
}

// The weekday of index 0 = Sunday ... 6 = Saturday worded at noon UTC of a day that has it.
QString weekdayText(int index, const ViewContext& context, const char* skeleton)
{
    // 1 January 2023 was a Sunday, so an offset of 3 lands on a Wednesday.
    static const CalendarDay sunday = *CalendarDay::make(2023, 1, 1);
    // C++ keeps the dividend's sign in %, so -1 stays -1 until 7 is added, giving 6, Saturday.
    const int offset = ((index % 7) + 7) % 7;
    const TimeZone utc = TimeZone::utc();
    const Instant noon = sunday.adding(offset).start(utc) + Seconds {12 * 3600};
    return QString::fromStdString(text::formatSkeleton(noon, utc, context.locale(), skeleton));
}

} // namespace

QString weekdayAbbreviation(const CalendarDay& day, const ViewContext& context)
{
    return formatted(day, context, "EEE");
}

QString weekdaySymbol(int index, const ViewContext& context)
{
    return weekdayText(index, context, "ccc");
}

QString shortWeekdayName(int index, const ViewContext& context)
{
    return weekdayText(index, context, "EEE");
}

QString monthAbbreviation(const CalendarDay& day, const ViewContext& context)
{
    return formatted(day, context, "LLL");
}

QString monthAndDay(const CalendarDay& day, const ViewContext& context)
{
    return formatted(day, context, "MMMd");
}

QString abbreviatedDate(const CalendarDay& day, const ViewContext& context)
{
    return formatted(day, context, "yMMMd");
}

QString pointSummary(const DashboardSnapshot::Point& point, const QString& unit, const ViewContext& context)
{
    const QString value = point.count ? QString::number(*point.count) + QLatin1Char(' ') + unit : viewText("unknown");
    QString summary = abbreviatedDate(point.day, context) + QStringLiteral(": ") + value;
    // Tested apart from the count, so an unknown day can carry the suffix too.
    if (point.isIncomplete)
        summary += viewText(" so far (today, incomplete)");
    return summary;
}

} // namespace vesk
