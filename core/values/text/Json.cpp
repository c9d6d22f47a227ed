#include "text/Json.h"

#include "text/Text.h"

namespace vesk::json {

void typeMismatch(std::string_view expected, const Json& found)
{
    throw DecodingError(DecodingError::Kind::typeMismatch,
        "Expected to decode " + std::string(expected) + " but found " + found.type_name());
}

void dataCorrupted(const std::string& description)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, description);
}

void requireObject(const Json& j)
{
    if (!j.is_object())
        typeMismatch("an object", j);
}

Json parse(std::string_view bytes)
{
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                dataCorrupted("The data is nested too deeply");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    try {
        return Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        // The parser quotes what it last read, which may be a byte that is not UTF-8.
        dataCorrupted(text::validUtf8(std::string("The given data was not valid JSON: ") + e.what()));
    }
}

std::string dumpEscapingSlashes(const Json& j)
{
    // Texts are checked where they come in; a byte that slipped through is written as U+FFFD, never refused.
    const std::string plain = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(plain.size());
    for (const char c : plain) {
        if (c == '/')
            out += "\\/";
        else
            out += c;
    }
    return out;
}

} // namespace vesk::json
