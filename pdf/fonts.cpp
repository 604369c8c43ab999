// The fonts of the PDF writer: which font draws each character, its advance, and the
// subset of the fallback font that goes into the file.

#include "pdf/fonts.h"

#include <hb-subset.h>

#include <mutex>

#include <QFile>
#include <QStringList>

namespace quillery::fitz {

namespace {

    // Where Debian's fonts-dejavu-core (and other systems' DejaVu packages) put the files.
    const char* const kFontFolders[] = {
        "/usr/share/fonts/truetype/dejavu/",
        "/usr/share/fonts/dejavu/",
        "/usr/share/fonts/TTF/",
        "/usr/local/share/fonts/",
    };

    // The first installed file of `names`, loaded; null when none is installed or readable.
    const FallbackFont* load_fallback(const QStringList& names)
    {
        // The names are the outer loop, so an earlier name in any folder wins over a later one:
        // DejaVuSans-Bold.ttf in the last folder is preferred to DejaVuSans.ttf in the first. A
        // file that cannot be opened, is empty or is rejected by MuPDF only moves the search on.
        for (const QString& name : names) {
            for (const char* folder : kFontFolders) {
                QFile file(QString::fromLatin1(folder) + name);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                // The bytes are stored in the object that will hold the font, because MuPDF reads
                // them in place and does not copy them. They must stay unchanged for as long as
                // the font lives.
                auto loaded = std::make_unique<FallbackFont>();
                loaded->data = file.readAll();
                if (loaded->data.isEmpty())
                    continue;
                fz_context* ctx = thread_context();
                fz_font* font = nullptr;
                // Carries the outcome out of the fz_try body: a return from inside it would leave
                // MuPDF's exception stack unpopped.
                int ok = 0;
                fz_try(ctx)
                {
                    font = fz_new_font_from_memory(ctx, nullptr,
                        reinterpret_cast<const unsigned char*>(loaded->data.constData()),
                        int(loaded->data.size()), 0, 0);
                    ok = 1;
                }
                fz_catch(ctx)
                {
                    ok = 0;
                }
                if (!ok)
                    continue;
                loaded->font = font;
                // The file's name is the font's PostScript name (without blanks).
                loaded->base_name = name.chopped(4).toLatin1();
                return loaded.release(); // lives for the whole process
            }
        }
        return nullptr;
    }

    // Owners of HarfBuzz's objects.
    template <typename T, void (*destroy)(T*)> struct HbDestroyer {
        // Gives up one reference to a HarfBuzz object; the object goes when its last reference
        // does. unique_ptr does not call this for null.
        void operator()(T* p) const { destroy(p); }
    };
    using HbBlob = std::unique_ptr<hb_blob_t, HbDestroyer<hb_blob_t, hb_blob_destroy>>;
    using HbFace = std::unique_ptr<hb_face_t, HbDestroyer<hb_face_t, hb_face_destroy>>;
    using HbSubsetInput = std::unique_ptr<hb_subset_input_t,
        HbDestroyer<hb_subset_input_t, hb_subset_input_destroy>>;

    // The character's code in the standard fonts' WinAnsi encoding, or -1.
    int standard_code(char32_t cp)
    {
        // ASCII codes equal their code points; the rest are looked up. U+20AC gives 0x80, while
        // the Cyrillic U+0416 gives -1.
        return cp < 0x80 ? int(cp) : fz_windows_1252_from_unicode(int(cp));
    }

} // namespace

const FallbackFont* mono_font()
{
    // Initialised once even when threads race for the first call. A null result is kept too, so a
    // font installed later is not noticed by the running process.
    static const FallbackFont* font = load_fallback({ QStringLiteral("DejaVuSansMono.ttf") });
    return font;
}

const FallbackFont* sans_font()
{
    static const FallbackFont* font = load_fallback({ QStringLiteral("DejaVuSans.ttf") });
    return font;
}

const WriterFace& writer_face(const QString& name)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<WriterFace>> faces;
    // Held through the loading as well, so two threads asking for the same name create one face.
    // The returned reference outlives the lock, which works because a finished face is neither
    // changed nor removed.
    const std::lock_guard<std::mutex> lock(mutex);
    // Inserts an empty slot for a new name. If loading the standard font throws, the slot stays
    // empty and the next call tries again.
    auto& slot = faces[name];
    if (slot)
        return *slot;

    const bool bold = name.contains(QLatin1String("Bold"));
    const bool slanted
        = name.contains(QLatin1String("Oblique")) || name.contains(QLatin1String("Italic"));
    static const FallbackFont* regular = sans_font();
    static const FallbackFont* bold_font = load_fallback(
        { QStringLiteral("DejaVuSans-Bold.ttf"), QStringLiteral("DejaVuSans.ttf") });
    static const FallbackFont* oblique_font = load_fallback(
        { QStringLiteral("DejaVuSans-Oblique.ttf"), QStringLiteral("DejaVuSans.ttf") });

    fz_context* ctx = thread_context();
    const QByteArray base = name.toLatin1();
    fz_font* standard = nullptr;
    guarded(ctx, [&] { standard = fz_new_base14_font(ctx, base.constData()); });
    auto face = std::make_unique<WriterFace>();
    face->standard = standard; // kept for the whole process
    // Bold is tested first, so Helvetica-BoldOblique falls back to the upright bold font.
    face->fallback = bold ? bold_font : slanted ? oblique_font : regular;
    slot = std::move(face);
    return *slot;
}

std::vector<TextRun> text_runs(const WriterFace& face, const QString& text)
{
    fz_context* ctx = thread_context();
    std::vector<TextRun> runs;
    // Code and advance of `cp` in the standard font (-1 when its encoding lacks it) and in
    // the fallback font (glyph 0 when it has none).
    auto add = [&](bool fallback, int code, char32_t cp, double advance) {
        // A run ends only when the font changes: a Latin, a Cyrillic and another Latin letter give
        // three runs. Codes and unicodes grow together, so equal indexes belong to the same
        // character.
        if (runs.empty() || runs.back().fallback != fallback)
            runs.push_back(TextRun { fallback, {}, {}, 0 });
        runs.back().codes.push_back(code);
        runs.back().unicodes.push_back(int(cp));
        runs.back().advance += advance;
    };
    // Draws `cp` when one of the fonts can; false otherwise.
    auto try_draw = [&](char32_t cp, bool commit) {
        // With commit false this only answers whether the character can be drawn and adds nothing
        // to the runs.
        const int code = standard_code(cp);
        if (code >= 0) {
            if (commit) {
                float advance = 0;
                guarded(ctx, [&] {
                    // The advance is looked up by MuPDF's glyph id, which differs from the WinAnsi
                    // code stored in the run.
                    advance = fz_advance_glyph(
                        ctx, face.standard, fz_encode_character(ctx, face.standard, int(cp)), 0);
                });
                add(false, code, cp, advance);
            }
            return true;
        }
        if (!face.fallback)
            return false;
        int glyph = 0;
        float advance = 0;
        guarded(ctx, [&] {
            glyph = fz_encode_character(ctx, face.fallback->font, int(cp));
            if (glyph > 0 && commit)
                advance = fz_advance_glyph(ctx, face.fallback->font, glyph, 0);
        });
        if (glyph <= 0)
            return false;
        if (commit)
            add(true, glyph, cp, advance);
        return true;
    };

    // Composing first turns e followed by U+0301 into U+00E9, which WinAnsi holds. UCS-4 makes a
    // surrogate pair one character.
    for (const char32_t cp : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (try_draw(cp, true))
            continue;
        const QList<uint> parts
            = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KC).toUcs4();
        // All parts are tested before any is drawn, since a run cannot take back what was added.
        // Otherwise a ligature with one undrawable part would leave its other parts beside the
        // question mark.
        bool drawable = !parts.isEmpty();
        for (const uint part : parts)
            drawable = drawable && try_draw(part, false);
        if (drawable) {
            for (const uint part : parts)
                try_draw(part, true);
        } else {
            // Cannot fail for want of a glyph, because ASCII is always taken by the standard font.
            try_draw(U'?', true);
        }
    }
    return runs;
}

QByteArray subset_font(const FallbackFont& font, const std::vector<int>& glyphs)
{
    const auto failed = [&] {
        return RenderError(
            QStringLiteral("cannot subset the font %1").arg(QString::fromLatin1(font.base_name)));
    };
    // The blob refers to the font's bytes without copying them, so they must outlive the face. The
    // face holds its own reference to the blob, which is why ours can be released right after.
    HbBlob blob(hb_blob_create(font.data.constData(), unsigned(font.data.size()),
        HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const HbFace face(hb_face_create(blob.get(), 0));
    blob.reset();
    const HbSubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        throw failed();
    // The set belongs to the subset input and is not destroyed here.
    hb_set_t* kept = hb_subset_input_glyph_set(input.get());
    for (const int glyph : glyphs)
        hb_set_add(kept, hb_codepoint_t(glyph));
    // The content streams name glyphs by their ids in the whole font.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    // These tables serve shaping and formula layout. The text is drawn by glyph id, so a viewer
    // has no use for them.
    hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const hb_tag_t tag : { HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
             HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n'), HB_TAG('M', 'A', 'T', 'H') })
        hb_set_add(dropped, tag);
    const HbFace subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        throw failed();
    const HbBlob out(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(out.get(), &length);
    // Copies the bytes, as the pointer is valid only while the blob lives and that ends with this
    // function.
    QByteArray bytes(data, qsizetype(length));
    if (bytes.isEmpty())
        throw failed();
    return bytes;
}

double text_width(const QString& font, double size, const QString& text)
{
    double advance = 0;
    // Measures the very runs that would be drawn, so fallback glyphs and replacements count with
    // their real advances. Run advances of 0.5 and 0.25 at size 12 give 9; an empty text gives 0.
    for (const TextRun& run : text_runs(writer_face(font), text))
        advance += run.advance;
    return advance * size;
}

} // namespace quillery::fitz
