/*
 * Tests the inline colour picker, and the swatch button that opens it in a popover, through mouse,
 * keyboard and accessibility events. The picker keeps its own hue, saturation and brightness
 * beside the bound colour, because the sRGB value of a grey carries no hue. The tests pin down
 * when that state is loaded from the binding, when it is written back and when it is left alone.
 * BoundColor is the other end of the binding, so a test can compare the picker's state with the
 * stored colour and the number of writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <QApplication>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app-tests/ScreenFixture.h"
#include "app/appearance/ColorSwatchButton.h"
#include "app/appearance/InlineColorPicker.h"
#include "app/appearance/Popover.h"
#include "theme/HsbColor.h"
#include "views/ViewContext.h"

using namespace vesk;
using namespace vesk::testing;

namespace {

// A bound colour that counts the picker's writes.
struct BoundColor {
    ThemeColor value;
    int writes = 0;

    // Both callbacks capture this, so a BoundColor must stay in place and outlive its picker; the
    // tests declare it before the picker.
    ColorBinding binding()
    {
        return {[this] { return value; },
            [this](const ThemeColor& c) {
                value = c;
                // Counts a write even when the colour is the one already stored, so needless
                // writes show up too.
                ++writes;
            }};
    }
};

ThemeColor color(const char* hex)
{
    // The text must be a valid colour, since the result is dereferenced directly.
    return *ThemeColor::fromHexString(hex);
}

void typeHex(InlineColorPicker& picker, const QString& text)
{
    // setText() only replaces the text; Return is what commits it.
    picker.hexField().setText(text);
    QTest::keyClick(&picker.hexField(), Qt::Key_Return);
}

// Performs an accessibility action as a screen reader would. A failed ASSERT returns from this
// helper only, so the calling test goes on.
void adjust(QWidget& control, const QString& action, int times = 1)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(accessible, nullptr);
    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    for (int i = 0; i < times; ++i)
        actions->doAction(action);
}

QString accessibleValue(QWidget& control)
{
    return QAccessible::queryAccessibleInterface(&control)->text(QAccessible::Value);
}

// A point inside the field at saturation s and brightness b.
QPoint fieldPoint(const SaturationBrightnessField& field, double s, double b)
{
    const QRectF area = field.area();
    // Brightness grows upwards while y grows downwards, hence 1 - b. toPoint() rounds to a whole
    // pixel, so the point can stand for values slightly off s and b.
    return QPointF(area.left() + s * area.width(), area.top() + (1 - b) * area.height()).toPoint();
}

} // namespace

TEST(InlineColorPicker, HexTextIsAppliedOnReturnAndAlwaysShownInItsCanonicalForm)
{
    struct Case {
        const char* typed;
        const char* stored; // the colour afterwards
        const char* shown;
    };
    // A refused text leaves the stored colour alone and is replaced by that colour's text. The
    // sign and prefix cases are six characters long, so a check of the length alone would let them
    // through.
    const Case cases[] = {
        {"#3b82f6", "#3B82F6", "#3B82F6"},
        {"3B82F6", "#3B82F6", "#3B82F6"},
        {"  #3b82F6\t", "#3B82F6", "#3B82F6"},
        {"#3B82F", "#112233", "#112233"}, // five digits: refused, the colour's own text comes back
        {"#3B82F60", "#112233", "#112233"},
        {"+3B82F", "#112233", "#112233"}, // no second parser: neither a sign ...
        {"0x3B82", "#112233", "#112233"}, // ... nor a prefix
        {"", "#112233", "#112233"},
    };
    for (const auto& c : cases) {
        BoundColor bound {color("#112233")};
        InlineColorPicker picker(bound.binding());
        EXPECT_EQ(picker.hexText(), "#112233");
        picker.hexField().setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(bound.value, color("#112233")) << "typing alone changes nothing";
        QTest::keyClick(&picker.hexField(), Qt::Key_Return);
        EXPECT_EQ(bound.value, color(c.stored)) << c.typed;
        EXPECT_EQ(picker.hexText().toStdString(), c.shown) << c.typed;
    }
}

TEST(InlineColorPicker, GreysAndBlackKeepTheHueTheyFindButSetSaturationAndBrightness)
{
    BoundColor bound {color("#3B82F6")};
    InlineColorPicker picker(bound.binding());
    // For #3B82F6 blue is the largest channel, so the hue is (4 + (59 - 130) / 187) / 6, about
    // 0.603 of a turn.
    const double blueHue = HsbColor::of(color("#3B82F6")).hue;
    EXPECT_DOUBLE_EQ(picker.hue(), blueHue);

    struct Case {
        const char* hex;
        double saturation;
        double brightness;
    };
    // 0x80 is 128, which gives the grey its brightness of 128 / 255. Equal channels mean
    // saturation 0 in all three cases.
    const Case cases[] = {{"#808080", 0, 128.0 / 255}, {"#000000", 0, 0}, {"#FFFFFF", 0, 1}};
    // One picker takes the cases in turn, so the blue hue has to survive grey, then black, then
    // white.
    for (const auto& c : cases) {
        typeHex(picker, QString::fromUtf8(c.hex));
        EXPECT_DOUBLE_EQ(picker.hue(), blueHue) << c.hex;
        EXPECT_DOUBLE_EQ(picker.saturation(), c.saturation) << c.hex;
        EXPECT_DOUBLE_EQ(picker.brightness(), c.brightness) << c.hex;
    }
    // A freshly opened picker on a grey starts at hue 0.
    BoundColor grey {color("#808080")};
    EXPECT_EQ(InlineColorPicker(grey.binding()).hue(), 0);
}

TEST(InlineColorPicker, DraggingWritesTheColourWithoutReloadingItsOwnState)
{
    BoundColor bound {color("#3B82F6")};
    InlineColorPicker picker(bound.binding());
    auto& field = picker.field();
    const QRectF area = field.area();

    // A click jumps to the point; the state is what the pointer gave, not a value read back from the colour.
    const QPoint at = fieldPoint(field, 0.3, 0.7);
    QTest::mousePress(&field, Qt::LeftButton, {}, at);
    // Worked out from the rounded pixel instead of 0.3 and 0.7, so that the comparison can be
    // exact.
    const double saturation = (at.x() - area.left()) / area.width();
    const double brightness = 1 - (at.y() - area.top()) / area.height();
    EXPECT_EQ(picker.saturation(), saturation);
    EXPECT_EQ(picker.brightness(), brightness);
    EXPECT_EQ(bound.value, (HsbColor {picker.hue(), saturation, brightness}.rgb()));
    EXPECT_EQ(bound.writes, 1);
    EXPECT_EQ(picker.hexText().toStdString(), bound.value.hexString());

    // Past the edges the values pin at 0 and 1.
    QTest::mouseMove(&field, QPoint(-40, field.height() + 40));
    EXPECT_EQ(picker.saturation(), 0);
    EXPECT_EQ(picker.brightness(), 0);
    QTest::mouseMove(&field, QPoint(field.width() + 40, -40));
    EXPECT_EQ(picker.saturation(), 1);
    EXPECT_EQ(picker.brightness(), 1);
    QTest::mouseRelease(&field, Qt::LeftButton, {}, QPoint(field.width() + 40, -40));
    // One write for the press and one for each of the two moves; the release, at the last move's
    // position, adds none.
    EXPECT_EQ(bound.writes, 3);
}

TEST(InlineColorPicker, TheHueBarMovesOverAGreyWithoutWritingAndStopsShortOfOneTurn)
{
    BoundColor bound {color("#808080")};
    InlineColorPicker picker(bound.binding());
    auto& bar = picker.hueBar();
    QTest::mousePress(&bar, Qt::LeftButton, {}, bar.track().center().toPoint());
    // The middle of the track is half a turn; the tolerance covers rounding the centre to a whole
    // pixel.
    EXPECT_NEAR(picker.hue(), 0.5, 0.01);
    EXPECT_EQ(bound.writes, 0) << "a grey has the same sRGB value at every hue";

    BoundColor blue {color("#3B82F6")};
    InlineColorPicker coloured(blue.binding());
    auto& track = coloured.hueBar();
    // The last pixel column lies at the right end, where a full turn would be the same red as hue
    // 0; the picker stops at 0.999 instead.
    QTest::mousePress(&track, Qt::LeftButton, {}, QPoint(track.width() - 1, track.height() / 2));
    EXPECT_EQ(coloured.hue(), 0.999);
    // 0.999 of a turn is 359.64 degrees, which is read out as 359 and not rounded up to 360.
    EXPECT_EQ(accessibleValue(track), "359 degrees");
    // Unlike the grey, this colour changes with the hue, so the press is written.
    EXPECT_EQ(blue.writes, 1);
}

TEST(InlineColorPicker, ScreenReaderStepsWrapTheHueAndPinTheBrightness)
{
    // Pure red starts at hue 0 with full saturation and brightness, so both controls begin at an
    // end of their range.
    BoundColor bound {color("#FF0000")};
    InlineColorPicker picker(bound.binding());
    auto& bar = picker.hueBar();
    auto& field = picker.field();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&bar)->text(QAccessible::Name), "Hue");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&field)->text(QAccessible::Name), "Brightness");
    EXPECT_EQ(accessibleValue(bar), "0 degrees");

    struct Case {
        QString action;
        int times;
        const char* value; // after the steps, counted from the previous case
    };
    // A step is 10 degrees: 0 goes down to 350, two more steps reach 330, and three steps up make
    // 360, which is 0 again.
    const std::vector<Case> cases {
        {QAccessibleActionInterface::decreaseAction(), 1, "350 degrees"},
        {QAccessibleActionInterface::decreaseAction(), 2, "330 degrees"}, // not 329: rounding error is not truncated
        {QAccessibleActionInterface::increaseAction(), 3, "0 degrees"}, // wraps back to 0
    };
    for (const auto& c : cases) {
        adjust(bar, c.action, c.times);
        EXPECT_EQ(accessibleValue(bar).toStdString(), c.value);
    }
    EXPECT_EQ(accessibleValue(field), "100 percent");
    // Already at the top: brightness stays there, where the hue would wrap round.
    adjust(field, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(accessibleValue(field), "100 percent");
    // A step is 5 percent, so three lead from 100 to 85. Had the increase above been kept as 105,
    // they would end at 90.
    adjust(field, QAccessibleActionInterface::decreaseAction(), 3);
    EXPECT_EQ(accessibleValue(field), "85 percent");
    // Compared as hex text, where the tiny rounding differences left by repeated steps do not
    // show.
    EXPECT_EQ(bound.value.hexString(), (HsbColor {0, 1, 0.85}.rgb().hexString()));
}

TEST(InlineColorPicker, AColourChangedElsewhereReloadsTheSlidersAndText)
{
    BoundColor bound {color("#3B82F6")};
    InlineColorPicker picker(bound.binding());
    picker.hexField().setText(QStringLiteral("#12")); // half typed: kept while nothing changes
    picker.refresh();
    EXPECT_EQ(picker.hexText(), "#12");

    // Assigned directly and not through the binding, so the write count stays 0 unless the picker
    // itself writes.
    bound.value = color("#E64A19");
    picker.refresh();
    const HsbColor expected = HsbColor::of(bound.value);
    EXPECT_DOUBLE_EQ(picker.hue(), expected.hue);
    EXPECT_DOUBLE_EQ(picker.saturation(), expected.saturation);
    EXPECT_DOUBLE_EQ(picker.brightness(), expected.brightness);
    EXPECT_EQ(picker.hexText(), "#E64A19");
    // Reloading must not write back, or a change made elsewhere would come back as an edit by the
    // picker.
    EXPECT_EQ(bound.writes, 0);
}

// The field at saturation s and brightness b is the colour of those over the hue, the bar is the spectrum, and
// both thumbs and the swatch show the bound colour, on either appearance and at both pixel ratios.
TEST(InlineColorPicker, FieldBarAndSwatchShowTheColoursTheyStandFor)
{
    const auto hsb = [](double h, double s, double b) { return toQColor(HsbColor {h, s, b}.rgb()); };
    for (const bool dark : {false, true}) {
        for (const qreal ratio : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << (dark ? "dark" : "light") << " at " << ratio);
            BoundColor bound {color("#3B82F6")};
            QWidget root;
            setAppearance(root, dark);
            auto* picker = new InlineColorPicker(bound.binding(), &root);
            root.resize(picker->sizeHint());
            const QImage image = renderWidget(root, ratio);
            // Takes a point in the widget's own coordinates and adds the widget's offset within
            // root, because the image shows the whole root. The same logical points serve both
            // pixel ratios.
            const auto shown = [&](const QWidget& widget, QPointF at) {
                return pixelAt(
                    image, widget.mapTo(&root, QPoint()).x() + at.x(), widget.mapTo(&root, QPoint()).y() + at.y());
            };
            const double hue = picker->hue();
            const QRectF area = picker->field().area();
            const auto fieldAt = [&](double s, double b) {
                return shown(picker->field(), {area.left() + s * area.width(), area.top() + (1 - b) * area.height()});
            };
            // These points keep clear of the thumb, which for #3B82F6 sits at saturation 187 /
            // 246, about 0.76, and brightness 246 / 255, about 0.96.
            for (const auto& [s, b] : {std::pair {0.1, 0.9}, {0.9, 0.8}, {0.5, 0.5}, {0.2, 0.15}, {0.95, 0.1}})
                EXPECT_TRUE(near(fieldAt(s, b), hsb(hue, s, b), 4))
                    << s << " " << b << " " << fieldAt(s, b).name().toStdString();
            // Inside the field's thumb ring: the bound colour itself.
            EXPECT_TRUE(near(fieldAt(picker->saturation(), picker->brightness()), toQColor(bound.value), 4));

            const QRectF track = picker->hueBar().track();
            // Again away from the thumb, which sits near 0.6 on the track.
            for (const double h : {0.1, 0.35, 0.9})
                EXPECT_TRUE(near(
                    shown(picker->hueBar(), {track.left() + h * track.width(), track.center().y()}), hsb(h, 1, 1), 4))
                    << h;
            // Inside the bar's thumb is the pure hue at full saturation and brightness, not the
            // bound colour.
            EXPECT_TRUE(near(
                shown(picker->hueBar(), {track.left() + hue * track.width(), track.center().y()}), hsb(hue, 1, 1), 4));

            // The swatch left of the hex field, the field on the palette's base, the picker on its window colour.
            const QLineEdit& hex = picker->hexField();
            EXPECT_EQ(hex.text(), "#3B82F6");
            // A negative x reaches out of the hex field to its left: 24 points before its edge is
            // inside the swatch.
            EXPECT_TRUE(near(shown(hex, {-8.0 - 16, hex.height() / 2.0}), toQColor(bound.value)));
            // Six points from the right edge, where the short text does not reach.
            EXPECT_TRUE(
                near(shown(hex, {hex.width() - 6.0, hex.height() / 2.0}), root.palette().color(QPalette::Base)));
            // The corner of the field widget lies outside its colour area, so the background shows
            // there.
            EXPECT_TRUE(near(shown(picker->field(), {2, 2}), root.palette().color(QPalette::Window)));
            // The name depends on the appearance only, so the image at ratio 2 would carry the
            // same one.
            if (ratio == 1)
                writeArtifact(
                    image, dark ? QStringLiteral("inline-color-picker-dark") : QStringLiteral("inline-color-picker"));
        }
    }
}

TEST(ColorSwatchButton, NamesItsColourAndOpensAndClosesItsPicker)
{
    BoundColor bound {color("#3B82F6")};
    QWidget window;
    setAppearance(window, false);
    auto* row = new ColorSwatchButton(QStringLiteral("Accent"), bound.binding(), &window);
    window.resize(300, 40);
    // The window has no layout, so the row is sized by hand.
    row->resize(300, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto& swatch = row->swatch();
    EXPECT_EQ(row->titleLabel().text(), "Accent");
    // The title is put in lower case inside the tooltip's sentence but kept as written in the
    // accessible name.
    EXPECT_EQ(swatch.toolTip(), "Change accent, #3B82F6");
    EXPECT_EQ(swatch.accessibleName(), "Accent, #3B82F6");

    // A click on the swatch while its popover is open reaches the popover first, which closes and keeps the press
    // (the offscreen platform never passes a press on, so the test asks the popover what it decided).
    const QPoint onSwatch = swatch.mapTo(&window, swatch.rect().center());
    // Sent to the window and not to the swatch, so that Qt's own delivery decides whether an open
    // popover gets the press first.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onSwatch);
    ASSERT_TRUE(row->isPresented());
    ASSERT_NE(row->picker(), nullptr);
    writeArtifact(*row->picker()->window(), QStringLiteral("color-swatch-popover"));
    auto* popover = qobject_cast<Popover*>(row->picker()->window());
    ASSERT_NE(popover, nullptr);
    // Stays empty if the popover never closes, which sets that failure apart from a popover that
    // closed and passed the press on.
    std::optional<bool> kept;
    // Read while closed() is being emitted, so the test need not rely on the popover still
    // existing afterwards.
    QObject::connect(
        popover, &Popover::closed, popover, [&kept, popover] { kept = popover->testAttribute(Qt::WA_NoMouseReplay); });
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, onSwatch);
    // Events run between press and release, so a press that was passed on would reach the swatch
    // before the release does.
    QApplication::processEvents();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, onSwatch);
    QApplication::processEvents();
    EXPECT_EQ(kept, true);
    EXPECT_FALSE(row->isPresented());

    // Open again: a change made elsewhere reloads the open picker; a pick shows on the swatch; Escape closes.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onSwatch);
    ASSERT_TRUE(row->isPresented());
    // Nothing announces this assignment; refresh() has to carry it to both the open picker and the
    // swatch.
    bound.value = color("#E64A19");
    row->refresh();
    EXPECT_EQ(row->picker()->hexText(), "#E64A19");
    EXPECT_EQ(swatch.toolTip(), "Change accent, #E64A19");
    typeHex(*row->picker(), QStringLiteral("#00FF00"));
    EXPECT_EQ(bound.value, color("#00FF00"));
    // No refresh() comes before this check: a pick in the row's own picker has to update the
    // swatch by itself.
    EXPECT_EQ(swatch.accessibleName(), "Accent, #00FF00");
    QTest::keyClick(row->picker()->window(), Qt::Key_Escape);
    EXPECT_FALSE(row->isPresented());
}
