#include "app/settings/AboutSection.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/common/TextLabels.h"
#include "app/settings/SettingsRows.h"

namespace vesk {

namespace {

QLabel* value(const std::string& text)
{
    auto* label = new QLabel(fromUtf8(text));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

AboutSection::AboutSection(const BuildStamp& build, QWidget* parent)
    : QWidget(parent)
    , version_(value(build.version))
    , build_(value(build.build))
    , commit_(value(build.commit))
{
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // Each value read with its row's name ("Commit 1a2b3c4"): the commit can be reached by Tab on its own.
    for (const auto& [label, value] :
        {std::pair {tr("Version"), version_}, std::pair {tr("Build"), build_}, std::pair {tr("Commit"), commit_}}) {
        value->setAccessibleName(label + QLatin1Char(' ') + value->text());
        addLabelledRow(*rows, label, value);
    }
    commit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    commit_->setFocusPolicy(Qt::StrongFocus);
}

} // namespace vesk
