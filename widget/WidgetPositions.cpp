/*
 * Remembers window positions in memory and mirrors them to a small JSON file. The constructor
 * loads the file once and position() answers from that copy. save() updates the copy, then reads
 * the file afresh and merges its one size into it before writing. Reading tolerates bad input by
 * returning fewer positions or none, so a damaged file does not stop the start.
 */
#include "widget/WidgetPositions.h"

#include <QFile>

#include "model/Folders.h"
#include "model/PrivateFile.h"
#include "text/Json.h"

namespace vesk {

// readFile() uses file_, so file_ must stay declared before positions_ in the class.
WidgetPositions::WidgetPositions(std::optional<std::filesystem::path> file)
    : file_(std::move(file))
    , positions_(readFile())
{ }

std::optional<std::filesystem::path> WidgetPositions::standardFile()
{
    const auto folder = Folders::configuration();
    if (!folder)
        return std::nullopt;
    return *folder / kFileName;
}

std::optional<QPoint> WidgetPositions::position(WidgetSize size) const
{
    const auto found = positions_.find(size);
    if (found == positions_.end())
        return std::nullopt;
    return found->second;
}

bool WidgetPositions::save(WidgetSize size, QPoint position)
{
    // Done before anything that can fail, so the position holds for this run even when false is
    // returned.
    positions_[size] = position;
    if (!file_)
        return false;
    // Merges into the file's present state, not into positions_. If another host has since saved
    // medium and this one saves small, both end up in the file.
    auto stored = readFile();
    stored[size] = position;
    Json j = Json::object();
    for (const auto& [storedSize, point] : stored)
        j[std::string(enumText(storedSize))] = {{"x", point.x()}, {"y", point.y()}};
    try {
        Folders::createPrivate(file_->parent_path());
        PrivateFile::write(*file_, j.dump());
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// {"small": {"x": 10, "y": 20}, ...}; a size whose entry does not decode is left out, anything else is ignored.
std::map<WidgetSize, QPoint> WidgetPositions::readFile() const
{
    std::map<WidgetSize, QPoint> result;
    // Passing an error code makes the check below return false on a failure instead of throwing.
    std::error_code error;
    // Only a plain file: opening a pipe put in its place would wait for a writer.
    if (!file_ || !std::filesystem::is_regular_file(*file_, error))
        return result;
    QFile file(QString::fromStdString(file_->string()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumFileSize)
        return result;
    // Asks for one byte over the limit, so a file that grew after the size check is still noticed:
    // 65537 bytes read means too large.
    const QByteArray bytes = file.read(kMaximumFileSize + 1);
    if (bytes.size() > kMaximumFileSize)
        return result;
    try {
        const Json j = json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!j.is_object())
            return result;
        for (const WidgetSize size : allCases<WidgetSize>()) {
            const auto entry = j.find(std::string(enumText(size)));
            if (entry == j.end() || !entry->is_object())
                continue;
            try {
                // The right side is evaluated before result[size] creates its entry, so a missing
                // coordinate leaves no stray (0, 0) behind.
                result[size] = QPoint(json::required<int>(*entry, "x"), json::required<int>(*entry, "y"));
            } catch (const DecodingError&) { }
        }
    } catch (const std::exception&) {
        return {};
    }
    return result;
}

} // namespace vesk
