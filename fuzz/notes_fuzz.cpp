// The notes loader: any bytes either fail with IoError/FormatError or give a list whose
// rows can all be titled and tooltipped, and which writes back to a file that reads again
// as the same list.

#include "core/errors.h"
#include "core/json.h"
#include "fuzz/fuzz_support.h"
#include "notes/note_titles.h"
#include "notes/notes_file.h"

using namespace quillery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::put_file(kNotesFileName, data, size);
    Json notes;
    try {
        notes = read_notes_file(path);
    } catch (const IoError& e) {
        fuzz::fail("the scratch file cannot be read", e.what());
    } catch (const FormatError&) {
        return 0;
    }
    // What the notes list does with every entry.
    int position = 1;
    for (Json& entry : notes) {
        if (!entry.is_object())
            entry = note_from_entry(entry);
        (void)note_title(entry, position);
        (void)note_tooltip(entry);
        (void)note_has_substance(entry);
        ++position;
    }
    const std::string text = write_json(notes, JsonForm::Plain);
    fuzz::put_file(kNotesFileName, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    try {
        if (read_notes_file(path) != notes)
            fuzz::fail("the notes read back changed", QByteArray::fromStdString(text));
    } catch (const Error& e) {
        fuzz::fail(
            "the written notes do not read", QByteArray::fromStdString(text) + "\n" + e.what());
    }
    return 0;
}
