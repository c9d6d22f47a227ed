#include "github/ProfileCalendarParser.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include <unicode/bytestream.h>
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

// Whether the code point that ends right before `at` (a code-point boundary) is white space. Decoding from the
// start always puts a boundary before any byte that is not a continuation byte, so the code point is found by
// stepping back to the last such byte; anything that does not decode to end exactly at `at` is a replacement
// character of one byte.
bool spaceEndsAt(std::string_view text, std::size_t at)
{
    if (at == 0)
        return false;
    const auto last = static_cast<unsigned char>(text[at - 1]);
    if (last < 0x80)
        return isSpace(last);
    std::size_t lead = at - 1;
    while (lead > 0 && at - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0u) == 0x80u)
        --lead;
    const auto c = decode(text, lead);
    return lead + c.length == at && isSpace(c.value);
}

// The value of the first match of \s<name>="([^"]*)" in `text`, where `name` ends in `="`. Matches are found in
// the order of their names, so each occurrence of the name is a candidate in turn.
std::optional<std::string_view> attribute(std::string_view text, std::string_view name)
{
    for (std::size_t at = text.find(name, 1); at != std::string_view::npos; at = text.find(name, at + 1)) {
        if (!spaceEndsAt(text, at))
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

bool isWellFormedUTF8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // A well-formed U+FFFD takes three bytes; a malformed byte decodes to it alone.
        const auto c = decode(text, at);
        if (c.value == 0xFFFD && c.length == 1)
            return false;
        at += c.length;
    }
    return true;
}

// Ids compare as texts do: canonically equivalent spellings are the same id. Ids in ASCII (GitHub's own) and
// those already composed are their own key; others are composed, bytes that are not UTF-8 read as U+FFFD.
// Returns the key, written into `storage` when it differs from the id.
std::string_view idKey(std::string_view id, std::string& storage)
{
    if (isASCII(id))
        return id;
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return id;
    const icu::StringPiece piece(id.data(), static_cast<int32_t>(id.size()));
    storage.clear();
    if (isWellFormedUTF8(id)) {
        icu::StringByteSink<std::string> sink(&storage, static_cast<int32_t>(id.size()));
        nfc->normalizeUTF8(0, piece, sink, nullptr, status);
        return U_FAILURE(status) || storage == id ? id : std::string_view(storage);
    }
    const auto normalized = nfc->normalize(icu::UnicodeString::fromUTF8(piece), status);
    if (U_FAILURE(status))
        return id;
    normalized.toUTF8String(storage);
    return storage;
}

struct Cell {
    std::string_view id; // as written
    std::string_view key;
    CalendarDay day;
    bool last = false; // no later cell has this id
};

// The cells by one of their texts (the key, or the id as written), later cells replacing earlier ones with the
// same text: an open-addressing table sized once, so that no cell costs an allocation or a rehash. A slot holds
// a cell's index and part of its text's hash, so that a probe rarely has to look at the cell itself.
class CellTable {
public:
    CellTable(const std::vector<Cell>& cells, std::string_view Cell::*text)
        : cells_(cells)
        , text_(text)
    {
        std::size_t capacity = 16;
        while (capacity < cells.size() * 2)
            capacity *= 2;
        slots_.assign(capacity, 0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto hash = std::hash<std::string_view> {}(cells[i].*text_);
            auto& slot = slots_[slotOf(cells[i].*text_, hash)];
            if (slot == 0)
                ++size_;
            slot = (tagOf(hash) << 32) | (i + 1);
        }
    }

    // Marks the cells this table holds as the last ones of their text.
    void markLast(std::vector<Cell>& cells) const
    {
        for (const auto slot : slots_)
            if (slot != 0)
                cells[(slot & kIndexMask) - 1].last = true;
    }

    // The last cell with this text, or none.
    const Cell* find(std::string_view text) const
    {
        const auto slot = slots_[slotOf(text, std::hash<std::string_view> {}(text))];
        return slot == 0 ? nullptr : &cells_[(slot & kIndexMask) - 1];
    }

    // Distinct texts.
    std::size_t size() const { return size_; }

private:
    static constexpr std::uint64_t kIndexMask = 0xFFFFFFFFu;

    static std::uint64_t tagOf(std::size_t hash) { return (hash >> 32) & kIndexMask; }

    // The slot holding `key`, or the empty slot where it would go.
    std::size_t slotOf(std::string_view key, std::size_t hash) const
    {
        const std::size_t mask = slots_.size() - 1;
        const auto tag = tagOf(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const auto slot = slots_[at];
            if (slot == 0 || ((slot >> 32) == tag && cells_[(slot & kIndexMask) - 1].*text_ == key))
                return at;
        }
    }

    const std::vector<Cell>& cells_;
    std::string_view Cell::*text_;
    std::vector<std::uint64_t> slots_;
    std::size_t size_ = 0;
};

bool startsWithAt(std::string_view page, std::size_t at, std::string_view prefix)
{
    return page.size() - at >= prefix.size() && page.compare(at, prefix.size(), prefix) == 0;
}

} // namespace

Calendar parse(std::string_view page)
{
    // One sweep over the page's "<" serves both patterns, each keeping its own place, as two separate scans
    // would: a pattern matches again only after its previous match, and stops when a tag cannot close.
    constexpr std::string_view cellPrefix = "<td";
    constexpr std::string_view tipPrefix = "<tool-tip";
    std::vector<Cell> cells;
    std::deque<std::string> composedKeys;
    std::vector<std::string_view> tips;
    std::string scratch;
    std::size_t cellFrom = 0;
    std::size_t tipFrom = 0;
    bool cellsOpen = true;
    bool tipsOpen = true;

    const auto nextCandidate = [&](std::size_t after) {
        if (cellsOpen && tipsOpen) {
            const auto from = std::max(after, std::min(cellFrom, tipFrom));
            if (from < page.size() && page[from] == '<')
                return from;
            const auto* found = from < page.size()
                ? static_cast<const char*>(std::memchr(page.data() + from, '<', page.size() - from))
                : nullptr;
            return found == nullptr ? std::string_view::npos : static_cast<std::size_t>(found - page.data());
        }
        if (cellsOpen)
            return page.find(cellPrefix, std::max(after, cellFrom));
        if (tipsOpen)
            return page.find(tipPrefix, std::max(after, tipFrom));
        return std::string_view::npos;
    };

    for (auto at = nextCandidate(0); at != std::string_view::npos; at = nextCandidate(at + 1)) {
        if (cellsOpen && at >= cellFrom && startsWithAt(page, at, cellPrefix)
            && boundaryAfterWordCharacter(page, at + cellPrefix.size())) {
            const auto close = page.find('>', at + cellPrefix.size());
            if (close == std::string_view::npos) {
                cellsOpen = false; // no later cell can close either
            } else {
                const auto tag = page.substr(at, close + 1 - at);
                cellFrom = close + 1;
                const auto date = attribute(tag, "data-date=\"");
                const auto day = date ? CalendarDay::parse(*date) : std::nullopt;
                const auto id = day ? attribute(tag, "id=\"") : std::nullopt;
                if (id) {
                    auto key = idKey(*id, scratch);
                    if (key.data() == scratch.data())
                        key = composedKeys.emplace_back(scratch);
                    cells.push_back({*id, key, *day});
                }
            }
        }
        if (tipsOpen && at >= tipFrom && startsWithAt(page, at, tipPrefix)
            && boundaryAfterWordCharacter(page, at + tipPrefix.size())) {
            const auto close = page.find('>', at + tipPrefix.size());
            if (close == std::string_view::npos) {
                tipsOpen = false;
            } else {
                const auto nextTag = page.find('<', close + 1);
                const auto end = nextTag == std::string_view::npos ? page.size() : nextTag;
                tips.push_back(page.substr(at, end - at));
                tipFrom = end;
            }
        }
        if (!cellsOpen && !tipsOpen)
            break;
    }

    const CellTable table(cells, &Cell::key);
    table.markLast(cells);
    // Where some id had to be composed, the ids as written find their cells too, so that a tool-tip spelling
    // its id as a cell does needs no composing either.
    std::optional<CellTable> asWritten;
    if (!composedKeys.empty())
        asWritten.emplace(cells, &Cell::id);
    Calendar result;
    result.reserve(table.size());
    // Pages list each tool-tip right after its cell, so the cell after the last one found is tried first. The
    // same bytes are the same id; a cell found so counts only when no later cell has the same key.
    std::size_t next = 0;
    for (const auto match : tips) {
        const auto target = attribute(match, "for=\"");
        if (!target)
            continue;
        const Cell* cell = next < cells.size() && cells[next].id == *target ? &cells[next] : nullptr;
        if (cell == nullptr && asWritten)
            cell = asWritten->find(*target);
        if (cell == nullptr || !cell->last)
            cell = table.find(idKey(*target, scratch));
        if (cell == nullptr)
            continue;
        next = static_cast<std::size_t>(cell - cells.data()) + 1;
        const auto value = count(tooltipText(match));
        if (!value)
            throw GitHubError::malformedResponse();
        result.insert_or_assign(cell->day, *value);
    }

    if (result.empty() || result.size() != table.size())
        throw GitHubError::malformedResponse();
    return result;
}

} // namespace vesk::ProfileCalendarParser
