#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "app/common/TextLabels.h"
#include "app/dashboard/FillingStack.h"

using namespace vesk;

namespace {

// A child of a fixed ideal height that takes whatever height it is given.
class Block final : public QWidget {
public:
    explicit Block(int height)
        : height_(height)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    QSize sizeHint() const override { return {50, height_}; }

private:
    int height_;
};

struct Stack {
    QWidget host;
    FillingStack* layout = new FillingStack(&host);

    Stack(int spacing, int height)
    {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
        layout->setFillHeight(height);
    }
};

} // namespace

TEST(FillingStack, TheFillingChildTakesWhatIsLeftButNeverLessThanItsMinimum)
{
    struct Case {
        int height;
        std::vector<int> expected; // the three children's heights
        int total;
    };
    // Children of ideal heights 100 and 80 and a filling child of minimum 220, 20 apart.
    for (const auto& c : {Case {600, {100, 80, 380}, 600}, Case {400, {100, 80, 220}, 440}}) {
        Stack stack(20, c.height);
        stack.layout->addWidget(new Block(100));
        stack.layout->addWidget(new Block(80));
        stack.layout->addWidget(new Block(10), 220);
        EXPECT_EQ(stack.layout->childHeights(500), c.expected) << c.height;
        EXPECT_EQ(stack.layout->heightForWidth(500), c.total) << c.height;

        // Placed top to bottom at the full width, each at its height and the gap after it.
        stack.host.resize(500, c.total);
        stack.layout->setGeometry(QRect(0, 0, 500, c.total));
        const auto third = stack.layout->itemAt(2)->widget()->geometry();
        EXPECT_EQ(third, QRect(0, 100 + 20 + 80 + 20, 500, c.expected[2])) << c.height;
    }
}

TEST(FillingStack, WithoutAFillingChildItIsAsTallAsItsChildrenAndHiddenOnesTakeNoPlace)
{
    Stack empty(20, 600);
    EXPECT_EQ(empty.layout->heightForWidth(300), 0);
    EXPECT_EQ(empty.layout->sizeHint(), QSize(0, 0));

    Stack stack(20, 600);
    stack.layout->addWidget(new Block(100));
    auto* hidden = new Block(500);
    stack.layout->addWidget(hidden);
    stack.layout->addWidget(new Block(80));
    hidden->hide();
    EXPECT_EQ(stack.layout->heightForWidth(300), 200);

    // Margins come on top of the filled height.
    stack.layout->addWidget(new Block(0), 220);
    stack.layout->setContentsMargins(4, 8, 4, 8);
    EXPECT_EQ(stack.layout->heightForWidth(300), 616);
}

TEST(FillingStack, AWrappingTextIsMeasuredAtTheWidthItGets)
{
    Stack stack(12, 0);
    auto* text = new WrappingLabel(QStringLiteral("A notice long enough to need several lines when the window is "
                                                  "narrow, and only one or two when it is wide."));
    text->setMaximumWidth(200);
    stack.layout->addWidget(text);
    auto* after = new Block(30);
    stack.layout->addWidget(after);

    // At any width the text is measured at its own width of at most 200, so what follows never covers it.
    for (const int width : {120, 200, 600}) {
        const int height = stack.layout->heightForWidth(width);
        stack.host.resize(width, height);
        stack.layout->setGeometry(QRect(0, 0, width, height));
        const int needed = text->heightForWidth(std::min(width, 200));
        EXPECT_GE(text->height(), needed) << width;
        EXPECT_GE(after->y(), text->geometry().bottom() + 1 + 12) << width;
    }
    EXPECT_GT(text->heightForWidth(120), text->heightForWidth(600));
}
