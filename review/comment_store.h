#pragma once
// The comment store and its file form, the comment file: a JSON object of page keys
// (0-based page index in decimal), each holding an object of point ids, each holding a
// point record ("internal", "response", "norm_x", "norm_y", the clause anchor's "quote" and
// "clause", the customer's "customer_reply" and "status" when the point has them
// (review/point_status.h), and whatever further members the record carries). Written in the
// plain form of the program's JSON layout.

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/json.h"
#include "core/records.h"

namespace quillery {

// Throws FormatError, naming the first offending place, unless `store` is in the
// comment-file form: a top-level object whose keys are page indexes written as the program
// writes them (decimal digits, no leading zero), every page entry an object, every point
// record an object, "internal" and "response" strings or null when present (null reads as
// empty), "norm_x" and "norm_y" numbers when present.
void check_comment_store(const Json& store);

// Parses the bytes of a comment file without checking its form: a leading UTF-8
// byte-order mark is skipped. Throws FormatError for bytes that are not UTF-8, JSON syntax
// errors, and a page key or a point id of one page given twice.
Json parse_comment_json(const QByteArray& bytes);

// Parses and checks the bytes of a comment file. A leading UTF-8 byte-order mark is
// skipped. Throws FormatError for bytes that are not UTF-8, JSON syntax errors, a page key
// or a point id of one page given twice, and content not in the comment-file form.
Json parse_comment_file(const QByteArray& bytes);

// Reads a comment file (IoError when it cannot be read, FormatError as above).
Json read_comment_file(const QString& path);

// The file's text: the plain form of the JSON layout. Does not throw.
std::string comment_file_text(const Json& store);

// Writes the whole store to `path` through the whole-file helper (IoError).
void write_comment_file(const QString& path, const Json& store);

// The store of a newly opened document: one empty entry per page, "0" to "n-1" in page
// order.
Json empty_comment_store(int page_count);

// A new point record, members in their file order.
Json make_point_record(
    const QString& internal, const QString& response, double norm_x, double norm_y);

// Sets the four members of `record` in place; a member it lacked is added after the
// others, further members stay as they are.
void update_point_record(
    Json& record, const QString& internal, const QString& response, double norm_x, double norm_y);

// The comment file that the document at `document_path` has under another internal
// reference than the current one, whose file would be `current`: the most recently changed
// of them, or empty when there is none. Does not throw.
QString comment_file_of_earlier_reference(const QString& document_path, const QString& current);

} // namespace quillery
