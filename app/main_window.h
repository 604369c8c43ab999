#pragma once
// The main window. It assembles the program's parts: it creates them, places the widgets
// they hand it, places the commands they declare (core/command.h) in the menus and the
// toolbar and connects their signals. It keeps no working state of its own: the project, the open
// document, the page column, the review points, find, the overview, the reports and the notepad
// each own theirs (README: "Who owns what").

#include <memory>

#include <QMainWindow>

#include "core/dialogs.h"

namespace quillery {

class Command;
class Dialogs;
class DocumentSession;
class Find;
class KeyboardPoints;
class Notepad;
class Overview;
class PageColumn;
class ProjectSession;
class ReportCommands;
class ReviewSession;
class Revisions;
class PointMover;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // `dialogs` answers the window's modal questions; nullptr gives the real Qt dialogs.
    explicit MainWindow(std::unique_ptr<Dialogs> dialogs = nullptr);
    ~MainWindow() override;

    Dialogs& dialogs() { return *dialogs_; }
    ProjectSession& project_session() { return *project_; }
    DocumentSession& documents() { return *documents_; }
    PageColumn& pages() { return *pages_; }
    ReviewSession& review() { return *review_; }
    Find& find() { return *find_; }
    Overview& overview() { return *overview_; }
    ReportCommands& reports() { return *reports_; }
    Notepad& notepad() { return *notepad_; }
    Revisions& revisions() { return *revisions_; }
    PointMover& point_mover() { return *mover_; }

    void toggle_fullscreen();
    // "User Manual".
    void show_help();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void create_parts();
    void connect_parts();
    void setup_menus();
    void init_ui();
    // Status lines and failed operations are shown in this window (core/status.h) while it
    // lives; called once by the constructor.
    void show_status_lines();

    std::unique_ptr<Dialogs> dialogs_;
    ProjectSession* project_ = nullptr;
    DocumentSession* documents_ = nullptr;
    PageColumn* pages_ = nullptr;
    ReviewSession* review_ = nullptr;
    Find* find_ = nullptr;
    KeyboardPoints* keyboard_ = nullptr;
    Overview* overview_ = nullptr;
    ReportCommands* reports_ = nullptr;
    Notepad* notepad_ = nullptr;
    Revisions* revisions_ = nullptr;
    PointMover* mover_ = nullptr;
    Command* full_screen_command_ = nullptr;
    Command* close_command_ = nullptr;
    Command* manual_command_ = nullptr;
};

} // namespace quillery
