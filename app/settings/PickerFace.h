#pragma once

#include <QPushButton>

namespace vesk {

// The face of a control that opens a list: a push button naming the current choice, followed by an up-and-down
// chevron. The name is data and is shown as it stands.
class PickerFace final : public QPushButton {
public:
    explicit PickerFace(QWidget* parent = nullptr);

    void setSummary(const QString& summary);
    const QString& summary() const { return summary_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void drawChevron();

    QString summary_;
};

} // namespace vesk
