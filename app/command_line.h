#pragma once
// The program's command line: `quillery [FILE]`, `quillery --help`, `quillery --version`.

#include <QString>
#include <QStringList>

namespace quillery {

struct CommandLine {
    enum class Action {
        Run, // start the window, opening `file` when it is not empty
        Help, // print `text` on standard output and end with status 0
        Version, // likewise
        Refused, // print `text` on standard error and end with status 1
    };
    Action action = Action::Run;
    QString file;
    QString text;
};

// Reads the arguments (the program's name first). Qt's own options, such as
// "-platform offscreen", must already be removed, as QApplication does; read before that,
// only Help and Version are to be trusted. A relative FILE is taken from `working_folder`.
CommandLine read_command_line(const QStringList& arguments, const QString& working_folder);

} // namespace quillery
