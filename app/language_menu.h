#pragma once
// "Help → Language": "As installed", "English" and "Nederlands". The choice is kept in the
// user's configuration (core/language.h) and applied at the next start, as the box after the
// choice says.

#include <QMenu>

namespace quillery {

class Dialogs;

class LanguageMenu : public QMenu {
    Q_OBJECT

public:
    // `window` is the parent of the box; the choice is kept in `setting_file`.
    LanguageMenu(Dialogs& dialogs, QWidget* window, const QString& setting_file, QWidget* parent);

private:
    void choose(int language);

    Dialogs& dialogs_;
    QWidget* window_;
    QString setting_file_;
};

} // namespace quillery
