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
    addLabelledRow(*rows, tr("Version"), version_);
    addLabelledRow(*rows, tr("Build"), build_);
    commit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    commit_->setFocusPolicy(Qt::StrongFocus);
    addLabelledRow(*rows, tr("Commit"), commit_);
}

} // namespace vesk
