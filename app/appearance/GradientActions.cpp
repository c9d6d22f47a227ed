/*
 * Implements the three gradient edits as free functions over ColorEditing, plus the button row
 * that triggers them. Each edit reads the count and whatever else it needs first, then changes the
 * gradient inside one editPalette call; adding and reversing afterwards set the selected stop to
 * match the new order. Randomness comes through RandomSource, so the colour formula in
 * surpriseGradient stays deterministic for given arguments.
 */
#include "app/appearance/GradientActions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include <QHBoxLayout>
#include <QPushButton>

#include "app/appearance/ColorEditing.h"
#include "app/appearance/IconPushButton.h"
#include "app/appearance/ThemeEditorState.h"
#include "app/common/BoxLayouts.h"
#include "theme/HsbColor.h"

namespace vesk {

namespace {

// The engine is seeded once, when the object is made, and each draw advances it, so repeated draws
// continue one sequence.
class SystemRandom final : public RandomSource {
public:
    double unit() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }
    double between(double low, double high) override
    {
        // The distribution leaves out its upper end; one step past it puts it back in.
        return std::uniform_real_distribution<double>(low, std::nextafter(high, std::numeric_limits<double>::max()))(
            engine_);
    }
    bool coin() override { return std::bernoulli_distribution(0.5)(engine_); }

private:
    std::mt19937_64 engine_ {std::random_device {}()};
};

// Signed on purpose: callers compute values such as n - 1 - s, which would wrap round as
// std::size_t when the gradient is empty.
int countOf(const ColorEditing& editing)
{
    return static_cast<int>(editing.editedPalette().gradient.size());
}

} // namespace

std::unique_ptr<RandomSource> RandomSource::system()
{
    return std::make_unique<SystemRandom>();
}

namespace GradientActions {

// Needs at least two colours, as the new one is mixed from a pair. With 3 colours and stop 1
// selected, it goes in at 2, between old 1 and 2; with stop 2 selected, it also goes in at 2, and
// the old last colour moves to 3. In both cases the selection lands on the inserted colour.
void addColor(ColorEditing& editing)
{
    const int n = countOf(editing);
    if (n >= ColorTheme::maxColors || n < 2)
        return;
    const int s = editing.shownSelection();
    editing.editPalette([&](ColorTheme::Palette& palette) {
        auto& g = palette.gradient;
        const auto at = [&g](int i) { return g[static_cast<std::size_t>(i)]; };
        if (s + 1 < n)
            g.insert(g.begin() + s + 1, at(s).mixed(at(s + 1), 0.5));
        else
            g.insert(g.begin() + s, at(s - 1).mixed(at(s), 0.5));
    });
    editing.state().setSelectedStop(s + 1 < n ? s + 1 : s);
}

// The selection mirrors with the order: with 4 colours, stop 1 becomes 4 - 1 - 1 = 2. An empty
// gradient gives -1, which is raised to 0.
void reverseGradient(ColorEditing& editing)
{
    const int n = countOf(editing);
    const int s = editing.shownSelection();
    editing.editPalette([](ColorTheme::Palette& palette) {
        if (palette.gradient.size() >= 2)
            std::reverse(palette.gradient.begin(), palette.gradient.end());
    });
    editing.state().setSelectedStop(std::max(0, n - 1 - s));
}

std::vector<ThemeColor> surpriseGradient(int count, bool dark, double startHue, double span)
{
    std::vector<ThemeColor> colors;
    for (int i = 0; i < count; ++i) {
        // Runs from 0 at the first colour to 1 at the last; a lone colour takes the end values,
        // which avoids dividing by zero.
        const double t = count < 2 ? 1 : static_cast<double>(i) / (count - 1);
        const double x = startHue + span * t;
        // Wraps the hue into one turn in either direction: 1.2 becomes 0.2, and -0.2 becomes 0.8.
        const double hue = x - std::floor(x);
        const double saturation = dark ? 0.85 - 0.25 * t : 0.4 + 0.45 * t;
        // Brightness falls from 0.95 to 0.45 for the light palette and climbs from 0.35 to 0.95
        // for the dark one, whatever the hue.
        const double brightness = dark ? 0.35 + 0.6 * t : 0.95 - 0.5 * t;
        colors.push_back(HsbColor {hue, saturation, brightness}.rgb());
    }
    return colors;
}

void surpriseMe(ColorEditing& editing, RandomSource& random)
{
    const double startHue = random.unit();
    double span = random.between(0.15, 0.6);
    if (random.coin())
        span = -span;
    const auto colors = surpriseGradient(countOf(editing), editing.editsDarkPalette(), startHue, span);
    editing.editPalette([&](ColorTheme::Palette& palette) { palette.gradient = colors; });
}

} // namespace GradientActions

GradientActionsRow::GradientActionsRow(ColorEditing& editing, std::unique_ptr<RandomSource> random, QWidget* parent)
    : QWidget(parent)
    , editing_(editing)
    , random_(std::move(random))
{
    auto* row = rowLayout(this, 8);
    add_ = new IconPushButton(tr("Add Color"), Icon::plus, Tone::primary, this);
    reverse_ = new IconPushButton(tr("Reverse"), Icon::arrowLeftRight, Tone::primary, this);
    reverse_->setToolTip(tr("Flip the gradient so the most active days get the first color"));
    surprise_ = new IconPushButton(tr("Surprise Me"), Icon::dice, Tone::primary, this);
    surprise_->setToolTip(tr("Random colors that still run from light to dark"));
    row->addWidget(add_);
    row->addWidget(reverse_);
    row->addWidget(surprise_);
    row->addStretch(1);
    connect(add_, &QPushButton::clicked, this, [this] { GradientActions::addColor(editing_); });
    connect(reverse_, &QPushButton::clicked, this, [this] { GradientActions::reverseGradient(editing_); });
    connect(surprise_, &QPushButton::clicked, this, [this] { GradientActions::surpriseMe(editing_, *random_); });
    refresh();
}

GradientActionsRow::~GradientActionsRow() = default;

void GradientActionsRow::setRandomSource(std::unique_ptr<RandomSource> random)
{
    random_ = std::move(random);
}

void GradientActionsRow::refresh()
{
    const bool room = countOf(editing_) < ColorTheme::maxColors;
    add_->setEnabled(room);
    add_->setToolTip(room ? tr("Add a color after the selected one, halfway to its neighbor")
                          : tr("Up to %1 colors").arg(ColorTheme::maxColors));
}

} // namespace vesk
