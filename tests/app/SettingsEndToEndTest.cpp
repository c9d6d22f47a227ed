#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app-tests/ScreenEndToEnd.h"
#include "app-tests/ShellFixture.h"
#include "app/common/TextLabels.h"
#include "app/dashboard/DashboardView.h"
#include "app/dashboard/EmptyState.h"
#include "app/dashboard/TokenSummaryRow.h"
#include "app/settings/AddTokenSheet.h"
#include "app/settings/SettingsView.h"
#include "app/settings/TokensSection.h"
#include "app/settings/UsernameSection.h"
#include "app/shell/SettingsFocus.h"
#include "platform/KeyringSecretStore.h"
#include "platform/LoginItem.h"
#include "platform/TokenStore.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

const std::string kToken = "github_pat_11AAAAAAA0octoSettings";

// The Settings tab as a new user meets it: the model with the keyring of the bus it runs on (a real one under
// --keyring, none otherwise) and the real coordinator over curl against the simulated GitHub on loopback.
struct SettingsEndToEnd : ScreenEndToEnd {
    std::shared_ptr<KeyringSecretStore> keyring = std::make_shared<KeyringSecretStore>();
    std::unique_ptr<Updater> updater;
    LoginItem loginItem {LoginItem::Location {}};
    SettingsFocus focus;
    SettingsView* view = nullptr;

    SettingsEndToEnd()
        : ScreenEndToEnd(kToken, 40, 60)
    { }

    SettingsView& firstStart()
    {
        auto real = services();
        real.secrets = keyring;
        startSynced(std::move(real));
        updater = quietUpdater(model->defaults());
        view = new SettingsView(ScreenServices {*model, *updater, loginItem, {}}, focus);
        showScreen(view, {720, 900});
        return *view;
    }

    AddTokenSheet& paste(const std::string& token)
    {
        QTest::mouseClick(&view->tokensSection().addButton(), Qt::LeftButton);
        settleLayout();
        AddTokenSheet* sheet = view->addTokenSheet();
        EXPECT_NE(sheet, nullptr);
        sheet->tokenField().insert(QString::fromStdString(token));
        QTest::mouseClick(&sheet->addButton(), Qt::LeftButton);
        settleLayout();
        return *sheet;
    }

    // What the bus's keyring says to a look-up, in words for a failure message.
    std::string keyringAnswer()
    {
        switch (keyring->find(TokenStore::service, "probe").status) {
        case SecretStore::Status::success:
        case SecretStore::Status::notFound:
            return "answers";
        case SecretStore::Status::duplicate:
            return "duplicate";
        case SecretStore::Status::unavailable:
            return "unavailable";
        case SecretStore::Status::failed:
            return "failed";
        }
        return "unknown";
    }

    // What the keyring holds for the program, read as the token store reads it.
    std::vector<AccessToken> stored() { return TokenStore(*defaults, *keyring).accessTokens(); }
};

} // namespace

// Each of the two programs built from this file runs the case of its bus (VESK_SETTINGS_KEYRING says which), and a
// bus that is not as its case needs fails the case rather than skipping it.
#if VESK_SETTINGS_KEYRING

TEST_F(SettingsEndToEnd, ANewUserNamesTheAccountThenAddsATokenThatUnlocksThePullRequests)
{
    ASSERT_EQ(keyringAnswer(), "answers") << "the keyring on this bus must answer";
    DashboardSettings nothing;
    nothing.goal = Goal {Metric::prsMerged, 3}; // the quota on, waiting for a token
    storeSettings(nothing);
    firstStart();
    UsernameSection& username = view->usernameSection();
    EXPECT_EQ(username.nameLine().text(), "No account yet");
    writeArtifact(*window, QStringLiteral("settings-e2e-0-first-start"));

    // The username fills the dashboard from the public profile.
    username.field().setFocus();
    QTest::keyClicks(&username.field(), "octo");
    QTest::keyClick(&username.field(), Qt::Key_Return);
    settle();
    settleLayout();
    EXPECT_EQ(model->settings().login, "octo");
    ASSERT_TRUE(model->snapshot().lastSuccessfulSync);
    EXPECT_EQ(model->snapshot().login, "octo");
    EXPECT_FALSE(model->tokenUsable());
    EXPECT_EQ(username.nameLine().text(), "@octo");
    EXPECT_EQ(username.detailLine().text(), "Public profile (username only)");
    EXPECT_TRUE(username.statusText().startsWith("Synced ")) << username.statusText().toStdString();
    writeArtifact(*window, QStringLiteral("settings-e2e-1-username"));
    {
        // The Activity tab, as the user switches to it, shows the profile's calendar.
        QWidget activity;
        setAppearance(activity, false);
        setVeskTheme(activity, model->settings().theme.resolved());
        auto* shown = new DashboardView(*model, {}, &activity);
        activity.resize(780, 860);
        shown->resize(activity.size());
        activity.show();
        settleLayout();
        EXPECT_TRUE(shown->emptyState().isHidden());
        EXPECT_TRUE(shown->chart().isVisible());
        writeArtifact(activity, QStringLiteral("settings-e2e-1-activity"));
    }

    // A valid token: saved in the keyring, its owner verified, the pull requests counted.
    AddTokenSheet& sheet = paste(kToken);
    settle();
    settleLayout();
    EXPECT_EQ(view->addTokenSheet(), nullptr) << "closed after the add, not " << sheet.message().toStdString();
    EXPECT_EQ(stored(), (std::vector<AccessToken> {{model->tokens().at(0).id, kToken}}));
    ASSERT_EQ(model->tokens().size(), 1U);
    EXPECT_EQ(model->tokens()[0].owner, "octo");
    EXPECT_TRUE(model->tokenUsable());
    ASSERT_TRUE(model->lastReport());
    EXPECT_FALSE(model->lastReport()->pullRequestError);
    EXPECT_FALSE(model->records().empty());
    ASSERT_TRUE(model->snapshot().quota.has_value());
    ASSERT_EQ(view->tokensSection().rows().size(), 1U);
    EXPECT_EQ(view->tokensSection().rows()[0]->state().kind(), TokenState::Case::counted);
    EXPECT_TRUE(username.note().text().startsWith("Using @octo from your fine-grained tokens"));
    writeArtifact(*window, QStringLiteral("settings-e2e-2-token"));

    // A classic token while they are not allowed is refused with its outcome and stores nothing.
    AddTokenSheet& refused = paste("ghp_classicOctoToken000000000000000000");
    EXPECT_TRUE(refused.message().startsWith("That's a classic token")) << refused.message().toStdString();
    EXPECT_TRUE(refused.tokenField().text().isEmpty());
    EXPECT_EQ(model->tokens().size(), 1U);
    EXPECT_EQ(stored().size(), 1U);
    writeArtifact(refused, QStringLiteral("settings-e2e-3-refused"));
    refused.reject();
    settleLayout();

    // A token GitHub does not know is kept, shown as rejected, and counts for nothing.
    paste("github_pat_11ZZZZZZZ0unknownToken");
    settle();
    settleLayout();
    ASSERT_EQ(view->tokensSection().rows().size(), 2U);
    EXPECT_EQ(view->tokensSection().rows()[1]->state().kind(), TokenState::Case::rejected);
    EXPECT_EQ(view->tokensSection().rows()[0]->state().kind(), TokenState::Case::counted);
    EXPECT_TRUE(model->tokenUsable());
    writeArtifact(*window, QStringLiteral("settings-e2e-4-rejected-by-github"));
}

#else

// Run on a bus where no keyring answers: the token cannot be saved, the sheet says why, and nothing is stored.
TEST_F(SettingsEndToEnd, WithoutAKeyringATokenIsNotSavedAndTheSheetSaysWhy)
{
    ASSERT_EQ(keyringAnswer(), "unavailable") << "no keyring may be on this bus";
    storeSettings(octoSettings());
    firstStart();
    AddTokenSheet& sheet = paste(kToken);
    EXPECT_TRUE(sheet.message().startsWith("Couldn't save the token to the keyring. "))
        << sheet.message().toStdString();
    EXPECT_GT(sheet.message().size(), QString("Couldn't save the token to the keyring. ").size()) << "with a reason";
    EXPECT_FALSE(sheet.message().contains(QString::fromStdString(kToken)));
    EXPECT_TRUE(sheet.tokenField().text().isEmpty());
    EXPECT_TRUE(model->tokens().empty());
    EXPECT_TRUE(TokenStore(*defaults, *keyring).load().empty()) << "no entry without its value";
    writeArtifact(sheet, QStringLiteral("settings-e2e-no-keyring"));
}

#endif
