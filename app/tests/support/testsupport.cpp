/*
 * Drives a main window without a person at it: the modal questions the window asks through its
 * dialog seam are answered from queues that a test fills beforehand. Each question is first noted
 * in the records and then takes the front entry of its queue, so answers must be queued before the
 * action that asks, in the order of asking. The editor scripts work on the dialog handed to them
 * and return its result as if it had been run. The project helpers put their own answers ahead of
 * the test's and then trim the records.
 */
#include "app/tests/support/testsupport.h"
#include "project/project_session.h"

#include <QColor>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "notes/yellow_note_dialog.h"
#include "pdf/writer.h"
#include "project/project_setup_dialog.h"

namespace quillery::test {

namespace {
    // Tests never read or write the user's own configuration (the recent project folders):
    // each test program has a configuration folder of its own, gone when it ends.
    struct OwnConfigFolder {
        QTemporaryDir folder;
        // The folder member is built before this body runs, so its path already exists when the
        // variable is set.
        OwnConfigFolder() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path())); }
    };
    // Being at namespace scope, it sets the variable before the test's own code runs and removes
    // the folder at program exit.
    const OwnConfigFolder own_config_folder;
} // namespace

// The texts are captured by copy because the script runs later, from the queue. Null and empty
// differ: an empty, non-null text clears the box.
std::function<int(QDialog&)> save_point_editor(const QString& internal, const QString& response)
{
    return [=](QDialog& d) {
        if (!internal.isNull())
            d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText(internal);
        if (!response.isNull())
            d.findChild<QPlainTextEdit*>("txt_response")->setPlainText(response);
        d.findChild<QPushButton*>("btn_save")->click();
        return d.result();
    };
}

// Holds a reference to `dialogs`, which must outlive the script.
std::function<int(QDialog&)> escape_point_editor(ScriptedDialogs& dialogs)
{
    return [&dialogs](QDialog& d) {
        d.findChild<QPlainTextEdit*>("txt_internal")->setPlainText("typed");
        // Queued before the key press, because the question comes up while the key is being
        // handled. It goes to the back, so an answer still waiting there would be taken first.
        dialogs.message_answers.push_back(0); // "Discard"
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    };
}

// The cast is unchecked: queue this script only where the next dialog is a YellowNoteDialog.
std::function<int(QDialog&)> save_note_editor(const QString& text)
{
    return [text](QDialog& d) {
        auto& editor = static_cast<YellowNoteDialog&>(d);
        editor.text_edit->setPlainText(text);
        editor.btn_save->click();
        return d.result();
    };
}

// Open, save and folder questions share one queue, so a question of one kind takes an answer meant
// for another if the order is wrong.
QString ScriptedDialogs::next_file(
    const QString& kind, const QString& caption, const QString& dir, const QString& filter)
{
    file_questions.append({ kind, caption, dir, filter });
    if (file_answers.empty()) {
        unexpected << kind + QStringLiteral(": ") + caption;
        return QString();
    }
    QString answer = file_answers.front();
    file_answers.pop_front();
    return answer;
}

QString ScriptedDialogs::open_file_name(
    QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    return next_file(QStringLiteral("open"), caption, dir, filter);
}

QString ScriptedDialogs::save_file_name(
    QWidget*, const QString& caption, const QString& dir, const QString& filter)
{
    return next_file(QStringLiteral("save"), caption, dir, filter);
}

QString ScriptedDialogs::existing_directory(QWidget*, const QString& caption, const QString& dir)
{
    return next_file(QStringLiteral("dir"), caption, dir, QString());
}

int ScriptedDialogs::message(QWidget*, const MessageBoxContent& spec)
{
    messages.append(spec);
    if (message_answers.empty()) {
        unexpected << QStringLiteral("message: ") + spec.title;
        return -1;
    }
    const int answer = message_answers.front();
    message_answers.pop_front();
    return answer;
}

int ScriptedDialogs::exec(QDialog& dialog)
{
    dialog_titles << dialog.windowTitle();
    if (dialog_scripts.empty()) {
        unexpected << QStringLiteral("dialog: ") + dialog.windowTitle();
        return QDialog::Rejected;
    }
    // Taken off the queue before it runs: a script may open another dialog, which re-enters here
    // and must find the next script, not this one.
    auto script = std::move(dialog_scripts.front());
    dialog_scripts.pop_front();
    return script(dialog);
}

QString ScriptedDialogs::password(QWidget*, const QString& title, const QString& label)
{
    password_labels << label;
    if (password_answers.empty()) {
        unexpected << QStringLiteral("password: ") + title;
        return QString();
    }
    QString answer = password_answers.front();
    password_answers.pop_front();
    return answer;
}

bool ScriptedDialogs::print_setup(QWidget*, QPrinter& printer, int pages)
{
    print_pages << pages;
    if (print_scripts.empty()) {
        unexpected << QStringLiteral("print");
        return false;
    }
    const auto script = std::move(print_scripts.front());
    print_scripts.pop_front();
    return script(printer);
}

Viewer make_viewer()
{
    auto dialogs = std::make_unique<ScriptedDialogs>();
    // Moving the unique_ptr into the window leaves the object at its address, so this pointer
    // stays good after the move.
    ScriptedDialogs* raw = dialogs.get();
    Viewer v;
    v.window = std::make_unique<MainWindow>(std::move(dialogs));
    v.dialogs = raw;
    return v;
}

namespace {

    // "Start Project" with `folder` chosen and `answer` given to the setup dialog; the
    // questions asked are taken out of the seam's records again.
    void run_project_setup(const Viewer& v, const QString& folder,
        const std::function<int(ProjectSetupDialog&)>& answer)
    {
        ScriptedDialogs& seam = *v.dialogs;
        const qsizetype questions = seam.file_questions.size();
        const qsizetype titles = seam.dialog_titles.size();
        // With no project folder yet, the folder question is expected before the setup dialog.
        if (v->project_session().folder().isEmpty())
            seam.file_answers.push_front(folder);
        seam.dialog_scripts.push_front([&](QDialog& d) {
            auto& setup = static_cast<ProjectSetupDialog&>(d);
            // When the dialog shows another folder, its own folder selection is run, with the
            // answer queued just before.
            if (setup.project_path != folder) {
                seam.file_answers.push_front(folder);
                setup.select_folder();
            }
            return answer(setup);
        });
        v->project_session().open_setup();
        // Cuts off only what this run added: with 2 questions before and 3 now, the list goes back
        // to 2. Messages and unexpected questions stay recorded.
        seam.file_questions.resize(questions);
        seam.dialog_titles.resize(titles);
    }

} // namespace

void start_project(const Viewer& v, const QString& folder, const ProjectInfo& info)
{
    run_project_setup(v, folder, [&](ProjectSetupDialog& setup) {
        setup.project_name->setText(info.value(QStringLiteral("Projectname")));
        setup.ref_number->setText(info.value(QStringLiteral("Internal ref")));
        setup.reviewer->setText(info.value(QStringLiteral("Reviewed by")));
        setup.date->setText(info.value(QStringLiteral("Date")));
        setup.specifications->setPlainText(info.value(QStringLiteral("Specs")));
        return int(QDialog::Accepted);
    });
}

void choose_project_folder(const Viewer& v, const QString& folder)
{
    // With a folder already set, the run would go through the dialog's folder selection instead of
    // the first question.
    Q_ASSERT(v->project_session().folder().isEmpty());
    run_project_setup(v, folder, [](ProjectSetupDialog&) { return int(QDialog::Rejected); });
}

// For the default 595 by 842 page the block spans x 20 to 277.5 and y 441 to 822, and the text
// starts at 297.5, 210.5, in the opposite quarter.
void make_pdf(const QString& path, const QList<PageFixture>& pages)
{
    fitz::PdfWriter writer;
    int n = 1;
    for (const PageFixture& p : pages) {
        writer.begin_page(p.width, p.height, p.rotate);
        writer.fill_rect(QRectF(0, 0, p.width, p.height), QColor(230, 230, 230));
        // White inset by 5 on each side leaves the grey below showing as the frame.
        writer.fill_rect(QRectF(5, 5, p.width - 10, p.height - 10), QColor(255, 255, 255));
        // PDF space grows upwards: this block lies in the top-left quarter of the unrotated page.
        writer.fill_rect(QRectF(20, p.height / 2 + 20, p.width / 2 - 40, p.height / 2 - 40),
            QColor(40, 90, 200));
        writer.set_font(QStringLiteral("Helvetica"), 24);
        writer.draw_text(p.width / 2, p.height / 4, QStringLiteral("Page %1").arg(n++));
    }
    writer.save(path);
}

StatusCapture::StatusCapture()
{
    // The sink keeps `this`, so the object must stay where it is while it captures. Lines go to
    // the list only and are not passed on to the previous sink.
    previous_ = set_status_sink([this](const QString& line) { lines << line; });
}

// Nested captures must end in reverse order, or a sink of an ended capture is put back.
StatusCapture::~StatusCapture()
{
    set_status_sink(previous_);
}

} // namespace quillery::test
