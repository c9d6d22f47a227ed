#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include <QPoint>

#include "settings/WidgetSize.h"

namespace vesk {

// Where each size's window was left, so that the next start puts it back there. Kept in a file of its own
// (<config>/veskograph/widget-positions.json, 0600, replaced atomically) rather than in the application's
// defaults, which the application rewrites whole from its own copy.
class WidgetPositions {
public:
    static constexpr const char* kFileName = "widget-positions.json";
    // Larger files are not ours and are read as empty.
    static constexpr qint64 kMaximumFileSize = 64 * 1024;

    // Without a file nothing is kept between starts.
    explicit WidgetPositions(std::optional<std::filesystem::path> file);
    // In the configuration folder; none when no folder can be resolved.
    static std::optional<std::filesystem::path> standardFile();

    std::optional<QPoint> position(WidgetSize size) const;
    // Records the position and writes the file again, with what other hosts saved for the other sizes in the
    // meantime; false when the file cannot be written (the position is still kept for this run).
    bool save(WidgetSize size, QPoint position);

private:
    std::map<WidgetSize, QPoint> readFile() const;

    std::optional<std::filesystem::path> file_;
    std::map<WidgetSize, QPoint> positions_;
};

} // namespace vesk
