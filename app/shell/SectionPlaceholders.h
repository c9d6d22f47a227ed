#pragma once

#include <optional>

#include <QWidget>

#include "app/common/SettingsAnchor.h"

namespace vesk {

class AppModel;
class SettingsFocus;

// Stand-ins for the main window's sections until their screens exist: a title and one line saying what is to
// come. The Settings stand-in already takes the window's requests for a place in the settings the way the real
// section must: on each showing and on each new request it reveals the place on the next turn of the event
// loop, then clears the request.
class SectionPlaceholder : public QWidget {
    Q_OBJECT

public:
    SectionPlaceholder(const QString& title, const QString& note, QWidget* parent = nullptr);
};

class SettingsPlaceholder : public SectionPlaceholder {
    Q_OBJECT

public:
    SettingsPlaceholder(SettingsFocus& focus, QWidget* parent = nullptr);

    // The last place revealed, and how many times one was.
    const std::optional<SettingsAnchor>& revealed() const { return revealed_; }
    int revealCount() const { return revealCount_; }

private:
    void takeRequest();

    SettingsFocus& focus_;
    std::optional<SettingsAnchor> revealed_;
    int revealCount_ = 0;
};

} // namespace vesk
