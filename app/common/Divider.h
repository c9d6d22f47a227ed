#pragma once

#include <QWidget>

namespace vesk {

// A thin line across its column in the separator colour of the appearance its palette asks for.
class Divider final : public QWidget {
    Q_OBJECT

public:
    explicit Divider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vesk
