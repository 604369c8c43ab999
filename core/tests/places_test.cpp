// Where the manual and the debug log are looked for.

#include <QtTest>

#include "core/places.h"

using namespace quillery;

class PlacesTest : public QObject {
    Q_OBJECT

private slots:
    void manual_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("found");
        // With no manual anywhere the result is still a path, though no file exists there.
        QTest::newRow("none: the first place looked at")
            << QStringList {} << "prefix/bin/manual_E_V2.04.md";
        QTest::newRow("installed") << QStringList { "prefix/share/quillery/manual_E_V2.04.md" }
                                   << "prefix/share/quillery/manual_E_V2.04.md";
        QTest::newRow("beside the program comes first") << QStringList {
            "prefix/bin/manual_E_V2.04.md", "prefix/share/quillery/manual_E_V2.04.md"
        } << "prefix/bin/manual_E_V2.04.md";
    }
    // Builds a small install tree in a temporary folder, with empty files at the listed paths, and
    // looks from its bin folder. An empty file is enough to be found.
    void manual()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, found);
        QTemporaryDir dir;
        // The program's folder is made for every row, also where no manual is put in it.
        QVERIFY(QDir(dir.path()).mkpath("prefix/bin"));
        for (const QString& path : present) {
            QVERIFY(QDir(dir.path()).mkpath(QFileInfo(path).path()));
            QFile f(dir.filePath(path));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Paths are compared as text, so a result spelled with "bin/../share" would fail even
        // though it names the same file.
        QCOMPARE(find_manual(dir.filePath("prefix/bin")), dir.filePath(found));
    }

    void state_folder_data()
    {
        QTest::addColumn<QString>("xdg_state_home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("set") << "/st"
                             << "/st/quillery";
        QTest::newRow("unset") << ""
                               << "/home/r/.local/state/quillery";
        // A relative value would depend on the current directory, so the home folder's default is
        // used instead.
        QTest::newRow("relative, ignored") << "st"
                                           << "/home/r/.local/state/quillery";
    }
    void state_folder()
    {
        QFETCH(QString, xdg_state_home);
        QFETCH(QString, expected);
        // The qualifier is needed: inside the class the plain name means this slot, which hides
        // the function under test. Both folders are passed in, so the real environment plays no
        // part.
        QCOMPARE(quillery::state_folder(xdg_state_home, "/home/r"), expected);
    }
};

QTEST_GUILESS_MAIN(PlacesTest)
#include "places_test.moc"
