#include "app/dashboard/NoticeList.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/common/IconView.h"
#include "app/common/TextLabels.h"
#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

NoticeList::NoticeList(QWidget* parent)
    : QWidget(parent)
{
    rows_ = new QVBoxLayout(this);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(6);
}

void NoticeList::setNotices(const std::vector<std::string>& notices)
{
    if (notices == notices_ && rows_->count() == static_cast<int>(notices.size()))
        return;
    notices_ = notices;
    while (QLayoutItem* item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont callout = viewFont(TextStyle::callout);
    for (const auto& notice : notices) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(new IconView(Icon::info, Tone::secondary, QFontMetrics(callout).ascent() + 1), 0, Qt::AlignTop);
        auto* text = new WrappingLabel(QString::fromStdString(notice));
        text->setFont(callout);
        setTone(*text, Tone::secondary);
        line->addWidget(text, 1);
        rows_->addWidget(row);
    }
}

std::vector<WrappingLabel*> NoticeList::labels() const
{
    const auto found = findChildren<WrappingLabel*>();
    return {found.begin(), found.end()};
}

} // namespace vesk
