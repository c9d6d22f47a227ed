#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "app-tests/ScreenFixture.h"
#include "app-tests/ShellFixture.h"
#include "app/common/BusySpinner.h"
#include "app/common/GitHubPages.h"
#include "app/common/InfoButton.h"
#include "app/common/SettingWrite.h"
#include "app/common/SyncLine.h"
#include "app/common/TextLabels.h"
#include "app/dashboard/TokenSummaryRow.h"
#include "app/settings/AddTokenSheet.h"
#include "app/settings/RemovalSheet.h"
#include "app/settings/SectionHeader.h"
#include "app/settings/SettingsView.h"
#include "app/settings/TokensSection.h"
#include "app/settings/UsernameSection.h"
#include "app/shell/Appearance.h"
#include "app/shell/SettingsFocus.h"
#include "platform/LoginItem.h"
#include "platform/TokenStore.h"
#include "views/ThemeEnvironment.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

using Block = SettingsView::Block;

constexpr const char* kFineGrained = "github_pat_11AAAAAAA0settings";
constexpr const char* kSecondFineGrained = "github_pat_11BBBBBBB0settings";
constexpr const char* kClassic = "ghp_classicSettingsToken000000000000";

// The Settings tab over the real model on its fakes, in a themed window as the main window shows it.
struct SettingsTest : ScreenTest {
    std::unique_ptr<Updater> updater;
    LoginItem loginItem {LoginItem::Location {}};
    SettingsFocus focus;
    int quits = 0;
    SettingsView* view = nullptr; // owned by the window

    SettingsView& showSettings(QSize size = {720, 900})
    {
        if (!model)
            start();
        updater = quietUpdater(model->defaults());
        view = new SettingsView(ScreenServices {*model, *updater, loginItem, [this] { ++quits; }}, focus);
        showScreen(view, size);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settleLayout();
        return *view;
    }

    UsernameSection& username() const { return view->usernameSection(); }
    TokensSection& tokens() const { return view->tokensSection(); }

    AddTokenSheet& openSheet()
    {
        QTest::mouseClick(&tokens().addButton(), Qt::LeftButton);
        settleLayout();
        AddTokenSheet* sheet = view->addTokenSheet();
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    // Types the token (and name) into a fresh sheet and presses Return in the token field.
    AddTokenSheet& addThroughSheet(const QString& token, const QString& name = {})
    {
        AddTokenSheet& sheet = openSheet();
        QTest::keyClicks(&sheet.nameField(), name);
        sheet.tokenField().setFocus();
        sheet.tokenField().insert(token); // a paste
        QTest::keyClick(&sheet.tokenField(), Qt::Key_Return);
        settleLayout();
        return sheet;
    }

    // Asks for the removal and presses the alert's destructive button.
    void confirmRemovalAlert()
    {
        view->confirmRemoval();
        settleLayout();
        for (QAbstractButton* button : view->removalAlert()->buttons())
            if (view->removalAlert()->buttonRole(button) == QMessageBox::DestructiveRole)
                QTest::mouseClick(button, Qt::LeftButton);
    }

    std::vector<std::string> labels() const
    {
        std::vector<std::string> names;
        for (const auto& entry : model->tokens())
            names.push_back(entry.label);
        return names;
    }
};

} // namespace

TEST_F(SettingsTest, TheFormListsItsNineBlocksInOrderAndLocksPullRequestsUntilATokenIsSaved)
{
    storeSettings(DashboardSettings {});
    showSettings();
    const std::vector<std::pair<Block, QString>> titled {{Block::username, "Username"}, {Block::tokens, "Tokens"},
        {Block::pullRequests, "Pull requests"}, {Block::timeZone, "Timezone"}, {Block::general, "General"},
        {Block::updates, "Updates"}, {Block::uninstall, "Uninstall"}, {Block::about, "About"}};
    int lastTop = -1;
    for (int i = 0; i < SettingsView::kBlockCount; ++i) {
        const SettingsBlock& block = view->block(static_cast<Block>(i));
        if (block.isHidden())
            continue; // the updates block, in a build without an update feed
        EXPECT_GT(block.y(), lastTop) << "block " << i << " below the one before";
        lastTop = block.y();
    }
    for (const auto& [which, title] : titled) {
        ASSERT_NE(view->block(which).header(), nullptr);
        EXPECT_EQ(view->block(which).header()->title(), title);
    }
    EXPECT_EQ(view->block(Block::appearance).header(), nullptr) << "the appearance page brings its own sections";
    EXPECT_EQ(view->block(Block::tokens).header()->detail(),
        "Read-only fine-grained tokens unlock PR stats, the daily quota, and repository filters.");
    SectionHeader& username = *view->block(Block::username).header();
    EXPECT_EQ(username.detail(), "Public profile only. Nothing secret is stored.");
    EXPECT_EQ(username.detailLabel().textFormat(), Qt::PlainText);
    EXPECT_FALSE(view->block(Block::pullRequests).isEnabled());
    writeArtifact(*window, QStringLiteral("settings-form-empty"));

    ASSERT_EQ(model->addToken(kFineGrained, "Work").kind, TokenAddOutcome::Case::added);
    EXPECT_TRUE(view->block(Block::pullRequests).isEnabled());
    EXPECT_EQ(username.detail(), "Not needed while tokens are saved.");
    model->removeToken(model->tokens().front().id);
    EXPECT_FALSE(view->block(Block::pullRequests).isEnabled());
    EXPECT_EQ(username.detail(), "Public profile only. Nothing secret is stored.");
}

TEST_F(SettingsTest, TheAccountRowSaysWhoIsMeasuredAndHowTheDataStands)
{
    struct Case {
        const char* name;
        std::string login;
        QString letter, nameLine, detail, status;
    };
    const Case cases[] = {
        {"nothing", "", "", "No account yet", "Add a token, or enter a username below.", ""},
        {"a username, never synced", "octo", "O", "@octo", "Public profile (username only)", "Not synced yet"},
        {"an account starting with a digit", "9lives", "9", "@9lives", "Public profile (username only)",
            "Not synced yet"},
    };
    for (const auto& c : cases) {
        window.reset();
        model.reset();
        defaults->values.clear();
        DashboardSettings settings;
        settings.login = c.login;
        storeSettings(settings);
        showSettings();
        EXPECT_EQ(username().avatar().letter(), c.letter) << c.name;
        EXPECT_EQ(username().nameLine().text(), c.nameLine) << c.name;
        EXPECT_EQ(username().detailLine().text(), c.detail) << c.name;
        EXPECT_EQ(username().statusText(), c.status) << c.name;
        EXPECT_EQ(username().nameLine().textFormat(), Qt::PlainText);
        writeArtifact(*view->block(Block::username).parentWidget(),
            QStringLiteral("settings-account-%1").arg(static_cast<int>(&c - cases)));
    }

    // A sync running with no stage reported yet, then done.
    runner->hold();
    model->refresh();
    ASSERT_TRUE(processEventsUntil([&] { return model->gate().isRunning(); }));
    EXPECT_EQ(username().statusText(), "Syncing…");
    EXPECT_FALSE(username().spinner().isHidden());
    runner->release();
    settle();
    EXPECT_TRUE(username().spinner().isHidden());
    EXPECT_EQ(username().statusText().toStdString(),
        SyncLine::text(model->snapshot().lastSuccessfulSync, clock.now(), "en_US").toStdString());
}

TEST_F(SettingsTest, SaveAcceptsOnlyAValidUsernameAsTypedAndReturnSavesItTrimmed)
{
    storeSettings(octoSettings());
    showSettings();
    struct Case {
        QString typed;
        bool saveEnabled;
        std::string savedByReturn; // the login after Return
    };
    const QString longest = QString(39, 'a');
    const Case cases[] = {
        {"octo", false, "octo"}, // the saved one: nothing to save
        {"octocat ", false, "octocat"}, // the pattern fails as typed, Return trims
        {"\tmona", false, "mona"},
        {longest, true, longest.toStdString()},
        {QString(40, 'a'), false, longest.toStdString()},
        {"-abc", false, longest.toStdString()},
        {"a b", false, longest.toStdString()},
        {"a_b", false, longest.toStdString()},
        {"zoë", false, longest.toStdString()},
        {"hubot\n", false, longest.toStdString()}, // pasted with its line break, which is never trimmed
        {"Mona-Lisa-9", true, "Mona-Lisa-9"},
    };
    QLineEdit& field = username().field();
    for (const auto& c : cases) {
        field.selectAll();
        field.insert(c.typed); // typed or pasted; a tab cannot be typed into a field
        ASSERT_EQ(field.text(), c.typed);
        EXPECT_EQ(username().saveButton().isEnabled(), c.saveEnabled) << c.typed.toStdString();
        QTest::keyClick(&field, Qt::Key_Return);
        EXPECT_EQ(model->settings().login, c.savedByReturn) << c.typed.toStdString();
        EXPECT_EQ(field.text(), c.typed) << "the field keeps what was typed";
    }

    // The Save button saves too, and a change of the settings elsewhere leaves a half-typed name alone.
    field.selectAll();
    QTest::keyClicks(&field, "hubot");
    QTest::mouseClick(&username().saveButton(), Qt::LeftButton);
    EXPECT_EQ(model->settings().login, "hubot");
    QTest::keyClicks(&field, "-x");
    writeSetting(*model, [](DashboardSettings& s) { s.metric = Metric::prsOpened; });
    EXPECT_EQ(field.text(), "hubot-x");
    EXPECT_EQ(model->settings().login, "hubot");
}

TEST_F(SettingsTest, SavedTokensLockTheUsernameAndTheNoteFollowsTheOwner)
{
    storeSettings(octoSettings());
    saveToken(kFineGrained, "Personal");
    showSettings();
    EXPECT_FALSE(username().usernameRow().isEnabled());
    EXPECT_TRUE(username().saveButton().isHidden());
    EXPECT_EQ(username().note().text(), "The account comes from your tokens once GitHub confirms who owns them.");

    syncWith([](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        return verifiedReport(request, "octo");
    });
    EXPECT_EQ(username().note().text(),
        "Using @octo from your fine-grained tokens. This username is used again if you remove every token.");
    EXPECT_EQ(username().nameLine().text(), "@octo");
    // The info button stands beside the note's first line, centred on it.
    settleLayout();
    const QWidget& note = username().note();
    const QWidget& info = username().infoButton();
    const int firstLine
        = note.mapTo(window.get(), note.contentsRect().topLeft()).y() + QFontMetrics(note.font()).height() / 2;
    EXPECT_NEAR(info.mapTo(window.get(), info.rect().center()).y(), firstLine, 2);
    writeArtifact(*window, QStringLiteral("settings-with-token"));

    model->removeToken(model->tokens().front().id);
    EXPECT_TRUE(username().usernameRow().isEnabled());
    EXPECT_FALSE(username().saveButton().isHidden());
    EXPECT_EQ(username().note().text(), "Reads the public contribution calendar. Add a token for PR stats.");
}

TEST_F(SettingsTest, TokenRowsFollowTheListAndRemoveAtOnce)
{
    storeSettings(octoSettings());
    showSettings();
    EXPECT_FALSE(tokens().emptyText().isHidden());
    EXPECT_TRUE(tokens().rows().empty());

    model->addToken(kFineGrained, "Work <b>");
    model->addToken(kSecondFineGrained, "Org");
    settleLayout();
    ASSERT_EQ(tokens().rows().size(), 2U);
    EXPECT_EQ(tokens().rows()[0]->entry().label, "Work <b>");
    EXPECT_EQ(tokens().rows()[1]->entry().label, "Org");
    EXPECT_TRUE(tokens().emptyText().isHidden());
    writeArtifact(*view->block(Block::tokens).parentWidget(), QStringLiteral("settings-two-tokens"));

    QTest::mouseClick(&tokens().removeButton(0), Qt::LeftButton);
    settleLayout();
    EXPECT_EQ(labels(), (std::vector<std::string> {"Org"}));
    ASSERT_EQ(tokens().rows().size(), 1U);
    QTest::mouseClick(&tokens().removeButton(0), Qt::LeftButton);
    settleLayout();
    EXPECT_TRUE(model->tokens().empty());
    EXPECT_FALSE(tokens().emptyText().isHidden());

    // The link opens GitHub's page for a new fine-grained token.
    OpenedPages opened;
    emit tokens().createLink().linkActivated(TokenPages::newFineGrainedTokenPage().toString());
    EXPECT_EQ(opened.pages, (std::vector<QUrl> {TokenPages::newFineGrainedTokenPage()}));
}

TEST_F(SettingsTest, TheClassicOptInWritesOnAClickAndIsLockedWhileAClassicTokenIsSaved)
{
    storeSettings(octoSettings());
    showSettings();
    QCheckBox& toggle = tokens().classicSwitch();
    EXPECT_EQ(toggle.accessibleName(), "Allow classic tokens");
    EXPECT_TRUE(toggle.isEnabled());
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(tokens().classicCaption().text(), "Allows classic tokens, which can't be read-only. Not recommended.");
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(model->allowsClassicTokens());
    EXPECT_TRUE(defaults->values.count(AppModel::kClassicTokensKey) > 0);

    ASSERT_EQ(model->addToken(kClassic, "Old").kind, TokenAddOutcome::Case::added);
    EXPECT_FALSE(toggle.isEnabled());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(tokens().classicCaption().text(), "Remove classic tokens to turn this off.");
    writeArtifact(*view->block(Block::tokens).parentWidget(), QStringLiteral("settings-classic-token"));
    model->removeToken(model->tokens().front().id);
    EXPECT_TRUE(toggle.isEnabled());
    EXPECT_TRUE(toggle.isChecked()) << "removing the token keeps the opt-in";

    // The model's own change shows without being written back.
    QSignalSpy writes(model.get(), &AppModel::allowsClassicTokensChanged);
    model->setAllowsClassicTokens(false);
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(writes.count(), 1);
}

TEST_F(SettingsTest, TheAddTokenSheetTurnsEachOutcomeIntoAMessageAndAlwaysEmptiesTheTokenField)
{
    storeSettings(octoSettings());
    saveToken(kFineGrained, "Personal");
    showSettings();

    struct Case {
        const char* name;
        QString token;
        bool failKeyring;
        QString message;
    };
    const Case cases[] = {
        {"already saved", QString::fromLatin1(kFineGrained), false, "That token is already saved."},
        {"classic while not allowed", QString::fromLatin1(kClassic), false,
            "That's a classic token, which can also write. Use a fine-grained token, or allow classic tokens under "
            "InsecuVeskograph™."},
        {"the keyring refuses", QString::fromLatin1(kSecondFineGrained), true,
            "Couldn't save the token to the keyring. refused"},
    };
    for (const auto& c : cases) {
        secrets->addFails = c.failKeyring ? std::optional(SecretStore::Status::failed) : std::nullopt;
        AddTokenSheet& sheet = addThroughSheet(c.token, "Kept");
        EXPECT_EQ(sheet.message(), c.message) << c.name;
        EXPECT_TRUE(sheet.tokenField().text().isEmpty()) << c.name;
        EXPECT_FALSE(sheet.addButton().isEnabled()) << c.name;
        EXPECT_EQ(sheet.nameField().text(), "Kept") << c.name;
        EXPECT_EQ(model->tokens().size(), 1U) << c.name;
        writeArtifact(sheet, QStringLiteral("settings-add-token-refused-%1").arg(static_cast<int>(&c - cases)));
        sheet.reject();
        settleLayout();
    }
    secrets->addFails.reset();
    EXPECT_EQ(secrets->items.size(), 1U) << "nothing more stored";
}

TEST_F(SettingsTest, TheAddTokenSheetAddsOnceOnReturnAndNamesTheTokenTrimmedOrByDefault)
{
    storeSettings(octoSettings());
    showSettings();
    AddTokenSheet& sheet = openSheet();
    EXPECT_EQ(sheet.nameField().placeholderText(), "For example, Personal");
    EXPECT_EQ(sheet.tokenField().echoMode(), QLineEdit::Password);
    EXPECT_TRUE(sheet.tokenField().inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_TRUE(sheet.tokenField().hasFocus()) << "ready for a paste";
    EXPECT_EQ(sheet.width(), AddTokenSheet::kWidth);
    writeArtifact(sheet, QStringLiteral("settings-add-token-empty"));

    // White space alone, a line break included, cannot be added.
    for (const QString& blank : {QStringLiteral("   "), QStringLiteral("\n"), QStringLiteral(" \t\r\n ")}) {
        sheet.tokenField().clear();
        sheet.tokenField().insert(blank);
        EXPECT_FALSE(sheet.addButton().isEnabled());
        QTest::keyClick(&sheet.tokenField(), Qt::Key_Return);
        EXPECT_TRUE(sheet.message().isEmpty());
    }
    sheet.tokenField().clear();
    sheet.tokenField().insert(QString::fromLatin1(kFineGrained) + "\n");
    EXPECT_EQ(sheet.tokenField().accessibleName(), "Token") << "the value never reaches a screen reader";
    QPointer<AddTokenSheet> first = &sheet;
    QTest::keyClick(&sheet.tokenField(), Qt::Key_Return);
    settleLayout();
    EXPECT_TRUE(first.isNull()) << "an added token closes the sheet";
    EXPECT_EQ(labels(), (std::vector<std::string> {"Personal"})) << "added once";
    EXPECT_EQ(model->settings().login, "octo") << "nothing of the token in the settings";

    addThroughSheet(QString::fromLatin1(kSecondFineGrained), "  Work\t ");
    addThroughSheet("github_pat_11CCCCCCC0settings");
    EXPECT_EQ(labels(), (std::vector<std::string> {"Personal", "Work", "Token 3"}));
    EXPECT_EQ(openSheet().nameField().placeholderText(), "For example, my-org");

    // Escape closes without storing; the typed token goes with the sheet.
    AddTokenSheet& last = *view->addTokenSheet();
    last.tokenField().insert("github_pat_11DDDDDDD0settings");
    QPointer<AddTokenSheet> escaped = &last;
    QLineEdit* field = &last.tokenField();
    QObject::connect(&last, &QDialog::finished, [&] { EXPECT_TRUE(field->text().isEmpty()); });
    QTest::keyClick(&last.tokenField(), Qt::Key_Escape);
    settleLayout();
    EXPECT_TRUE(escaped.isNull());
    EXPECT_EQ(model->tokens().size(), 3U);
}

TEST_F(SettingsTest, ARequestForAPlaceScrollsThereOnceAndWithoutTokensActsOnIt)
{
    storeSettings(DashboardSettings {});
    // A request already pending when the tab opens is handled once.
    focus.setValue(SettingsAnchor::token);
    showSettings({720, 420});
    QSignalSpy revealed(view, &SettingsView::revealed);
    ASSERT_TRUE(processEventsUntil([&] { return view->addTokenSheet() != nullptr; }));
    EXPECT_EQ(focus.value(), std::nullopt);
    settleLayout();
    EXPECT_EQ(revealed.count(), 0) << "handled before the spy, and not again";
    view->addTokenSheet()->reject();
    settleLayout();

    // The account without tokens: focus in the username field, after ending the edit elsewhere.
    setReduceMotion(*window, true);
    focus.setValue(SettingsAnchor::account);
    ASSERT_TRUE(processEventsUntil([&] { return revealed.count() == 1; }));
    EXPECT_EQ(window->focusWidget(), &username().field());

    // With a token saved, the token row only scrolls to the top: no sheet.
    model->addToken(kFineGrained, "Work");
    settleLayout();
    focus.setValue(SettingsAnchor::token);
    ASSERT_TRUE(processEventsUntil([&] { return revealed.count() == 2; }));
    EXPECT_EQ(view->addTokenSheet(), nullptr);
    const int top = tokens().addRow().mapTo(view->scrollArea().widget(), QPoint(0, 0)).y();
    EXPECT_EQ(view->scrollArea().verticalScrollBar()->value(),
        std::min(top, view->scrollArea().verticalScrollBar()->maximum()))
        << "jumped, without animation, with reduced motion";
    EXPECT_GT(view->scrollArea().verticalScrollBar()->value(), 0);
    writeArtifact(*window, QStringLiteral("settings-revealed-token"));
}

TEST_F(SettingsTest, AddTokenEndsTheEditUnderWayBeforeTheSheetOpens)
{
    storeSettings(octoSettings());
    showSettings();
    QLineEdit& field = username().field();
    field.setFocus();
    QTest::keyClicks(&field, "x");
    QSignalSpy ended(&field, &QLineEdit::editingFinished);
    QTest::mouseClick(&tokens().addButton(), Qt::LeftButton);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_NE(view->addTokenSheet(), nullptr);
}

TEST_F(SettingsTest, TheRemovalAlertCountsTheTokensAndCancelsByDefault)
{
    const QString tail = " Settings, themes, saved configurations, cached activity, the widget's data, and the login "
                         "item are removed too. This can't be undone. Veskograph then needs to quit.";
    EXPECT_EQ(SettingsView::removalMessage(0), "No tokens are saved." + tail);
    EXPECT_EQ(SettingsView::removalMessage(1), "1 token will be deleted from the keyring." + tail);
    EXPECT_EQ(SettingsView::removalMessage(3), "3 tokens will be deleted from the keyring." + tail);

    storeSettings(octoSettings());
    saveToken(kFineGrained, "Personal");
    showSettings();
    view->confirmRemoval();
    settleLayout();
    QMessageBox* alert = view->removalAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), "Remove all Veskograph data?");
    EXPECT_EQ(alert->informativeText(), SettingsView::removalMessage(1));
    QAbstractButton* remove = nullptr;
    for (QAbstractButton* button : alert->buttons())
        if (alert->buttonRole(button) == QMessageBox::DestructiveRole)
            remove = button;
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), "Remove All Data");
    EXPECT_NE(alert->defaultButton(), remove);
    EXPECT_EQ(alert->buttonRole(alert->defaultButton()), QMessageBox::RejectRole);
    writeArtifact(*alert, QStringLiteral("settings-removal-alert"));

    QTest::keyClick(alert, Qt::Key_Return);
    settleLayout();
    EXPECT_EQ(view->removalAlert(), nullptr);
    EXPECT_EQ(view->removalSheet(), nullptr);
    EXPECT_FALSE(model->dataRemoved());
    EXPECT_EQ(model->tokens().size(), 1U);
}

TEST_F(SettingsTest, TheRemovalSheetCannotBeDismissedAndReportsWhatToRevokeThenQuits)
{
    storeSettings(octoSettings());
    saveToken(kFineGrained, "Personal", "octo");
    saveToken(kClassic, "Old <i>", std::nullopt);
    showSettings();
    // A sync that finishes only when the test lets it, stop or not: the removal waits for it.
    std::atomic<bool> finish {false};
    runner->enqueue([&](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        while (!finish)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return FakeSyncRunner::reportFor(request);
    });
    model->refresh();
    ASSERT_TRUE(processEventsUntil([&] { return model->gate().isRunning(); }));
    confirmRemovalAlert();
    settleLayout();
    RemovalSheet* sheet = view->removalSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->removal().has_value()) << "in progress";
    writeArtifact(*sheet, QStringLiteral("settings-removal-running"));
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    settleLayout();
    ASSERT_EQ(view->removalSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());

    finish = true;
    ASSERT_TRUE(processEventsUntil([&] { return sheet->removal().has_value(); }));
    settleLayout();
    EXPECT_EQ(sheet->title()->text(), "Veskograph's data is removed");
    EXPECT_TRUE(sheet->warnings().isEmpty());
    ASSERT_EQ(sheet->links().size(), 2U);
    EXPECT_EQ(sheet->links()[0]->accessibleName(), "Fine-grained tokens on GitHub");
    EXPECT_EQ(sheet->links()[1]->accessibleName(), "Classic tokens on GitHub");
    writeArtifact(*sheet, QStringLiteral("settings-removal-done"));

    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_EQ(quits, 1) << "Return quits";
    QTest::mouseClick(sheet->quitButton(), Qt::LeftButton);
    EXPECT_EQ(quits, 2);
}

TEST_F(SettingsTest, ARefusedKeyringDeletionAndNoTokensShowTheirOwnResult)
{
    storeSettings(octoSettings());
    showSettings();
    secrets->removeAnyFails = SecretStore::Status::failed;
    confirmRemovalAlert();
    RemovalSheet* sheet = view->removalSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return sheet->removal().has_value(); }));
    settleLayout();
    if (!sheet->removal()->keychainCleared) {
        EXPECT_EQ(sheet->title()->text(), "Some data couldn't be removed");
        ASSERT_FALSE(sheet->warnings().isEmpty());
        EXPECT_TRUE(sheet->warnings().front().contains(QString::fromLatin1(TokenStore::service)));
    }
    EXPECT_TRUE(sheet->links().empty()) << "no tokens, nothing to revoke";
    writeArtifact(*sheet, QStringLiteral("settings-removal-refused"));
}

TEST_F(SettingsTest, ARemovalEndingAfterTheViewIsGoneTouchesNothing)
{
    storeSettings(octoSettings());
    saveToken(kFineGrained, "Personal");
    showSettings();
    runner->hold();
    model->refresh();
    ASSERT_TRUE(processEventsUntil([&] { return model->gate().isRunning(); }));
    confirmRemovalAlert();
    ASSERT_NE(view->removalSheet(), nullptr);
    window.reset(); // another tab chosen: the view and its sheet are gone
    runner->release();
    ASSERT_TRUE(processEventsUntil([&] { return model->tokens().empty() && !model->gate().isRunning(); }));
    settle();
    EXPECT_TRUE(model->dataRemoved());
}

TEST_F(SettingsTest, TabFollowsTheReadingOrderAndALinkIsOneStopThatReturnOpens)
{
    storeSettings(octoSettings());
    showSettings();
    // Tokens added while the form is shown: their rows are made after everything else.
    model->addToken(kFineGrained, "Work");
    model->addToken(kSecondFineGrained, "Org");
    settleLayout();

    // From the first control (the username field is locked now) once round the form.
    QWidget* start = &username().infoButton();
    start->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> stops {start};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(stops.back(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (next == nullptr || !view->scrollArea().widget()->isAncestorOf(next)
            || std::find(stops.begin(), stops.end() - 1, next) != stops.end() - 1)
            break; // round (a stop met twice in a row stays, to be caught below)
        stops.push_back(next);
    }
    ASSERT_GE(stops.size(), 8U);
    const auto at = [&](const QWidget* widget) { return widget->mapTo(view->scrollArea().widget(), QPoint(0, 0)); };
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const QPoint before = at(stops[i - 1]);
        const QPoint now = at(stops[i]);
        const std::string which = stops[i]->metaObject()->className() + std::string(" ")
            + stops[i]->accessibleName().toStdString() + " after " + stops[i - 1]->accessibleName().toStdString();
        EXPECT_NE(stops[i], stops[i - 1]) << "a second stop on " << which;
        // Down the form, and left to right along a row (whose controls are centred on it).
        if (std::abs(now.y() - before.y()) <= 8)
            EXPECT_GT(now.x(), before.x()) << which;
        else
            EXPECT_GT(now.y(), before.y()) << which;
    }
    const auto removeAt = std::find(stops.begin(), stops.end(), &tokens().removeButton(0));
    ASSERT_NE(removeAt, stops.end());
    ASSERT_GE(std::distance(removeAt, stops.end()), 3);
    EXPECT_EQ(removeAt[1], &tokens().removeButton(1));
    EXPECT_EQ(removeAt[2], &tokens().addButton());

    // Return on the link, reached by Tab, opens its page once.
    OpenedPages opened;
    QWidget* link = &tokens().createLink();
    ASSERT_NE(std::find(stops.begin(), stops.end(), link), stops.end());
    tokens().addButton().setFocus(Qt::TabFocusReason);
    QTest::keyClick(&tokens().addButton(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), link);
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_EQ(opened.pages, (std::vector<QUrl> {TokenPages::newFineGrainedTokenPage()}));
}

TEST_F(SettingsTest, EveryControlIsReachableByTabAndNamedForScreenReaders)
{
    storeSettings(octoSettings());
    saveToken(kClassic, "Old");
    defaults->values[AppModel::kClassicTokensKey] = true;
    start();
    // The program's own dark palette, set as the program sets it, so that links take its colour too.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(veskPalette(true, model->settings().theme.resolved()));
    updater = quietUpdater(model->defaults());
    view = new SettingsView(ScreenServices {*model, *updater, loginItem, {}}, focus);
    showScreen(view, {720, 900}, true);
    window->setPalette(QApplication::palette());
    settleLayout();
    int controls = 0;
    for (QWidget* widget : view->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(view) || !(widget->focusPolicy() & Qt::TabFocus)
            || qobject_cast<QAbstractScrollArea*>(widget) != nullptr)
            continue;
        ++controls;
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool named = !widget->accessibleName().isEmpty() || (button != nullptr && !button->text().isEmpty());
        EXPECT_TRUE(named) << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
    EXPECT_GE(controls, 8) << "field, buttons, links, info buttons and the switch";
    writeArtifact(*window, QStringLiteral("settings-form-dark"));
    QApplication::setPalette(before);
}
