#pragma once

#include <optional>
#include <vector>

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include "app/common/IconView.h"
#include "app/common/Tone.h"
#include "model/Density.h"
#include "snapshot/DashboardSnapshot.h"
#include "views/Icons.h"

class QLabel;
class QHBoxLayout;

namespace vesk {

class WeekStripView;

// The inset above and below each line of the panel's middle list.
int panelLineInset(Density density);

// One line of the panel's middle list: an icon, a title that wraps onto as many lines as it needs, and an
// optional value on one line at the trailing edge, at least 8 pixels away.
class PanelRow : public QWidget {
public:
    explicit PanelRow(QWidget* parent = nullptr);

    // `iconTone` none: the secondary colour.
    void setContent(Icon icon, std::optional<Tone> iconTone, const QString& title, const QString& value = {});
    // The inset by the density of the themed subtree and the colours of the current appearance.
    void refreshLook();

    QString title() const;
    QString value() const;
    IconView& iconView() const { return *icon_; }
    QLabel& titleLabel() const { return *title_; }
    QLabel& valueLabel() const { return *value_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QHBoxLayout* layout_;
    IconView* icon_;
    QLabel* title_;
    QLabel* value_;
};

// A panel row as a plain button: the row's whole rectangle takes the click; hover, press and focus show as a
// faint highlight behind it.
class PanelRowButton : public QAbstractButton {
public:
    explicit PanelRowButton(QWidget* parent = nullptr);

    PanelRow& row() const { return *row_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PanelRow* row_;
};

// "Last 7 days" over a strip of day tiles, each with its abbreviated weekday; one accessible element per day.
class WeekRow : public QWidget {
public:
    static constexpr qreal tileHeight = 28;

    explicit WeekRow(QWidget* parent = nullptr);

    // The days oldest first (the panel passes exactly seven); `unit` is the metric's noun for the days' texts.
    void setDays(std::vector<DashboardSnapshot::Point> points, const QString& unit);
    void refreshLook();

    QLabel& caption() const { return *caption_; }
    WeekStripView& strip() const { return *strip_; }

private:
    QLabel* caption_;
    WeekStripView* strip_;
};

} // namespace vesk
