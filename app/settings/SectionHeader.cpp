/*
 * Stacks a title label over a wrapping detail label; the labels themselves hold the texts, which
 * title() and detail() read back, and setDetail() hides the second line while it is empty.
 */
#include "app/settings/SectionHeader.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/common/BoxLayouts.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

SectionHeader::SectionHeader(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent)
{
    auto* column = columnLayout(this, 2);
    title_ = new QLabel(title, this);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(viewFont(TextStyle::headline));
    column->addWidget(title_);
    detail_ = new WrappingLabel(QString(), this);
    detail_->setFont(viewFont(TextStyle::caption, QFont::Normal));
    setTone(*detail_, Tone::secondary);
    column->addWidget(detail_);
    // Goes through setDetail() so that an empty detail is hidden from the start and takes no room
    // under the title.
    setDetail(detail);
}

QString SectionHeader::title() const
{
    return title_->text();
}

QString SectionHeader::detail() const
{
    return detail_->text();
}

void SectionHeader::setDetail(const QString& detail)
{
    detail_->setText(detail);
    detail_->setVisible(!detail.isEmpty());
}

} // namespace vesk
