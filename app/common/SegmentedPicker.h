#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace vesk {

// A capsule of segments (CapsuleSegment) of which one is chosen, named for a screen reader by its title (shown nowhere
// else). Choosing a segment emits `chosen`; setting the current one from outside does not.
class SegmentedPicker final : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const QString& title, const QStringList& segments, QWidget* parent = nullptr);

    int current() const;
    void setCurrent(int index);
    QAbstractButton& segment(int index) const;
    int count() const;
    // Whether the segments share any width the picker gets, or keep their own.
    void setStretching(bool stretching);

signals:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QButtonGroup* group_;
};

} // namespace vesk
