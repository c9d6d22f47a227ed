#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "text/Json.h"

namespace vesk {

// The values a build carries about itself, keyed like an information dictionary; a value may be of
// any type, and only texts count.
using BuildInfoValue = std::variant<std::string, std::int64_t, double, bool>;
using BuildInfoDictionary = std::map<std::string, BuildInfoValue, std::less<>>;

// One build: marketing version, build number and source commit.
struct BuildStamp {
    static constexpr std::string_view unknown = "unknown";

    std::string version;
    std::string build;
    std::string commit;

    // Reads the three keys of a build's information; a missing key or one that is not a text gives "unknown".
    static BuildStamp fromInfo(const BuildInfoDictionary& info);
    // This program's own stamp, configured at build time; computed once per process and reused.
    static BuildStamp current();
    // The information dictionary of this build.
    static BuildInfoDictionary currentInfo();

    std::string summary() const;
    // Whether a snapshot written by `writer` is read by another build; forgiving when either side is unnamed.
    static bool differs(const std::optional<BuildStamp>& writer, const BuildStamp& reader);

    static BuildStamp fromJson(const Json& j);
    Json toJson() const;

    bool operator==(const BuildStamp&) const = default;
};

} // namespace vesk
