#pragma once
// Internal to the MuPDF adapter (pdf/*.cpp): the shared context and the guard that
// turns a MuPDF error into a C++ exception.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/errors.h"
#include "pdf/document.h"

namespace quillery::fitz {

// The process-wide base context, with locks so that contexts cloned from it may render
// on other threads. Created on first use, by the thread that it then belongs to (the
// window's thread); lives for the whole process. Only that thread works on it.
fz_context* base_context();

// The context of the calling thread: its own clone (a worker thread's, given with
// set_thread_context), or the base context on the thread it belongs to. Throws RenderError
// on any other thread: a context is used by one thread at a time, so a thread without one
// of its own may not borrow the base context.
fz_context* thread_context();
// Makes `ctx` the calling thread's context (a worker thread, at its start; nullptr at its
// end).
void set_thread_context(fz_context* ctx);
// thread_context() for a destructor, which must not throw: a thread without a context ends
// the program with a message rather than borrow one.
fz_context* drop_context() noexcept;

// Runs `work` inside an fz_try body on `ctx`: what it throws in C++ (a failed allocation)
// is caught here and goes on as a MuPDF error with the exception's text. A C++ exception
// must not leave an fz_try body: MuPDF's error stack would stay as the body left it.
// MuPDF errors raised by `work` pass through unchanged.
template <typename Work> void as_mupdf_error(fz_context* ctx, Work&& work)
{
    char message[256];
    int threw = 0;
    try {
        work();
    } catch (const std::exception& e) {
        threw = 1;
        std::snprintf(message, sizeof message, "%s", e.what());
    } catch (...) {
        threw = 1;
        std::snprintf(message, sizeof message, "%s", "unknown error");
    }
    // Raised after the handler: a longjmp out of a catch block would leave the exception
    // behind.
    if (threw)
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
}

// Runs `body` inside fz_try on `ctx`; a MuPDF error becomes RenderError after the block.
// `body` must hold no C++ object with a destructor across MuPDF calls (MuPDF unwinds
// with longjmp). What `body` throws in C++ goes through as_mupdf_error, and so becomes a
// RenderError with its text too.
template <typename Body> void guarded(fz_context* ctx, Body&& body)
{
    char message[512];
    int failed = 0;
    fz_try(ctx)
    {
        as_mupdf_error(ctx, body);
    }
    fz_catch(ctx)
    {
        failed = 1;
        std::snprintf(message, sizeof message, "%s", fz_caught_message(ctx));
    }
    if (failed)
        throw RenderError(QString::fromUtf8(message));
}

// True when `doc` may be read: it needs no password, or `password` (UTF-8) opens it.
// Throws a MuPDF error.
bool open_with_password(fz_context* ctx, fz_document* doc, const QByteArray& password);

// The label of every page of `doc` from its /PageLabels (pdf/page_labels.h); empty for a
// document that defines none, is no PDF, or whose labels cannot be read. Does not throw.
QStringList read_page_labels(fz_context* ctx, fz_document* doc, int page_count);

inline fz_matrix to_fz(const QTransform& m)
{
    return fz_make_matrix(float(m.m11()), float(m.m12()), float(m.m21()), float(m.m22()),
        float(m.dx()), float(m.dy()));
}

} // namespace quillery::fitz

namespace quillery::fitz {

// An open document. A MuPDF document is used by one thread at a time: whoever touches `doc`
// holds `mutex`. The page bounds of a long document are read on a thread of their own after
// its first pages (each run of pages holding `mutex`); `known` counts the pages read, in
// order, and only the reader writes a page's place in `bounds` before it
// counts that page.
struct Document::Impl {
    fz_document* doc = nullptr;
    std::mutex mutex;
    std::vector<fz_rect> bounds; // every page's bounds, those below `known` read
    std::atomic<int> known { 0 };
    std::mutex known_mutex; // with `read_more`: waiting for pages to be read
    std::condition_variable read_more;
    std::atomic<bool> stopping { false };
    // Threads waiting for `mutex` to draw a page, or drawing a page that can be seen: the
    // reader of the page bounds lets them go first.
    std::atomic<int> drawing { 0 };
    std::thread reader;
    // Display lists of the pages drawn last, most recent first; guarded by `mutex`.
    std::list<std::pair<int, fz_display_list*>> lists;

    ~Impl();

    // The bounds of page `index`, waiting until they are read. Throws RenderError for an
    // index out of range.
    const fz_rect& bound(int index);
    // The bounds of page `index` when they are read, else those of the last page read (a
    // guess: most documents have pages of one size).
    fz_rect bound_now(int index) const;
    // Reads the page bounds at open: every page's for a short document, the first pages'
    // for a long one, whose other pages are read on the reader thread.
    void read_bounds(fz_context* ctx, int count);

    // A new reference to the display list of page `index`, kept or recorded now on `ctx`
    // with `cookie` (a recording cut short by it is not kept). Throws RenderError.
    fz_display_list* display_list(fz_context* ctx, int index, fz_cookie* cookie);
};

} // namespace quillery::fitz
