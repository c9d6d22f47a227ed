#pragma once

#include <vector>

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vesk {

class ThemeEditorState;
class ThemePreview;

// The content of the "Preview" section: the draft drawn as a light and a dark sample, each on its appearance's
// own background whatever the window's appearance, and the readability advice under them (nothing when there is
// none). Follows every edit of the draft at once.
class PreviewSection final : public QWidget {
    Q_OBJECT

public:
    explicit PreviewSection(ThemeEditorState& state, QWidget* parent = nullptr);

    void refresh();

    ThemePreview& lightPreview() const { return *light_; }
    ThemePreview& darkPreview() const { return *dark_; }
    // The messages of the advice rows shown, in order.
    QStringList advice() const;

private:
    ThemeEditorState& state_;
    QWidget* lightCard_;
    QWidget* darkCard_;
    ThemePreview* light_;
    ThemePreview* dark_;
    QWidget* adviceBox_;
    QVBoxLayout* adviceRows_;
    QStringList shownAdvice_;
};

} // namespace vesk
