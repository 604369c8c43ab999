/*
 * Stores the chosen language as a word in a small JSON file and turns a language into installed
 * translators. Reading falls back to AsInstalled where writing throws, and both take their words
 * from word_of(), so they stay in step. The translators belong to the caller and must live as long
 * as their texts are wanted, since Qt keeps only pointers to them.
 */
#include "core/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/errors.h"
#include "core/files.h"
#include "core/json.h"

namespace quillery {

namespace {
    const char kMember[] = "language";

    QString word_of(Language language)
    {
        switch (language) {
        case Language::English:
            return QStringLiteral("en");
        case Language::Dutch:
            return QStringLiteral("nl");
        case Language::AsInstalled:
            break;
        }
        return QStringLiteral("as-installed");
    }
} // namespace

QString language_file(const QString& xdg_config_home, const QString& home)
{
    const QString name = QStringLiteral("quillery/language.json");
    // A relative XDG_CONFIG_HOME is to be ignored.
    if (!xdg_config_home.isEmpty() && QDir::isAbsolutePath(xdg_config_home))
        return join_path(xdg_config_home, name);
    // With home "/home/u" this gives "/home/u/.config/quillery/language.json"; an XDG_CONFIG_HOME
    // of "/cfg" gives "/cfg/quillery/language.json" above.
    return join_path(home, QStringLiteral(".config/") + name);
}

QString language_file()
{
    return language_file(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

Language read_language(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return Language::AsInstalled;
    try {
        const Json json = read_json_file(path);
        // The member must be known to exist before json[kMember] is used: on a const object,
        // operator[] with a missing key is undefined behaviour.
        if (!json.is_object() || !json.contains(kMember) || !json[kMember].is_string())
            return Language::AsInstalled;
        const QString word = qstr(json[kMember].get<std::string>());
        if (word == word_of(Language::English))
            return Language::English;
        if (word == word_of(Language::Dutch))
            return Language::Dutch;
    } catch (const Error&) {
        // An unreadable choice is no choice.
    }
    // Reached for the stored word "as-installed", for an unknown word and after a caught failure.
    return Language::AsInstalled;
}

void write_language(const QString& path, Language language)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath() also succeeds when the folder is already there, so later saves pass through.
    if (!QDir().mkpath(folder))
        throw IoError(file_failure(QStringLiteral("Cannot create"), folder,
            QStringLiteral("the folder could not be made")));
    Json json = Json::object();
    json[kMember] = ustr(word_of(language));
    write_json_file(path, json, JsonForm::Plain);
}

QString catalog_of(Language language)
{
    switch (language) {
    case Language::English:
        return QStringLiteral(":/i18n/quillery_en.qm");
    case Language::Dutch:
        return QStringLiteral(":/i18n/quillery_nl.qm");
    case Language::AsInstalled:
        break;
    }
    return QString();
}

bool install_catalog(Language language, QTranslator& translator)
{
    const QString catalog = catalog_of(language);
    // AsInstalled has an empty catalog path and stops here, before load() touches the translator.
    if (catalog.isEmpty() || !translator.load(catalog))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

bool install_qt_catalog(Language language, QTranslator& translator)
{
    if (language != Language::Dutch)
        return false;
    // The locale lookup tries names such as "qtbase_nl_NL", then the shorter "qtbase_nl", in Qt's
    // translations folder.
    if (!translator.load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

} // namespace quillery
