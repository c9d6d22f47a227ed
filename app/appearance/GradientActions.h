#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "theme/ThemeColor.h"

class QPushButton;

namespace vesk {

class ColorEditing;

// A uniform random source; tests give one that answers as they choose.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // In [0, 1).
    virtual double unit() = 0;
    // In [low, high], both ends included.
    virtual double between(double low, double high) = 0;
    virtual bool coin() = 0;

    // The system's generator, seeded from the system's entropy.
    static std::unique_ptr<RandomSource> system();
};

// The gradient actions, each one edit of the edited palette that keeps the selected colour selected.
namespace GradientActions {

// A colour halfway (in OKLab) between the selected colour and the next one, or the previous one when the last is
// selected, which stays last. At the limit of colours nothing changes.
void addColor(ColorEditing& editing);
// The colours in the opposite order; the selection follows its colour.
void reverseGradient(ColorEditing& editing);
// As many random colours that still run from light to dark (from dim to bright when the dark palette is edited).
void surpriseMe(ColorEditing& editing, RandomSource& random);

// The random gradient of `count` colours from the start hue over `span` of the colour wheel (negative: backwards).
std::vector<ThemeColor> surpriseGradient(int count, bool dark, double startHue, double span);

} // namespace GradientActions

// "Add Color", "Reverse" and "Surprise Me" under the strip.
class GradientActionsRow final : public QWidget {
    Q_OBJECT

public:
    GradientActionsRow(ColorEditing& editing, std::unique_ptr<RandomSource> random, QWidget* parent = nullptr);
    ~GradientActionsRow() override;

    // Enables and explains "Add Color" for the edited gradient's length.
    void refresh();
    // Where "Surprise Me" draws from from now on.
    void setRandomSource(std::unique_ptr<RandomSource> random);

    QPushButton& addButton() const { return *add_; }
    QPushButton& reverseButton() const { return *reverse_; }
    QPushButton& surpriseButton() const { return *surprise_; }

private:
    ColorEditing& editing_;
    std::unique_ptr<RandomSource> random_;
    QPushButton* add_;
    QPushButton* reverse_;
    QPushButton* surprise_;
};

} // namespace vesk
