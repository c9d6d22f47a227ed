/*
 * Builds stamps from a keyed dictionary or from JSON and tells whether two of them name different
 * builds. The program's own stamp takes the same path as any other: currentInfo puts the
 * compiled-in values under the keys that fromInfo reads back.
 */
#include "model/BuildStamp.h"

#include "model/BuildInfo.h"

namespace vesk {

namespace {

constexpr std::string_view kVersionKey = "CFBundleShortVersionString";
constexpr std::string_view kBuildKey = "CFBundleVersion";
constexpr std::string_view kCommitKey = "VeskographCommit";

std::string textOrUnknown(const BuildInfoDictionary& info, std::string_view key)
{
    const auto it = info.find(key);
    if (it == info.end())
        return std::string(BuildStamp::unknown);
    // Values of other types are not converted: a build stored as the number 42 gives "unknown",
    // not "42".
    if (const auto* text = std::get_if<std::string>(&it->second))
        return *text;
    return std::string(BuildStamp::unknown);
}

// textOrUnknown passes an empty text through unchanged, so both forms have to be tested here.
bool unnamed(const std::string& value)
{
    return value.empty() || value == BuildStamp::unknown;
}

} // namespace

BuildStamp BuildStamp::fromInfo(const BuildInfoDictionary& info)
{
    return BuildStamp {
        textOrUnknown(info, kVersionKey), textOrUnknown(info, kBuildKey), textOrUnknown(info, kCommitKey)};
}

BuildInfoDictionary BuildStamp::currentInfo()
{
    return {{std::string(kVersionKey), std::string(VESK_VERSION)},
        {std::string(kBuildKey), std::string(VESK_BUILD_NUMBER)}, {std::string(kCommitKey), std::string(VESK_COMMIT)}};
}

BuildStamp BuildStamp::current()
{
    // Initialised on the first call, which C++ makes thread-safe; callers receive a copy.
    static const BuildStamp stamp = fromInfo(currentInfo());
    return stamp;
}

std::string BuildStamp::summary() const
{
    return version + " (" + build + ", " + commit + ")";
}

bool BuildStamp::differs(const std::optional<BuildStamp>& writer, const BuildStamp& reader)
{
    // Without a version and build on both sides there is nothing to compare, so 1.2 (unknown)
    // against 1.3 (45) is not a difference.
    if (!writer || unnamed(writer->version) || unnamed(writer->build) || unnamed(reader.version)
        || unnamed(reader.build))
        return false;
    // The commit is left out: two builds with equal version and build number count as the same
    // even if their commits differ.
    return writer->version != reader.version || writer->build != reader.build;
}

BuildStamp BuildStamp::fromJson(const Json& j)
{
    json::requireObject(j);
    return BuildStamp {json::required<std::string>(j, "version"), json::required<std::string>(j, "build"),
        json::required<std::string>(j, "commit")};
}

Json BuildStamp::toJson() const
{
    // These keys must stay the ones fromJson requires, or a written stamp could not be read back.
    return Json {{"build", build}, {"commit", commit}, {"version", version}};
}

} // namespace vesk
