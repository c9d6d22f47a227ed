/*
 * Checks the widget's command line on two levels. The option test calls the parser directly with
 * argument lists and compares what comes out. The program tests start the built executable in a
 * child process, with the display variables taken out of its environment, and judge it by exit
 * code, output streams and the images it writes. What the child draws is decided by its arguments
 * and by the snapshot that the test wrote to the shared file beforehand.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "platform-tests/PlatformTestSupport.h"
#include "snapshot/SharedSnapshot.h"
#include "widget-tests/WidgetTestSupport.h"
#include "widget/WidgetOptions.h"

namespace vesk {
namespace {

TEST(WidgetOptions, ArgumentsAsked)
{
    using Render = WidgetOptions::Render;
    struct Case {
        QStringList arguments;
        // In the order asked for, with repeats dropped: large, small, large gives large, small.
        // Rows with an error leave this empty and it is not compared.
        std::vector<WidgetSize> sizes;
        std::optional<Render> render;
        QString error; // a part of it
    };
    const std::vector<Case> cases {
        {{}, {WidgetSize::small}, std::nullopt, ""},
        {{"--size", "large"}, {WidgetSize::large}, std::nullopt, ""},
        {{"--size", "large", "--size=small", "--size", "large"}, {WidgetSize::large, WidgetSize::small}, std::nullopt,
            ""},
        {{"--render", "medium", "--out", "/tmp/w.png"}, {WidgetSize::small}, Render {WidgetSize::medium, "/tmp/w.png"},
            ""},
        {{"--size", "huge"}, {}, std::nullopt, "Unknown size \"huge\""},
        {{"--size", "Small"}, {}, std::nullopt, "Unknown size \"Small\""},
        {{"--size"}, {}, std::nullopt, "Missing value after '--size'."},
        {{"--render", "large"}, {}, std::nullopt, "--render needs --out FILE.png."},
        {{"--render", "large", "--out", ""}, {}, std::nullopt, "--render needs --out FILE.png."},
        {{"--out", "w.png"}, {}, std::nullopt, "--out needs --render SIZE."},
        {{"--render", "large", "--out", "w.png", "--size", "small"}, {}, std::nullopt, "leave out --size"},
        {{"--render", "xl", "--out", "w.png"}, {}, std::nullopt, "Unknown size \"xl\""},
        {{"--colour", "red"}, {}, std::nullopt, "Unknown option 'colour'."},
        {{"small"}, {}, std::nullopt, "Unexpected argument: small"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // The parser expects the program's name in front, as in argv.
        const WidgetOptions options = WidgetOptions::parse(QStringList {"veskograph-widget"} + c.arguments);
        if (!c.error.isEmpty()) {
            EXPECT_TRUE(options.error.contains(c.error)) << options.error.toStdString();
            continue;
        }
        EXPECT_TRUE(options.error.isEmpty()) << options.error.toStdString();
        EXPECT_EQ(options.sizes, c.sizes);
        // Fatal, because the fields below are read through both optionals.
        ASSERT_EQ(options.render.has_value(), c.render.has_value());
        if (c.render) {
            EXPECT_EQ(options.render->size, c.render->size);
            EXPECT_EQ(options.render->out, c.render->out);
        }
    }
    EXPECT_TRUE(WidgetOptions::parse({"veskograph-widget", "--help"}).help);
    EXPECT_TRUE(WidgetOptions::parse({"veskograph-widget", "--version"}).version);
}

// The program itself, started as a user would, with the environment of a desktop session that has no display.
struct WidgetProgram : ::testing::Test {
    testing::TemporaryXdgFolders xdg;

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList& arguments)
    {
        QProcess process;
        // A copy of the test's environment, so the child looks in the same temporary XDG folders.
        // The test process itself runs with QT_QPA_PLATFORM set to offscreen; left in, that would
        // hide whether the program copes without a display on its own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VESK_WIDGET_PROGRAM), arguments);
        // A non-fatal check, as ASSERT_TRUE cannot be used in a function that returns a value. The
        // limit is 60 seconds.
        EXPECT_TRUE(process.waitForFinished(60'000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
    }
};

TEST_F(WidgetProgram, RendersTheEntryForNowIntoAFileWithoutADisplay)
{
    // The child runs on the real clock, so the sync is dated from the present and not from a fixed
    // test date.
    DashboardSnapshot s = testing::syncedSnapshot(currentInstant() - Seconds {120});
    s.appearance = AppearanceMode::dark;
    SharedSnapshot::write(s);
    const QString out = QString::fromStdString((xdg.root() / "out" / "large.png").string());
    const Run result = run({"--render", "large", "--out", out});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(364, 382));
    // 0x1E is the background of the forced dark appearance, which shows that the child read the
    // snapshot written above.
    EXPECT_TRUE(testing::near(image.pixelColor(1, 1), QColor(0x1E, 0x1E, 0x1E)));
    testing::writeArtifact(image, "program-render-large-dark");

    // Without a file: the empty state.
    SharedSnapshot::remove();
    const QString small = QString::fromStdString((xdg.root() / "small.png").string());
    // A missing snapshot is no error: the exit code is still 0 and an image is written.
    ASSERT_EQ(run({"--render", "small", "--out", small}).exitCode, 0);
    const QImage empty(small);
    EXPECT_EQ(empty.size(), QSize(170, 170));
    testing::writeArtifact(empty, "program-render-small-no-data");
}

TEST_F(WidgetProgram, BadArgumentsAndUnwritableFilesAreReportedWithAnExitCode)
{
    // Exit code 2 stands for arguments the program cannot use, and the usage text then goes to the
    // error stream as well. Exit code 1, further down, stands for output that could not be
    // written.
    Run result = run({"--size", "huge"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains("Unknown size \"huge\": use small, medium or large.")) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("--render <SIZE>"));

    // On Linux /proc/version is a regular file, so nothing can be created below it, not even by
    // root.
    result = run({"--render", "small", "--out", "/proc/version/widget.png"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("Could not write /proc/version/widget.png.")) << result.err.toStdString();

    result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.contains("Your daily vesk, quantified.")) << result.out.toStdString();
    result = run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.out.startsWith("veskograph-widget ")) << result.out.toStdString();
}

} // namespace
} // namespace vesk
