#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractListModel>
#include <QWidget>

#include "model/Instant.h"
#include "model/TimeZone.h"
#include "model/TimeZoneChoice.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace vesk {

class ControlPopup;
class PickerFace;

// The zones the picker lists: the choices of one opening and the rows a search leaves of them.
class TimeZoneListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { IdentifierRole = Qt::UserRole + 1, ChosenRole, RegionLineRole, OffsetRole };

    using QAbstractListModel::QAbstractListModel;

    void setChoices(std::vector<TimeZoneChoice> choices);
    const std::vector<TimeZoneChoice>& choices() const { return choices_; }
    // Each choice's search key, made once per opening so that a keystroke only normalises the query.
    const std::vector<std::string>& searchKeys() const { return keys_; }
    // The rows, as indices into choices().
    void setRows(std::vector<std::size_t> rows);
    // The zone that shows as chosen is the one listed for this identifier.
    void setChosen(const std::string& identifier);
    // The listed zone that shows as chosen.
    const std::string& chosen() const { return chosen_; }
    // The zone listed for an identifier: itself when listed, else a listed zone that the tzdata holds as the same
    // (UTC for Etc/UTC), else the identifier.
    std::string listedAs(const std::string& identifier) const;
    // The zone listed for an identifier under another name is found by the identifier's words too.
    void alsoFindAs(const std::string& identifier);
    const TimeZoneChoice& choiceAt(int row) const { return choices_[rows_[static_cast<std::size_t>(row)]]; }
    // The row of a zone, when listed.
    std::optional<int> rowOf(const std::string& identifier) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<TimeZoneChoice> choices_;
    std::vector<std::string> keys_;
    std::vector<std::size_t> rows_;
    // The identifier last given to setChosen() while these choices were listed.
    std::optional<std::string> chosenFor_;
    std::string chosen_;
};

// The zone in which days are counted. The face names the chosen zone; its popup has a search field, an entry that
// takes this computer's own zone, and every zone the system knows by offset. Choosing one reports it and closes the
// popup. The list is made afresh on each opening (offsets then hold for that moment) and opens centred on the
// chosen zone; Return in the search field chooses the first zone listed.
class TimeZonePicker : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 360;
    static constexpr int kListHeight = 300;

    // `now` dates the offsets and names; `computerZone` tells this computer's zone.
    explicit TimeZonePicker(std::function<Instant()> now = &currentInstant,
        std::function<TimeZone()> computerZone = &TimeZone::current, QWidget* parent = nullptr);

    const std::string& selection() const { return selection_; }
    void setSelection(const std::string& identifier);

    // The rows a search text leaves, as indices into the choices whose search keys are given, in their order:
    // the whole search, the picker's one filter.
    static std::vector<std::size_t> matching(const std::vector<std::string>& keys, const QString& search);

    PickerFace& face() const { return *face_; }
    bool isOpen() const;
    ControlPopup& popup() const { return *popup_; }
    QLineEdit& searchField() const { return *search_; }
    QPushButton& computerZone() const { return *computerZone_; }
    QLabel& noMatch() const { return *noMatch_; }
    QListView& list() const { return *list_; }
    TimeZoneListModel& rows() const { return *rows_; }

signals:
    // The user chose a zone.
    void chosen(const std::string& identifier);

private:
    void toggleOpen();
    void choose(const std::string& identifier);
    // A listed zone chosen: the one that stands for the selection keeps the selection's own name.
    void chooseListed(const std::string& identifier);
    void filter();
    void showSelection();
    void scrollToSelection();
    std::optional<TimeZoneChoice> describe(const std::string& identifier) const;

    std::function<Instant()> now_;
    std::function<TimeZone()> computerZoneNow_;
    std::string selection_;
    // This computer's zone as read when the popup opened.
    std::string computerZoneId_;
    PickerFace* face_;
    ControlPopup* popup_;
    QLineEdit* search_;
    QPushButton* computerZone_;
    QLabel* noMatch_;
    QListView* list_;
    TimeZoneListModel* rows_;
};

} // namespace vesk
