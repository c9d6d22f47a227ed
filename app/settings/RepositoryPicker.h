#pragma once

#include <string>
#include <vector>

#include <QWidget>

#include "model/RepositoryChoice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace vesk {

class ControlPopup;
class ElidedLabel;
class PickerFace;
class WrappingLabel;

// Which repositories the pull-request figures count. The face names the choice; its popup holds "All
// repositories", a search field when the list is long, one checkbox per repository with its number of synced pull
// requests, and a footer. Every rule of what a click does is the core's RepositoryFilter: a click asks it for the
// new selection and reports that, and the boxes then show what the selection says. The search text lives as long
// as the picker.
class RepositoryPicker : public QWidget {
    Q_OBJECT

public:
    // More choices than this show the search field.
    static constexpr std::size_t kSearchThreshold = 8;
    static constexpr int kWidth = 320;
    static constexpr int kListMaximumHeight = 280;

    explicit RepositoryPicker(QWidget* parent = nullptr);

    // The selection (empty: all repositories) and the choices to offer.
    void setState(std::vector<std::string> selection, std::vector<RepositoryChoice> choices);
    const std::vector<std::string>& selection() const { return selection_; }
    const std::vector<RepositoryChoice>& choices() const { return choices_; }

    // The choices listed for a search text, in list order: every one while the text is blank (spaces and tabs
    // only), else those whose name holds the trimmed text in any case.
    static std::vector<RepositoryChoice> listed(const std::vector<RepositoryChoice>& choices, const QString& search);

    PickerFace& face() const { return *face_; }
    bool isOpen() const;
    ControlPopup& popup() const { return *popup_; }
    QCheckBox& allRepositories() const { return *all_; }
    QLineEdit& searchField() const { return *search_; }
    QLabel& emptyNote() const { return *empty_; }
    QScrollArea& list() const { return *list_; }
    // One checkbox per listed choice, in order, as the popup shows them now.
    std::vector<QCheckBox*> rows() const;

signals:
    // The selection a click asked for; the picker shows it once setState() brings it back.
    void selectionChosen(const std::vector<std::string>& selection);

private:
    struct Row {
        std::string name;
        QWidget* line;
        QCheckBox* box;
    };

    void toggleOpen();
    void choose(std::vector<std::string> selection);
    void rebuildRows();
    void showState();
    // The search that applies: none while its field is hidden, since then it can neither be seen nor cleared.
    QString appliedSearch() const;

    std::vector<std::string> selection_;
    std::vector<RepositoryChoice> choices_;
    PickerFace* face_;
    ControlPopup* popup_;
    QCheckBox* all_;
    QLineEdit* search_;
    QLabel* empty_;
    QScrollArea* list_;
    QWidget* rowArea_;
    QVBoxLayout* rowLayout_;
    WrappingLabel* footer_;
    std::vector<Row> rows_;
    std::vector<std::string> listedIds_;
};

} // namespace vesk
