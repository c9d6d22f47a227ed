#pragma once

#include <QWidget>

#include "model/AccessToken.h"

namespace vesk {

// "Fine-grained" in the secondary colour or "Classic" in orange, on a capsule of the same colour at 0.14.
class TokenKindChip final : public QWidget {
public:
    explicit TokenKindChip(AccessToken::Kind kind, QWidget* parent = nullptr);

    AccessToken::Kind kind() const { return kind_; }
    QString text() const;
    // The text's colour; the capsule is the same at 0.14.
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AccessToken::Kind kind_;
};

} // namespace vesk
