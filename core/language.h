#pragma once
// The language of the window's texts, the user's choice kept in
// $XDG_CONFIG_HOME/quillery/language.json ({"language": "as-installed" | "en" | "nl"}) and
// applied at start. "As installed" is the program's own texts as they stand, whatever the
// system's language; English and Dutch load a catalog over them. Reports, comment files and
// the resolution sheet keep their texts whatever is chosen. Widget-free.

#include <QString>

class QCoreApplication;
class QTranslator;

namespace quillery {

enum class Language { AsInstalled, English, Dutch };

QString language_file(const QString& xdg_config_home, const QString& home);
// The same for this process, from XDG_CONFIG_HOME and the home folder.
QString language_file();

// The language chosen in `path`; "as installed" when nothing is chosen, or the file cannot
// be read or names no language. Does not throw.
Language read_language(const QString& path);
// Throws IoError.
void write_language(const QString& path, Language language);

// The catalog's resource path for a language (":/i18n/quillery_en.qm"); "" for As installed.
QString catalog_of(Language language);

// Loads the catalog of `language` into `translator` and installs it; false (nothing
// installed) for As installed or a catalog that cannot be loaded.
bool install_catalog(Language language, QTranslator& translator);

// Loads Qt's own catalog of `language` (the texts of its file dialogs, standard buttons and
// text boxes' menus, from the translations Qt is installed with) into `translator` and
// installs it; false for As installed, English (Qt's own language) or a catalog that is not
// installed. Install it before the program's catalog, which then goes first.
bool install_qt_catalog(Language language, QTranslator& translator);

} // namespace quillery
