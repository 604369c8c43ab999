#pragma once
// The typed failures of the program's logic. Operations of the main window turn them
// into the message, box or status line their command calls for; anything else reaches
// the crash hook.

#include <stdexcept>
#include <string>

#include <QString>

namespace quillery {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    explicit Error(const std::string& message)
        : std::runtime_error(message)
    {
    }
    QString message() const { return QString::fromUtf8(what()); }
};

// A file or folder could not be read, written or created.
class IoError : public Error {
    using Error::Error;
};

// Content that is not in the form its reader expects (JSON syntax, encoding, shape).
class FormatError : public Error {
    using Error::Error;
};

// MuPDF could not open, load, render or write a document.
class RenderError : public Error {
    using Error::Error;
};

} // namespace quillery
