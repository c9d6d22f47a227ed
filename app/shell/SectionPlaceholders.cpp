/*
 * Stacks a centred title over a centred note that wraps when the widget is narrow.
 */
#include "app/shell/SectionPlaceholders.h"

#include <QLabel>
#include <QVBoxLayout>

#include "views/TextStyle.h"

namespace vesk {

SectionPlaceholder::SectionPlaceholder(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // This stretch and the equal one at the end share the spare height, keeping the text
    // vertically centred.
    column->addStretch();
    auto* heading = new QLabel(title, this);
    heading->setFont(viewFont(TextStyle::title2));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* line = new QLabel(note, this);
    line->setFont(viewFont(TextStyle::body));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    // A palette role, not a fixed colour, so the note follows palette changes.
    line->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(line);
    column->addStretch();
}

} // namespace vesk
