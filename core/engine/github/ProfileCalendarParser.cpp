#include "github/ProfileCalendarParser.h"

#include <limits>
#include <optional>
#include <string>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>

#include "github/GitHubError.h"

namespace vesk::ProfileCalendarParser {

namespace {

// One code point of the page; a malformed byte counts as U+FFFD on its own.
struct CodePoint {
    char32_t value;
    std::size_t length;
};

CodePoint decode(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u, minimum = 0x10000;
    } else {
        return {0xFFFD, 1};
    }
    if (at + length > text.size())
        return {0xFFFD, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0u) != 0x80u)
            return {0xFFFD, 1};
        value = (value << 6) | (next & 0x3Fu);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return {0xFFFD, 1};
    return {value, length};
}

UChar32 asUChar(char32_t c)
{
    return static_cast<UChar32>(c);
}

// The character classes of the regular-expression engine the patterns are written for.
const icu::UnicodeSet& spaceSet()
{
    static const icu::UnicodeSet set = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet s(icu::UnicodeString(u"[\\p{WhiteSpace}]"), status);
        if (U_FAILURE(status))
            std::abort();
        s.freeze();
        return s;
    }();
    return set;
}

const icu::UnicodeSet& wordSet()
{
    static const icu::UnicodeSet set = [] {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet s(icu::UnicodeString(u"[\\p{Alphabetic}\\p{M}\\p{Nd}\\p{Pc}\\u200c\\u200d]"), status);
        if (U_FAILURE(status))
            std::abort();
        s.freeze();
        return s;
    }();
    return set;
}

bool isSpace(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= '\t' && c <= '\r');
    return spaceSet().contains(asUChar(c));
}

// "\b" right after a word character (the "d" of "<td", the "p" of "<tool-tip"): a boundary unless the next
// character is a word character too; a combining or format character is never a boundary.
bool boundaryAfterWordCharacter(std::string_view page, std::size_t at)
{
    if (at >= page.size())
        return true;
    const auto c = asUChar(decode(page, at).value);
    if (c < 0x80)
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (u_hasBinaryProperty(c, UCHAR_GRAPHEME_EXTEND) || u_charType(c) == U_FORMAT_CHAR)
        return false;
    return !wordSet().contains(c);
}

// The value of the first match of \s<name>="([^"]*)" in `text`, where `name` ends in `="`.
std::optional<std::string_view> attribute(std::string_view text, std::string_view name)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto c = decode(text, at);
        at += c.length;
        if (!isSpace(c.value) || text.substr(at, name.size()) != name)
            continue;
        const auto valueStart = at + name.size();
        const auto quote = text.find('"', valueStart);
        if (quote == std::string_view::npos)
            return std::nullopt; // no later candidate can find a closing quote either
        return text.substr(valueStart, quote - valueStart);
    }
    return std::nullopt;
}

// Whether a code point joins the grapheme cluster before it (so that the cluster is more than that character).
bool extendsCluster(char32_t c)
{
    if (c < 0x300)
        return false;
    const auto kind = u_getIntPropertyValue(asUChar(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_ZWJ || kind == U_GCB_SPACING_MARK;
}

bool isPrepend(char32_t c)
{
    return c >= 0x600 && u_getIntPropertyValue(asUChar(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

bool nextExtendsCluster(std::string_view text, std::size_t at)
{
    return at < text.size() && extendsCluster(decode(text, at).value);
}

// The tool-tip's text: the match split once at the first ">" that stands as a character of its own, leaving
// out empty pieces, last piece taken. For an empty text that is the opening tag itself.
std::string_view tooltipText(std::string_view match)
{
    char32_t previous = 0;
    for (std::size_t at = 0; at < match.size();) {
        const auto c = decode(match, at);
        const auto next = at + c.length;
        if (c.value == '>' && !isPrepend(previous) && !nextExtendsCluster(match, next)) {
            const auto after = match.substr(next);
            return after.empty() ? match.substr(0, at) : after;
        }
        previous = c.value;
        at = next;
    }
    return match;
}

// Spaces and tabs in the narrow sense: tab and the Unicode space separators (not line breaks).
bool isNarrowSpace(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || c == '\t';
    return u_charType(asUChar(c)) == U_SPACE_SEPARATOR;
}

std::optional<std::int64_t> count(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = decode(text, at);
        if (!isNarrowSpace(c.value))
            break;
        at += c.length;
    }
    text.remove_prefix(at);

    constexpr std::string_view none = "No contributions";
    if (text.starts_with(none) && !nextExtendsCluster(text, none.size()))
        return 0;

    // The leading run of numeric characters and commas; commas dropped, the rest must be ASCII digits.
    std::int64_t value = 0;
    bool anyDigit = false;
    for (at = 0; at < text.size();) {
        const auto c = decode(text, at);
        const auto next = at + c.length;
        const bool joined = nextExtendsCluster(text, next);
        if (c.value == ',' && !joined) {
            at = next;
            continue;
        }
        if (c.value == ',' || u_getIntPropertyValue(asUChar(c.value), UCHAR_NUMERIC_TYPE) == U_NT_NONE)
            break;
        // A numeric character that is not an ASCII digit, or carries marks, cannot be read as a number.
        if (joined || c.value < '0' || c.value > '9')
            return std::nullopt;
        const int digit = static_cast<int>(c.value - '0');
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
        anyDigit = true;
        at = next;
    }
    if (!anyDigit)
        return std::nullopt;
    return value;
}

bool isASCII(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Ids compare as texts do: canonically equivalent spellings are the same id.
std::string idKey(std::string_view id)
{
    if (isASCII(id))
        return std::string(id);
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(id);
    const auto normalized = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size()))), status);
    if (U_FAILURE(status))
        return std::string(id);
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// Calls `onMatch` with each match of `<prefix>\b[^>]*>` (and, with `withText`, the `[^<]*` after it), in order.
template <typename OnMatch>
void forEachTag(std::string_view page, std::string_view prefix, bool withText, OnMatch onMatch)
{
    std::size_t from = 0;
    while (true) {
        const auto start = page.find(prefix, from);
        if (start == std::string_view::npos)
            return;
        const auto afterPrefix = start + prefix.size();
        if (!boundaryAfterWordCharacter(page, afterPrefix)) {
            from = start + 1;
            continue;
        }
        const auto close = page.find('>', afterPrefix);
        if (close == std::string_view::npos)
            return; // no later candidate can close either
        auto end = close + 1;
        if (withText) {
            const auto nextTag = page.find('<', end);
            end = nextTag == std::string_view::npos ? page.size() : nextTag;
        }
        onMatch(page.substr(start, end - start));
        from = end;
    }
}

} // namespace

Calendar parse(std::string_view page)
{
    std::unordered_map<std::string, CalendarDay> cells;
    forEachTag(page, "<td", false, [&](std::string_view tag) {
        const auto date = attribute(tag, "data-date=\"");
        if (!date)
            return;
        const auto day = CalendarDay::parse(*date);
        if (!day)
            return;
        const auto id = attribute(tag, "id=\"");
        if (!id)
            return;
        cells.insert_or_assign(idKey(*id), *day);
    });

    Calendar result;
    forEachTag(page, "<tool-tip", true, [&](std::string_view match) {
        const auto target = attribute(match, "for=\"");
        if (!target)
            return;
        const auto cell = cells.find(idKey(*target));
        if (cell == cells.end())
            return;
        const auto value = count(tooltipText(match));
        if (!value)
            throw GitHubError::malformedResponse();
        result.insert_or_assign(cell->second, *value);
    });

    if (result.empty() || result.size() != cells.size())
        throw GitHubError::malformedResponse();
    return result;
}

} // namespace vesk::ProfileCalendarParser
