#pragma once

#include <optional>

#include <QObject>

#include "app/common/SettingsAnchor.h"

namespace vesk {

// The main window's request to reveal a place in the settings, shared with the Settings section: the window
// sets it, the section scrolls there and sets it back to none, so the same request can come again.
class SettingsFocus : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<SettingsAnchor>& value() const { return value_; }
    // Emits changed() only for a different value.
    void setValue(std::optional<SettingsAnchor> value)
    {
        if (value_ == value)
            return;
        value_ = value;
        emit changed();
    }

signals:
    void changed();

private:
    std::optional<SettingsAnchor> value_;
};

} // namespace vesk
