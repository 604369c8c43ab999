/*
 * Builds the main window and runs its shell: menus, toolbar, page sidebar, full screen, manual and
 * closing. The constructor makes the project session first, then menus, widgets, read-only bar and
 * page view, since each step uses what an earlier one made. Buttons and menu entries hold no
 * logic; they call the window's operations through slots that catch failures and name the command
 * that failed. Closing is decided by the state those operations leave behind: whether a document
 * is being opened, is open at all, or is read-only. The lock of the document's comment file is
 * given up just before a close is accepted.
 */
#include "app/pdfviewer.h"
#include "notes/notepad.h"
#include "project/project_session.h"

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
#include <QStatusBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/elided_label.h"
#include "app/toolbar_overflow.h"
#include "core/crash.h"
#include "core/dialogs.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/operation.h"
#include "core/status.h"
#include "pdf/document.h"
#include "pdf/search.h"
#include "review/comment_file_guard.h"
#include "review/document_lock.h"
#include "view/clickable_label.h"
#include "view/page_view.h"
#include "view/search_results.h"

namespace quillery {

// The order of the steps matters. The session needs dialogs_, setup_menus and init_ui need the
// session, init_ui fills the menu that setup_menus leaves empty, and the page view takes the
// scroll area, layout and page list that init_ui creates.
PDFViewer::PDFViewer(std::unique_ptr<Dialogs> dialogs)
    : comment_file_guard(std::make_unique<CommentFileGuard>())
    , dialogs_(dialogs ? std::move(dialogs) : std::make_unique<Dialogs>())
{
    // The callback lets the session have a project record that changed on disk kept aside by the
    // same routine as a comment file.
    project_ = new ProjectSession(*dialogs_, this, file_guard,
        [this](const QString& path) { keep_changed_file_aside(path); });
    // A file picked in the project setup is opened by the window, so its comments are read along
    // with it.
    project_->set_document_opener([this](const QString& path) { open_listed_document(path); });
    setWindowTitle(QStringLiteral("Quillery --- version ") + QLatin1String(kVersion)
        + QStringLiteral("     by Yxler"));
    setup_menus();
    init_ui();
    init_sharing();
    page_view = new PageView(this, scroll_area, page_layout, page_list);
    page_view->setObjectName(QStringLiteral("page_view"));
    show_status_lines();
}

// The display registered by show_status_lines holds lambdas that capture this window. It is taken
// out before the members go, or a later status message would call into a destroyed window.
PDFViewer::~PDFViewer()
{
    remove_status_display(this);
}

// Registers two callbacks under this window as the key, the same key the destructor uses to remove
// them. Notes go to the status bar, failed operations to a modal box.
void PDFViewer::show_status_lines()
{
    StatusDisplay display;
    display.note = [this](const QString& message, StatusKind kind) {
        // A failure stays for 15 seconds, any other note for 5.
        statusBar()->showMessage(message, kind == StatusKind::Failure ? 15000 : 5000);
    };
    display.failed_operation = [this](const QString& operation, const QString& reason) {
        // Not show_critical: the failure is in the debug log already.
        MessageBoxContent box;
        box.icon = QMessageBox::Critical;
        box.title = operation;
        box.text = QStringLiteral("\"%1\" could not be completed:\n%2").arg(operation, reason);
        box.buttons = { MessageButton { QMessageBox::Ok } };
        dialogs().message(this, box);
    };
    add_status_display(this, std::move(display));
}

// Must run after the session exists, because the recent projects menu comes from it, and before
// init_ui. Entries appear in the order of the calls.
void PDFViewer::setup_menus()
{
    QMenu* actions = menuBar()->addMenu(QStringLiteral("&Acties"));
    actions->setObjectName(QStringLiteral("menu_acties"));
    // Each entry is a command of its own: a failure is shown in a box that names it.
    const auto add_entry = [this](QMenu* menu, const QString& text, auto operation) {
        QAction* action = menu->addAction(text);
        // The entry's text doubles as the operation's name, so renaming an entry also changes the
        // title and text of its failure box.
        connect(action, &QAction::triggered, this, operation_slot(text, std::move(operation)));
        return action;
    };
    add_entry(actions, QStringLiteral("Start Project"), [this] { project_->open_setup(); });
    project_->add_recent_menu(actions);
    add_entry(
        actions, QStringLiteral("Generate Client Report"), [this] { generate_customer_report(); });
    add_entry(
        actions, QStringLiteral("Export PDF with comment dots"), [this] { export_marked_pdf(); });
    add_entry(
        actions, QStringLiteral("Export Resolution Sheet"), [this] { export_resolution_sheet(); });
    add_entry(
        actions, QStringLiteral("Import Customer Replies"), [this] { import_customer_replies(); });
    add_entry(actions, QStringLiteral("Export Resolution Sheet (without closed points)"),
        [this] { export_resolution_sheet(true); });
    actions->addSeparator();
    // Goes through closeEvent, so the question about saving and the wait for a document being
    // opened apply here too.
    add_entry(actions, QStringLiteral("Close"), [this] { close(); });

    // Filled by init_overview once the panel and the find bar exist.
    menu_beeld = menuBar()->addMenu(QStringLiteral("&Beeld"));
    menu_beeld->setObjectName(QStringLiteral("menu_beeld"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("menu_help"));
    add_entry(help, QStringLiteral("User Manual"), [this] { show_help(); });
}

// Builds the widgets from top to bottom: title, toolbar, file name, then the row with sidebar and
// pages. Only that last row has a stretch factor, so it takes all spare height.
void PDFViewer::init_ui()
{
    central_widget = new QWidget(this);
    setCentralWidget(central_widget);
    // Made this early because the notepad takes it as an argument; it gets its place in the layout
    // only in init_overview.
    scroll_area = new QScrollArea;
    notepad_ = new Notepad(dialogs(), this, scroll_area);
    connect(project_, &ProjectSession::folder_changed, notepad_, &Notepad::set_folder);
    // Loading can fail, and an exception may not leave a slot, so run_operation ends it here.
    connect(project_, &ProjectSession::entered, notepad_,
        [this] { run_operation([&] { notepad_->load(); }); });
    auto* main_column = new QVBoxLayout(central_widget);
    main_column->setContentsMargins(0, 0, 0, 0);
    main_column->setSpacing(0);

    lbl_app_title = new QLabel(QStringLiteral("Quillery"));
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
    // One toolbar button. A fixed_width of 0 leaves the button its natural width; gap_after puts
    // 20 pixels behind it to separate groups.
    struct ButtonDef {
        const char* name;
        const char* text;
        const char* tip;
        std::function<void()> op;
        bool gap_after;
        int fixed_width;
    };
    // The order here is the order on screen. The name becomes the object name, and the text is
    // both the label and the operation's name in a failure box.
    const ButtonDef defs[] = {
        { "btn_load_project", "Start Project", "Open project folder and set project details.",
            [this] { project_->open_setup(); }, true, 0 },
        { "btn_open", "Open PDF", "Open an individual PDF file to review.", [this] { load_pdf(); },
            false, 0 },
        { "btn_load", "Load Comments", "Load a previously saved JSON comment file.",
            [this] { load_comments(false); }, false, 0 },
        { "btn_save", "Save Comments", "Manually save the current comments and dots.",
            [this] { save_comments(); }, false, 0 },
        { "btn_rotate", "Rotate 90°", "Rotate all pages 90 degrees.", [this] { rotate_all(); },
            true, 0 },
        { "btn_report", "Generate Customer Report",
            "Create a merged PDF and TXT report for the customer.",
            [this] { generate_customer_report(); }, false, 0 },
        { "btn_marked_pdf", "Printable PDF (with dots)",
            "Export the current document including permanently drawn red dots.",
            [this] { export_marked_pdf(); }, false, 0 },
        { "btn_pdf", "Export PDF", "Generate a report of this document (saves both PDF & TXT).",
            [this] { export_pdf_dialog(); }, true, 0 },
        { "btn_out", "-", "Zoom out page.", [this] { zoom_out(); }, false, 30 },
        { "btn_in", "+", "Zoom in page.", [this] { zoom_in(); }, false, 30 },
        { "btn_fit", "Fit", "Fit page to window width.", [this] { fit_to_width(); }, true, 0 },
        { "btn_fs", "Full Screen", "Switch to full screen.", [this] { toggle_fullscreen(); }, false,
            0 },
    };
    QList<ToolbarOverflow::Entry> entries;
    for (const ButtonDef& d : defs) {
        // The label is read as UTF-8 because of the degree sign in one of the texts; the object
        // names are plain Latin-1.
        auto* button = new QPushButton(QString::fromUtf8(d.text));
        button->setObjectName(QString::fromLatin1(d.name));
        button->setToolTip(QString::fromUtf8(d.tip));
        if (d.fixed_width)
            button->setFixedWidth(d.fixed_width);
        connect(
            button, &QPushButton::clicked, this, operation_slot(QString::fromUtf8(d.text), d.op));
        row->addWidget(button);
        ToolbarOverflow::Entry entry { button, nullptr, 0 };
        if (d.gap_after) {
            row->addSpacing(20);
            // addSpacing returns nothing, so the spacer is fetched as the row's last item. For the
            // first button the row then holds two items and the spacer is at index 1. This has to
            // happen before the next button or the final stretch is added.
            entry.gap = row->itemAt(row->count() - 1)->spacerItem();
            entry.gap_width = 20;
        }
        entries.append(entry);
    }
    row->addStretch();
    // Buttons that do not fit move into "»" at the right end.
    toolbar_overflow = new ToolbarOverflow(toolbar, row, entries);
    main_column->addWidget(toolbar, 0);

    // A long name is elided in the middle rather than widening the window.
    lbl_filename = new ElidedLabel(QStringLiteral("No open file"));
    lbl_filename->setObjectName(QStringLiteral("lbl_filename"));
    lbl_filename->setAlignment(Qt::AlignCenter);
    lbl_filename->setStyleSheet(
        QStringLiteral("background-color: #f0f0f0; color: #000000; padding: 6px; font-size: 18px; "
                       "font-weight: bold; "
                       "border-top: 1px solid #ccc; border-bottom: 1px solid #ccc;"));
    main_column->addWidget(lbl_filename, 0);

    auto* content = new QHBoxLayout;
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebar"));
    sidebar->setFixedWidth(150);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(new QLabel(QStringLiteral("<b>Pagina's:</b>")));
    page_list = new QListWidget;
    page_list->setObjectName(QStringLiteral("page_list"));
    // Every row is one line of the same font: the list lays out thousands of pages at once.
    page_list->setUniformItemSizes(true);
    side->addWidget(page_list);
    side->addSpacing(10);
    side->addWidget(new QLabel(QStringLiteral("<b>Notitieblok:</b>")));
    side->addWidget(notepad_->new_note_button());
    side->addWidget(notepad_->list());
    content->addWidget(sidebar);

    scroll_area->setObjectName(QStringLiteral("scroll_area"));
    scroll_area->setWidgetResizable(true);
    page_container = new QWidget;
    page_container->setObjectName(QStringLiteral("page_container"));
    // The layout is set on the container before setWidget; a scroll area does not show a widget
    // properly whose layout comes later.
    page_layout = new QVBoxLayout(page_container);
    page_layout->setContentsMargins(5, 5, 5, 5);
    scroll_area->setWidget(page_container);
    // The page column beside the review points panel.
    init_overview(content);
    main_column->addLayout(content, 1);

    // Fires for keyboard moves and for changes made by code as well as for clicks. The row is -1
    // when the list has no current row, and is passed on as it is.
    connect(page_list, &QListWidget::currentRowChanged, this,
        [this](int page) { run_operation([&] { jump_to_page(page); }); });
    // The current row follows the view: a click on it goes to its page all the same.
    connect(page_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        run_operation([&] { jump_to_page(page_list->row(item)); });
    });

    resize(1200, 800);
}

// Leaving full screen gives the window its starting size of 1200 by 800, whatever size it had
// before.
void PDFViewer::toggle_fullscreen()
{
    if (isFullScreen()) {
        showNormal();
        resize(1200, 800);
    } else {
        showFullScreen();
    }
}

// Escape ends here even when the window is not in full screen, and is not passed to the base
// class. The return inside leaves just the lambda.
void PDFViewer::keyPressEvent(QKeyEvent* event)
{
    run_operation([&] {
        if (event->key() == Qt::Key_Escape) {
            if (isFullScreen()) {
                showNormal();
                resize(1200, 800);
            }
            return;
        }
        QMainWindow::keyPressEvent(event);
    });
}

// Each path either accepts or ignores the event. The order of the checks counts: opening first,
// then the cases with nothing to save, and the question last.
void PDFViewer::closeEvent(QCloseEvent* event)
{
    // A document is being read (its opening keeps the event loop turning): the window
    // closes once it is open.
    if (opening_document) {
        // Remembered so that end_opening can ask for the close again; that second event then
        // passes through the checks below.
        close_after_opening = true;
        event->ignore();
        return;
    }
    // Read-only: there is nothing this window could save.
    if (!doc || document_read_only) {
        release_document_lock();
        event->accept();
        return;
    }
    MessageBoxContent spec;
    spec.icon = QMessageBox::Question;
    spec.title = QStringLiteral("Close");
    spec.text = QStringLiteral("Do you want to save the changes to the comment before closing?");
    spec.buttons = { { QMessageBox::Save }, { QMessageBox::Discard }, { QMessageBox::Cancel } };
    spec.default_button = 0;
    // The answer is an index into the buttons above: 0 is Save, 1 Discard, 2 Cancel. Reordering
    // the buttons means changing the branches below. Anything but 0 or 1 keeps the window open.
    const int answer = dialogs().message(this, spec);
    if (answer == 0) {
        // A save that fails keeps the window open, the red bar saying why; so does one that
        // finds the document taken over, with the box that says where its points are kept.
        bool failed = false;
        const bool ran = run_operation([&] {
            // An Error has already been shown by save_comments, so it is caught here and does not
            // reach run_operation, which would report it a second time. Other exceptions do reach
            // it and make ran false.
            try {
                save_comments();
            } catch (const Error&) {
                failed = true;
            }
        });
        // The document was writable when this method began, so read-only at this point means the
        // save itself found it taken over.
        if (!ran || failed || document_read_only) {
            event->ignore();
            return;
        }
        // Released only after the save has succeeded; while the window stays open it keeps its
        // lock.
        release_document_lock();
        event->accept();
    } else if (answer == 1) {
        release_document_lock();
        event->accept();
    } else {
        event->ignore();
    }
}

// The dialog lives on the stack and owns the browser through its layout, so both are gone when
// exec returns. Without a manual file the dialog still opens, with a line saying so.
void PDFViewer::show_help()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("User Manual"));
    dialog.resize(1000, 600);
    auto* layout = new QVBoxLayout(&dialog);
    auto* browser = new QTextBrowser;
    browser->setObjectName(QStringLiteral("manual_browser"));
    layout->addWidget(browser);
    const QString path = manual_path();
    if (entry_exists(path))
        browser->setMarkdown(decode_utf8(read_file(path)));
    else
        browser->setPlainText(QStringLiteral("Manual (manual_E_***.md) not found."));
    dialogs().exec(dialog);
}

// Does not call points_changed, so the points panel and status bar keep showing the previous
// store.
void PDFViewer::set_comments_for_test(Json store)
{
    comments_db = std::move(store);
}

// Takes the values unchecked, so a test can set a zoom below the 0.5 that the wheel stops at.
void PDFViewer::set_view_for_test(double zoom, int degrees)
{
    zoom_level = zoom;
    rotation = degrees;
}

} // namespace quillery
