/*
 * Unicode helpers for UTF-8 text: case, trimming, normalisation, splitting and validation. The
 * case and normalisation helpers go through ICU's UTF-16 strings and back, which turns ill-formed
 * bytes into U+FFFD, while trimming, characters and leadingBytes cut the original bytes at
 * offsets. characters and leadingBytes return views, so the caller's text must outlive them.
 * Lengths go to ICU as int32_t, so texts have to stay below 2 GiB.
 */
#include "text/Text.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

// ICU's UTF-8 macros use C casts.
#pragma GCC diagnostic ignored "-Wold-style-cast"

namespace vesk::text {

namespace {

icu::UnicodeString fromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

std::string lowercased(std::string_view text)
{
    auto u = fromUtf8(text);
    // The root locale keeps the result the same for all users; Turkish rules would turn "I" into a
    // dotless i.
    u.toLower(icu::Locale::getRoot());
    return toUtf8(u);
}

std::string asciiLowercased(std::string_view text)
{
    std::string out(text);
    // Bytes of multi-byte characters lie outside A to Z, so "É" stays as it is and the length
    // never changes.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Compares lower-case forms, not case folds: "ß" and "ss" differ here, although
// compareIgnoringCase finds them equal.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return lowercased(a) == lowercased(b);
}

int compareIgnoringCase(std::string_view a, std::string_view b)
{
    // Without the code point option ICU orders by UTF-16 units, so characters above U+FFFF sort
    // before U+E000 to U+FFFF.
    return fromUtf8(a).caseCompare(fromUtf8(b), U_FOLD_CASE_DEFAULT);
}

namespace {

template <typename Trimmed>
std::string trimming(std::string_view text, Trimmed trimmed)
{
    size_t begin = 0;
    size_t end = text.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    while (begin < end) {
        int32_t i = static_cast<int32_t>(begin);
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // An ill-formed sequence gives a negative c and ends the trimming, so broken bytes are
        // kept.
        if (c < 0 || !trimmed(c))
            break;
        begin = static_cast<size_t>(i);
    }
    while (end > begin) {
        int32_t i = static_cast<int32_t>(end);
        UChar32 c;
        // Passing begin as the lower limit keeps the backward step from reaching into what was
        // trimmed at the front.
        U8_PREV(bytes, static_cast<int32_t>(begin), i, c);
        if (c < 0 || !trimmed(c))
            break;
        end = static_cast<size_t>(i);
    }
    return std::string(text.substr(begin, end - begin));
}

} // namespace

std::string trimmingWhitespace(std::string_view text)
{
    return trimming(text, [](UChar32 c) { return u_isUWhiteSpace(c) != 0; });
}

std::string trimmingSpacesAndTabs(std::string_view text)
{
    // The space separators include U+00A0 and U+3000 but no line breaks, so a trailing newline
    // stays and shields the spaces before it.
    return trimming(text, [](UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; });
}

std::string foldingDiacritics(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfd = icu::Normalizer2::getNFDInstance(status);
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    // Decomposing splits "é" into "e" and U+0301, and the loop drops the mark. A letter without a
    // decomposition, such as "ø", stays.
    const auto decomposed = nfd->normalize(fromUtf8(text), status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            kept.append(c);
        i += U16_LENGTH(c);
    }
    // Decomposing also splits Hangul syllables into letters that are kept; composing joins them
    // again.
    const auto composed = nfc->normalize(kept, status);
    return U_FAILURE(status) ? std::string(text) : toUtf8(composed);
}

std::string canonicallyComposed(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return std::string(text);
    const auto composed = nfc->normalize(fromUtf8(text), status);
    return U_FAILURE(status) ? std::string(text) : toUtf8(composed);
}

std::string capitalized(std::string_view text)
{
    auto u = fromUtf8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return std::string(text);
    // toTitle also lower-cases the rest of each word: "pull REQUEST" becomes "Pull Request".
    u.toTitle(words.get(), icu::Locale::getRoot());
    return toUtf8(u);
}

std::vector<std::string_view> characters(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 the iterator's positions are byte offsets into `text`.
    std::unique_ptr<UText, decltype(&utext_close)> utf8(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::BreakIterator> clusters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // After a failed creation clusters may hold no iterator, so it is used only once status is
    // known to be good.
    if (U_SUCCESS(status))
        clusters->setText(utf8.get(), status);
    if (U_FAILURE(status)) // without ICU's data the text stays one piece, so nothing inside it passes alone
        return text.empty() ? std::vector<std::string_view> {} : std::vector<std::string_view> {text};
    std::vector<std::string_view> out;
    // "e" followed by U+0301 and "x" gives two views, of three bytes and one byte.
    for (int32_t start = clusters->first(), end = clusters->next(); end != icu::BreakIterator::DONE;
         start = end, end = clusters->next())
        out.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

std::string validUtf8(std::string_view bytes)
{
    if (isValidUtf8(bytes))
        return std::string(bytes);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const auto length = static_cast<int32_t>(bytes.size());
    std::string out;
    out.reserve(bytes.size() + 8);
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(data, i, length, c);
        if (c >= 0) {
            out.append(bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        // Each byte of the bad sequence gets its own U+FFFD, so a cut-off E2 82 at the end becomes
        // two. U8_NEXT moves on by at least one byte, so the outer loop ends.
        for (int32_t bad = start; bad < i; ++bad)
            out += "\uFFFD";
    }
    return out;
}

std::string_view leadingBytes(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte left out and exists because the text is longer than maxBytes.
    // For "aé" (61 C3 A9) and a limit of 2 it is A9, so end steps back to 1 and "a" remains; when
    // it is a lead byte, nothing more is dropped.
    std::size_t end = maxBytes;
    // Back over continuation bytes to the lead byte of the character cut off, which goes too.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace vesk::text
