// The fonts of the PDF writer: the fallback fonts' files, DejaVu's and those fontconfig finds
// for the characters DejaVu lacks, and the subset of a fallback font that goes into the file.

#include "pdf/fonts.h"

#include <fontconfig/fontconfig.h>
#include <hb-subset.h>

#include <mutex>
#include <unordered_map>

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

    // Guards the font files loaded (they live for the whole process) and fontconfig's
    // answers kept for each character.
    std::mutex& font_mutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    bool has_table(hb_face_t* face, hb_tag_t tag)
    {
        // HarfBuzz hands back an empty blob, not null, for a table the face lacks, so the length
        // is the test. The reference is the caller's to release.
        hb_blob_t* table = hb_face_reference_table(face, tag);
        const bool present = hb_blob_get_length(table) > 0;
        hb_blob_destroy(table);
        return present;
    }

    // The font at `index` of the file at `path`, loaded (mapped into memory when it can be);
    // null when it cannot be read or its outlines are neither TrueType nor CFF. The caller
    // holds font_mutex().
    const FallbackFont* load_font_locked(const QString& path, int index, const QByteArray& name)
    {
        // Keyed by file and place in the collection, not by `name`: a font already loaded keeps
        // the base_name its first caller gave it.
        static std::map<std::pair<QString, int>, const FallbackFont*> loaded;
        const auto key = std::make_pair(path, index);
        if (const auto it = loaded.find(key); it != loaded.end())
            return it->second;
        // The entry exists as null from here on, so the failing returns below are remembered and
        // the file is not tried again. A map's references stay valid while other entries are
        // added.
        const FallbackFont*& slot = loaded[key];

        auto* file = new QFile(path); // kept open while its bytes are mapped
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return nullptr;
        }
        auto font = std::make_unique<FallbackFont>();
        // fromRawData() copies nothing, so `data` points into the mapping. Destroying the QFile
        // would unmap it, hence no delete on this path; the readAll() path owns its bytes and can
        // drop the file.
        if (uchar* mapped = file->map(0, file->size())) {
            font->data = QByteArray::fromRawData(
                reinterpret_cast<const char*>(mapped), qsizetype(file->size()));
        } else {
            font->data = file->readAll();
            delete file;
        }
        if (font->data.isEmpty())
            return nullptr;
        font->index = index;

        // The blob borrows font->data, which must therefore outlive the face and the shaper. The
        // face and then the font take references of their own, so the local ones are given up
        // straight after.
        hb_blob_t* blob = hb_blob_create(font->data.constData(), unsigned(font->data.size()),
            HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, unsigned(index));
        hb_blob_destroy(blob);
        // The tag is padded to four characters with a blank. `cff` later picks the PDF font type
        // and the embedding key in write_fallback_font().
        font->cff = has_table(face, HB_TAG('C', 'F', 'F', ' '));
        const bool usable = font->cff || has_table(face, HB_TAG('g', 'l', 'y', 'f'));
        if (!usable) {
            hb_face_destroy(face);
            return nullptr;
        }
        font->shaper = hb_font_create(face);
        hb_face_destroy(face);
        // Immutable HarfBuzz fonts can be shared between threads; this pointer is used after
        // font_mutex() is released.
        hb_font_make_immutable(font->shaper);

        fz_context* ctx = thread_context();
        fz_font* fz = nullptr;
        int ok = 0;
        // The outcome leaves the block through `ok`: a return inside fz_try would skip the
        // unwinding of MuPDF's exception stack.
        fz_try(ctx)
        {
            fz = fz_new_font_from_memory(ctx, nullptr,
                reinterpret_cast<const unsigned char*>(font->data.constData()),
                int(font->data.size()), index, 0);
            ok = 1;
        }
        fz_catch(ctx)
        {
            ok = 0;
        }
        if (!ok) {
            // FallbackFont has no destructor of its own, so the unique_ptr would free the struct
            // but not the HarfBuzz font.
            hb_font_destroy(font->shaper);
            return nullptr;
        }
        font->font = fz;
        font->base_name = name;
        slot = font.release(); // lives for the whole process
        return slot;
    }

    // The first installed file of `names` in the DejaVu folders, loaded; null when none is
    // installed or readable.
    const FallbackFont* load_fallback(const QStringList& names)
    {
        const std::lock_guard<std::mutex> lock(font_mutex());
        for (const QString& name : names) {
            // Folders are the inner loop, so an earlier name wins wherever it lies:
            // DejaVuSans-Bold.ttf in the last folder is taken before DejaVuSans.ttf in the first.
            // A file that fails to load just moves the search on.
            for (const char* folder : kFontFolders) {
                const QString path = QString::fromLatin1(folder) + name;
                if (!QFile::exists(path))
                    continue;
                // The file's name is the font's PostScript name (without blanks).
                if (const FallbackFont* font
                    = load_font_locked(path, 0, name.chopped(4).toLatin1()))
                    return font;
            }
        }
        return nullptr;
    }

    // An installed font as fontconfig lists it.
    struct Candidate {
        QString path;
        int index = 0;
        FcCharSet* charset = nullptr; // kept for the whole process
        QByteArray name;
    };

    // The installed fonts with outlines, colour fonts left out, in the order fontconfig
    // prefers them for `style`. The caller holds font_mutex().
    std::vector<Candidate> list_candidates(FontStyle style)
    {
        std::vector<Candidate> out;
        FcPattern* pattern = FcPatternCreate();
        if (!pattern)
            return out;
        const char* family = style == FontStyle::Mono ? "monospace" : "sans-serif";
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddInteger(
            pattern, FC_WEIGHT, style == FontStyle::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(
            pattern, FC_SLANT, style == FontStyle::Oblique ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
        // Both substitutions must come before FcFontSort(): they apply the configuration (which
        // real families stand for sans-serif) and fill in unset properties.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off, so fonts that add no new characters are listed too;
        // installed_font() can then move on to them when an earlier one fails to load.
        FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!set)
            return out;
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            FcBool outline = FcFalse;
            FcBool color = FcFalse;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch
                || FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
                continue;
            // The pattern's values only rank fonts, so outline and colour are checked again here.
            // A font that does not state the property is kept.
            if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline)
                continue;
            if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color)
                continue;
            Candidate candidate;
            candidate.path = QFile::decodeName(reinterpret_cast<const char*>(file));
            FcPatternGetInteger(font, FC_INDEX, 0, &candidate.index);
            // Takes a reference of its own: destroying the set below frees its patterns and the
            // strings and character sets they hold. The path and name are copied out for the same
            // reason.
            candidate.charset = FcCharSetCopy(charset);
            FcChar8* name = nullptr;
            if (FcPatternGetString(font, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch)
                candidate.name = QByteArray(reinterpret_cast<const char*>(name));
            // A PDF name without the characters that would need escaping.
            candidate.name.replace(' ', "");
            if (candidate.name.isEmpty())
                candidate.name = "Font" + QByteArray::number(i);
            out.push_back(std::move(candidate));
        }
        FcFontSetDestroy(set);
        return out;
    }

    // Owners of HarfBuzz's objects.
    template <typename T, void (*destroy)(T*)> struct HbDestroyer {
        void operator()(T* p) const { destroy(p); }
    };
    using HbBlob = std::unique_ptr<hb_blob_t, HbDestroyer<hb_blob_t, hb_blob_destroy>>;
    using HbFace = std::unique_ptr<hb_face_t, HbDestroyer<hb_face_t, hb_face_destroy>>;
    using HbSubsetInput = std::unique_ptr<hb_subset_input_t,
        HbDestroyer<hb_subset_input_t, hb_subset_input_destroy>>;

} // namespace

const FallbackFont* mono_font()
{
    // Initialised once even when threads race here; a null is kept too, so a font installed later
    // goes unnoticed until the process restarts.
    static const FallbackFont* font = load_fallback({ QStringLiteral("DejaVuSansMono.ttf") });
    return font;
}

const FallbackFont* sans_font()
{
    static const FallbackFont* font = load_fallback({ QStringLiteral("DejaVuSans.ttf") });
    return font;
}

const FallbackFont* installed_font(FontStyle style, char32_t cp)
{
    const std::lock_guard<std::mutex> lock(font_mutex());
    static std::map<FontStyle, std::vector<Candidate>> candidates;
    static std::unordered_map<uint64_t, const FallbackFont*> found;
    // Style in the upper 32 bits, character in the lower: Bold (1) with U+05D0 gives 0x1000005D0,
    // so styles cannot share an entry.
    const uint64_t key = uint64_t(style) << 32 | cp;
    if (const auto it = found.find(key); it != found.end())
        return it->second;
    auto listed = candidates.find(style);
    if (listed == candidates.end())
        listed = candidates.emplace(style, list_candidates(style)).first;
    const FallbackFont* result = nullptr;
    for (const Candidate& candidate : listed->second) {
        if (!FcCharSetHasChar(candidate.charset, FcChar32(cp)))
            continue;
        const FallbackFont* font
            = load_font_locked(candidate.path, candidate.index, candidate.name);
        hb_codepoint_t glyph = 0;
        // Asks the loaded font itself as well, since it may be null or disagree with fontconfig.
        // Glyph 0 is .notdef, the missing-glyph shape, and does not count.
        if (font && hb_font_get_nominal_glyph(font->shaper, cp, &glyph) && glyph > 0) {
            result = font;
            break;
        }
    }
    found.emplace(key, result);
    return result;
}

const WriterFace& writer_face(const QString& name)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<WriterFace>> faces;
    const std::lock_guard<std::mutex> lock(mutex);
    // If a step below throws, the slot stays empty and the next call tries again. Faces are held
    // by pointer, so the reference returned stays valid after the lock is gone and as the map
    // grows.
    auto& slot = faces[name];
    if (slot)
        return *slot;

    const bool bold = name.contains(QLatin1String("Bold"));
    const bool slanted
        = name.contains(QLatin1String("Oblique")) || name.contains(QLatin1String("Italic"));
    // load_fallback() takes font_mutex() while `mutex` is held, so code that runs under
    // font_mutex() must not call writer_face().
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
    // Bold wins over slanted: Helvetica-BoldOblique gets the upright bold fallback and
    // FontStyle::Bold.
    face->fallback = bold ? bold_font : slanted ? oblique_font : regular;
    face->style = bold ? FontStyle::Bold : slanted ? FontStyle::Oblique : FontStyle::Regular;
    slot = std::move(face);
    return *slot;
}

QByteArray subset_font(const FallbackFont& font, const std::vector<int>& glyphs)
{
    const auto failed = [&] {
        return RenderError(
            QStringLiteral("cannot subset the font %1").arg(QString::fromLatin1(font.base_name)));
    };
    HbBlob blob(hb_blob_create(font.data.constData(), unsigned(font.data.size()),
        HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    const HbFace face(hb_face_create(blob.get(), unsigned(font.index)));
    blob.reset();
    const HbSubsetInput input(hb_subset_input_create_or_fail());
    if (!input)
        throw failed();
    hb_set_t* kept = hb_subset_input_glyph_set(input.get());
    // Renumbering is switched off below: glyphs 36 and 500 keep those ids instead of becoming 1
    // and 2, which the Identity CIDToGIDMap and the W array of write_fallback_font() rely on.
    for (const int glyph : glyphs)
        hb_set_add(kept, hb_codepoint_t(glyph));
    // The content streams name glyphs by their ids in the whole font.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    // Adds to HarfBuzz's own default list. These tables serve layout, which is finished by the
    // time glyph ids reach the PDF.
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
    // A deep copy, because `out` releases the subset's memory on return.
    QByteArray bytes(data, qsizetype(length));
    if (bytes.isEmpty())
        throw failed();
    return bytes;
}

} // namespace quillery::fitz
