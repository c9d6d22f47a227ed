#pragma once

#include <string>
#include <vector>

#include <QWidget>

class QVBoxLayout;

namespace vesk {

class WrappingLabel;

// The notices of the last sync, one a line with the information symbol, each wrapping onto as many lines as it
// needs; shown as they stand. Each text is a Tab stop with a focus ring, to be read out or copied.
class NoticeList final : public QWidget {
public:
    explicit NoticeList(QWidget* parent = nullptr);

    void setNotices(const std::vector<std::string>& notices);
    const std::vector<std::string>& notices() const { return notices_; }
    std::vector<WrappingLabel*> labels() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* rows_;
    std::vector<std::string> notices_;
};

} // namespace vesk
