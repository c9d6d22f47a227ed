/*
 * Maps a token's metadata to a JSON object and back under the same four keys; the secret value has
 * no field here, so the conversion does not write it.
 */
#include "platform/TokenEntry.h"

namespace vesk {

TokenEntry TokenEntry::fromJson(const Json& j)
{
    json::requireObject(j);
    TokenEntry entry;
    entry.id = json::required<std::string>(j, "id");
    entry.label = json::required<std::string>(j, "label");
    entry.kind = json::required<AccessToken::Kind>(j, "kind");
    entry.owner = json::optional<std::string>(j, "owner");
    return entry;
}

Json TokenEntry::toJson() const
{
    Json j = Json::object();
    json::put(j, "id", id);
    json::put(j, "label", label);
    json::put(j, "kind", kind);
    json::putOptional(j, "owner", owner);
    return j;
}

} // namespace vesk
