#pragma once

#include <string>
#include <string_view>
#include <vector>

// Unicode text operations on UTF-8, done with ICU in the root locale so they never depend on the user's locale.
namespace vesk::text {

// Full Unicode lower-casing ("STRASSE" and "Straße" differ; "İ" becomes "i̇").
std::string lowercased(std::string_view text);
// Lower-cases ASCII letters only, for protocol texts (header names, URL schemes and hosts).
std::string asciiLowercased(std::string_view text);
// Compares two texts by lower-casing both; the rule used for logins and repository names.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Case-insensitive ordering by full case folding: negative, zero or positive.
int compareIgnoringCase(std::string_view a, std::string_view b);
// Removes white space and line breaks (Unicode White_Space) from both ends.
std::string trimmingWhitespace(std::string_view text);
// Removes spaces (Unicode Zs) and tabs from both ends; line breaks stay.
std::string trimmingSpacesAndTabs(std::string_view text);
// Removes combining marks after canonical decomposition ("Zürich" becomes "Zurich").
std::string foldingDiacritics(std::string_view text);
// The canonically composed form (NFC); plain text order compares these byte by byte (Unicode scalar order).
std::string canonicallyComposed(std::string_view text);
// The first letter of each word upper-cased, the rest lower-cased.
std::string capitalized(std::string_view text);
// The characters the user sees (extended grapheme clusters: a base with its marks, a keycap, a flag), as
// slices of the text; a byte that is not UTF-8 stands alone.
std::vector<std::string_view> characters(std::string_view text);
// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view bytes);
// The bytes as well-formed UTF-8: each byte that is not part of a well-formed character becomes U+FFFD. For
// every text from outside (file contents, error texts of parsers and libraries, server replies) before it
// reaches a notice or a file we write.
std::string validUtf8(std::string_view bytes);
// The longest start of the text of at most `maxBytes` bytes that cuts no UTF-8 character in two.
std::string_view leadingBytes(std::string_view text, std::size_t maxBytes);

} // namespace vesk::text
