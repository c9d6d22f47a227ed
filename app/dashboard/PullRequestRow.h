#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QUrl>
#include <QWidget>

#include "model/PullRequestRecord.h"

namespace vesk {

class ElidedLabel;

// One pull request on one line: the pull-request symbol, the title cut to one line, "Draft" for a draft, and the
// repository with the number ("octo/site #42"). When its address is an https page on the GitHub web host the row
// is a link that opens it ("Open on GitHub"), by click, Return or Space; otherwise it is plain text.
class EvidenceRow : public QWidget {
    Q_OBJECT

public:
    EvidenceRow(const std::string& repository, std::int64_t number, const std::string& title, const std::string& url,
        bool isDraft, QWidget* parent = nullptr);

    // The page the row opens; none when the address did not pass.
    const std::optional<QUrl>& link() const { return link_; }
    ElidedLabel& titleLabel() const { return *title_; }
    QString repositoryText() const;
    bool showsDraft() const;
    // Opens the link; false without one.
    bool open();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QUrl> link_;
    ElidedLabel* title_;
    ElidedLabel* repository_;
    QWidget* draft_ = nullptr;
};

// The row of a cached pull request, as the day's details list it.
class PullRequestRow final : public EvidenceRow {
public:
    explicit PullRequestRow(const PullRequestRecord& record, QWidget* parent = nullptr);
};

} // namespace vesk
