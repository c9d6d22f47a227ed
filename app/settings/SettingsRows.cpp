#include "app/settings/SettingsRows.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include "app/common/Baselines.h"

namespace vesk {

namespace {

// Keeps a note's first baseline on a button's text baseline. The button's font (the density sets it) and its style
// decide its height and so where its text stands.
class ButtonBaseline final : public QObject {
public:
    ButtonBaseline(QLabel& note, QAbstractButton& button, QLayout& noteColumn, QLayout& buttonColumn)
        : QObject(&button)
        , note_(&note)
        , button_(button)
        , noteColumn_(&noteColumn)
        , buttonColumn_(&buttonColumn)
    {
        note.installEventFilter(this);
        button.installEventFilter(this);
        align();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Measured once the widget has taken the change in: a button finds its new size only then.
        if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::Polish)
            QMetaObject::invokeMethod(this, &ButtonBaseline::align, Qt::QueuedConnection);
        return false;
    }

private:
    void align()
    {
        if (!note_ || !noteColumn_ || !buttonColumn_)
            return;
        const int noteBaseline
            = note_->contentsMargins().top() + note_->margin() + QFontMetrics(note_->font()).ascent();
        alignFirstBaselines(
            {noteColumn_, buttonColumn_}, {noteBaseline, centredBaseline(button_.font(), button_.sizeHint().height())});
    }

    QPointer<QLabel> note_;
    QAbstractButton& button_;
    QPointer<QLayout> noteColumn_;
    QPointer<QLayout> buttonColumn_;
};

} // namespace

QHBoxLayout* addLabelledRow(QBoxLayout& layout, const QString& label, QWidget* content)
{
    auto* row = new QHBoxLayout;
    auto* title = new QLabel(label);
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(content);
    // A text value reads as itself; a control is named by its row.
    if (content->accessibleName().isEmpty() && qobject_cast<QLabel*>(content) == nullptr)
        content->setAccessibleName(label);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(content);
    layout.addLayout(row);
    return row;
}

QHBoxLayout* noteBesideControl(QLabel* note, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->addWidget(note, 1, Qt::AlignTop);
    row->addWidget(control, 0, Qt::AlignTop);
    QMargins margins = note->contentsMargins();
    margins.setTop(firstLineDrop(note->font(), control->sizeHint().height()));
    note->setContentsMargins(margins);
    return row;
}

QHBoxLayout* noteBesideButton(QLabel* note, QAbstractButton* button)
{
    auto* row = new QHBoxLayout;
    auto* noteColumn = new QVBoxLayout;
    noteColumn->addWidget(note, 0, Qt::AlignTop);
    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->addWidget(button, 0, Qt::AlignTop);
    row->addLayout(noteColumn, 1);
    row->addLayout(buttonColumn);
    new ButtonBaseline(*note, *button, *noteColumn, *buttonColumn);
    return row;
}

} // namespace vesk
