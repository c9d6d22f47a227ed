#pragma once

#include <QCheckBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "app-tests/ScreenFixture.h"

namespace vesk::testing {

// A light, active window showing the settings blocks under test, one below the other.
struct SettingsWindow {
    QWidget window;

    SettingsWindow()
    {
        setAppearance(window, false);
        auto* layout = new QVBoxLayout(&window);
        layout->addStretch(1);
        window.resize(560, 260);
    }
    // The blocks go before the model they read.
    ~SettingsWindow() { clear(); }

    void clear()
    {
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            delete child;
    }

    template <typename Block>
    Block& show(Block* block)
    {
        auto* layout = static_cast<QVBoxLayout*>(window.layout());
        layout->insertWidget(layout->count() - 1, block);
        if (!window.isVisible()) {
            window.show();
            window.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        // At once, as a block added to a shown window would be on the next turn; one that hid itself stays hidden.
        if (!block->testAttribute(Qt::WA_WState_ExplicitShowHide))
            block->show();
        return *block;
    }
};

// A click on a checkbox's own box (a wide box is not pressed beyond its text).
inline void clickBox(QCheckBox& box)
{
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
}

} // namespace vesk::testing
