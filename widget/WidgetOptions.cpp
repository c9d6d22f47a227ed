/*
 * Turns the command line into a WidgetOptions value and refuses combinations that make no sense
 * together. Parsing stops at the first problem and returns with error set, so the other fields may
 * then be only partly filled. The same Parser declaration serves parse() and usage(), which keeps
 * the help text in step with the options accepted.
 */
#include "widget/WidgetOptions.h"

#include <algorithm>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "widget/VeskographWidget.h"

namespace vesk {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("vesk::widget", text);
}

std::optional<WidgetSize> sizeNamed(const QString& name)
{
    // Empty when the text names no size; the callers turn that into an error that quotes the name.
    return enumFromText<WidgetSize>(name.toStdString());
}

// Bundles the Qt parser with its options, so that parse() can query each one by member instead of
// repeating its name. The options are members with initialisers and therefore exist before the
// constructor body registers them.
struct Parser {
    QCommandLineParser parser;
    QCommandLineOption size {QStringLiteral("size"),
        tr("Show a window of this size: small, medium or large (repeatable)."), QStringLiteral("SIZE")};
    QCommandLineOption render {QStringLiteral("render"),
        tr("Draw the entry of this size for now into a PNG file and quit."), QStringLiteral("SIZE")};
    QCommandLineOption out {QStringLiteral("out"), tr("The PNG file --render writes."), QStringLiteral("FILE.png")};
    QCommandLineOption help {{QStringLiteral("h"), QStringLiteral("help")}, tr("Show this help and quit.")};
    QCommandLineOption version {QStringLiteral("version"), tr("Show the version and quit.")};

    Parser()
    {
        parser.setApplicationDescription(VeskographWidget::description());
        parser.addOptions({size, render, out, help, version});
    }
};

} // namespace

WidgetOptions WidgetOptions::parse(const QStringList& arguments)
{
    Parser p;
    WidgetOptions options;
    // QCommandLineParser::parse() reports a failure through its return value, whereas process()
    // would print and exit the program.
    if (!p.parser.parse(arguments)) {
        options.error = p.parser.errorText();
        return options;
    }
    if (!p.parser.positionalArguments().isEmpty()) {
        options.error = tr("Unexpected argument: %1").arg(p.parser.positionalArguments().first());
        return options;
    }
    // Help and version do not end parsing. With --help and an unknown size both help and error are
    // set, and answerWithoutWindows() reports the error first.
    options.help = p.parser.isSet(p.help);
    options.version = p.parser.isSet(p.version);
    for (const QString& name : p.parser.values(p.size)) {
        const auto size = sizeNamed(name);
        if (!size) {
            options.error = tr("Unknown size \"%1\": use small, medium or large.").arg(name);
            return options;
        }
        // Keeps the first mention of each size: large, small, large gives large, small.
        if (std::find(options.sizes.begin(), options.sizes.end(), *size) == options.sizes.end())
            options.sizes.push_back(*size);
    }
    if (p.parser.isSet(p.render)) {
        const QString name = p.parser.value(p.render);
        const auto size = sizeNamed(name);
        if (!size) {
            options.error = tr("Unknown size \"%1\": use small, medium or large.").arg(name);
            return options;
        }
        // Covers both a missing --out and one given with an empty value.
        if (!p.parser.isSet(p.out) || p.parser.value(p.out).isEmpty()) {
            options.error = tr("--render needs --out FILE.png.");
            return options;
        }
        // Sizes still holds just what --size asked for, because the default is added further down.
        // Adding it earlier would make every --render fail here.
        if (!options.sizes.empty()) {
            options.error = tr("--render draws one size; leave out --size.");
            return options;
        }
        options.render = Render {*size, p.parser.value(p.out)};
    } else if (p.parser.isSet(p.out)) {
        options.error = tr("--out needs --render SIZE.");
        return options;
    }
    if (options.sizes.empty())
        options.sizes.push_back(WidgetSize::small);
    return options;
}

QString WidgetOptions::usage()
{
    return Parser().parser.helpText();
}

} // namespace vesk
