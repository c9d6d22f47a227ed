#pragma once

#include <array>
#include <optional>

#include <QPointer>
#include <QWidget>

#include "app/common/ScreenServices.h"
#include "app/common/SettingsAnchor.h"
#include "app/model/AppModel.h"

class QMessageBox;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace vesk {

class AddTokenSheet;
class RemovalSheet;
class SectionHeader;
class SettingsFocus;
class TokensSection;
class UsernameSection;

// One block of the settings form: its header (none for a block that brings its own sections) over its content,
// a card whose column the block's widgets go into.
class SettingsBlock final : public QWidget {
    Q_OBJECT

public:
    // Without a title the block has neither header nor card: its content sits in the form directly.
    SettingsBlock(const QString& title, const QString& detail, QWidget* parent = nullptr);

    SectionHeader* header() const { return header_; }
    // Where the block's rows go; empty until they are placed.
    QVBoxLayout& content() const { return *content_; }
    // Puts the widget into the content column.
    void place(QWidget* widget);

private:
    SectionHeader* header_ = nullptr;
    QVBoxLayout* content_ = nullptr;
};

// The main window's Settings tab: one scrolling column of nine blocks in a fixed order, each owning its rows and
// listening to the model fields it shows. Every write goes straight into the model. The view also owns the tab's
// modal pieces: the add-token sheet, the removal alert and the removal sheet. Requests from the window for a place
// (`SettingsFocus`) are revealed on the next turn of the event loop and then cleared.
class SettingsView final : public QWidget {
    Q_OBJECT

public:
    enum class Block { username, tokens, pullRequests, timeZone, appearance, general, updates, uninstall, about };
    static constexpr int kBlockCount = 9;

    SettingsView(ScreenServices services, SettingsFocus& focus, QWidget* parent = nullptr);
    ~SettingsView() override;

    AppModel& model() const { return services_.model; }
    const ScreenServices& services() const { return services_; }

    SettingsBlock& block(Block block) const { return *blocks_[static_cast<std::size_t>(block)]; }
    QScrollArea& scrollArea() const { return *scroll_; }
    UsernameSection& usernameSection() const { return *username_; }
    TokensSection& tokensSection() const { return *tokens_; }

    // The widget that carries the anchor: the username row, the add/create row, the appearance page's first
    // section (set by that page). Revealing scrolls it to the top of the view.
    QWidget* anchorWidget(SettingsAnchor anchor) const;
    void setAnchorWidget(SettingsAnchor anchor, QWidget* widget);

    // The modal pieces while shown, else none.
    AddTokenSheet* addTokenSheet() const;
    QMessageBox* removalAlert() const;
    RemovalSheet* removalSheet() const;

    // The removal alert's message for that many saved tokens.
    static QString removalMessage(std::size_t tokens);

public slots:
    // Ends the text editing under way, then opens the add-token sheet.
    void openAddTokenSheet();
    // Ends the text editing under way, then asks whether to remove all data (the "Remove All Data…" button).
    void confirmRemoval();

signals:
    // A request for the place was taken: scrolled to and, without tokens, acted on.
    void revealed(vesk::SettingsAnchor anchor);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUsername();
    void buildTokens();
    void buildPullRequests();
    void buildTimeZone();
    void buildAppearance();
    void buildGeneral();
    void buildUpdates();
    void buildUninstall();
    void buildAbout();

    void takeRequest();
    void reveal(SettingsAnchor anchor);
    void startRemoval();

    ScreenServices services_;
    SettingsFocus& focus_;
    QScrollArea* scroll_ = nullptr;
    std::array<SettingsBlock*, kBlockCount> blocks_ {};
    std::array<QPointer<QWidget>, 3> anchors_ {};
    UsernameSection* username_ = nullptr;
    TokensSection* tokens_ = nullptr;
    QPointer<QPropertyAnimation> slide_; // the scroll to the last place asked for, while it moves
    QPointer<AddTokenSheet> addTokenSheet_;
    QPointer<QMessageBox> removalAlert_;
    QPointer<RemovalSheet> removalSheet_;
};

} // namespace vesk
