#include "app/application.h"

#include <cstdio>

#include "app/crash.h"
#include "app/files.h"

namespace quillery {

QuilleryApplication::QuilleryApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool QuilleryApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report_current_exception();
        return false;
    }
}

int run_program(int argc, char** argv, const std::function<std::unique_ptr<QWidget>()>& make_window)
{
    const QString base = get_base_path();
    set_base_folder(base);
    const QString log_path = join_path(base, QStringLiteral("debug_log.txt"));
    try {
        DebugLog::open(log_path);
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
    std::unique_ptr<QWidget> window;
    try {
        window = make_window();
    } catch (...) {
        report_current_exception();
        return 1;
    }
    window->show();
    return app.exec();
}

} // namespace quillery
