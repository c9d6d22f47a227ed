/*
 * Gives the screens plain-text labels whose size hints follow their text. The wrapping label
 * answers a layout with a height for each width offered, while the one-line label keeps the full
 * text beside the cut text that QLabel draws. Each change of text, mode, font or size cuts it
 * again from the full text, so a label that grows gets its words back. The free functions convert
 * core strings and fix a window's size.
 */
#include "app/common/TextLabels.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QTextDocument>

#include "app/common/Tone.h"
#include "views/TextStyle.h"

namespace vesk {

QString fromUtf8(std::string_view text)
{
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString firstUpper(std::string_view text)
{
    QString result = fromUtf8(text);
    // Indexing an empty QString is not allowed, so empty input comes back as it is.
    if (!result.isEmpty())
        result[0] = result[0].toUpper();
    return result;
}

QString plainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? text.toHtmlEscaped() : text;
}

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingLabel::heightForWidth(int width) const
{
    // With a maximum width of 200, an offer of 500 is measured at 200; measured at 500 the text
    // would seem to need fewer lines.
    return QLabel::heightForWidth(std::min(width, maximumWidth()));
}

QSize WrappingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int oneLine
        = QFontMetrics(font()).horizontalAdvance(text()) + margins.left() + margins.right() + 2 * margin() + 1;
    const int width = std::min(oneLine, maximumWidth());
    return {width, heightForWidth(width)};
}

QSize WrappingLabel::minimumSizeHint() const
{
    // Any width will do: the text takes more lines instead.
    return {std::min(QFontMetrics(font()).averageCharWidth() * 8, QLabel::minimumSizeHint().width()),
        QFontMetrics(font()).height()};
}

void fixToWidth(QWidget& window, int width)
{
    QLayout& layout = *window.layout();
    // Drops the layout's cached sizes, so that texts changed just before the call are measured
    // anew.
    layout.invalidate();
    window.setFixedSize(
        width, layout.hasHeightForWidth() ? layout.totalHeightForWidth(width) : layout.totalSizeHint().height());
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text)
{
    // A label that shows nothing is cut again even for an equal text.
    if (text == fullText_ && !QLabel::text().isEmpty())
        return;
    fullText_ = text;
    setAccessibleName(text);
    updateGeometry();
    elide();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode)
{
    mode_ = mode;
    elide();
}

bool ElidedLabel::isElided() const
{
    return QLabel::text() != fullText_;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // Measures the full text rather than the shown one; otherwise a label once cut would keep
    // asking for its cut width.
    return {metrics.horizontalAdvance(fullText_) + margins.left() + margins.right() + 1,
        metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("W\u2026"))), sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    const QString shown = QFontMetrics(font()).elidedText(fullText_, mode_, std::max(contentsRect().width(), 0));
    if (shown != QLabel::text())
        setText(shown);
    // The conversion to rich text escapes markup and lets Qt wrap a long tooltip. An uncut text
    // clears the tooltip.
    setToolTip(shown != fullText_ ? Qt::convertFromPlainText(fullText_) : QString());
}

WrappingLabel* makeNote(const QString& text, QWidget* parent)
{
    auto* note = new WrappingLabel(text, parent);
    note->setFont(viewFont(TextStyle::caption));
    setTone(*note, Tone::secondary);
    return note;
}

} // namespace vesk
