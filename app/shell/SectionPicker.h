#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

namespace vesk {

// The segments of a section picker: one checkable button per title in a row on a rounded track, at most one of
// them checked and filled with the highlight colour. None is checked when the selection matches no option (a
// button group would not allow that). The picker keeps the regular control size whatever the density, and adds
// no animation.
class SectionPickerBase : public QWidget {
    Q_OBJECT

public:
    explicit SectionPickerBase(const QStringList& titles, QWidget* parent = nullptr);

    // -1: no segment.
    int shownIndex() const { return shown_; }
    QAbstractButton* segment(int index) const { return segments_.value(index); }
    int count() const { return static_cast<int>(segments_.size()); }

signals:
    // The user chose a segment (also the one already shown).
    void chosen(int index);

protected:
    void showSegment(int index);
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QAbstractButton*> segments_;
    int shown_ = -1;
};

// Switches its owner between a fixed list of sections. The owner holds the selection: the picker shows it
// (setSelection, on every change) and hands the user's choice to `write`, which may write the same value again.
template <typename Value>
class SectionPicker : public SectionPickerBase {
public:
    struct Option {
        Value value;
        QString title; // shown as it stands
    };
    using Write = std::function<void(const Value&)>;

    SectionPicker(std::vector<Option> options, Write write, QWidget* parent = nullptr)
        : SectionPickerBase(titlesOf(options), parent)
        , options_(std::move(options))
        , write_(std::move(write))
    {
        connect(this, &SectionPickerBase::chosen, this, [this](int index) {
            write_(options_[static_cast<std::size_t>(index)].value);
            showSegment(indexOf(selection_));
        });
    }

    const std::vector<Option>& options() const { return options_; }
    void setSelection(const Value& value)
    {
        selection_ = value;
        showSegment(indexOf(value));
    }

private:
    static QStringList titlesOf(const std::vector<Option>& options)
    {
        QStringList titles;
        for (const auto& option : options)
            titles.append(option.title);
        return titles;
    }

    int indexOf(const std::optional<Value>& value) const
    {
        for (std::size_t i = 0; value && i < options_.size(); ++i)
            if (options_[i].value == *value)
                return static_cast<int>(i);
        return -1;
    }

    std::vector<Option> options_;
    Write write_;
    std::optional<Value> selection_;
};

} // namespace vesk
