/*
 * Checks how the dashboard says where its data comes from and what its tokens lack, through the
 * connection badge, the gate shown in place of the chart and the chip for a token's kind. The
 * tests on the full dashboard put settings, tokens and the sync runner's next answer in place
 * before showDashboard(), then compare the view with the model. Requests to open the settings are
 * collected in anchors, which keeps growing during a test. The gate's wording and the chip's
 * colours are checked without a dashboard.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "app-tests/ScreenFixture.h"
#include "app/common/GitHubPages.h"
#include "app/common/IconView.h"
#include "app/dashboard/ConnectionBadge.h"
#include "app/dashboard/DashboardHeader.h"
#include "app/dashboard/TokenGate.h"
#include "app/dashboard/TokenKindChip.h"
#include "app/dashboard/TokenSummaryRow.h"
#include "github/GitHubError.h"
#include "views/ThemeEnvironment.h"

using namespace vesk;
using namespace vesk::testing;

TEST_F(ScreenTest, TheBadgeAndItsDetailsSayWhereTheDataComesFrom)
{
    // One start of the dashboard: what is stored beforehand, and what the badge and its details
    // must then say.
    struct Case {
        std::string username;
        std::optional<std::string> owner; // of the one saved token; no token without a value
        bool hasToken;
        bool usable;
        const char* explanation;
        Icon rowIcon;
    };
    // A username alone is enough for contributions but does not make the connection usable; a
    // token whose owner matches the username does. In the last case a token exists, but its owner
    // is not confirmed and no username is set, so the text asks the user to wait.
    const std::vector<Case> cases {
        {"octo", std::nullopt, false, false,
            "Contributions for @octo come from the public profile. Add a token to count PRs.", Icon::hourglass},
        {"octo", "octo", true, true, "Tokens owned by @octo are counted. Values stay in the keyring.",
            Icon::checkCircleFill},
        {"", std::nullopt, true, false, "Waiting for GitHub to confirm who owns your tokens.", Icon::hourglass},
    };
    for (const auto& c : cases) {
        // Drops what the previous case stored, before the settings of this one are written.
        defaults->values = Json::object();
        auto settings = octoSettings();
        settings.login = c.username;
        storeSettings(settings);
        // The token has to be saved before the dashboard is shown, so that it is there when the
        // model starts.
        if (c.hasToken)
            saveToken("github_pat_personal", "Personal", c.owner);
        auto& view = showDashboard();
        auto& badge = view.header().badge();
        EXPECT_EQ(badge.isUsable(), c.usable) << c.explanation;
        EXPECT_EQ(badge.accessibleName().toStdString(), "Connection: " + model->connectionSummary());

        badge.setPresented(true);
        ASSERT_NE(badge.details(), nullptr);
        auto& details = *badge.details();
        EXPECT_TRUE(details.isVisible());
        EXPECT_EQ(details.summary().toStdString(), model->connectionSummary());
        EXPECT_EQ(details.explanation().toStdString(), c.explanation);
        // A case without a token must give no rows; the assertion also guards the access to the
        // first row below.
        ASSERT_EQ(details.rows().size(), c.hasToken ? 1u : 0u);
        if (c.hasToken) {
            const auto& row = *details.rows()[0];
            EXPECT_EQ(row.stateIcon().icon(), c.rowIcon);
            EXPECT_EQ(row.stateIcon().tone(), Tone::secondary);
            EXPECT_EQ(row.summary().toStdString(), model->tokenState(model->tokens()[0]).summary());
        }
        // c refers to an element of the vector, so the pointer difference is its index and the
        // three cases write artifacts numbered 0 to 2.
        writeArtifact(details, QStringLiteral("connection-details-%1").arg(&c - cases.data()));
        badge.setPresented(false);
        // Window, model and stored token values are all dropped, so the next case starts without
        // leftovers from this one.
        window.reset();
        model.reset();
        secrets->items.clear();
    }
}

TEST_F(ScreenTest, ABadgeClickWhileTheDetailsAreOpenClosesThemForGood)
{
    storeSettings(octoSettings());
    auto& view = showDashboard();
    // Clicks sent to the native window need it to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto& badge = view.header().badge();
    ASSERT_TRUE(badge.isVisible());
    // Clicks go through the window, as the desktop delivers them, so the open popover sees the second one first.
    const QPoint onBadge = badge.mapTo(window.get(), badge.rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onBadge);
    ASSERT_TRUE(badge.isPresented());
    // The popover closes on this press because it lies outside of it. The badge under the pointer
    // must not take the same click as a request to open again.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onBadge);
    // Lets anything still queued run, so that a late reopening would show in the next check.
    QApplication::processEvents();
    EXPECT_FALSE(badge.isPresented());

    // Escape closes them too; "Manage in Settings" closes them and asks for the tokens.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, onBadge);
    ASSERT_TRUE(badge.isPresented());
    QTest::keyClick(badge.details(), Qt::Key_Escape);
    EXPECT_FALSE(badge.isPresented());
    badge.setPresented(true);
    QTest::mouseClick(&badge.details()->manageButton(), Qt::LeftButton);
    EXPECT_FALSE(badge.isPresented());
    // One entry: neither the clicks on the badge nor Escape asked for the settings.
    EXPECT_EQ(anchors, std::vector<SettingsAnchor> {SettingsAnchor::token});
}

// Precedence does not depend on the order of the list: in the first case the rejected token comes
// first, yet the one being checked decides the words. Likewise a token of another owner outranks
// an unavailable one. An unavailable token alone gives the same title as no token, but the button
// offers a review and the link is left out.
TEST(TokenGate, ItsWordsFollowTheTokensInTheirOrderOfPrecedence)
{
    struct Case {
        std::vector<TokenState> states;
        std::string account;
        const char* title;
        const char* detail;
        const char* button;
        bool link;
    };
    const std::vector<Case> cases {
        {{TokenState::rejected(), TokenState::checking()}, "octo", "Checking your tokens",
            "PR stats appear once GitHub confirms who owns them.", "Review Tokens", false},
        {{TokenState::rejected()}, "octo", "GitHub rejected your token",
            "It may have expired or been revoked. Replace it in Settings.", "Review Tokens", false},
        {{TokenState::unavailable("offline", false), TokenState::otherOwner("someone")}, "octo",
            "Your tokens belong to another account", "A saved token is for @someone, not @octo.", "Review Tokens",
            false},
        {{TokenState::otherOwner("someone")}, "", "Your tokens belong to another account",
            "A saved token is for @someone, not @.", "Review Tokens", false},
        {{}, "octo", "PRs opened needs a GitHub token",
            "A username only shows contributions. To count PRs, add a fine-grained token with read-only Pull "
            "requests access.",
            "Add Token", true},
        {{TokenState::unavailable("The network is offline.", false)}, "octo", "PRs opened needs a GitHub token",
            "A username only shows contributions. To count PRs, add a fine-grained token with read-only Pull "
            "requests access.",
            "Review Tokens", false},
    };
    for (const auto& c : cases) {
        const auto texts = TokenGate::texts(c.states, c.account, Metric::prsOpened);
        EXPECT_EQ(texts.title.toStdString(), c.title);
        EXPECT_EQ(texts.detail.toStdString(), c.detail) << c.title;
        EXPECT_EQ(texts.button.toStdString(), c.button) << c.title;
        EXPECT_EQ(texts.showsLink, c.link) << c.title;
    }
    // The title begins with the metric's own name, so it changes with the metric while the rest of
    // the sentence stays.
    EXPECT_EQ(TokenGate::texts({}, "octo", Metric::prsMerged).title,
        QStringLiteral("Authored PRs merged needs a GitHub token"));
}

TEST_F(ScreenTest, TheGateStandsInForTheChartAndLeadsToTheTokens)
{
    auto settings = octoSettings();
    settings.metric = Metric::prsOpened;
    storeSettings(settings);
    // Has to exist before the link is activated, because it collects the pages asked for from then
    // on.
    OpenedPages opened;
    auto& view = showDashboard();
    ASSERT_TRUE(view.showsTokenGate());
    auto& gate = view.tokenGate();
    EXPECT_EQ(gate.title(), QStringLiteral("PRs opened needs a GitHub token"));
    EXPECT_EQ(gate.button().text(), QStringLiteral("Add Token"));
    ASSERT_TRUE(gate.link().isVisible());
    // The label's text is passed as the signal's argument, but the page expected is the one
    // TokenPages gives.
    emit gate.link().linkActivated(gate.link().text());
    EXPECT_EQ(opened.pages, std::vector<QUrl> {TokenPages::newFineGrainedTokenPage()});
    EXPECT_EQ(TokenPages::newFineGrainedTokenPage(),
        QUrl(QStringLiteral("https://github.com/settings/personal-access-tokens/new")));
    writeArtifact(*window, QStringLiteral("dashboard-token-gate"));

    // A token GitHub turned down: the gate says so, offers a review and no link; Return presses its button.
    const auto id = saveToken("github_pat_rejected", "Work", "octo");
    model.reset();
    window.reset();
    // Queued before the dashboard is shown again, so that the sync at its start takes this answer.
    // The error is filed under the saved token's id, which ties the rejection to that token; the
    // id is captured by value because the handler runs later.
    runner->enqueue([id](const SyncRequest& request, const SyncRunner::ProgressHandler&, std::stop_token) {
        auto report = FakeSyncRunner::reportFor(request);
        report.tokenErrors.emplace(id, GitHubError::unauthorized());
        return report;
    });
    auto& again = showDashboard();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto& rejected = again.tokenGate();
    EXPECT_EQ(rejected.title(), QStringLiteral("GitHub rejected your token"));
    EXPECT_EQ(rejected.detail(), QStringLiteral("It may have expired or been revoked. Replace it in Settings."));
    EXPECT_EQ(rejected.button().text(), QStringLiteral("Review Tokens"));
    EXPECT_FALSE(rejected.link().isVisible());
    window->activateWindow();
    // The key goes to the window and not to the button, so this works only if the button reacts to
    // Return without having been clicked or focused by the test.
    QTest::keyClick(window.get(), Qt::Key_Return);
    // The first gate's button was never pressed, so the single entry comes from this key.
    EXPECT_EQ(anchors, std::vector<SettingsAnchor> {SettingsAnchor::token});
    writeArtifact(*window, QStringLiteral("dashboard-token-rejected"));
}

TEST(TokenKindChip, AClassicTokenIsMarkedInOrange)
{
    // Declared before the chips, which are its children on the stack: they are destroyed first and
    // take themselves off the window, so it does not try to delete them.
    QWidget window;
    // Fixes the light appearance before any colour is read, so that the result does not depend on
    // the desktop's theme.
    setAppearance(window, false);
    TokenKindChip classic(AccessToken::Kind::classic, &window);
    TokenKindChip fine(AccessToken::Kind::fineGrained, &window);
    EXPECT_EQ(classic.text(), QStringLiteral("Classic"));
    EXPECT_EQ(fine.text(), QStringLiteral("Fine-grained"));
    const ViewContext context = viewContext(window);
    EXPECT_EQ(classic.color(), context.system().orange);
    EXPECT_EQ(fine.color(), context.system().secondary);
}
