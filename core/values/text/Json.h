#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "text/EnumText.h"

namespace vesk {

using Json = nlohmann::json; // objects keep their keys sorted

// A stored or received record that does not decode. The whole record fails; nothing of it is used.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };
    DecodingError(Kind kind, const std::string& message)
        : std::runtime_error(message)
        , kind_(kind)
    { }
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

namespace json {

[[noreturn]] void typeMismatch(std::string_view expected, const Json& found);
[[noreturn]] void dataCorrupted(const std::string& description);

// Strict per-type decoding and encoding. Records give themselves `static T fromJson(const Json&)` and
// `Json toJson() const`; everything else specialises Codec.
template <typename T, typename = void>
struct Codec;

template <typename T>
concept JsonRecord = requires(const Json& j, const T& t)
{
    {
        T::fromJson(j)
        } -> std::same_as<T>;
    {
        t.toJson()
        } -> std::convertible_to<Json>;
};

template <typename T>
T decode(const Json& j)
{
    return Codec<T>::decode(j);
}

template <typename T>
Json encode(const T& value)
{
    return Codec<T>::encode(value);
}

template <>
struct Codec<bool> {
    static bool decode(const Json& j)
    {
        if (!j.is_boolean())
            typeMismatch("a boolean", j);
        return j.get<bool>();
    }
    static Json encode(bool v) { return v; }
};

template <>
struct Codec<std::string> {
    static std::string decode(const Json& j)
    {
        if (!j.is_string())
            typeMismatch("a string", j);
        return j.get<std::string>();
    }
    static Json encode(const std::string& v) { return v; }
};

// Integers must be JSON integers within the type's range: true, 3.5 and 1e20 are refused.
template <typename T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T decode(const Json& j)
    {
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                return static_cast<T>(v);
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (std::in_range<T>(v))
                return static_cast<T>(v);
        } else {
            typeMismatch("an integer", j);
        }
        dataCorrupted("Number " + j.dump() + " does not fit");
    }
    static Json encode(T v) { return v; }
};

template <>
struct Codec<double> {
    static double decode(const Json& j)
    {
        if (!j.is_number())
            typeMismatch("a number", j);
        const double v = j.get<double>();
        if (!std::isfinite(v))
            dataCorrupted("Number is not finite");
        return v;
    }
    static Json encode(double v)
    {
        if (!std::isfinite(v))
            throw std::invalid_argument("non-finite number cannot be written as JSON");
        return v;
    }
};

template <TextEnum E>
struct Codec<E> {
    static E decode(const Json& j)
    {
        const auto text = Codec<std::string>::decode(j);
        if (auto value = enumFromText<E>(text))
            return *value;
        dataCorrupted("Cannot initialize from invalid value " + text);
    }
    static Json encode(E v) { return std::string(enumText(v)); }
};

template <JsonRecord T>
struct Codec<T> {
    static T decode(const Json& j) { return T::fromJson(j); }
    static Json encode(const T& v) { return v.toJson(); }
};

template <typename T>
struct Codec<std::vector<T>> {
    static std::vector<T> decode(const Json& j)
    {
        if (!j.is_array())
            typeMismatch("an array", j);
        std::vector<T> out;
        out.reserve(j.size());
        for (const auto& element : j)
            out.push_back(Codec<T>::decode(element));
        return out;
    }
    static Json encode(const std::vector<T>& v)
    {
        Json out = Json::array();
        for (const auto& element : v)
            out.push_back(Codec<T>::encode(element));
        return out;
    }
};

// A set is written as an array in its sorted order.
template <typename T>
struct Codec<std::set<T>> {
    static std::set<T> decode(const Json& j)
    {
        auto list = Codec<std::vector<T>>::decode(j);
        return std::set<T>(list.begin(), list.end());
    }
    static Json encode(const std::set<T>& v)
    {
        Json out = Json::array();
        for (const auto& element : v)
            out.push_back(Codec<T>::encode(element));
        return out;
    }
};

template <typename T>
struct Codec<std::map<std::string, T>> {
    static std::map<std::string, T> decode(const Json& j)
    {
        if (!j.is_object())
            typeMismatch("an object", j);
        std::map<std::string, T> out;
        for (auto it = j.begin(); it != j.end(); ++it)
            out.emplace(it.key(), Codec<T>::decode(it.value()));
        return out;
    }
    static Json encode(const std::map<std::string, T>& v)
    {
        Json out = Json::object();
        for (const auto& [key, value] : v)
            out[key] = Codec<T>::encode(value);
        return out;
    }
};

// Fails unless `j` is an object; records call this first.
void requireObject(const Json& j);

inline const Json* find(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A key that must be present and not null.
template <typename T>
T required(const Json& object, std::string_view key)
{
    const auto* value = find(object, key);
    if (value == nullptr)
        throw DecodingError(
            DecodingError::Kind::keyNotFound, "No value associated with key \"" + std::string(key) + "\"");
    return Codec<T>::decode(*value);
}

// A missing or null key gives no value; a present value of the wrong type fails.
template <typename T>
std::optional<T> optional(const Json& object, std::string_view key)
{
    const auto* value = find(object, key);
    if (value == nullptr)
        return std::nullopt;
    return Codec<T>::decode(*value);
}

// A missing or null key takes the fallback; a present value of the wrong type fails.
template <typename T>
T valueOr(const Json& object, std::string_view key, T fallback)
{
    auto value = optional<T>(object, key);
    return value ? std::move(*value) : std::move(fallback);
}

template <typename T>
void put(Json& object, std::string_view key, const T& value)
{
    object[std::string(key)] = Codec<T>::encode(value);
}

// An absent optional is written by leaving its key out, never as null.
template <typename T>
void putOptional(Json& object, std::string_view key, const std::optional<T>& value)
{
    if (value)
        put(object, key, *value);
}

// Parses bytes from outside: bounded nesting (checked in one linear pass first), a clear error on failure.
inline constexpr std::size_t kMaxNesting = 256;
Json parse(std::string_view bytes);

// Compact form with "/" written as "\/", the byte form other JSON writers produce.
std::string dumpEscapingSlashes(const Json& j);

} // namespace json
} // namespace vesk
