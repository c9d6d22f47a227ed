// The environment of an application process a benchmark starts: its own XDG folders under `home`, its runtime
// folder, the fake GitHub's hosts, and the Qt platform `platform` (QT_QPA_PLATFORM's, offscreen when unset, when
// empty). Header-only, like the fake server it names.
#pragma once

#include <filesystem>

#include <QProcessEnvironment>
#include <QString>

#include "support/FakeGitHub.h"

namespace vesk::bench {

inline QProcessEnvironment programEnvironment(const std::filesystem::path& home, const std::filesystem::path& runtime,
    const testing::FakeGitHub& server, const QString& platform = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto set = [&](const char* name, const std::filesystem::path& value) {
        env.insert(QString::fromLatin1(name), QString::fromStdString(value.string()));
    };
    set("XDG_CONFIG_HOME", home / "config");
    set("XDG_DATA_HOME", home / "data");
    set("XDG_CACHE_HOME", home / "cache");
    set("XDG_RUNTIME_DIR", runtime);
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    else if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VESKOGRAPH_GITHUB_API_URL"), QString::fromStdString(server.apiBaseURL()));
    env.insert(QStringLiteral("VESKOGRAPH_GITHUB_WEB_URL"), QString::fromStdString(server.webBaseURL()));
    return env;
}

} // namespace vesk::bench
