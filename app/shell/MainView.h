#pragma once

#include <QSize>
#include <QWidget>

#include "app/common/ScreenServices.h"
#include "app/common/SettingsAnchor.h"
#include "app/shell/SectionPicker.h"
#include "app/shell/SettingsFocus.h"

class QVBoxLayout;

namespace vesk {

// The main window: a section picker at the top ("Activity", "Widgets", "Settings") over the chosen section.
// Each section is built anew whenever the tab changes, so its own state (the dashboard's selected day) starts
// over. Requests for a place in the settings switch to Settings and hand the place on; a user with neither an
// account nor a saved token is sent to Settings each time the window appears.
class MainView : public QWidget {
    Q_OBJECT

public:
    enum class Tab { dashboard, widgets, settings };

    static constexpr const char* kTitle = "Veskograph";
    // The smallest section, its padding included.
    static constexpr QSize kMinimumSectionSize {640, 540};
    static constexpr QSize kDefaultSize {760, 620};

    explicit MainView(ScreenServices services, QWidget* parent = nullptr);

    Tab tab() const { return tab_; }
    void setTab(Tab tab);
    SettingsFocus& settingsFocus() { return settingsFocus_; }
    // The section on show; replaced on every tab change.
    QWidget* section() const { return section_; }
    SectionPicker<Tab>& picker() { return *picker_; }

    // Routes a request from a section: the place first, then the Settings tab.
    void openSettings(SettingsAnchor anchor);

signals:
    void tabChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeSection(Tab tab);
    void showSection();
    void applyFirstRunRule();

    ScreenServices services_;
    AppModel& model_;
    Tab tab_ = Tab::dashboard;
    SettingsFocus settingsFocus_;
    SectionPicker<Tab>* picker_ = nullptr;
    QWidget* sectionArea_ = nullptr;
    QVBoxLayout* sectionLayout_ = nullptr;
    QWidget* section_ = nullptr;
};

} // namespace vesk
