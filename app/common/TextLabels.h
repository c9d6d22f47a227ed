#pragma once

#include <string_view>

#include <QLabel>
#include <QString>

namespace vesk {

// A text of the core (UTF-8) as the screens hold it.
QString fromUtf8(std::string_view text);
// The text with its first character upper-cased and the rest unchanged ("authored PRs merged" gives "Authored PRs
// merged", "PRs opened" stays as it is).
QString firstUpper(std::string_view text);

// Texts from data are shown as they stand, never as rich text.

// The text as a tooltip that shows it as it stands: Qt reads a tooltip that looks like markup as rich text, so
// only such a text is escaped (an escaped plain text would show its entities).
QString plainToolTip(const QString& text);

// A plain text that wraps onto as many lines as it needs. Its height for a width is measured at the width it will
// really get (never more than its maximum width), and its preferred width is its text on one line within that
// maximum, so a layout that aligns it (and so gives it no more than that width) still gives it every line.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(const QString& text = {}, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Fixes the window at `width` and at the height its layout needs there, wrapped texts included: a window's layout
// does not measure its height for a width by itself.
void fixToWidth(QWidget& window, int width);

// A note under or beside a control: the caption font in the secondary style, wrapping onto as many lines as it
// needs; shown as plain text.
WrappingLabel* makeNote(const QString& text = {}, QWidget* parent = nullptr);

// One line of plain text, cut with an ellipsis when it does not fit; a screen reader and the tooltip of a cut text
// get all of it.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }
    // Where the ellipsis goes; at the end unless set.
    void setElideMode(Qt::TextElideMode mode);
    bool isElided() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString fullText_;
    Qt::TextElideMode mode_ = Qt::ElideRight;
};

} // namespace vesk
