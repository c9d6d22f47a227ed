/*
 * Shows the draft theme on a light and a dark card and lists the readability advice beneath them.
 * The editor state's changed signal runs refresh, which hands the resolved theme to both cards and
 * then rebuilds the advice rows only if the messages differ from shownAdvice_.
 */
#include "app/appearance/PreviewSection.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "app/appearance/ThemeEditorState.h"
#include "app/appearance/ThemePreview.h"
#include "app/common/BoxLayouts.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "app/shell/Appearance.h"
#include "theme/ThemeAdvice.h"
#include "views/TextStyle.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewContext.h"

namespace vesk {

namespace {

constexpr qreal kCardRadius = 10;

// A sample on its appearance's fixed background, in that appearance's palette.
class PreviewCard final : public QWidget {
public:
    explicit PreviewCard(bool dark)
        : dark_(dark)
    { }

    // Hides QWidget::show() for this type and does not make the card visible: it only hands over
    // the palette and the theme.
    void show(const VeskTheme& theme)
    {
        setPalette(veskPalette(dark_, theme));
        setVeskTheme(*this, theme);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Chosen by dark_ and not by the palette, so the card keeps its background when the
        // window's appearance changes.
        painter.setBrush(toQColor(dark_ ? VeskTheme::darkBackground : VeskTheme::lightBackground));
        painter.drawRoundedRect(QRectF(rect()), kCardRadius, kCardRadius);
    }

private:
    bool dark_;
};

} // namespace

PreviewSection::PreviewSection(ThemeEditorState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
{
    auto* column = columnLayout(this, 10);
    auto* samples = new QHBoxLayout;
    samples->setSpacing(12);
    // Returns the card and hands the sample back through `preview`. Equal stretch lets the two
    // cards share the width evenly.
    const auto card = [&](bool dark, ThemePreview*& preview) {
        auto* box = new PreviewCard(dark);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new ThemePreview(dark ? tr("Dark") : tr("Light"));
        layout->addWidget(preview);
        samples->addWidget(box, 1);
        return box;
    };
    lightCard_ = card(false, light_);
    darkCard_ = card(true, dark_);
    column->addLayout(samples);

    adviceBox_ = new QWidget;
    adviceRows_ = new QVBoxLayout(adviceBox_);
    adviceRows_->setContentsMargins(0, 0, 0, 0);
    adviceRows_->setSpacing(4);
    column->addWidget(adviceBox_);
    connect(&state, &ThemeEditorState::changed, this, &PreviewSection::refresh);
    refresh();
}

QStringList PreviewSection::advice() const
{
    return shownAdvice_;
}

void PreviewSection::refresh()
{
    const ColorTheme& draft = state_.draft();
    const VeskTheme resolved = draft.resolved();
    // The members are plain QWidget pointers because PreviewCard is known only in this source
    // file. The casts hold as long as the constructor fills both members with cards made by its
    // lambda.
    static_cast<PreviewCard*>(lightCard_)->show(resolved);
    static_cast<PreviewCard*>(darkCard_)->show(resolved);

    QStringList advice;
    for (const ThemeAdvice& found : ThemeAdvice::check(draft))
        advice << fromUtf8(found.message());
    // An edit that leaves the advice as it was keeps the rows. With no advice at the first call
    // both lists are empty, so the box stays as built, without rows.
    if (advice == shownAdvice_)
        return;
    shownAdvice_ = advice;
    // takeAt hands the item to the caller, and deleting an item does not delete its widget, so
    // both are deleted here.
    while (QLayoutItem* item = adviceRows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont caption = viewFont(TextStyle::caption);
    for (const QString& message : advice) {
        auto* row = new QWidget;
        auto* layout = rowLayout(row, 4);
        auto* symbol = new IconView(Icon::exclamationCircle, Tone::secondary, QFontMetrics(caption).ascent());
        layout->addWidget(symbol, 0, Qt::AlignTop);
        layout->addWidget(makeNote(message), 1);
        adviceRows_->addWidget(row);
    }
    adviceBox_->setVisible(!advice.empty());
}

} // namespace vesk
