#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Reading and writing the few parts of desktop entry files (.desktop) that the autostart entry needs, after
// the Desktop Entry rules: a value's own escapes (\s \n \t \r \\) are applied first, then Exec's quoting.
namespace DesktopEntry {

// The Exec value that starts `program` without arguments: the path in double quotes, `"`, `` ` ``, `$` and `\`
// escaped with a backslash and `%` doubled, then the value escapes on top (a backslash in the path becomes
// four). None when the path cannot be written into a value: not UTF-8, or a control character other than tab,
// line feed and carriage return.
std::optional<std::string> execValue(const std::filesystem::path& program);

// The program an Exec value starts: its first argument with the escapes and quoting undone. None when the
// value is empty or malformed (an open quote, a stray `%`).
std::optional<std::string> execProgram(std::string_view value);

// The keys of the file's first group when it is [Desktop Entry], with their raw values (white space around
// "=" and at the end of the line dropped). Comments, other groups and localized keys (Name[de]) are left out;
// a key given twice keeps its last value.
std::map<std::string, std::string, std::less<>> mainGroup(std::string_view text);

// A boolean value as desktop readers take it ("true" or "1", "false" or "0"); none for anything else.
std::optional<bool> booleanValue(std::string_view value);

} // namespace DesktopEntry

} // namespace vesk
