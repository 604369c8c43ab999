#pragma once
// The application object and the program's start-up.

#include <functional>
#include <memory>

#include <QApplication>
#include <QWidget>

#include "app/version.h"

namespace quillery {

// The application object. Operations catch their own failures where they start
// (core/operation.h); notify() only hands to the crash hook what still escapes an event
// handler, as a last resort, and the event loop carries on.
class QuilleryApplication : public QApplication {
public:
    QuilleryApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Start-up and entry: the command line's --help and --version, base folder, debug log,
// manual record, crash hook, application object, main window (made by `make_window`),
// event loop. A FILE on the command line is handed to `open_document` once the window is
// shown; without one, `start_without_file` runs then. Whatever they throw goes to the crash
// hook and the window stays. Returns the exit status.
int run_program(int argc, char** argv, const std::function<std::unique_ptr<QWidget>()>& make_window,
    const std::function<void(QWidget& window, const QString& file)>& open_document = {},
    const std::function<void(QWidget& window)>& start_without_file = {});

} // namespace quillery
