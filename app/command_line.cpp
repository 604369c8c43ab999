/*
 * Turns an argument list into one CommandLine value. QCommandLineParser splits the arguments, and
 * the outcome is then chosen in a fixed order: help, version, refusal, and otherwise a run with or
 * without a file. Nothing is printed and the process is not ended here, so the caller has to act
 * on the result.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include "app/version.h"

namespace quillery {

namespace {

    // Help prints this text, not one built by the parser, so a new option has to be written here
    // as well as added below.
    const QString kHelp = QStringLiteral(
        "Usage: quillery [options] [FILE]\n"
        "Quillery: review a customer's specification documents point by point.\n"
        "\n"
        "Arguments:\n"
        "  FILE           a PDF document to open once the window is shown\n"
        "\n"
        "Options:\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "The debug log debug_log.txt lies beside the program when that folder is writable,\n"
        "otherwise in $XDG_STATE_HOME/quillery/ (by default ~/.local/state/quillery/).\n");

} // namespace

CommandLine read_command_line(const QStringList& arguments, const QString& working_folder)
{
    QCommandLineParser parser;
    // "-reverse" is one option, not -r -e -v ...: Qt's own options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("show this help and exit"));
    const QCommandLineOption version({ QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("show the version and exit"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("a PDF document"));
    // parse() reports an error by returning false, whereas process() would print and exit by
    // itself.
    const bool parsed = parser.parse(arguments);

    CommandLine result;
    // Help and version come before the check of `parsed`, so "--help" still answers when an
    // unknown option stands beside it.
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = kHelp;
    } else if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = QStringLiteral("quillery %1\n").arg(QLatin1String(kVersion));
    } else if (!parsed || parser.positionalArguments().size() > 1) {
        result.action = CommandLine::Action::Refused;
        const QString reason = !parsed
            ? parser.errorText()
            : QStringLiteral("Only one document can be opened at a time.");
        result.text = QStringLiteral("quillery: %1\nTry 'quillery --help' for more.\n").arg(reason);
    } else if (!parser.positionalArguments().isEmpty()) {
        // With working folder "/home/u", "a.pdf" becomes "/home/u/a.pdf", while an absolute path
        // stays as given. Whether the file exists is not checked.
        result.file = QFileInfo(QDir(working_folder), parser.positionalArguments().first())
                          .absoluteFilePath();
    }
    return result;
}

} // namespace quillery
