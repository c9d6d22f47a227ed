#pragma once

#include <array>

#include <QScrollArea>

#include "settings/WidgetSize.h"

class QLabel;

namespace vesk {

class AppModel;
class WidgetSizeSection;

// The main window's Widgets section: how to start the desktop widget, then one section per widget size with its
// live preview and its own settings, apart from the Activity section's. It holds no state of its own: everything
// is read from the model and written back through it.
class WidgetsView final : public QScrollArea {
    Q_OBJECT

public:
    explicit WidgetsView(AppModel& model, QWidget* parent = nullptr);

    const QLabel& intro() const { return *intro_; }
    WidgetSizeSection& section(WidgetSize size) const { return *sections_[static_cast<std::size_t>(size)]; }

private:
    QLabel* intro_ = nullptr;
    std::array<WidgetSizeSection*, 3> sections_ {};
};

} // namespace vesk
