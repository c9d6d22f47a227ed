#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "app/appearance/Binding.h"

class QLabel;

namespace vesk {

class InlineColorPicker;
class Popover;

// The clickable colour sample of a swatch row; a click opens the row's picker below it.
class ColorSwatch final : public QAbstractButton {
    Q_OBJECT

public:
    ColorSwatch(ColorBinding color, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {44, 20}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorBinding color_;
};

// A settings row: its title, and a colour swatch that opens an inline colour picker for the same bound colour.
class ColorSwatchButton final : public QWidget {
    Q_OBJECT

public:
    ColorSwatchButton(const QString& title, ColorBinding color, QWidget* parent = nullptr);
    ~ColorSwatchButton() override;

    // Shows the bound colour again (and in the open picker).
    void refresh();

    bool isPresented() const { return popover_ != nullptr; }
    void setPresented(bool presented);

    ColorSwatch& swatch() const { return *swatch_; }
    QLabel& titleLabel() const { return *title_; }
    // The picker while the popover is open.
    InlineColorPicker* picker() const { return picker_; }

private:
    QString titleText_;
    ColorBinding color_;
    QLabel* title_;
    ColorSwatch* swatch_;
    Popover* popover_ = nullptr; // while open
    InlineColorPicker* picker_ = nullptr; // the open popover's
};

} // namespace vesk
