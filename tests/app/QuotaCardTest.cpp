/*
 * Checks the quota card and its evidence rows through what a user meets: wording, status icon and
 * colour, clicks and opened pages. The quota helper makes snapshots with consistent numbers, and
 * Card shows one card in a themed window with motion reduced or not. Tests feed a quota in with
 * setQuota, then read the labels or click the buttons that open the list. The rows are also tested
 * on their own, since whether a row is a link depends on the URL it is given.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "app-tests/ScreenFixture.h"
#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/dashboard/PullRequestRow.h"
#include "app/dashboard/QuotaCard.h"
#include "views/ThemeEnvironment.h"
#include "views/ViewWidgets.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// Builds a quota whose derived fields agree with its numbers: quota(1, 3) is not reached and has
// the headline "Daily vesk quota: 1 / 3 authored PRs merged". Without complete coverage it is not
// reached at any count.
DashboardSnapshot::Quota quota(std::int64_t count, std::int64_t target, bool complete = true)
{
    DashboardSnapshot::Quota quota;
    quota.count = count;
    quota.target = target;
    quota.unit = "authored PRs merged";
    quota.scopeLabel = "all readable repositories";
    quota.coverageComplete = complete;
    quota.isReached = complete && count >= target;
    quota.headline = "Daily vesk quota: " + std::to_string(count) + " / " + std::to_string(target) + " " + quota.unit;
    return quota;
}

// The card alone in a themed window.
struct Card {
    QWidget window;
    // Has no owner until the constructor adds it to the window's layout; from then on the window
    // deletes it.
    QuotaCard* card = new QuotaCard;

    explicit Card(bool reduceMotion = false)
    {
        // Appearance, theme and motion are set on the window before the card joins it, so the card
        // starts out in its final environment.
        setAppearance(window, false);
        setVeskTheme(window, VeskTheme::standard());
        setReduceMotion(window, reduceMotion);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(card);
        // Takes up the spare height, so the card is not stretched to fill the window.
        layout->addStretch(1);
        window.resize(620, 420);
        window.show();
    }

    QColor color(const QWidget& widget, QPalette::ColorRole role = QPalette::WindowText) const
    {
        return widget.palette().color(role);
    }
    QColor tone(Tone tone) const { return toneColor(tone, viewContext(*card)); }
};

} // namespace

TEST(QuotaCard, TheStatusFollowsCoverageThenTheTarget)
{
    struct Case {
        DashboardSnapshot::Quota quota;
        const char* status;
        Icon icon;
        Tone tone;
        const char* artifact;
    };
    // 4 of 3 is past the target, so a card that looked at the count or at isReached first would
    // say "Target reached".
    auto incomplete = quota(4, 3, false);
    incomplete.isReached = true; // whatever it says, missing coverage comes first
    const std::vector<Case> cases {
        {incomplete, "Coverage incomplete", Icon::warning, Tone::secondary, "quota-coverage-incomplete"},
        {quota(3, 3), "Target reached", Icon::seal, Tone::accentText, "quota-reached"},
        {quota(1, 3), "2 to go", Icon::pullRequest, Tone::secondary, "quota-to-go"},
    };
    for (const auto& c : cases) {
        Card card;
        card.card->setQuota(c.quota, Metric::prsOpened);
        EXPECT_EQ(card.card->statusLabel().text().toStdString(), c.status);
        EXPECT_EQ(card.card->statusIcon().icon(), c.icon) << c.status;
        EXPECT_EQ(card.card->statusIcon().tone(), c.tone) << c.status;
        // The label must share the icon's tone, compared as a resolved colour because a label
        // carries only its palette.
        EXPECT_EQ(card.color(card.card->statusLabel()), card.tone(c.tone)) << c.status;
        EXPECT_EQ(card.card->meter().accessibleName().toStdString(), c.quota.headline);
        writeArtifact(card.window, QString::fromLatin1(c.artifact));
    }
}

TEST(QuotaCard, TheSubtitleAndTheEvidenceButtonWordTheQuota)
{
    struct Case {
        std::int64_t count;
        const char* button;
    };
    // One PR is worded without a number, while zero takes the plural like five.
    for (const auto& c :
        {Case {1, "Show the PR counted"}, Case {0, "Show the 0 PRs counted"}, Case {5, "Show the 5 PRs counted"}}) {
        Card card;
        card.card->setQuota(quota(c.count, 5), Metric::prsMerged);
        EXPECT_EQ(card.card->evidenceButton().text().toStdString(), c.button);
    }

    Card card;
    auto contributions = quota(0, 5);
    contributions.unit = "contributions";
    // The subtitle is the unit with a capital first letter, then "today in" and the scope label.
    // It follows the quota's unit, not the metric, which is prsMerged in both calls.
    card.card->setQuota(contributions, Metric::prsMerged);
    EXPECT_EQ(card.card->subtitle(), QStringLiteral("Contributions today in all readable repositories"));
    auto merged = quota(0, 5);
    // A second setQuota on the same card must replace the earlier wording.
    card.card->setQuota(merged, Metric::prsMerged);
    EXPECT_EQ(card.card->subtitle(), QStringLiteral("Authored PRs merged today in all readable repositories"));

    // Open with no evidence: the note, and the button offers to hide.
    card.card->toggleEvidence(false);
    EXPECT_EQ(card.card->evidenceButton().text(), QStringLiteral("Hide PRs"));
    const auto* note = card.card->evidenceList().findChild<QLabel*>();
    // Stops the test here when no label is found, as the next line dereferences it.
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("No PRs yet today."));
    EXPECT_TRUE(card.card->evidenceList().isVisible());
}

TEST(QuotaCard, TheListOpensAtOnceFromTheCountAndAnimatedFromItsButtonUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        Card card(reduce);
        card.card->setQuota(quota(2, 3), Metric::prsMerged);
        // The count button opens and closes the list without animation in both motion settings, so
        // the state is checked with no event processing between.
        QTest::mouseClick(&card.card->countButton(), Qt::LeftButton);
        EXPECT_TRUE(card.card->showsEvidence());
        EXPECT_FALSE(card.card->isAnimating());
        EXPECT_TRUE(card.card->evidenceList().isVisible());
        QTest::mouseClick(&card.card->countButton(), Qt::LeftButton);
        EXPECT_FALSE(card.card->showsEvidence());
        EXPECT_FALSE(card.card->evidenceList().isVisible());

        QTest::mouseClick(&card.card->evidenceButton(), Qt::LeftButton);
        EXPECT_TRUE(card.card->showsEvidence());
        // This button animates only when motion is not reduced: true in the first pass, false in
        // the second.
        EXPECT_EQ(card.card->isAnimating(), !reduce) << reduce;
        // Lets a running animation finish; with reduced motion the condition already holds.
        EXPECT_TRUE(processEventsUntil([&] { return !card.card->isAnimating(); }));
        EXPECT_TRUE(card.card->evidenceList().isVisible());
        // QWIDGETSIZE_MAX is Qt's value for no limit. A height cap left behind by the animation
        // would clip rows that are added later.
        EXPECT_EQ(card.card->evidenceList().maximumHeight(), QWIDGETSIZE_MAX);
    }
}

TEST(QuotaCard, EvidenceRowsLinkOnlyToGitHubPagesAndShowTheirTextsAsTheyStand)
{
    struct Case {
        const char* url;
        bool link;
    };
    // A link needs https, the exact host and no user name. Port 443 is accepted because it is the
    // https default, while 8443 is not. A lookalike host, the API host, a trailing text after a
    // space and an empty string all leave a plain row.
    const std::vector<Case> cases {
        {"https://github.com/octo/site/pull/42", true},
        {"https://github.com:443/octo/site/pull/42", true},
        {"http://github.com/octo/site/pull/42", false},
        {"https://github.com.evil.example/octo/site/pull/42", false},
        {"https://api.github.com/repos/octo/site/pulls/42", false},
        {"https://user@github.com/octo/site/pull/42", false},
        {"https://github.com:8443/octo/site/pull/42", false},
        {"javascript:alert(1)", false},
        {"https://github.com/octo/site/pull/42 extra", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EvidenceRow row("octo/site", 42, "Fix it", c.url, false);
        EXPECT_EQ(row.link().has_value(), c.link) << c.url;
        EXPECT_EQ(row.toolTip().isEmpty(), !c.link) << c.url;
        // Rows without a link stay out of the Tab order, as there is nothing to activate.
        EXPECT_EQ(row.focusPolicy() == Qt::StrongFocus, c.link) << c.url;
    }

    // Has to exist before the clicks below, whose opened pages are read from it.
    OpenedPages opened;
    QWidget window;
    setAppearance(window, false);
    auto* layout = new QVBoxLayout(&window);
    // Markup and an ampersand show whether the title is interpreted, and its length forces eliding
    // in the narrow window.
    const QString hostile
        = QStringLiteral("<b>Bold</b> & <a href=\"x\">more</a> and a title long enough to be cut short");
    auto* linked
        = new EvidenceRow("octo/site", 42, hostile.toStdString(), "https://github.com/octo/site/pull/42", true);
    auto* plain = new EvidenceRow("octo/site", 43, "Plain", "javascript:alert(1)", false);
    layout->addWidget(linked);
    layout->addWidget(plain);
    window.resize(360, 80);
    window.show();
    // Geometry and focus are dependable only once the window is on screen, so the test stops if it
    // never gets there.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(linked->repositoryText(), QStringLiteral("octo/site #42"));
    EXPECT_TRUE(linked->showsDraft());
    EXPECT_FALSE(plain->showsDraft());
    // With Qt's automatic format a label would detect the tags and render them as rich text.
    EXPECT_EQ(linked->titleLabel().textFormat(), Qt::PlainText);
    // The full text survives eliding; only the drawn text is shortened.
    EXPECT_EQ(linked->titleLabel().fullText(), hostile);
    EXPECT_TRUE(linked->titleLabel().isElided());
    // Exactly one line high, so a long title is cut and does not wrap.
    EXPECT_EQ(linked->titleLabel().height(), linked->titleLabel().fontMetrics().height());

    QTest::mouseClick(plain, Qt::LeftButton);
    QTest::mouseClick(linked, Qt::LeftButton);
    linked->setFocus();
    QTest::keyClick(linked, Qt::Key_Return);
    // One page from the click on the linked row and one from Return; the click on the plain row
    // adds none. The assert also guards the index below.
    ASSERT_EQ(opened.pages.size(), 2u);
    EXPECT_EQ(opened.pages[0], QUrl(QStringLiteral("https://github.com/octo/site/pull/42")));
    writeArtifact(window, QStringLiteral("evidence-rows"));
}
