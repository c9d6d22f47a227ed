/*
 * Builds one scrolling column, all in the constructor: a note on starting the desktop widget, then
 * a section per widget size, each given the same model.
 */
#include "app/widgets/WidgetsView.h"

#include <QVBoxLayout>

#include "app/common/GlassLooks.h"
#include "app/common/TextLabels.h"
#include "app/widgets/WidgetSizeSection.h"
#include "text/EnumText.h"

namespace vesk {

namespace {

constexpr int kSectionSpacing = 20;
constexpr int kInsetX = 20;
constexpr int kInsetY = 12;

} // namespace

WidgetsView::WidgetsView(AppModel& model, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width; with the horizontal bar off, anything wider is cut
    // off.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kInsetX, kInsetY, kInsetX, kInsetY);
    column->setSpacing(kSectionSpacing);

    QVBoxLayout* introLayout = nullptr;
    auto* introCard = formCard(&introLayout);
    intro_ = makeNote(tr("Each size has its own settings, separate from the Activity tab. Add widgets by "
                         "starting veskograph-widget --size small, medium or large."));
    introLayout->addWidget(intro_);
    column->addWidget(introCard);

    for (const WidgetSize size : allCases<WidgetSize>()) {
        auto* section = new WidgetSizeSection(model, size);
        // section() looks up by the same enum value, so each must stay within 0 to 2, the array's
        // three slots.
        sections_[static_cast<std::size_t>(size)] = section;
        column->addWidget(section);
    }
    column->addStretch(1);
    // The scroll area takes ownership here; until now content had no parent.
    setWidget(content);
}

} // namespace vesk
