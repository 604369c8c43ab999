#pragma once
// The PDF converted from a Word document, kept in the review folder's sub-folder "Converted"
// so that the document opens again without LibreOffice, and every reviewer of a shared
// project folder sees the same pages (the points are positions on them). Beside it, a small
// record of the source it was made from; a source that has changed is converted again and
// the earlier conversion kept aside.
//
// Names, for the document "Spec A.docx": "Converted/Spec A.docx.pdf" (the whole file name,
// so that "Spec A.docx" and "Spec A.odt" do not share one), the record
// "Converted/Spec A.docx.json", the record of its tracked changes (view/tracked_changes.h)
// "Converted/Spec A.docx.changes.json" when it has any, and the earlier conversion
// "Converted/Spec A.docx.previous.pdf", each shortened as core/long_names.h shortens a kept
// file's name. No listing of the program
// looks into sub-folders of the review folder, so none of them is ever taken for a comment
// file, a report or a document.

#include <QByteArray>
#include <QString>

#include "pdf/source.h"

namespace quillery {

inline const QString kConvertedFolderName = QStringLiteral("Converted");

// The size, modification time and SHA-256 of a source file.
struct SourceStamp {
    qint64 size = 0;
    qint64 modified_ms = 0; // since the epoch, UTC
    QByteArray sha256; // in hexadecimal
};

// The stamp of the file at `path`. Throws IoError when it cannot be read.
SourceStamp stamp_of(const QString& path);

struct ConvertedFiles {
    QString folder; // "{review folder}/Converted"
    QString pdf;
    QString record;
    QString previous;
    QString changes;
};

// The conversions this program makes now: their PDF carries the document's comments as
// notes, and the record of the tracked changes lies beside it. A record without this
// number (or a lower one) tells of a conversion made before.
inline constexpr int kConversionVersion = 2;

// The record of the tracked changes kept beside the kept PDF of `source` (a converted
// document's source, Source::Kind::Converted); empty for any other source. Does not throw.
QString kept_tracked_changes(const fitz::Source& source);

// The kept files of the document `document_path` in `review_folder`. Does not throw.
ConvertedFiles converted_files(const QString& review_folder, const QString& document_path);

enum class KeptConversion {
    None, // nothing kept (or its record cannot be read): convert
    Current, // the kept PDF was made from the source as it is now
    Changed, // the source has changed since: convert again
    Older, // made from the source as it is now, by an earlier version of the program (without
           // the document's comments and tracked changes): convert again when LibreOffice
           // is there, else open it
};

// Whether the kept conversion still fits `source` (its path). Size and modification time the
// same as recorded: fits; otherwise it fits when the SHA-256 is the same (a copy of the
// folder, a file touched); a fitting one made before kConversionVersion is Older. Throws
// IoError when the source cannot be read.
KeptConversion kept_conversion(const ConvertedFiles& files, const QString& source);

// Keeps `pdf` (a conversion of `source` just made) as the document's kept PDF, with the
// record of `source`: a PDF kept before goes aside as the previous one (replacing any older
// previous one); the record of its tracked changes beside `pdf` (tracked_changes_beside) is
// kept too, and one kept before that the new conversion lacks is removed. The folder is made when
// missing, with the group permissions the review folder passes on, as is every file. Throws
// IoError; nothing is changed when `pdf` cannot be read or the folder cannot be made.
void keep_conversion(const ConvertedFiles& files, const QString& source, const QString& pdf);

} // namespace quillery
