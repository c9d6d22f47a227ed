#pragma once

#include "platform/DefaultsStore.h"

namespace vesk {

// Defaults held in memory only; `failWrites` makes every change report failure (the value is kept in memory,
// as the file store does).
class MemoryDefaultsStore final : public DefaultsStore {
public:
    bool failWrites = false;
    int writes = 0;

    std::optional<Json> value(std::string_view key) const override
    {
        const auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return *it;
    }
    Outcome<> setValue(std::string_view key, const Json& value) override
    {
        values[std::string(key)] = value;
        return written();
    }
    Outcome<> removeValue(std::string_view key) override
    {
        values.erase(std::string(key));
        return written();
    }
    Outcome<> removeDomain() override
    {
        values = Json::object();
        return written();
    }
    std::string problem() const override { return failWrites ? "writes refused" : ""; }

    Json values = Json::object();

private:
    Outcome<> written()
    {
        ++writes;
        return failWrites ? Outcome<>::failure(problem()) : Outcome<>::success();
    }
};

} // namespace vesk
