// The window's language: the choice kept in the user's configuration, the catalogs loaded at
// start, and the program's own texts when nothing is chosen.

#include <QtTest>

#include "app/language_menu.h"
#include "app/tests/support/testsupport.h"
#include "core/files.h"
#include "core/language.h"

using namespace quillery;
using namespace quillery::test;

class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void choice_is_kept_data()
    {
        QTest::addColumn<QByteArray>("file"); // "" for none
        QTest::addColumn<int>("language");
        QTest::newRow("none") << QByteArray() << int(Language::AsInstalled);
        QTest::newRow("English") << QByteArray(R"({"language": "en"})") << int(Language::English);
        QTest::newRow("Dutch") << QByteArray(R"({"language": "nl"})") << int(Language::Dutch);
        QTest::newRow("damaged") << QByteArray("{\"lang") << int(Language::AsInstalled);
        QTest::newRow("another type")
            << QByteArray(R"({"language": 3})") << int(Language::AsInstalled);
        QTest::newRow("unknown") << QByteArray(R"({"language": "fr"})")
                                 << int(Language::AsInstalled);
    }

    void choice_is_kept()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, language);
        QTemporaryDir dir;
        const QString path = language_file(dir.path(), QStringLiteral("/nowhere"));
        QCOMPARE(path, dir.filePath("quillery/language.json"));
        if (!file.isEmpty()) {
            QDir().mkpath(dir.filePath("quillery"));
            save_file_whole(path, file);
        }
        QCOMPARE(int(read_language(path)), language);
    }

    void catalogs_translate()
    {
        const QString source
            = QStringLiteral("The language changes when Quillery is started again.");
        QTranslator dutch;
        QVERIFY(install_catalog(Language::Dutch, dutch));
        QCOMPARE(QCoreApplication::translate("quillery::LanguageMenu", qPrintable(source)),
            QStringLiteral("De taal verandert wanneer Quillery opnieuw wordt gestart."));
        QCoreApplication::removeTranslator(&dutch);
        QTranslator english;
        QVERIFY(install_catalog(Language::English, english));
        QCOMPARE(QCoreApplication::translate("quillery::LanguageMenu", "As installed"),
            QStringLiteral("As installed"));
        QCoreApplication::removeTranslator(&english);
        QTranslator none;
        QVERIFY(!install_catalog(Language::AsInstalled, none));
    }

    void menu_keeps_the_choice_for_the_next_start()
    {
        QTemporaryDir dir;
        const QString path = language_file(dir.path(), QString());
        ScriptedDialogs dialogs;
        dialogs.message_answers = { 0 };
        QWidget window;
        LanguageMenu menu(dialogs, &window, path, &window);
        QAction* installed = menu.findChild<QAction*>("act_language_installed");
        QAction* dutch = menu.findChild<QAction*>("act_language_nl");
        QVERIFY(installed && dutch);
        QVERIFY(installed->isChecked());
        QCOMPARE(dutch->text(), QStringLiteral("Nederlands"));
        dutch->trigger();
        QCOMPARE(read_language(path), Language::Dutch);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text,
            QStringLiteral("The language changes when Quillery is started again."));
        LanguageMenu again(dialogs, &window, path, &window);
        QVERIFY(again.findChild<QAction*>("act_language_nl")->isChecked());
    }
};

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
