#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace vesk {

// A settings section's header: the title over a detail line in the caption size and the secondary style,
// leading-aligned, 2 pixels apart. Both are shown as plain text; without a detail only the title shows.
class SectionHeader final : public QWidget {
    Q_OBJECT

public:
    explicit SectionHeader(const QString& title, const QString& detail = {}, QWidget* parent = nullptr);

    QString title() const;
    QString detail() const;
    void setDetail(const QString& detail);

    QLabel& titleLabel() const { return *title_; }
    QLabel& detailLabel() const { return *detail_; }

private:
    QLabel* title_;
    QLabel* detail_;
};

} // namespace vesk
