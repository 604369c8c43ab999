#include "app/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/content_split.h"
#include "app/language_menu.h"
#include "app/toolbar_overflow.h"
#include "core/command.h"
#include "core/dialogs.h"
#include "core/event_hook.h"
#include "core/files.h"
#include "core/language.h"
#include "core/operation.h"
#include "core/status.h"
#include "notes/notepad.h"
#include "project/project_session.h"
#include "reports/report_commands.h"
#include "review/changes_tab.h"
#include "review/keyboard_points.h"
#include "review/overview.h"
#include "review/point_mover.h"
#include "review/points_panel.h"
#include "review/read_only_bar.h"
#include "review/review_session.h"
#include "review/revision_bar.h"
#include "review/revisions.h"
#include "review/save_failure_bar.h"
#include "view/clickable_label.h"
#include "view/conversion_bar.h"
#include "view/document_session.h"
#include "view/find.h"
#include "view/find_bar.h"
#include "view/page_column.h"

namespace quillery {

namespace {
    // The least width the panel asks for at first (a narrow window gives it less).
    constexpr int kPanelWidth = 360;
    // The frame of the tabs around the panel, both sides.
    constexpr int kTabFrameWidth = 4;
} // namespace

MainWindow::MainWindow(std::unique_ptr<Dialogs> dialogs)
    : dialogs_(dialogs ? std::move(dialogs) : std::make_unique<Dialogs>())
{
    setWindowTitle(tr("Quillery --- version %1     by Yxler").arg(QLatin1String(kVersion)));
    create_parts();
    setup_menus();
    init_ui();
    connect_parts();
    show_status_lines();
}

MainWindow::~MainWindow()
{
    // The registered display holds callbacks that capture this window, so it is withdrawn under
    // the same key before the window goes.
    remove_status_display(this);
}

void MainWindow::create_parts()
{
    project_ = new ProjectSession(dialogs(), this);
    documents_ = new DocumentSession(dialogs(), this, *project_);
    pages_ = new PageColumn(*documents_, this);
    review_ = new ReviewSession(dialogs(), this, *project_, *documents_, *pages_);
    find_ = new Find(*documents_, *pages_, this);
    overview_ = new Overview(*documents_, *pages_, *review_, *find_, this);
    keyboard_ = new KeyboardPoints(
        dialogs(), this, *documents_, *pages_, *review_, *find_, *overview_->panel());
    reports_ = new ReportCommands(dialogs(), this, *project_, *documents_, *review_);
    notepad_ = new Notepad(dialogs(), this);
    revisions_ = new Revisions(dialogs(), this, *project_, *documents_, *pages_, *review_);
    mover_ = new PointMover(this, *documents_, *pages_, *review_);
    // The window's own commands.
    full_screen_command_ = new Command(
        tr("Full Screen"), tr("Switch to full screen."), [this] { toggle_fullscreen(); }, this);
    full_screen_command_->set_keys({ QKeySequence(Qt::Key_F11) });
    close_command_ = new Command(
        tr("Close"), QString(), [this] { close(); }, this);
    close_command_->set_keys({ QKeySequence(Qt::CTRL | Qt::Key_Q) });
    manual_command_ = new Command(
        tr("User Manual"), QString(), [this] { show_help(); }, this);
    manual_command_->set_keys({ QKeySequence(Qt::Key_F1) });
}

void MainWindow::connect_parts()
{
    // A file chosen in the setup dialog's list opens with its points.
    project_->set_document_opener(
        [this](const QString& path) { review_->open_listed_document(path); });
    // A document belongs to the project folder it lies in: before the project changes the
    // open document is saved, and closed when it lies elsewhere; one that stays takes the new
    // project's name for its comment file.
    project_->set_change_check(
        [this](const QString& folder) { return review_->leave_project(folder); });
    connect(project_, &ProjectSession::project_changed, review_,
        operation_slot([this] { review_->project_changed(); }));
    connect(project_, &ProjectSession::folder_changed, notepad_, &Notepad::set_folder);
    connect(project_, &ProjectSession::entered, notepad_,
        [this] { run_operation([&] { notepad_->load(); }); });
    // The red bar over the pages says it when the notes are not stored, as for the points.
    CommentFileSession& comment_file = review_->comment_file();
    connect(notepad_, &Notepad::not_stored, review_, [&comment_file](const QString& error) {
        comment_file.save_failure_bar()->show_failure(error, SaveFailureBar::Stored::Notes);
    });
    connect(notepad_, &Notepad::stored, review_, [&comment_file] {
        comment_file.save_failure_bar()->clear_failure(SaveFailureBar::Stored::Notes);
    });
    // The customer's remarks of a returned sheet become a to-do note.
    connect(reports_, &ReportCommands::customer_remarks, notepad_,
        [this](const QString& title, const QStringList& tasks) {
            run_operation([&] { notepad_->add_todo_note(title, tasks); });
        });

    // Another document: its store starts empty and the search ends, its pages are laid out,
    // the overview follows, and then its stored points are shown on the pages.
    connect(documents_, &DocumentSession::document_opened, this, [this] {
        run_operation([&] {
            review_->comment_file().start_comment_store();
            find_->clear_search();
            pages_->show_document();
            overview_->document_changed();
            review_->comment_file().after_document_opened();
            revisions_->document_opened();
        });
    });
    // A closed document leaves an empty window: no pages, no search, no points.
    connect(documents_, &DocumentSession::document_closed, this, [this] {
        run_operation([&] {
            find_->clear_search();
            pages_->show_document();
            overview_->document_changed();
        });
    });
    connect(documents_, &DocumentSession::source_changed, review_,
        [this](const QString& name) { review_->comment_file().source_changed(name); });
    connect(documents_, &DocumentSession::close_requested, this, &QWidget::close);

    // The path of one click: the page column hands it to the review session, which stores
    // the point, saves the comment file and has the page painted anew (its markers drawn
    // from the store); its points_changed brings the panel and the status bar along.
    // A click while a point is being moved ("Move point") puts it there; a dot dragged on
    // its page moves with its id, texts, status and history.
    connect(pages_, &PageColumn::page_clicked, review_, [this](const QPoint& at, int page) {
        run_operation([&] {
            if (!mover_->take_click(at, page))
                review_->handle_pdf_click(at, page);
        });
    });
    pages_->set_grab([this](int page, const QPoint& at) {
        return !review_->read_only() && !mover_->point_at(page, at).isEmpty();
    });
    connect(pages_, &PageColumn::page_dragged, mover_,
        [this](const QPoint& from, const QPoint& to, int page) {
            run_operation([&] { mover_->drag(page, from, to); });
        });
    connect(overview_->panel(), &PointsPanel::point_selected, mover_,
        [this](int page, const QString& id) { mover_->select(page, id); });
    // "Move point" in the menu of the panel's rows.
    overview_->panel()->table()->addAction(mover_->move_command());
    overview_->panel()->table()->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(pages_, &PageColumn::geometry_changed, review_,
        operation_slot([this] { review_->place_markers(); }));
    connect(pages_, &PageColumn::view_changed, overview_,
        operation_slot([this] { overview_->update_status_bar(); }));
    // Enter on the crosshair is a click there, a pending "Move point" included.
    keyboard_->set_click([this](const QPoint& at, int page) {
        if (!mover_->take_click(at, page))
            review_->handle_pdf_click(at, page);
    });
    connect(overview_->panel(), &PointsPanel::point_delete_requested, keyboard_,
        [this](int page, const QString& id) { keyboard_->delete_point(page, id); });
    connect(review_, &ReviewSession::points_changed, overview_,
        operation_slot([this] { overview_->points_changed(); }));
    connect(review_, &ReviewSession::points_changed, revisions_,
        operation_slot([this] { revisions_->points_changed(); }));
    pages_->add_overlay(
        [this](int page, PageOverlay& overlay) { revisions_->add_to_overlay(overlay, page); });
    pages_->set_point_description(
        [this](int page, const QString& id) { return overview_->point_description(page, id); });
    pages_->set_tooltip(
        [this](int page, const QPoint& at) { return overview_->page_tooltip(page, at); });
}

void MainWindow::show_status_lines()
{
    StatusDisplay display;
    display.note = [this](const QString& message, StatusKind kind) {
        statusBar()->showMessage(message, kind == StatusKind::Failure ? 15000 : 5000);
    };
    display.failed_operation = [this](const QString& operation, const QString& reason) {
        // Not show_critical: the failure is in the debug log already.
        MessageBoxContent box;
        box.icon = QMessageBox::Critical;
        box.title = operation;
        box.text = tr("\"%1\" could not be completed:\n%2").arg(operation, reason);
        box.buttons = { MessageButton { QMessageBox::Ok } };
        dialogs().message(this, box);
    };
    add_status_display(this, std::move(display));
}

void MainWindow::setup_menus()
{
    QMenu* actions = menuBar()->addMenu(tr("&Acties"));
    actions->setObjectName(QStringLiteral("menu_acties"));
    // Each entry is a command of its part: a failure is shown in a box that names it.
    const PageColumn::Commands& view = pages_->commands();
    const ReportCommands::Commands& reports = reports_->commands();
    const KeyboardPoints::Commands& points = keyboard_->commands();
    actions->addAction(project_->start_command());
    project_->add_recent_menu(actions);
    actions->addAction(documents_->open_command());
    actions->addAction(review_->load_command());
    actions->addAction(review_->save_command());
    actions->addSeparator();
    actions->addAction(points.new_point);
    actions->addAction(points.at_find_hit);
    actions->addAction(points.move_point);
    actions->addSeparator();
    actions->addAction(reports.review_report);
    actions->addAction(reports_->commands().customer_report);
    actions->addAction(reports_->commands().marked_pdf);
    actions->addAction(reports_->commands().resolution_sheet);
    actions->addAction(reports_->commands().import_replies);
    actions->addAction(reports_->commands().open_points_sheet);
    actions->addAction(reports_->commands().print);
    actions->addAction(revisions_->compare_action());
    actions->addAction(revisions_->report_action());
    actions->addSeparator();
    actions->addAction(close_command_);

    QMenu* beeld = menuBar()->addMenu(tr("&Beeld"));
    beeld->setObjectName(QStringLiteral("menu_beeld"));
    beeld->addAction(overview_->panel_action());
    beeld->addAction(find_->action());
    beeld->addSeparator();
    beeld->addAction(view.zoom_in);
    beeld->addAction(view.zoom_out);
    beeld->addAction(view.fit);
    beeld->addAction(view.rotate);
    beeld->addAction(full_screen_command_);
    // The window's own actions work while the menu bar is hidden (full screen) too.
    addAction(find_->action());
    for (QMenu* menu : { actions, beeld })
        for (QAction* action : menu->actions())
            if (!action->menu() && !action->isSeparator())
                addAction(action);
    addAction(manual_command_);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("menu_help"));
    help->addAction(manual_command_);
    help->addMenu(new LanguageMenu(*dialogs_, this, language_file(), help));
}

void MainWindow::init_ui()
{
    auto* central_widget = new QWidget(this);
    setCentralWidget(central_widget);
    auto* main_column = new QVBoxLayout(central_widget);
    main_column->setContentsMargins(0, 0, 0, 0);
    main_column->setSpacing(0);

    auto* lbl_app_title = new QLabel(QStringLiteral("Quillery"));
    lbl_app_title->setObjectName(QStringLiteral("lbl_app_title"));
    lbl_app_title->setAlignment(Qt::AlignCenter);
    lbl_app_title->setStyleSheet(
        QStringLiteral("background-color: #006064; color: #ffffff; font-size: 22px; font-weight: "
                       "bold; padding: 10px; "
                       "border-bottom: 2px solid #004d40;"));
    main_column->addWidget(lbl_app_title, 0);

    auto* toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(5, 5, 5, 5);
    row->setAlignment(Qt::AlignLeft);
    // The toolbar only places the parts' commands: each button shows its command's button
    // text and tip and runs it, its failure named by that text.
    struct ButtonPlace {
        Command* command;
        const char* name;
        bool gap_after;
        int fixed_width;
    };
    const PageColumn::Commands& view = pages_->commands();
    const ReportCommands::Commands& reports = reports_->commands();
    const ButtonPlace places[] = {
        { project_->start_command(), "btn_load_project", true, 0 },
        { documents_->open_command(), "btn_open", false, 0 },
        { review_->comment_file().load_command(), "btn_load", false, 0 },
        { review_->comment_file().save_command(), "btn_save", false, 0 },
        { view.rotate, "btn_rotate", true, 0 },
        { reports.customer_report, "btn_report", false, 0 },
        { reports.marked_pdf, "btn_marked_pdf", false, 0 },
        { reports.review_report, "btn_pdf", true, 0 },
        { view.zoom_out, "btn_out", false, 30 },
        { view.zoom_in, "btn_in", false, 30 },
        { view.fit, "btn_fit", true, 0 },
        { full_screen_command_, "btn_fs", false, 0 },
    };
    QList<ToolbarOverflow::Entry> entries;
    for (const ButtonPlace& d : places) {
        Command* command = d.command;
        auto* button = new QPushButton(command->iconText());
        button->setObjectName(QString::fromLatin1(d.name));
        button->setToolTip(command->toolTip());
        button->setAccessibleName(command->accessible_name());
        if (d.fixed_width)
            button->setFixedWidth(d.fixed_width);
        connect(button, &QPushButton::clicked, command,
            [command] { command->run_as(command->iconText()); });
        row->addWidget(button);
        ToolbarOverflow::Entry entry { button, nullptr, 0 };
        if (d.gap_after) {
            row->addSpacing(20);
            entry.gap = row->itemAt(row->count() - 1)->spacerItem();
            entry.gap_width = 20;
        }
        entries.append(entry);
    }
    row->addStretch();
    // Buttons that do not fit move into "»" at the right end.
    new ToolbarOverflow(toolbar, row, entries);
    main_column->addWidget(toolbar, 0);

    main_column->addWidget(documents_->title_bar(), 0);

    auto* content = new QHBoxLayout;
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(150);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(new QLabel(tr("<b>Pagina's:</b>")));
    side->addWidget(pages_->page_list());
    side->addSpacing(10);
    side->addWidget(new QLabel(tr("<b>Notitieblok:</b>")));
    side->addWidget(notepad_->new_note_button());
    side->addWidget(notepad_->list());
    content->addWidget(sidebar);

    // The bars over and under the pages.
    pages_->add_below(find_->bar());
    pages_->add_above(review_->comment_file().save_failure_bar());
    pages_->add_above(review_->sharing().read_only_bar());
    pages_->add_above(review_->comment_file().source_changed_bar());
    pages_->add_above(revisions_->bar());
    // The panel stands beside the page column, below the toolbar, so that the toolbar keeps
    // the window's whole width. The reviewer can drag the border between them.
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("content_splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(pages_->widget());
    // The points panel and the "Changes" of the last comparison of revisions, as tabs.
    auto* side_tabs = new QTabWidget;
    side_tabs->setObjectName(QStringLiteral("side_tabs"));
    side_tabs->addTab(overview_->panel(), tr("Points"));
    side_tabs->addTab(revisions_->changes_tab(), tr("Changes"));
    splitter->addWidget(side_tabs);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    // The panel (in its tab, with the tabs' frame around it) starts wide enough that no
    // column title is cut short, within a third of
    // the window, the page column keeping three fifths of it; the window's width is
    // shared so at every resize until the reviewer drags the border.
    connect(splitter, &QSplitter::splitterMoved, splitter,
        [splitter] { splitter->setProperty("dragged", true); });
    on_event(splitter, [this, splitter](QEvent* event) {
        if (event->type() == QEvent::Resize && !splitter->property("dragged").toBool()
            && overview_->panel()->isVisibleTo(splitter)) {
            const ContentWidths widths
                = content_widths(width(), splitter->width() - splitter->handleWidth(),
                    qMax(kPanelWidth, overview_->panel()->width_for_titles() + kTabFrameWidth));
            splitter->setSizes({ widths.pages, widths.panel });
        }
        return false;
    });
    content->addWidget(splitter);
    main_column->addLayout(content, 1);

    // The bar that moves while a report, a sheet or an import is written, left of the labels.
    statusBar()->addPermanentWidget(reports_->progress_bar());
    for (QLabel* label : overview_->status_labels())
        statusBar()->addPermanentWidget(label);
    resize(1200, 800);
}

void MainWindow::toggle_fullscreen()
{
    if (isFullScreen()) {
        showNormal();
        // Leaving full screen sets 1200 by 800, the size at start-up, and not the size the window
        // had before. keyPressEvent() does the same for Escape.
        resize(1200, 800);
    } else {
        showFullScreen();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    run_operation([&] {
        if (event->key() == Qt::Key_Escape) {
            if (isFullScreen()) {
                showNormal();
                resize(1200, 800);
            }
            // This leaves only the lambda. Escape stops here even when the window is not full
            // screen, so the base class does not see it.
            return;
        }
        QMainWindow::keyPressEvent(event);
    });
}

// A close goes ahead only if no opening is in progress and close_document() agrees. The order
// matters: while a document is being read, close_after_opening() returns true and the || skips
// close_document(), so the review session is not asked in the middle of an opening.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // A document is being read (its opening keeps the event loop turning): the window
    // closes once it is open.
    if (documents_->close_after_opening() || !review_->close_document())
        event->ignore();
    else
        event->accept();
}

void MainWindow::wheelEvent(QWheelEvent* event)
{
    run_operation([&] {
        // wheel_zoom() returns true when it has used the event for zooming; otherwise the event
        // gets the normal handling of QMainWindow.
        if (!pages_->wheel_zoom(event))
            QMainWindow::wheelEvent(event);
    });
}

void MainWindow::show_help()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("User Manual"));
    dialog.resize(1000, 600);
    auto* layout = new QVBoxLayout(&dialog);
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("manual_browser"));
    layout->addWidget(browser);
    const QString path = manual_path();
    if (entry_exists(path))
        browser->setMarkdown(decode_utf8(read_file(path)));
    else
        browser->setPlainText(tr("Manual (manual_E_***.md) not found."));
    dialogs().exec(dialog);
}

} // namespace quillery
