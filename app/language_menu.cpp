/*
 * Builds a submenu of mutually exclusive language entries, with the stored choice checked, and
 * writes a new choice to the setting file. Each entry's trigger runs choose inside run_operation;
 * the running window keeps its language.
 */
#include "app/language_menu.h"

#include <QActionGroup>

#include "core/dialogs.h"
#include "core/errors.h"
#include "core/language.h"
#include "core/operation.h"
#include "core/status.h"

namespace quillery {

LanguageMenu::LanguageMenu(
    Dialogs& dialogs, QWidget* window, const QString& setting_file, QWidget* parent)
    : QMenu(tr("Language"), parent)
    , dialogs_(dialogs)
    , window_(window)
    , setting_file_(setting_file)
{
    setObjectName(QStringLiteral("menu_language"));
    // An action group is exclusive by default, so checking one entry unchecks the others.
    auto* group = new QActionGroup(this);
    const Language chosen = read_language(setting_file_);
    const struct {
        Language language;
        QString text;
        const char* name;
    } entries[] = {
        { Language::AsInstalled, tr("As installed"), "act_language_installed" },
        // Each language named in its own words, whatever the window's language.
        { Language::English, QStringLiteral("English"), "act_language_en" },
        { Language::Dutch, QStringLiteral("Nederlands"), "act_language_nl" },
    };
    for (const auto& entry : entries) {
        QAction* action = addAction(entry.text);
        action->setObjectName(QLatin1String(entry.name));
        action->setCheckable(true);
        // setChecked does not emit triggered, so building the menu writes nothing.
        action->setChecked(entry.language == chosen);
        group->addAction(action);
        // The language is captured by value because `entries` is gone once the constructor
        // returns.
        connect(action, &QAction::triggered, this,
            [this, language = entry.language] { run_operation([&] { choose(int(language)); }); });
    }
}

void LanguageMenu::choose(int language)
{
    // Only Error is handled here, with a status line and a box; other exceptions pass on to
    // run_operation.
    try {
        write_language(setting_file_, Language(language));
    } catch (const Error& e) {
        status_line(tr("The language could not be kept: %1").arg(e.message()), StatusKind::Failure);
        show_critical(dialogs_, window_, tr("Language"),
            tr("The language could not be kept:\n%1").arg(e.message()));
        // Leaves before the box below, which would announce a change that was not stored.
        return;
    }
    show_information(dialogs_, window_, tr("Language"),
        tr("The language changes when Quillery is started again."));
}

} // namespace quillery
