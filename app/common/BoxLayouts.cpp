/*
 * Makes labels and margin-free box layouts for callers to fill.
 */
#include "app/common/BoxLayouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/common/TextLabels.h"

namespace vesk {

QLabel* plainTextLabel(const QFont& font, bool wraps)
{
    QLabel* text = wraps ? new WrappingLabel : new QLabel;
    text->setFont(font);
    // QLabel's default format detects markup, so a text containing tags would otherwise be
    // rendered as rich text.
    text->setTextFormat(Qt::PlainText);
    return text;
}

QVBoxLayout* columnLayout(QWidget* owner, int spacing)
{
    // Passing the owner installs the layout on it, so the owner must not have one yet.
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* rowLayout(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace vesk
