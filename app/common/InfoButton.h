#pragma once

#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "app/common/ControlPopup.h"
#include "app/common/SymbolButton.h"

namespace vesk {

// The popover of an info button: a popup window below the button, 320 pixels wide, whose paragraphs wrap and
// grow its height. Escape and a click outside close it.
class InfoPopover final : public ControlPopup {
    Q_OBJECT

public:
    static constexpr int kWidth = 320;

    // A paragraph as plain text; a heading is semibold, a note secondary.
    struct Paragraph {
        enum class Look { regular, heading, note };
        QString text;
        Look look = Look::regular;
    };

    // A child of the anchor: the popover never outlives it.
    InfoPopover(const QString& title, const std::vector<Paragraph>& paragraphs, QWidget& anchor);
};

// The small question-mark button beside a settings row that opens a popover of explanatory paragraphs. Its title
// is its tooltip and its accessible name. A click ends any text editing under way, then opens the popover; a
// click while the popover is open only closes it.
class InfoButton final : public SymbolButton {
    Q_OBJECT

public:
    using Paragraph = InfoPopover::Paragraph;

    InfoButton(const QString& title, const QStringList& paragraphs, QWidget* parent = nullptr);
    InfoButton(const QString& title, std::vector<Paragraph> paragraphs, QWidget* parent = nullptr);

    bool isOpen() const;
    // The popover while it is open, else none.
    InfoPopover* popover() const;
    void open();
    void close();

signals:
    // The popover has just been shown.
    void opened();

private:
    void toggle();

    QString title_;
    std::vector<Paragraph> paragraphs_;
    QPointer<InfoPopover> popover_; // a child: it goes with the button
};

} // namespace vesk
