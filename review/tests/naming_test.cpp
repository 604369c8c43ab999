// The naming rule of the review folder's files.

#include <sys/stat.h>

#include <functional>

#include <QtTest>

#include "core/errors.h"
#include "core/file_guard.h"
#include "core/files.h"
#include "core/naming.h"
#include "review/document_lock.h"

using namespace quillery;

// The tests hold the naming rule against a real file system. kept_file_name() builds a name from
// document, reference and ending; save_directory_and_name() adds the review folder and may create
// it; comment_files_of() and is_comment_file_of() go the other way, from names back to a document.
// Both directions have to agree, or stored points would not be found again.
class NamingTest : public QObject {
    Q_OBJECT

private slots:
    void file_name_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        // The blanks around the reference and the slash go, the inner space stays.
        QTest::newRow("blanks and slash") << "spec.pdf"
                                          << "  P 12/34 \t"
                                          << ".json"
                                          << "spec_P 1234.json";
        // Trimming has to come after the removal too: without "#" the text is "ABC " and would
        // leave a space before the extension.
        QTest::newRow("trailing space left by a removed character") << "spec.pdf"
                                                                    << "ABC #"
                                                                    << ".json"
                                                                    << "spec_ABC.json";
        QTest::newRow("only removed characters") << "spec.pdf"
                                                 << "##"
                                                 << ".json"
                                                 << "spec_.json";
        QTest::newRow("empty reference") << "spec.pdf"
                                         << ""
                                         << ".json"
                                         << "spec_NoRef.json";
        QTest::newRow("blank reference") << "spec.pdf"
                                         << "   "
                                         << ".json"
                                         << "spec_NoRef.json";
        QTest::newRow("letters beyond ASCII") << "spec.pdf" << QStringLiteral("Réf-ü") << ".json"
                                              << QStringLiteral("spec_Réf-ü.json");
        // Letters and numbers of any script are kept, including the superscript two, and so is the
        // underscore. The dot between them is dropped.
        QTest::newRow("other scripts and numbers")
            << "a.pdf" << QStringLiteral("Δ_٣²・x") << ".json" << QStringLiteral("a_Δ_٣²x.json");
        // Both special characters take two UTF-16 units each. They must be judged as whole code
        // points: the letter stays, the emoji goes, and no half of a pair may be left over.
        QTest::newRow("beyond the basic plane")
            << "a.pdf" << QStringLiteral("𝐀1😀") << ".json" << QStringLiteral("a_𝐀1.json");
        QTest::newRow("inner spaces kept") << "a.pdf"
                                           << "A  B"
                                           << ".json"
                                           << "a_A  B.json";
        QTest::newRow("last extension only") << "pump.spec.pdf"
                                             << "P-12/A"
                                             << ".json"
                                             << "pump.spec_P-12A.json";
        QTest::newRow("document report") << "pump.spec.pdf"
                                         << "P-12/A"
                                         << ".pdf"
                                         << "pump.spec_P-12A.pdf";
        // The ending is appended as given, so it may bring a suffix in front of the actual
        // extension.
        QTest::newRow("marked PDF") << "pump.spec.pdf"
                                    << "P-12/A"
                                    << "_marked.pdf"
                                    << "pump.spec_P-12A_marked.pdf";
        QTest::newRow("no extension") << "README"
                                      << "R"
                                      << ".json"
                                      << "README_R.json";
        // The dot belongs to the folder. Cutting the path at its last dot would leave "v1" instead
        // of "spec".
        QTest::newRow("dot in folder only") << "v1.2/spec"
                                            << "R"
                                            << ".json"
                                            << "spec_R.json";
    }

    void file_name()
    {
        QFETCH(QString, document);
        QFETCH(QString, reference);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The project folder is the one the document lies in.
        const QString project = QFileInfo(dir.filePath(document)).path();
        const SaveName name
            = save_directory_and_name(dir.filePath(document), project, reference, extension);
        QCOMPARE(name.error, QString());
        QCOMPARE(name.path, join_path(join_path(project, "Review and Response"), expected));
    }

    void long_names_are_shortened_alike_everywhere_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("reference");
        QTest::newRow("long base name") << QString(300, 'x') + ".pdf"
                                        << "P-12/A";
        // 130 letters of two bytes each make 260 bytes. The limit counts bytes, so counting
        // characters would let this name through unshortened.
        QTest::newRow("long base beyond ASCII") << QString(130, QChar(0x00FC)) + ".docx"
                                                << "R";
        QTest::newRow("long reference") << "spec.pdf" << QString(300, 'r');
        QTest::newRow("both long") << QString(200, 'x') + ".pdf" << QString(200, 'r');
    }
    void long_names_are_shortened_alike_everywhere()
    {
        QFETCH(QString, document);
        QFETCH(QString, reference);
        QTemporaryDir dir;
        const QString base = document_base_name(document);
        for (const QString extension : { ".json", ".pdf", "_marked.pdf" }) {
            const QString name = kept_file_name(document, reference, extension);
            QVERIFY(name.toUtf8().size() <= 255);
            QVERIFY(name.endsWith(extension));
            // The name must depend on its inputs alone, since a shortened name that varied between
            // calls would not be found at the next opening.
            QCOMPARE(kept_file_name(document, reference, extension), name);
            // Written where the naming rule puts it, and found by the rule for comment files.
            const SaveName path
                = save_directory_and_name(dir.filePath(document), dir.path(), reference, extension);
            QCOMPARE(file_name_of(path.path), name);
            // Writing the file shows that the file system really accepts the name, beyond the
            // count of its bytes.
            save_file_whole(path.path, "{}");
            QVERIFY(QFileInfo(path.path).isFile());
            if (extension == QLatin1String(".json"))
                QVERIFY(is_comment_file_of(name, base));
        }
        // Under another reference the name is found as the same document's too.
        QVERIFY(is_comment_file_of(kept_file_name(document, "Other", ".json"), base));
    }

    void kept_names_at_the_limit_save_lock_and_keep_aside_again_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("reference");
        // The full name has 229 + 6 ("_NoRef") + 5 (".json") = 240 bytes. It would fit by itself,
        // but a suffix such as ".unreadable-20260101-120000" adds 27 and makes 267.
        QTest::newRow("comment file of 240 bytes") << QString(229, 'd') + ".pdf"
                                                   << "";
        // 244 + 11 = 255 bytes, exactly the limit, with no room left for even a ".lock".
        QTest::newRow("comment file of 255 bytes") << QString(244, 'd') + ".pdf"
                                                   << "";
        // 120 letters of two bytes give 240, and "_R.json" makes 247, so a cut has to fall between
        // letters and not inside one.
        QTest::newRow("two-byte letters") << QString(120, QChar(0x00E9)) + ".pdf"
                                          << "R";
        QTest::newRow("long reference") << "spec.pdf" << QString(235, 'r');
        // The document's name is itself as long as allowed. Its base of 251 bytes with
        // "_P-12.json" would come to 261.
        QTest::newRow("document name of 255 bytes") << QString(251, 'd') + ".pdf"
                                                    << "P-12";
    }
    void kept_names_at_the_limit_save_lock_and_keep_aside_again()
    {
        QFETCH(QString, document);
        QFETCH(QString, reference);
        QTemporaryDir dir;
        // A failed write throws; the test says which.
        const auto step = [](const std::function<void()>& write) {
            try {
                write();
                return QString();
            } catch (const Error& e) {
                return e.message();
            }
        };
        for (const QString extension : { ".json", ".pdf", "_marked.pdf" }) {
            const SaveName name
                = save_directory_and_name(dir.filePath(document), dir.path(), reference, extension);
            QCOMPARE(name.error, QString());
            const QString& path = name.path;
            // Replacing a file goes through a temporary name beside it.
            QCOMPARE(step([&] { save_file_whole(path, "first"); }), QString());
            // The first save creates the file and the second replaces it. Both need a temporary
            // name, which must fit the limit as well.
            QCOMPARE(step([&] { save_file_whole(path, "second"); }), QString());
            if (extension != QLatin1String(".json"))
                continue;
            // The lock is held until the end of this round, so the copies and saves below run
            // while the lock file and its owner file lie beside the comment file.
            DocumentLock lock(path);
            QCOMPARE(lock.take(), DocumentLock::Outcome::Taken);
            QCOMPARE(lock_path_for(path), path + ".lock");
            QCOMPARE(lock_owner_path_for(path), path + ".lock.owner");
            QCOMPARE(read_file(lock_owner_path_for(path)).isEmpty(), false);
            // Changed on disk twice (within the same second, maybe): kept aside each time
            // under its whole name, and saved again.
            for (const QString text : { "third", "fourth" }) {
                QString kept;
                QCOMPARE(step([&] { kept = keep_conflict_copy(path); }), QString());
                QVERIFY(kept.startsWith(path + ".conflict-"));
                QCOMPARE(step([&] { save_file_whole(path, text.toUtf8()); }), QString());
            }
            QString aside;
            QCOMPARE(step([&] { aside = keep_aside(path); }), QString());
            QVERIFY(aside.startsWith(path + ".unreadable-"));
            QCOMPARE(step([&] { save_file_whole(path, "fifth"); }), QString());
            QCOMPARE(step([&] { save_file_whole(path, "sixth"); }), QString());
            QCOMPARE(read_file(path), QByteArray("sixth"));
        }
        // Lock, owner and kept-aside names are the whole file name plus a suffix. They fit just
        // when the name was shortened early enough to leave room for the longest of them.
        for (const QString& entry :
            QDir(dir.filePath("Review and Response")).entryList(QDir::Files))
            QVERIFY(entry.toUtf8().size() <= 255);
    }

    void made_with_the_group_permissions_of_its_folder_data()
    {
        QTest::addColumn<int>("project_mode");
        QTest::addColumn<int>("folder_mode");
        QTest::addColumn<int>("file_mode");
        // The leading 2 is the set-group-ID bit. New folders must carry it on, so that files made
        // deeper down keep the group; plain files get read and write for the group but not the
        // bit.
        QTest::newRow("shared with the group, set-group-ID") << 02775 << 02775 << 0664;
        QTest::newRow("group-writable") << 0775 << 0775 << 0664;
        QTest::newRow("the owner's alone") << 0755 << 0755 << 0644;
        // The group may write here as well, but so may everybody. Such a folder is no sign of
        // sharing with a group, so the new folders and files stay writable by their owner alone.
        QTest::newRow("writable by all, as /tmp") << 01777 << 0755 << 0644;
    }
    void made_with_the_group_permissions_of_its_folder()
    {
        QFETCH(int, project_mode);
        QFETCH(int, folder_mode);
        QFETCH(int, file_mode);
        // A umask of 022 takes group writing away from whatever is created, so 0775 and 0664 can
        // come about only by setting them explicitly. The destructor restores the old mask even
        // when a failed check leaves the test early.
        struct Umask {
            mode_t before = ::umask(022);
            ~Umask() { ::umask(before); }
        } umask_022;
        QTemporaryDir dir;
        const QString project = dir.filePath("project");
        QVERIFY(QDir().mkdir(project));
        // The mode is set by a separate call because the umask would cut it down on creation.
        QCOMPARE(::chmod(QFile::encodeName(project).constData(), mode_t(project_mode)), 0);
        const auto mode_of = [](const QString& path) {
            // The four octal digits kept include the set-group-ID and sticky bits. A missing path
            // gives -1, which matches no expected mode.
            struct stat info { };
            return ::stat(QFile::encodeName(path).constData(), &info) == 0
                ? int(info.st_mode & 07777)
                : -1;
        };

        // The review folder, with a folder above it that was missing too.
        const QString inner = project + "/inner";
        // Neither "inner" nor the review folder exists yet. The mode must pass down two levels,
        // from the project to "inner" and from there on.
        const SaveName name = save_directory_and_name(inner + "/spec.pdf", inner, "R", ".json");
        QCOMPARE(name.error, QString());
        QCOMPARE(mode_of(inner), folder_mode);
        QCOMPARE(mode_of(inner + "/Review and Response"), folder_mode);
        // A new file, one written before with the umask's permissions, a lock and its owner.
        save_file_whole(name.path, "{}");
        const QString older = inner + "/Review and Response/older.json";
        save_file_whole(older, "{}");
        // Puts the file back to the mode of one written without group rights. Saving again must
        // mend that, not carry the old mode over.
        QCOMPARE(::chmod(QFile::encodeName(older).constData(), 0644), 0);
        save_file_whole(older, "{}");
        DocumentLock lock(name.path);
        QCOMPARE(lock.take(), DocumentLock::Outcome::Taken);
        for (const QString& file :
            { name.path, older, lock_path_for(name.path), lock_owner_path_for(name.path) })
            QCOMPARE(mode_of(file), file_mode);
    }

    void comment_files_of_a_document_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("siblings");
        QTest::addColumn<QStringList>("found");
        // Names are matched with upper and lower case apart, so "spec_R1.json" is another
        // document's. "Spec10" fails for want of an underscore after "Spec", the PDF and the
        // unreadable copy for their endings.
        QTest::newRow("any reference")
            << "Spec.pdf"
            << QStringList { "Spec_R1.json", "Spec_R1.pdf", "Spec_R2.json",
                   "Spec_R1.json.unreadable-20260101-120000", "Spec10_R1.json", "spec_R1.json" }
            << QStringList { "Spec.pdf", "Spec10.pdf" }
            << QStringList { "Spec_R1.json", "Spec_R2.json" };
        // "Spec_A_R1.json" fits Spec under "A_R1" as well as Spec_A under "R1". The document lying
        // beside it decides: the longer base name that exists takes the file.
        QTest::newRow("a longer document's file is not taken")
            << "Spec.pdf" << QStringList { "Spec_A_R1.json", "Spec_R1.json" }
            << QStringList { "Spec.pdf", "Spec_A.pdf" } << QStringList { "Spec_R1.json" };
        // With no Spec_A.pdf there, the same name can only be read as Spec with the reference
        // "A_R1".
        QTest::newRow("without such a document it is")
            << "Spec.pdf" << QStringList { "Spec_A_R1.json" } << QStringList { "Spec.pdf" }
            << QStringList { "Spec_A_R1.json" };
        // Both long names begin with the same 300 letters, so simply cutting them would make them
        // equal. The shortened form has to keep them apart.
        const QString long_doc = QString(300, 'L') + ".pdf";
        QTest::newRow("shortened names")
            << long_doc
            << QStringList { kept_file_name(long_doc, "R1", ".json"),
                   kept_file_name(QString(300, 'L') + "2.pdf", "R1", ".json") }
            << QStringList { long_doc } << QStringList { kept_file_name(long_doc, "R1", ".json") };
    }
    void comment_files_of_a_document()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, siblings);
        QFETCH(QStringList, found);
        // Works on the lists it is given, without looking at the disk, and returns the matches in
        // the order of the entries.
        QCOMPARE(comment_files_of(document, entries, siblings), found);
    }

    void folder_is_project_folder_or_document_folder()
    {
        QTemporaryDir dir;
        const QString doc_folder = dir.filePath("docs");
        QVERIFY(QDir().mkpath(doc_folder));
        const QString document = join_path(doc_folder, "a.pdf");

        // Without a project folder the review folder goes next to the document.
        const SaveName beside = save_directory_and_name(document, QString(), "R", ".json");
        QCOMPARE(beside.path, join_path(join_path(doc_folder, "Review and Response"), "a_R.json"));
        QVERIFY(QFileInfo(join_path(doc_folder, "Review and Response")).isDir());

        // The project folder the document lies in, not made yet, is made with the review
        // folder.
        const QString project = dir.filePath("p/q");
        const QString listed = join_path(project, "a.pdf");
        const SaveName in_project = save_directory_and_name(listed, project, "R", ".json");
        QCOMPARE(in_project.path, join_path(join_path(project, "Review and Response"), "a_R.json"));
        QVERIFY(QFileInfo(join_path(project, "Review and Response")).isDir());

        // A project folder that does not hold the document gets nothing of it: its review
        // folder is beside the document. A document in the project's review folder belongs
        // to the project.
        const QString other = dir.filePath("other");
        // Saving into a project the document does not lie in would mix unrelated files. That
        // folder is not even created.
        QCOMPARE(save_directory_and_name(document, other, "R", ".json").path, beside.path);
        QVERIFY(!QFileInfo::exists(other));
        // A document opened from the review folder must not get a second review folder inside the
        // first.
        QCOMPARE(save_directory_and_name(
                     join_path(project, "Review and Response/a.pdf"), project, "R", ".json")
                     .path,
            in_project.path);
    }

    void no_document_gives_empty()
    {
        QTemporaryDir dir;
        // An empty document path gives an empty result before any folder is made, even with a
        // valid project folder.
        QCOMPARE(save_directory_and_name(QString(), dir.path(), "R", ".json").path, QString());
        QVERIFY(!QFileInfo::exists(dir.filePath("Review and Response")));
    }

    void failed_creation_gives_parent_folder()
    {
        QTemporaryDir dir;
        const QString not_a_folder = dir.filePath("project");
        // A plain file stands where the project folder should be, so the review folder cannot be
        // created below it.
        save_file_whole(not_a_folder, "a file");
        const SaveName name
            = save_directory_and_name(join_path(not_a_folder, "a.pdf"), not_a_folder, "R", ".json");
        // On failure the path is the parent folder, not a file to write to. Callers have to look
        // at the error before they use the path.
        QCOMPARE(name.path, not_a_folder);
        QVERIFY(!name.error.isEmpty());
    }

    void existing_entry_is_not_recreated()
    {
        // A file of the folder's name counts as existing: nothing is made, the path runs through
        // it.
        QTemporaryDir dir;
        save_file_whole(dir.filePath("Review and Response"), "x");
        const SaveName name
            = save_directory_and_name(dir.filePath("a.pdf"), dir.path(), "R", ".json");
        // No error is reported here, although nothing can be stored below a plain file; that shows
        // up with the first write.
        QCOMPARE(name.error, QString());
        QCOMPARE(name.path, join_path(dir.filePath("Review and Response"), "a_R.json"));
    }

    void without_creation_nothing_is_made()
    {
        QTemporaryDir dir;
        // The last argument turns creation off. The path must be the same as with it, so a caller
        // can ask for a name without leaving an empty folder behind.
        const SaveName name
            = save_directory_and_name(dir.filePath("a.pdf"), dir.path(), "R", ".json", false);
        QCOMPARE(name.path, join_path(dir.filePath("Review and Response"), "a_R.json"));
        QVERIFY(!QFileInfo::exists(dir.filePath("Review and Response")));
    }
};

QTEST_GUILESS_MAIN(NamingTest)
#include "naming_test.moc"
