#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QString>

#include "app/common/GlassLooks.h"
#include "model/Metric.h"
#include "model/TokenState.h"

class QLabel;
class QShortcut;

namespace vesk {

class AppModel;
class WrappingLabel;

// The card in the chart's place when a pull-request metric is chosen and no saved token counts: why (tokens
// being checked, a token rejected, tokens of another account, or no token), a button to the token settings (the
// window's Return key while the card shows) and, without any saved token, a link to GitHub's page for a new
// fine-grained token.
class TokenGate final : public GlassCard {
    Q_OBJECT

public:
    TokenGate(const AppModel& model, std::function<void()> openTokenSettings, QWidget* parent = nullptr);

    // Reads the model again for the metric.
    void refresh(Metric metric);

    struct Texts {
        QString title;
        QString detail;
        QString button;
        bool showsLink = false;
    };
    // The card's words for the saved tokens' states (in list order), the measured account and the metric.
    static Texts texts(const std::vector<TokenState>& states, const std::string& account, Metric metric);

    QString title() const;
    QString detail() const;
    QPushButton& button() const { return *button_; }
    // The link to a new token's page; hidden while tokens are saved.
    QLabel& link() const { return *link_; }

private:
    const AppModel& model_;
    QLabel* title_;
    WrappingLabel* detail_;
    QPushButton* button_;
    QLabel* link_;
};

} // namespace vesk
