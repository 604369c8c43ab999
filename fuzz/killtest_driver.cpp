// The kill test's two halves.
//
//   killtest_driver run DIR SEED   drives the real main window (offscreen) over the project
//                                  folder DIR/project: places and edits points of
//                                  DIR/project/doc.pdf and makes and edits notes, forever.
//                                  Before each change it prints "KT TRY ..." and after the
//                                  change's save has returned "KT SAVED". A lock left by
//                                  the window killed before is taken over: "KT LOCK-LEFT"
//                                  says one was there; opening read-only ends the run with
//                                  exit status 3.
//   killtest_driver check DIR      after the run was killed: the comment file and the notes
//                                  file must read, be in their file form, and hold every
//                                  change the journal DIR/journal.txt calls saved. Prints one
//                                  line "ok", "lost N" or "corrupt: ..."; exit 0, 1 or 2.
//
// Every text typed is a unique token, so "holds the change" is "holds the token". What a
// check found becomes DIR/baseline.txt, the starting point of the next round's check.

#include <cstdio>
#include <random>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>

#include "app/tests/support/testsupport.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"
#include "core/naming.h"
#include "notes/notepad.h"
#include "notes/notes_file.h"
#include "notes/yellow_note_dialog.h"
#include "project/project_session.h"
#include "review/comment_store.h"
#include "review/document_lock.h"
#include "review/points.h"
#include "review/read_only_bar.h"
#include "view/clickable_label.h"

using namespace quillery;

namespace {

void journal(const QString& line)
{
    std::printf("KT %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString project_of(const QString& dir)
{
    return dir + QStringLiteral("/project");
}
QString doc_of(const QString& dir)
{
    return project_of(dir) + QStringLiteral("/doc.pdf");
}

QString comment_file_of(const QString& dir)
{
    return project_of(dir) + QStringLiteral("/Review and Response/doc_NoRef.json");
}

std::function<int(QDialog&)> point_answer(const QString& internal)
{
    return [internal](QDialog& d) {
        d.findChild<QPlainTextEdit*>(QStringLiteral("txt_internal"))->setPlainText(internal);
        d.findChild<QPlainTextEdit*>(QStringLiteral("txt_response"))
            ->setPlainText(QStringLiteral("r"));
        d.findChild<QPushButton*>(QStringLiteral("btn_save"))->click();
        return d.result();
    };
}

std::function<int(QDialog&)> note_answer(const QString& content)
{
    return [content](QDialog& d) {
        auto& editor = static_cast<YellowNoteDialog&>(d);
        editor.text_edit->setPlainText(content);
        editor.btn_save->click();
        return d.result();
    };
}

int run(const QString& dir, unsigned seed)
{
    QDir().mkpath(project_of(dir));
    if (!QFile::exists(doc_of(dir)))
        test::make_pdf(doc_of(dir), { {}, {}, {} });
    test::Viewer v = test::make_viewer();
    v->project_session().set_for_test(project_of(dir));
    v->notepad().load();
    // The window killed in the round before left its lock behind: it must not keep this
    // start read-only.
    if (QFile::exists(lock_path_for(comment_file_of(dir))))
        journal(QStringLiteral("LOCK-LEFT"));
    v->documents().load_pdf(doc_of(dir)); // reads the stored comment file
    if (v->review().read_only()) {
        std::fprintf(stderr, "the document opened read-only: %s\n",
            part<ReadOnlyBar>(v, "read_only_bar")->text().toUtf8().constData());
        return 3;
    }
    std::mt19937 rng(seed);
    for (unsigned n = 0;; ++n) {
        const QString token = QStringLiteral("t%1-%2").arg(seed).arg(n);
        const int choice = int(rng() % 4);
        if (choice <= 1) {
            const int page = int(rng() % 3);
            ClickableLabel* label = v->pages().page_widget(page);
            const QPoint click(int(rng() % unsigned(label->width() - 20)) + 10,
                int(rng() % unsigned(label->height() - 20)) + 10);
            QList<QPoint> centres;
            for (const Marker& m : label->markers())
                centres.append(m.pos);
            const int hit = hit_marker(centres, click);
            bool near = false;
            for (const QPoint& c : centres)
                near = near || (c - click).manhattanLength() < 3 * kHitDistance;
            if (hit >= 0) {
                const Marker marker = label->markers()[hit];
                const ReviewPoint* stored = v->review().comments().find(page, marker.id);
                const QString old = stored ? stored->internal : QString();
                journal(QStringLiteral("TRY EDIT-POINT %1 %2").arg(old, token));
                v.dialogs->dialog_scripts.push_back(point_answer(token));
                v->review().handle_pdf_click(marker.pos, page);
            } else if (!near && v->review().comments().to_json().dump().size() < 60000) {
                journal(QStringLiteral("TRY ADD-POINT %1").arg(token));
                v.dialogs->dialog_scripts.push_back(point_answer(token));
                v->review().handle_pdf_click(click, page);
            } else {
                continue;
            }
        } else {
            const int count = notes_list(v)->count();
            if (count > 0 && (choice == 3 || count >= 60)) {
                const int row = int(rng() % unsigned(count));
                const QString old = record_text(v->notepad().notes()[size_t(row)], kNoteContent);
                journal(QStringLiteral("TRY EDIT-NOTE %1 %2").arg(old, token));
                v.dialogs->dialog_scripts.push_back(note_answer(token));
                v->notepad().open_existing_note(notes_list(v)->item(row));
            } else {
                journal(QStringLiteral("TRY ADD-NOTE %1").arg(token));
                v.dialogs->dialog_scripts.push_back(note_answer(token));
                v->notepad().create_new_note();
            }
        }
        journal(QStringLiteral("SAVED"));
    }
}

struct Found {
    QSet<QString> points, notes;
};

// Reads both files in their file form; throws with a description when either is not.
Found read_files(const QString& dir)
{
    Found found;
    const QString comments = comment_file_of(dir);
    if (QFile::exists(comments)) {
        const QByteArray bytes = read_file(comments);
        const Json store = parse_comment_file(bytes);
        if (QByteArray::fromStdString(comment_file_text(store)) != bytes)
            throw FormatError(QStringLiteral("the comment file is not in its layout"));
        for (const auto& page : store)
            for (const auto& record : page)
                found.points.insert(record_text(record, kInternal));
    }
    const QString notes_path = project_of(dir) + QLatin1Char('/') + kNotesFileName;
    if (QFile::exists(notes_path)) {
        const QByteArray bytes = read_file(notes_path);
        const Json notes = read_notes_file(notes_path);
        if (QByteArray::fromStdString(write_json(notes, JsonForm::Plain)) != bytes)
            throw FormatError(QStringLiteral("the notes file is not in its layout"));
        for (const auto& note : notes)
            found.notes.insert(record_text(note, kNoteContent));
    }
    // Nothing is ever left half-written beside them.
    for (const QString& folder :
        { project_of(dir), project_of(dir) + QStringLiteral("/Review and Response") }) {
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString& name : names) {
            if (name.contains(QStringLiteral("unreadable")))
                throw FormatError(QStringLiteral("a file was set aside as unreadable: ") + name);
            // One window writes at a time: its own files never count as changed by another.
            if (name.contains(QStringLiteral(".conflict-")))
                throw FormatError(QStringLiteral("a file was kept aside as changed: ") + name);
        }
    }
    return found;
}

int check(const QString& dir)
{
    Found found;
    try {
        found = read_files(dir);
    } catch (const Error& e) {
        std::printf("corrupt: %s\n", e.what());
        return 2;
    }
    // Required tokens: last round's baseline, then the journal applied in order.
    QSet<QString> points, notes;
    QFile baseline(dir + QStringLiteral("/baseline.txt"));
    if (baseline.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : baseline.readAll().split('\n')) {
            if (line.startsWith("P "))
                points.insert(QString::fromUtf8(line.mid(2)));
            else if (line.startsWith("N "))
                notes.insert(QString::fromUtf8(line.mid(2)));
        }
        baseline.close();
    }
    QStringList pending;
    QFile log(dir + QStringLiteral("/journal.txt"));
    if (log.open(QIODevice::ReadOnly)) {
        for (const QByteArray& raw : log.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith(QStringLiteral("KT TRY ")))
                pending = line.mid(7).split(QLatin1Char(' '));
            else if (line == QStringLiteral("KT SAVED") && !pending.isEmpty()) {
                QSet<QString>& set = pending[0].endsWith(QStringLiteral("POINT")) ? points : notes;
                if (pending[0].startsWith(QStringLiteral("EDIT")))
                    set.remove(pending[1]);
                set.insert(pending.last());
                pending.clear();
            }
        }
    }
    int lost = 0;
    auto require = [&](const QSet<QString>& wanted, const QSet<QString>& have) {
        for (const QString& token : wanted)
            if (!have.contains(token))
                ++lost;
    };
    // A change begun but not confirmed may or may not have reached the file.
    if (!pending.isEmpty() && pending[0].startsWith(QStringLiteral("EDIT"))) {
        QSet<QString>& set = pending[0].endsWith(QStringLiteral("POINT")) ? points : notes;
        const QSet<QString>& have = &set == &points ? found.points : found.notes;
        if (set.remove(pending[1]) && !have.contains(pending[1]) && !have.contains(pending[2]))
            ++lost;
    }
    require(points, found.points);
    require(notes, found.notes);

    QByteArray next;
    for (const QString& t : found.points)
        next += "P " + t.toUtf8() + '\n';
    for (const QString& t : found.notes)
        next += "N " + t.toUtf8() + '\n';
    save_file_whole(dir + QStringLiteral("/baseline.txt"), next);
    if (lost) {
        std::printf("lost %d\n", lost);
        return 1;
    }
    std::printf("ok\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 3 && QByteArray(argv[1]) == "check") {
        QCoreApplication app(argc, argv);
        return check(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 4 && QByteArray(argv[1]) == "run") {
        QApplication app(argc, argv);
        return run(QString::fromLocal8Bit(argv[2]), unsigned(std::strtoul(argv[3], nullptr, 10)));
    }
    std::fprintf(stderr, "usage: killtest_driver run DIR SEED | check DIR\n");
    return 64;
}
