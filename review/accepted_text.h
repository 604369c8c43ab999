#pragma once
// A converted document as it reads with its tracked changes accepted, for the clause
// anchors: its pages show deleted text struck through beside the text inserted, so that a
// line of the pages reads "1.51.3" where the document, its changes accepted, reads "1.3".
// Made from the record of the paragraphs with deleted text that the conversion keeps
// beside the PDF (view/tracked_changes.h).

#include <QList>
#include <QString>

#include "core/json.h"

namespace quillery {

class AcceptedText {
public:
    AcceptedText() = default;
    // From the record { "paragraphs": [ [kept, deleted, kept, ...], ... ] }; what is not in
    // that form is left out.
    explicit AcceptedText(const Json& record);
    // The record in the file at `path`; empty when there is none or it cannot be read (the
    // lines then read as the pages show them). Does not throw.
    static AcceptedText read(const QString& path);

    bool empty() const { return paragraphs_.isEmpty(); }

    // `line`, a line of the pages as they show the document, as it reads with the changes
    // accepted: found (its white space collapsed) in a paragraph with deleted text, that
    // paragraph's deleted characters are left out of it. A line found only without its
    // first words (a list's number, which the paragraph's text lacks) keeps those. Any
    // other line is given back as it is.
    QString accepted(const QString& line) const;

private:
    struct Paragraph {
        QString shown; // white space collapsed
        QList<bool> deleted; // for each character of `shown`
    };
    QList<Paragraph> paragraphs_;
};

} // namespace quillery
