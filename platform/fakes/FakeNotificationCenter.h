/*
 * Lets a test play both the desktop and the user towards code that uses notifications. Calls are
 * counted or recorded in public fields, and authorization replies go through answer, which runs
 * them or holds them for answerPending.
 */
#pragma once

#include <functional>
#include <vector>

#include "platform/NotificationCenter.h"

namespace vesk {

// Records what is posted; answers authorization with `authorization`, at once or when answerPending() is
// called (`deferAnswers`).
class FakeNotificationCenter final : public NotificationCenter {
public:
    struct Post {
        QString identifier, title, body;
    };

    Authorization authorization = Authorization::authorized;
    bool deferAnswers = false;
    // Whether the desktop has notification settings to open.
    bool settingsAvailable = true;
    std::vector<Post> posts;
    int queries = 0, requests = 0, removals = 0, settingsOpened = 0;

    void queryAuthorization(AuthorizationHandler handler) override
    {
        ++queries;
        // The reply reads `authorization` when it runs, so a test may change it while the answer
        // is held back.
        answer([this, handler = std::move(handler)] { handler(authorization); });
    }
    void requestAuthorization(std::function<void(bool)> handler) override
    {
        ++requests;
        answer([this, handler = std::move(handler)] { handler(authorization == Authorization::authorized); });
    }
    void post(const QString& identifier, const QString& title, const QString& body) override
    {
        posts.push_back({identifier, title, body});
    }
    // Only counted; `posts` keeps its records.
    void removeAll() override { ++removals; }
    bool openSettings() override
    {
        ++settingsOpened;
        return settingsAvailable;
    }

    // The identifier is not looked up in `posts`, so a click on an unknown one can be played too.
    void click(const QString& identifier) { emit activated(identifier); }
    void answerPending()
    {
        // Taken out first, so a handler that asks again adds to a fresh list instead of disturbing
        // this loop; its reply waits for the next call.
        auto pending = std::move(pending_);
        pending_.clear();
        for (auto& reply : pending)
            reply();
    }

private:
    void answer(std::function<void()> reply)
    {
        if (deferAnswers)
            pending_.push_back(std::move(reply));
        else
            reply();
    }

    std::vector<std::function<void()>> pending_;
};

} // namespace vesk
