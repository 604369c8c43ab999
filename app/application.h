#pragma once
// The application object and the program's start-up.

#include <functional>
#include <memory>

#include <QApplication>
#include <QWidget>

namespace quillery {

// Hands every failure that escapes an event handler (a button, a menu entry, a mouse
// press, a wheel turn, a key) to the crash hook; the event loop then carries on.
class QuilleryApplication : public QApplication {
public:
    QuilleryApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

inline constexpr const char* kVersion = "E 2.04";

// Start-up and entry: base folder, debug log, manual record, crash hook, application
// object, main window (made by `make_window`), event loop. Returns the exit status.
int run_program(
    int argc, char** argv, const std::function<std::unique_ptr<QWidget>()>& make_window);

} // namespace quillery
