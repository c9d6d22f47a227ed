/*
 * Converts a program path to the Exec text of a desktop entry and back, and picks the keys out of
 * an entry's first group. Writing builds two layers, the quoting inside and the value escapes
 * outside, and reading takes them off in the opposite order. mainGroup() hands out values with
 * their escapes still in place, so an Exec value from it goes straight into execProgram(), which
 * undoes both layers itself. The functions share no state and touch no file.
 */
#include "platform/DesktopEntry.h"

#include "text/Text.h"

namespace vesk::DesktopEntry {
namespace {

// Undoes the escapes every string value has; other backslash pairs are kept for the quoting rules.
std::string unescapeValue(std::string_view value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it is; the test also keeps
        // value[i + 1] in range.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Both characters stay, so that a pair such as \" reaches the quoting loop of
            // execProgram() whole.
            out += value.substr(i, 2);
            break;
        }
        // Steps over the second character of the pair, so that \\n becomes a backslash and an n
        // rather than a backslash and a line feed.
        ++i;
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    // The carriage return counts as blank so that a file with CRLF line ends still matches
    // "[Desktop Entry]" exactly.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::string> execValue(const std::filesystem::path& program)
{
    const std::string& path = program.native();
    if (!text::isValidUtf8(path))
        return std::nullopt;
    std::string argument = "\"";
    for (const char c : path) {
        // Where char is signed, the bytes of a multibyte UTF-8 character are negative and would
        // pass for control characters, refusing a path such as /opt/é.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7f)
            return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            argument += '\\';
        if (c == '%')
            argument += '%';
        argument += c;
    }
    argument += '"';

    // The second layer covers the finished argument, including the backslashes just added: /a$b is
    // quoted as "/a\$b" and stored as "/a\\$b".
    std::string value;
    for (const char c : argument) {
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        default:
            value += c;
            break;
        }
    }
    return value;
}

std::optional<std::string> execProgram(std::string_view value)
{
    const std::string line = unescapeValue(value);
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos)
        return std::nullopt;

    std::string argument;
    if (line[i] == '"') {
        bool closed = false;
        for (++i; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                closed = true;
                ++i;
                break;
            }
            // Inside quotes a backslash escapes just these four characters; before any other it is
            // an ordinary character and is kept.
            if (c == '\\' && i + 1 < line.size()) {
                const char next = line[i + 1];
                if (next == '"' || next == '`' || next == '$' || next == '\\') {
                    argument += next;
                    ++i;
                    continue;
                }
            }
            argument += c;
        }
        // The closing quote must also end the argument: "/bin/a" %u gives /bin/a, while "/bin/a"b
        // is refused.
        if (!closed || (i < line.size() && line[i] != ' ' && line[i] != '\t'))
            return std::nullopt;
    } else {
        const std::size_t end = line.find_first_of(" \t", i);
        argument = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
    }

    // Percent signs are undone last, on the unquoted argument: /opt/100%% gives /opt/100%, and %f
    // gives none.
    std::string program;
    for (std::size_t j = 0; j < argument.size(); ++j) {
        if (argument[j] != '%') {
            program += argument[j];
            continue;
        }
        // Only "%%" may stand in the program's name; a field code there is malformed.
        if (j + 1 == argument.size() || argument[j + 1] != '%')
            return std::nullopt;
        program += '%';
        ++j;
    }
    if (program.empty())
        return std::nullopt;
    return program;
}

std::map<std::string, std::string, std::less<>> mainGroup(std::string_view text)
{
    std::map<std::string, std::string, std::less<>> keys;
    bool inMain = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // The last line may lack a line feed; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Only the first group counts, and only when it is the main one.
            if (inMain || line != "[Desktop Entry]")
                break;
            inMain = true;
            continue;
        }
        if (!inMain)
            break;
        // The first "=" splits the line, so a value may hold more of them: Exec=env A=b gives "env
        // A=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.empty() || key.find('[') != std::string_view::npos)
            continue;
        keys[std::string(key)] = std::string(trimmed(line.substr(equals + 1)));
    }
    return keys;
}

// The match is exact, with no trimming or case folding, so "True" gives none and the caller
// decides what that means.
std::optional<bool> booleanValue(std::string_view value)
{
    if (value == "true" || value == "1")
        return true;
    if (value == "false" || value == "0")
        return false;
    return std::nullopt;
}

} // namespace vesk::DesktopEntry
