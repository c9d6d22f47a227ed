#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "app/appearance/Binding.h"
#include "theme/ThemeColor.h"

class QLabel;
class QPushButton;

namespace vesk {

class GradientEditor;
class InlineColorPicker;
class Popover;

// One colour of the strip: a circle that a click selects and opens, and a drag moves.
class GradientStop final : public QWidget {
    Q_OBJECT

public:
    GradientStop(GradientEditor& editor, int index);

    int index() const { return index_; }
    bool isSelected() const;
    bool isDragged() const;
    // The circle's diameter as drawn: 20 selected or dragged, 14 otherwise.
    qreal diameter() const;
    QString accessibleLabel() const;

    // What a click does (and the default screen-reader action).
    void press();
    // The named screen-reader actions.
    void moveLeft();
    void moveRight();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GradientEditor& editor_;
    int index_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressedAt_; // global: the stop moves under the pointer, the row does not
};

// The popover of one stop: its heading, the inline picker for its colour and "Remove Color".
class StopPopover;

// A gradient as a bar, a row of stops under it and a legend. The strip owns no colours: it shows what it is given
// and reports clicks, drags, recolourings and removals to its owner, who gives it the result. Which stop's popover
// is open is the owner's state too, read and written through `editing`.
class GradientEditor final : public QWidget {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(int)> select;
        std::function<void(int from, int to)> move;
        std::function<ColorBinding(int)> color;
        std::function<void(int)> remove;
    };

    GradientEditor(Binding<std::optional<int>> editing, Actions actions, QWidget* parent = nullptr);
    ~GradientEditor() override;

    // The owner's colours and selection (already clamped), and its open popover, shown again.
    void setGradient(std::vector<ThemeColor> colors, int selection);

    const std::vector<ThemeColor>& colors() const { return colors_; }
    int selection() const { return selection_; }
    int count() const { return static_cast<int>(colors_.size()); }
    // The distance between neighbouring stops: (width − 20) / (count − 1), or 0 below two colours.
    qreal step() const;
    // Stop i's leading edge in the stop row, following a drag in progress.
    qreal stopX(int index) const;
    GradientStop& stop(int index) const { return *stops_.at(static_cast<std::size_t>(index)); }
    std::optional<int> dragged() const { return dragged_; }
    qreal dragOffset() const { return dragOffset_; }
    // The open popover's stop and parts; none while no popover is open.
    std::optional<int> popoverStop() const;
    InlineColorPicker* popoverPicker() const;
    QPushButton* removeButton() const;
    QLabel* popoverHeading() const;
    QWidget* popover() const;

    // The drag target for a stop moved by `translation` points: the index plus the steps moved, rounded half away
    // from zero, clamped to the stops; the index itself when there is no step.
    static int dragTarget(int index, qreal translation, qreal step, int count);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class GradientStop;

    void click(int index);
    void dragChanged(int index, qreal translation);
    void dragEnded(int index, qreal translation);
    void move(int from, int to);
    void setEditing(std::optional<int> index);
    void syncPopover();
    void placeStops();
    QRectF bar() const;

    Binding<std::optional<int>> editing_;
    Actions actions_;
    std::vector<ThemeColor> colors_;
    int selection_ = 0;
    std::vector<GradientStop*> stops_;
    std::optional<int> dragged_;
    qreal dragOffset_ = 0;
    QWidget* legend_;
    StopPopover* popover_ = nullptr; // the open one
};

} // namespace vesk
