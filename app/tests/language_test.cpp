// The window's language: the choice kept in the user's configuration, the catalogs loaded at
// start, and the program's own texts when nothing is chosen.

#include <QtTest>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "app/language_menu.h"
#include "app/main_window.h"
#include "app/tests/support/testsupport.h"
#include "core/dialogs.h"
#include "core/files.h"
#include "core/language.h"
#include "notes/yellow_note_dialog.h"
#include "review/point_editor.h"
#include "review/point_status.h"

using namespace quillery;
using namespace quillery::test;

// Checks which language is chosen from the kept file, what the catalogs make of the texts, and how
// a new choice is stored. The path runs from a JSON file through language_file and read_language
// to a Language value, and from that value through install_catalog to the texts that widgets and
// translate calls give. An installed translator is shared by the whole application, so a case that
// installs one takes it out again, or the next case would start in the wrong language. Windows and
// editors are built after the catalog is in place. The data functions hold the expected texts per
// language, and the functions of the same name without _data run once for a row.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void choice_is_kept_data()
    {
        // An empty array stands for a missing file: choice_is_kept then writes nothing, and
        // read_language meets a path that does not exist.
        QTest::addColumn<QByteArray>("file"); // "" for none
        QTest::addColumn<int>("language");
        QTest::newRow("none") << QByteArray() << int(Language::AsInstalled);
        QTest::newRow("English") << QByteArray(R"({"language": "en"})") << int(Language::English);
        QTest::newRow("Dutch") << QByteArray(R"({"language": "nl"})") << int(Language::Dutch);
        // The text breaks off inside the first key, so it is not valid JSON. Reading it must end
        // in AsInstalled and not in a failure.
        QTest::newRow("damaged") << QByteArray("{\"lang") << int(Language::AsInstalled);
        // Valid JSON with the right key, but a number where a string is expected; it counts as no
        // choice.
        QTest::newRow("another type")
            << QByteArray(R"({"language": 3})") << int(Language::AsInstalled);
        // A well-formed string that names no language the program has falls back to AsInstalled
        // too.
        QTest::newRow("unknown") << QByteArray(R"({"language": "fr"})")
                                 << int(Language::AsInstalled);
    }

    void choice_is_kept()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, language);
        QTemporaryDir dir;
        // The first folder decides the path when it is given; "/nowhere" must leave no trace in
        // the result, which the next comparison pins to quillery/language.json under the temporary
        // folder.
        const QString path = language_file(dir.path(), QStringLiteral("/nowhere"));
        QCOMPARE(path, dir.filePath("quillery/language.json"));
        if (!file.isEmpty()) {
            // A new temporary folder has no "quillery" folder in it, so it is made before the file
            // is written there. In the "none" row neither the folder nor the file exists.
            QDir().mkpath(dir.filePath("quillery"));
            save_file_whole(path, file);
        }
        // Compared as int because the data column holds the enum value as int.
        QCOMPARE(int(read_language(path)), language);
    }

    void catalogs_translate()
    {
        const QString source
            = QStringLiteral("The language changes when Quillery is started again.");
        QTranslator dutch;
        QVERIFY(install_catalog(Language::Dutch, dutch));
        // The lookup goes by context and source text together, and gives the source text back when
        // either does not match the catalog. The Dutch result therefore shows that the catalog was
        // loaded and has this entry under this context.
        QCOMPARE(QCoreApplication::translate("quillery::LanguageMenu", qPrintable(source)),
            QStringLiteral("De taal verandert wanneer Quillery opnieuw wordt gestart."));
        // Translators are asked from the last installed to the first, and one without an entry
        // passes the question on. Taking Dutch out first keeps it from answering for English
        // below.
        QCoreApplication::removeTranslator(&dutch);
        QTranslator english;
        QVERIFY(install_catalog(Language::English, english));
        QCOMPARE(QCoreApplication::translate("quillery::LanguageMenu", "As installed"),
            QStringLiteral("As installed"));
        QCoreApplication::removeTranslator(&english);
        QTranslator none;
        // AsInstalled has no catalog: install_catalog returns false, so there is no translator to
        // remove afterwards.
        QVERIFY(!install_catalog(Language::AsInstalled, none));
    }

    // The window started with each catalog installed (as at start), and with none.
    void window_texts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QString>("customer_report"); // the entry in the first menu
        QTest::addColumn<QStringList>("sidebar");
        QTest::addColumn<QString>("new_note");
        QTest::addColumn<QString>("first_column");
        QTest::addColumn<QString>("file_name");
        // The program's own texts are a mixture: Dutch menu titles and sidebar beside an English
        // report entry and column heading. This row holds that mixture fixed, so a source text
        // that is changed shows up here.
        QTest::newRow("as installed")
            << int(Language::AsInstalled) << QStringList { "&Acties", "&Beeld", "&Help" }
            << "Generate Client Report" << QStringList { "<b>Pagina's:</b>", "<b>Notitieblok:</b>" }
            << "Nieuwe Notitie"
            << "Point"
            << "No open file";
        QTest::newRow("English") << int(Language::English)
                                 << QStringList { "&Actions", "&View", "&Help" }
                                 << "Generate Customer Report"
                                 << QStringList { "<b>Pages:</b>", "<b>Notepad:</b>" } << "New Note"
                                 << "Point"
                                 << "No open file";
        QTest::newRow("Dutch") << int(Language::Dutch)
                               << QStringList { "&Acties", "&Beeld", "&Help" }
                               << "Klantrapport maken"
                               << QStringList { "<b>Pagina's:</b>", "<b>Notitieblok:</b>" }
                               << "Nieuwe Notitie"
                               << "Punt"
                               << "Geen bestand geopend";
    }

    void window_texts()
    {
        QFETCH(int, language);
        QFETCH(QStringList, menus);
        QFETCH(QString, customer_report);
        QFETCH(QStringList, sidebar);
        QFETCH(QString, new_note);
        QFETCH(QString, first_column);
        QFETCH(QString, file_name);
        QTranslator catalog;
        // The result must be true for English and Dutch and false for AsInstalled, so the row's
        // language decides which answer is right.
        QCOMPARE(
            install_catalog(Language(language), catalog), language != int(Language::AsInstalled));
        // Built only now, with the catalog already installed, because a text looked up while the
        // window is being built is translated by what is installed at that moment.
        Viewer v = make_viewer();
        QStringList titles;
        for (QAction* menu : v->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, menus);
        QStringList entries;
        // The menu is found by its object name, which stays "menu_acties" in any language, whereas
        // its title changes.
        for (QAction* entry : part<QMenu>(v, "menu_acties")->actions())
            entries << entry->text();
        // Only the presence of the entry counts, not its place in the menu. A failure prints the
        // entries that were found.
        QVERIFY2(entries.contains(customer_report), qPrintable(entries.join(" | ")));
        // The toolbar's button has said "Generate Customer Report" in English all along.
        QCOMPARE(part<QPushButton>(v, "btn_report")->text(),
            language == int(Language::Dutch) ? QStringLiteral("Klantrapport maken")
                                             : QStringLiteral("Generate Customer Report"));
        QStringList labels;
        // The search goes through the whole tree below the sidebar and the comparison is of the
        // full list, so one more QLabel there, or another order, makes this fail even when the two
        // headings are right.
        for (QLabel* label : part<QWidget>(v, "sidebar")->findChildren<QLabel*>())
            labels << label->text();
        QCOMPARE(labels, sidebar);
        QCOMPARE(part<QPushButton>(v, "btn_new_note")->text(), new_note);
        // headerData returns a QVariant, so the expected text is wrapped in one to compare like
        // with like.
        QCOMPARE(part<QTableView>(v, "points_table")->model()->headerData(0, Qt::Horizontal),
            QVariant(first_column));
        QCOMPARE(file_bar(v)->text(), file_name);
        // Reached only when the comparisons above pass, since a failing one returns at once. In
        // that case the QTranslator's destructor takes it out of the application.
        QCoreApplication::removeTranslator(&catalog);
    }

    void dutch_window_speaks_dutch()
    {
        QTranslator catalog;
        QVERIFY(install_catalog(Language::Dutch, catalog));
        Viewer v = make_viewer();
        QCOMPARE(
            part<QPushButton>(v, "btn_load_project")->text(), QStringLiteral("Project starten"));
        QCOMPARE(part<QPushButton>(v, "btn_load_project")->toolTip(),
            QStringLiteral("Projectmap openen en projectgegevens invullen."));
        QCOMPARE(part<QMenu>(v, "menu_language")->title(), QStringLiteral("Taal"));
        // The stored status words stay; the window shows them in Dutch.
        QCOMPARE(point_status::word(PointStatus::Accepted), QStringLiteral("Accepted"));
        // word gives the form that is stored and must not depend on the language; shown_word gives
        // the form for the screen. Storing the shown form would tie a review to the language it
        // was made in.
        QCOMPARE(point_status::shown_word(PointStatus::Accepted), QStringLiteral("Geaccepteerd"));
        // The standard buttons of a box, whether or not Qt's own catalogs are installed.
        MessageBoxContent spec;
        // Only the standard button codes are given, no texts, so the Dutch words compared below
        // have to come from build_message_box.
        spec.buttons = { { QMessageBox::Yes }, { QMessageBox::No }, { QMessageBox::Cancel } };
        QList<QAbstractButton*> buttons;
        // The box has no parent that would delete it, so the unique_ptr owns it. The list is
        // filled in the order of spec.buttons, which the indexes below rely on.
        std::unique_ptr<QMessageBox> box(build_message_box(nullptr, spec, &buttons));
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->text(), QStringLiteral("&Ja"));
        QCOMPARE(buttons[1]->text(), QStringLiteral("&Nee"));
        QCOMPARE(buttons[2]->text(), QStringLiteral("Annuleren"));
        QCoreApplication::removeTranslator(&catalog);
        // The same call now gives English again: the word is looked up at the time of the call and
        // not kept from the first lookup.
        QCOMPARE(point_status::shown_word(PointStatus::Accepted), QStringLiteral("Accepted"));
    }

    void editors_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("status"); // the point editor's second status
        QTest::addColumn<QString>("save"); // its button
        QTest::addColumn<QString>("free_text"); // the note editor's buttons
        QTest::addColumn<QString>("add");
        // Without a catalog the two editors differ: the point editor's own texts are English, the
        // note editor's Dutch. The other two rows bring both to one language.
        QTest::newRow("as installed") << int(Language::AsInstalled) << "Accepted"
                                      << "Save"
                                      << "Vrije Tekst"
                                      << "Toevoegen";
        QTest::newRow("English") << int(Language::English) << "Accepted"
                                 << "Save"
                                 << "Free Text"
                                 << "Add";
        QTest::newRow("Dutch") << int(Language::Dutch) << "Geaccepteerd"
                               << "Opslaan"
                               << "Vrije Tekst"
                               << "Toevoegen";
    }

    void editors()
    {
        QFETCH(int, language);
        QFETCH(QString, status);
        QFETCH(QString, save);
        QFETCH(QString, free_text);
        QFETCH(QString, add);
        QTranslator catalog;
        // The result is not checked here, because it is false in the "as installed" row, where no
        // catalog is expected.
        install_catalog(Language(language), catalog);
        ScriptedDialogs dialogs;
        // Declared before the two editors so that it is destroyed after them. They are its
        // children and stand on the stack; were the window to go first, it would delete them and
        // they would be destroyed twice.
        QWidget window;
        PointEditor point(dialogs, &window, QString(), QString(), QStringLiteral("New point: 1.1"),
            QStringLiteral("1.1"), QStringLiteral("Spec.pdf"), 1);
        // Index 1 is the second status in the list; index 0 would be the one before "Accepted".
        QCOMPARE(point.findChild<QComboBox*>("cmb_status")->itemText(1), status);
        QCOMPARE(point.findChild<QPushButton*>("btn_save")->text(), save);
        // The dialog gets a pointer to this object, so the object is declared first and outlives
        // it.
        Json note = Json::object();
        YellowNoteDialog editor(dialogs, &window, QStringLiteral("Item 1"), &note);
        QCOMPARE(editor.findChild<QPushButton*>("btn_type_text")->text(), free_text);
        QCOMPARE(editor.findChild<QPushButton*>("btn_add_task")->text(), add);
        QCoreApplication::removeTranslator(&catalog);
    }

    void english_plurals()
    {
        QTranslator catalog;
        QVERIFY(install_catalog(Language::English, catalog));
        // The last argument of translate replaces %n and picks the plural form, while arg fills %1
        // afterwards. With n = 1 the catalog gives the singular, "%1 of 1 point", and arg(1) makes
        // it "1 of 1 point".
        QCOMPARE(QCoreApplication::translate("quillery::PointsPanel", "%1 of %n points", nullptr, 1)
                     .arg(1),
            QStringLiteral("1 of 1 point"));
        // The form follows the total and not the first number: n = 3 gives "points", with 2 put in
        // for %1.
        QCOMPARE(QCoreApplication::translate("quillery::PointsPanel", "%1 of %n points", nullptr, 3)
                     .arg(2),
            QStringLiteral("2 of 3 points"));
        // Without a catalog %n is still replaced, but no other form can be picked, which gives "1
        // of 1 points" below.
        QCoreApplication::removeTranslator(&catalog);
        // As installed, the texts as they have always been.
        QCOMPARE(QCoreApplication::translate("quillery::PointsPanel", "%1 of %n points", nullptr, 1)
                     .arg(1),
            QStringLiteral("1 of 1 points"));
    }

    void menu_keeps_the_choice_for_the_next_start()
    {
        QTemporaryDir dir;
        const QString path = language_file(dir.path(), QString());
        ScriptedDialogs dialogs;
        // One answer is laid ready before the entry is triggered, for the one message that the
        // choice brings up.
        dialogs.message_answers = { 0 };
        QWidget window;
        LanguageMenu menu(dialogs, &window, path, &window);
        QAction* installed = menu.findChild<QAction*>("act_language_installed");
        QAction* dutch = menu.findChild<QAction*>("act_language_nl");
        QVERIFY(installed && dutch);
        // No file exists at the path yet, so the menu starts on "As installed".
        QVERIFY(installed->isChecked());
        QCOMPARE(dutch->text(), QStringLiteral("Nederlands"));
        // trigger runs the connected slots before it returns, so the file and the message can be
        // checked directly afterwards.
        dutch->trigger();
        // The test has not made the "quillery" folder, so this also shows that a first choice can
        // be stored in an empty configuration folder.
        QCOMPARE(read_language(path), Language::Dutch);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text,
            QStringLiteral("The language changes when Quillery is started again."));
        // A second menu on the same path stands in for the next start. Its entry is looked up
        // among its own children, so the first menu's entry of the same name is not found by
        // mistake.
        LanguageMenu again(dialogs, &window, path, &window);
        QVERIFY(again.findChild<QAction*>("act_language_nl")->isChecked());
    }
};

// Supplies main with the application object that widgets and translators need. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(LanguageTest)
#include "language_test.moc"
