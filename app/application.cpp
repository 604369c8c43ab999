#include "app/application.h"

#include <cstdio>

#include <QDir>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "app/command_line.h"
#include "core/crash.h"
#include "core/files.h"
#include "core/language.h"
#include "core/operation.h"
#include "core/places.h"

namespace quillery {

QuilleryApplication::QuilleryApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QuilleryApplication::notify(QObject* receiver, QEvent* event)
{
    // The last resort: every operation catches its own failures where it starts
    // (run_operation), so nothing should arrive here. Whatever still does (from Qt's own
    // code or a handler that missed the wrapper) is not let through Qt's event delivery.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report_current_exception();
        return false;
    }
}

namespace {

    void print(std::FILE* stream, const QString& text)
    {
        const QByteArray bytes = text.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
        std::fflush(stream);
    }

    // Runs `action` from the event loop once the shown `window` has been exposed (and so
    // drawn) for the first time.
    class FirstExposure : public QObject {
    public:
        FirstExposure(QWindow* window, std::function<void()> action)
            : QObject(window)
            , window_(window)
            , action_(std::move(action))
        {
            window->installEventFilter(this);
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
                window_->removeEventFilter(this);
                QTimer::singleShot(0, window_, std::move(action_));
                deleteLater();
            }
            return false;
        }

    private:
        QWindow* window_;
        std::function<void()> action_;
    };

    void when_first_exposed(QWidget& window, std::function<void()> action)
    {
        QWindow* handle = window.windowHandle();
        if (!handle || handle->isExposed())
            QTimer::singleShot(0, &window, std::move(action));
        else
            new FirstExposure(handle, std::move(action));
    }

} // namespace

int run_program(int argc, char** argv, const std::function<std::unique_ptr<QWidget>()>& make_window,
    const std::function<void(QWidget& window, const QString& file)>& open_document,
    const std::function<void(QWidget& window)>& start_without_file)
{
    // --help and --version answer at once: no log, no display.
    QStringList raw_arguments;
    for (int i = 0; i < argc; ++i)
        raw_arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine early = read_command_line(raw_arguments, QDir::currentPath());
    if (early.action == CommandLine::Action::Help || early.action == CommandLine::Action::Version) {
        print(stdout, early.text);
        return 0;
    }

    const QString base = get_base_path();
    set_base_folder(base);
    try {
        open_debug_log(base, state_folder());
    } catch (...) {
        // The log is not open and the crash hook not installed: the trace goes to stderr only.
        QString text = QLatin1String(kTraceHeader);
        for (const QString& line : current_exception_trace())
            text += line + QLatin1Char('\n');
        const QByteArray bytes = text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        return 1;
    }

    const QString manual = manual_path();
    if (entry_exists(manual))
        DebugLog::write(QStringLiteral("INFO"), QStringLiteral("Manual found at: ") + manual);
    else
        DebugLog::write(QStringLiteral("ERROR"), QStringLiteral("Manual NOT found at: ") + manual);

    install_crash_hook();

    QuilleryApplication app(argc, argv);
    // The language chosen in Help → Language; as installed, the program's own texts.
    QTranslator qt_catalog;
    QTranslator catalog;
    const Language language = read_language(language_file());
    install_qt_catalog(language, qt_catalog);
    if (language != Language::AsInstalled && !install_catalog(language, catalog))
        DebugLog::write(QStringLiteral("ERROR"),
            QStringLiteral("The catalog of the chosen language cannot be loaded: ")
                + catalog_of(language));
    // Read again without Qt's own options, which the application object has taken out.
    const CommandLine command
        = read_command_line(QCoreApplication::arguments(), QDir::currentPath());
    if (command.action == CommandLine::Action::Refused) {
        print(stderr, command.text);
        return 1;
    }
    std::unique_ptr<QWidget> window;
    if (!run_operation([&] { window = make_window(); }))
        return 1;
    window->show();
    if (!command.file.isEmpty() && open_document) {
        // The window is drawn first, so that it stands on the screen while a long document
        // opens.
        when_first_exposed(*window, [&window, &open_document, file = command.file] {
            run_operation([&] { open_document(*window, file); });
        });
    } else if (command.file.isEmpty() && start_without_file) {
        when_first_exposed(*window, [&window, &start_without_file] {
            run_operation([&] { start_without_file(*window); });
        });
    }
    return app.exec();
}

} // namespace quillery
