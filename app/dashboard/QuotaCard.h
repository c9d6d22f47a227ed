#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "app/common/GlassLooks.h"
#include "model/Metric.h"
#include "snapshot/DashboardSnapshot.h"

class QLabel;
class QPropertyAnimation;
class QVBoxLayout;

namespace vesk {

class IconView;
class QuotaMeterView;
class SymbolButton;
class WrappingLabel;

// The line under the quota's title: its unit with a capital first letter, " today in " and the repositories it
// counts ("Authored PRs merged today in all readable repositories").
QString quotaSubtitle(const DashboardSnapshot::Quota& quota);

// Today's count against the daily target in large digits, the quota meter under it, the status on the right and a
// fold-out list of the pull requests counted today. The large count opens and closes the list at once; the button
// under the meter does so with a short animation unless motion is reduced.
class QuotaCard final : public GlassCard {
    Q_OBJECT

public:
    explicit QuotaCard(QWidget* parent = nullptr);

    // `metric` is the goal's (the icon of the status "N to go").
    void setQuota(const DashboardSnapshot::Quota& quota, Metric metric);

    bool showsEvidence() const { return showsEvidence_; }
    // Toggles the list, animated or at once.
    void toggleEvidence(bool animated);
    bool isAnimating() const;

    QAbstractButton& countButton() const { return *count_; }
    QAbstractButton& evidenceButton() const;
    QString subtitle() const;
    const QLabel& statusLabel() const { return *status_; }
    const IconView& statusIcon() const { return *statusIcon_; }
    QuotaMeterView& meter() const { return *meter_; }
    // The rows of the open list, or the note that there are none.
    QWidget& evidenceList() const { return *evidence_; }

private:
    void fillEvidence();
    void showEvidence(bool shown, bool animated);

    DashboardSnapshot::Quota quota_;
    Metric metric_ = Metric::prsMerged;
    bool showsEvidence_ = false;

    QAbstractButton* count_;
    QLabel* title_;
    WrappingLabel* subtitle_;
    IconView* statusIcon_;
    QLabel* status_;
    QuotaMeterView* meter_;
    SymbolButton* evidenceButton_;
    QWidget* evidence_;
    QVBoxLayout* evidenceRows_;
    QPointer<QPropertyAnimation> animation_;
};

} // namespace vesk
