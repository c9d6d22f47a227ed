#include "app/shell/MainView.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/dashboard/DashboardView.h"
#include "app/model/AppModel.h"
#include "app/settings/SettingsView.h"
#include "app/widgets/WidgetsView.h"

namespace vesk {

MainView::MainView(ScreenServices services, QWidget* parent)
    : QWidget(parent)
    , services_(std::move(services))
    , model_(services_.model)
{
    setWindowTitle(QString::fromLatin1(kTitle));
    resize(kDefaultSize);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    const int gap = style()->pixelMetric(QStyle::PM_LayoutTopMargin);
    bar->setContentsMargins(gap, gap, gap, 0);
    picker_ = new SectionPicker<Tab>(
        {{Tab::dashboard, tr("Activity")}, {Tab::widgets, tr("Widgets")}, {Tab::settings, tr("Settings")}},
        [this](const Tab& tab) { setTab(tab); }, this);
    bar->addStretch();
    bar->addWidget(picker_);
    bar->addStretch();
    column->addLayout(bar);

    // The section with the style's standard padding; together they are never smaller than the minimum.
    sectionArea_ = new QWidget(this);
    sectionArea_->setMinimumSize(kMinimumSectionSize);
    sectionLayout_ = new QVBoxLayout(sectionArea_);
    column->addWidget(sectionArea_, 1);

    picker_->setSelection(tab_);
    showSection();
}

void MainView::setTab(Tab tab)
{
    if (tab_ == tab)
        return;
    tab_ = tab;
    picker_->setSelection(tab_);
    showSection();
    emit tabChanged();
}

void MainView::openSettings(SettingsAnchor anchor)
{
    settingsFocus_.setValue(anchor);
    setTab(Tab::settings);
}

void MainView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        applyFirstRunRule();
}

void MainView::applyFirstRunRule()
{
    if (!model_.account().empty())
        return;
    // Straight to the username field, which is all a first start needs.
    if (model_.tokens().empty())
        openSettings(SettingsAnchor::account);
}

void MainView::showSection()
{
    if (section_ != nullptr) {
        sectionLayout_->removeWidget(section_);
        delete section_;
    }
    section_ = makeSection(tab_);
    sectionLayout_->addWidget(section_);
}

QWidget* MainView::makeSection(Tab tab)
{
    switch (tab) {
    case Tab::dashboard:
        return new DashboardView(
            model_, [this](SettingsAnchor anchor) { openSettings(anchor); }, sectionArea_);
    case Tab::widgets:
        return new WidgetsView(model_, sectionArea_);
    case Tab::settings:
        return new SettingsView(services_, settingsFocus_, sectionArea_);
    }
    return nullptr;
}

} // namespace vesk
