// The command line: a document to open, --help, --version, and what is refused.

#include <QtTest>

#include "app/command_line.h"

using namespace quillery;
using Action = CommandLine::Action;

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // What "text" means depends on the action: for Refused it is a fragment found anywhere in the
    // message, otherwise an empty one demands no message and a filled one is the start of the
    // message.
    void read_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << QStringList {} << int(Action::Run) << ""
                                 << "";
        // A relative name is joined to the working folder, here "/work"; the space shows that one
        // argument stays one file name.
        QTest::newRow("relative file")
            << QStringList { "docs/a b.pdf" } << int(Action::Run) << "/work/docs/a b.pdf"
            << "";
        // The path is cleaned as well as joined: "x" and ".." cancel out, which leaves
        // /work/a.pdf.
        QTest::newRow("dots in the file")
            << QStringList { "./x/../a.pdf" } << int(Action::Run) << "/work/a.pdf"
            << "";
        QTest::newRow("absolute file")
            << QStringList { "/data/spec.pdf" } << int(Action::Run) << "/data/spec.pdf"
            << "";
        // After "--" every word is a file name, so "--help" is opened rather than obeyed.
        QTest::newRow("a file named like an option")
            << QStringList { "--", "--help" } << int(Action::Run) << "/work/--help"
            << "";
        QTest::newRow("--help") << QStringList { "--help" } << int(Action::Help) << ""
                                << "Usage: quillery [options] [FILE]\n";
        // Help wins over a file given before it, and the file is left empty.
        QTest::newRow("-h with a file") << QStringList { "a.pdf", "-h" } << int(Action::Help) << ""
                                        << "Usage: quillery";
        QTest::newRow("--version") << QStringList { "--version" } << int(Action::Version) << ""
                                   << "quillery E 2.04\n";
        QTest::newRow("-v") << QStringList { "-v" } << int(Action::Version) << ""
                            << "quillery E 2.04\n";
        // Qt's own single-dash words are not read as -r -e -v ...
        QTest::newRow("a Qt option left in")
            << QStringList { "-reverse" } << int(Action::Refused) << ""
            << "'reverse'";
        QTest::newRow("unknown option")
            << QStringList { "--open", "a.pdf" } << int(Action::Refused) << ""
            << "'open'";
        QTest::newRow("two files") << QStringList { "a.pdf", "b.pdf" } << int(Action::Refused) << ""
                                   << "Only one document can be opened at a time.";
    }
    void read()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QString, file);
        QFETCH(QString, text);
        // The program's own path comes first, as in QCoreApplication::arguments(). The working
        // folder is passed in, so the expected paths don't depend on where the test is started.
        const CommandLine command
            = read_command_line(QStringList { "/usr/bin/quillery" } + arguments, "/work");
        QCOMPARE(int(command.action), action);
        QCOMPARE(command.file, file);
        if (action == int(Action::Refused)) {
            // A refusal also has to name the program at its start, as it is read among other
            // output in a terminal.
            QVERIFY2(command.text.startsWith("quillery: ") && command.text.contains(text),
                qPrintable(command.text));
        } else if (text.isEmpty()) {
            QVERIFY2(command.text.isEmpty(), qPrintable(command.text));
        } else {
            QVERIFY2(command.text.startsWith(text), qPrintable(command.text));
        }
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
