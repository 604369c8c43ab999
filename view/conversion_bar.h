#pragma once
// The window's side of converting a Word document (view/conversion.h): while LibreOffice
// runs, the file-name bar reads "Converting {name} …" with a busy indicator and "Cancel"
// (ConversionBar, which stands in for the file-name bar meanwhile); and the yellow bar over
// the pages that says a document's source has changed since its points were placed
// (SourceChangedBar). Both own their state and report by signals; opening the converted
// pages is the main window's.

#include <QFrame>

#include "view/conversion.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillery {

class ConversionBar : public QFrame {
    Q_OBJECT

public:
    // `file_name_bar` is hidden while this bar shows, in its place.
    explicit ConversionBar(QWidget* file_name_bar, QWidget* parent = nullptr);

    // Converts `source` with `soffice`; `changed`: the document's source has changed since
    // its kept conversion was made. A conversion still running is cancelled first.
    void start(const QString& source, const QString& soffice, bool changed,
        int timeout_ms = DocumentConversion::kTimeoutMs);
    // Cancels a running conversion (as "Cancel" does); nothing when none runs.
    void cancel();
    bool converting() const { return conversion_.running(); }
    // The document being converted (the last one started).
    const QString& source() const { return conversion_.source(); }
    // The file-name bar's words for the document once it is open: "Active document" (as
    // start() leaves it) or, for a document opened from the project's file list,
    // "Active file".
    void set_title_word(const QString& word) { title_word_ = word; }
    const QString& title_word() const { return title_word_; }

    QLabel* label() const { return label_; }
    QPushButton* cancel_button() const { return cancel_; }

signals:
    // The conversion of `source` is done: the PDF made lies at `pdf` until the next start.
    void converted(const QString& source, const QString& pdf, bool changed);
    void conversion_failed(const QString& source, const QString& message);

private:
    void finish();

    DocumentConversion conversion_;
    QWidget* file_name_bar_ = nullptr;
    QLabel* label_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool changed_ = false;
    QString title_word_;
};

class SourceChangedBar : public QFrame {
    Q_OBJECT

public:
    explicit SourceChangedBar(QWidget* parent = nullptr);
    // Shows "{name} changed since its points were placed; check their positions."
    void show_changed(const QString& name);
    QString text() const;

private:
    QLabel* label_ = nullptr;
};

} // namespace quillery
