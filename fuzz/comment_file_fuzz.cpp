// The comment-file loader with its form checks: whatever the bytes, parse_comment_file
// either refuses them with FormatError or yields a store in the comment-file form that
// every reader of the store can walk and that writes back to an equal store.

#include <QByteArray>

#include "core/errors.h"
#include "core/json.h"
#include "fuzz/fuzz_support.h"
#include "review/comment_store.h"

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
    // What the markers, the editor and the reports read.
    for (auto page = store.begin(); page != store.end(); ++page) {
        bool is_number = false;
        const int index = QString::fromStdString(page.key()).toInt(&is_number);
        if (is_number)
            (void)points_on_page(store, index);
        for (auto point = page.value().begin(); point != page.value().end(); ++point) {
            (void)record_text(point.value(), kInternal);
            (void)record_text(point.value(), kResponse);
            (void)record_number(point.value(), kNormX);
            (void)record_number(point.value(), kNormY);
        }
    }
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
