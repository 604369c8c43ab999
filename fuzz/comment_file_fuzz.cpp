// The comment-file loader with its form checks: whatever the bytes, parse_comment_file
// either refuses them with FormatError or yields a store in the comment-file form that the
// typed point store reads and writes back unchanged, and that writes back to an equal store.

#include <QByteArray>

#include "core/errors.h"
#include "core/json.h"
#include "fuzz/fuzz_support.h"
#include "review/comment_store.h"
#include "review/point_store.h"

using namespace quillery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes_of(data, size);
    Json store;
    try {
        store = parse_comment_file(bytes);
    } catch (const FormatError&) {
        return 0;
    }
    try {
        check_comment_store(store);
    } catch (const FormatError& e) {
        fuzz::fail("accepted store fails its own form check", e.what());
    }
    // What every feature reads: the typed store, which writes an unchanged store back as the
    // file held it.
    PointStore points;
    try {
        points = PointStore::from_json(store);
    } catch (const FormatError& e) {
        fuzz::fail("accepted store is refused by the typed store", e.what());
    }
    for (const PageEntry& entry : points.pages())
        for (const ReviewPoint& point : entry.points) {
            (void)point.status();
            (void)point.to_record();
        }
    if (points.to_json() != store)
        fuzz::fail("the typed store writes another store", bytes);
    // What an auto-save writes must load again as the same store.
    const std::string text = comment_file_text(store);
    Json again;
    try {
        again = parse_comment_file(QByteArray::fromStdString(text));
    } catch (const FormatError& e) {
        fuzz::fail("written comment file does not load",
            QByteArray::fromStdString(text) + "\n" + e.what());
    }
    if (again != store)
        fuzz::fail("written comment file loads as another store", QByteArray::fromStdString(text));
    return 0;
}
