#pragma once

#include <string>

#include "github/WireDecoding.h"

namespace vesk {

// The payload of the viewer query: the login of the token's owner.
struct ViewerData {
    struct Viewer {
        std::string login;

        static Viewer fromJson(const Json& j)
        {
            json::requireObject(j);
            return {json::required<std::string>(j, "login")};
        }
    };

    Viewer viewer;

    static ViewerData fromJson(const Json& j)
    {
        json::requireObject(j);
        return {wire::record<Viewer>(j, "viewer")};
    }
};

} // namespace vesk
