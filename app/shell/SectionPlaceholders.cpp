#include "app/shell/SectionPlaceholders.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/shell/SettingsFocus.h"
#include "views/TextStyle.h"

namespace vesk {

SectionPlaceholder::SectionPlaceholder(const QString& title, const QString& note, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    auto* heading = new QLabel(title, this);
    heading->setFont(viewFont(TextStyle::title2));
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto* line = new QLabel(note, this);
    line->setFont(viewFont(TextStyle::body));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(line);
    column->addStretch();
}

SettingsPlaceholder::SettingsPlaceholder(SettingsFocus& focus, QWidget* parent)
    : SectionPlaceholder(tr("Settings"), tr("Settings are not available in this version yet."), parent)
    , focus_(focus)
{
    connect(&focus_, &SettingsFocus::changed, this, &SettingsPlaceholder::takeRequest);
    takeRequest();
}

void SettingsPlaceholder::takeRequest()
{
    if (!focus_.value())
        return;
    QTimer::singleShot(0, this, [this] {
        const auto anchor = focus_.value();
        if (!anchor)
            return;
        revealed_ = anchor;
        ++revealCount_;
        focus_.setValue(std::nullopt);
    });
}

} // namespace vesk
