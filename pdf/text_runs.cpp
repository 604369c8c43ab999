// Text as the PDF writer draws it: the font of each character, the runs in visual order (GNU
// FriBidi's embedding levels), shaping with HarfBuzz, and the scripts that no installed font
// has.

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <mutex>
#include <set>

#include <QLocale>

#include "core/crash.h"
#include "pdf/fonts.h"
#include "pdf/writer.h"

namespace quillery::fitz {

namespace {

    // The character's code in the standard fonts' WinAnsi encoding, or -1.
    int standard_code(char32_t cp)
    {
        // ASCII has the same codes in WinAnsi. Beyond it, é gives 0xE9, while ≤ has no code and
        // gives -1.
        return cp < 0x80 ? int(cp) : fz_windows_1252_from_unicode(int(cp));
    }

    // Glyph 0 means that the font lacks the character, which is why callers accept only results
    // above 0.
    int encoded(fz_context* ctx, fz_font* font, char32_t cp)
    {
        int glyph = 0;
        guarded(ctx, [&] { glyph = fz_encode_character(ctx, font, int(cp)); });
        return glyph;
    }

    int glyph_in(fz_context* ctx, const FallbackFont* font, char32_t cp)
    {
        return encoded(ctx, font->font, cp);
    }

    // The width is in ems, for horizontal writing: 0.5 is half the font size. It has to be
    // multiplied by the size to give points.
    double advance_of(fz_context* ctx, fz_font* font, int glyph)
    {
        float advance = 0;
        guarded(ctx, [&] { advance = fz_advance_glyph(ctx, font, glyph, 0); });
        return advance;
    }

    // A buffer owned for one shaping.
    struct HbBuffer {
        // Released by the destructor, also when shaped_run throws.
        hb_buffer_t* buffer = hb_buffer_create();
        ~HbBuffer() { hb_buffer_destroy(buffer); }
        HbBuffer() = default;
        // A copy would release the same buffer a second time.
        HbBuffer(const HbBuffer&) = delete;
        HbBuffer& operator=(const HbBuffer&) = delete;
    };

    // One character with the font that draws it (null: the standard font, `code` its
    // WinAnsi code; else `code` is the glyph id).
    struct Item {
        char32_t cp = 0;
        const FallbackFont* font = nullptr;
        int code = 0;
    };

} // namespace

// Zero-width spaces and joiners, direction controls, variation selectors, the byte order mark and
// tags. When no font has one, text_runs drops it instead of drawing "?".
bool is_invisible(char32_t cp)
{
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E)
        || (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF
        || (cp >= 0x180B && cp <= 0x180F) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

bool needs_shaping(char32_t cp)
{
    if (cp < 0x0370)
        return false;
    // Scripts not listed count as needing shaping. Combining marks and punctuation shared between
    // scripts do not, so they cannot send a plain Latin stretch to HarfBuzz.
    switch (hb_unicode_script(hb_unicode_funcs_get_default(), cp)) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
        return false;
    default:
        return true;
    }
}

// Warns once for each script in the life of the process, however many of its characters are
// missing; the character named is the first one met.
void note_missing_script(char32_t cp)
{
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), cp);
    static std::mutex mutex;
    static std::set<hb_script_t> noted;
    {
        // The lock covers only the set, and is released before the log is written.
        const std::lock_guard<std::mutex> lock(mutex);
        if (!noted.insert(script).second)
            return;
    }
    // hb_tag_to_string writes four letters without a terminator; the fifth, zeroed byte ends the
    // string.
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
    const QString code = QString::fromLatin1(tag);
    const QLocale::Script known = QLocale::codeToScript(code);
    const QString name = known == QLocale::AnyScript ? code : QLocale::scriptToString(known);
    DebugLog::write(QStringLiteral("WARNING"),
        QStringLiteral("No installed font has the %1 script (%2, such as U+%3): its characters "
                       "are drawn as \"?\"")
            .arg(name, code, QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0')));
}

// One level for each character, odd for right to left. An empty result stands for a text wholly at
// level 0, so callers must check for it before indexing.
std::vector<unsigned char> bidi_levels(const std::vector<char32_t>& cps)
{
    // Nothing before Hebrew can go from right to left.
    if (std::none_of(cps.begin(), cps.end(), [](char32_t cp) { return cp >= 0x0590; }))
        return {};
    const auto n = FriBidiStrIndex(cps.size());
    std::vector<FriBidiChar> chars(cps.begin(), cps.end());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> levels(cps.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    // A neutral direction lets the first strong character decide: a text that begins with Hebrew
    // gets base level 1, one that begins with Latin gets 0.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    // FriBidi returns 0 on failure; the text is then laid out from left to right.
    if (fribidi_get_par_embedding_levels_ex(
            types.data(), brackets.data(), n, &direction, levels.data())
        == 0)
        return {};
    if (std::all_of(levels.begin(), levels.end(), [](FriBidiLevel l) { return l == 0; }))
        return {};
    return std::vector<unsigned char>(levels.begin(), levels.end());
}

char32_t mirrored(char32_t cp)
{
    FriBidiChar mirror = 0;
    return fribidi_get_mirror_char(FriBidiChar(cp), &mirror) ? char32_t(mirror) : cp;
}

// Shapes cps[start, start + length), which must all be in `font`. HarfBuzz returns the glyphs of a
// right-to-left run already in visual order, so the caller does not reverse them.
TextRun shaped_run(const FallbackFont& font, const std::vector<char32_t>& cps, size_t start,
    size_t length, unsigned char level)
{
    fz_context* ctx = thread_context();
    HbBuffer owner;
    hb_buffer_t* buffer = owner.buffer;
    // The whole text is passed with the stretch marked in it, so that letters at its edges can
    // join according to their neighbours. Cluster numbers therefore index cps, not the stretch.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(cps.data()), int(cps.size()),
        unsigned(start), int(length));
    // Set before the guess below, which fills in only what is still unset; otherwise the script
    // would decide the direction instead of the level.
    hb_buffer_set_direction(buffer, level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font.shaper, buffer, nullptr, 0);
    // HarfBuzz reports lack of memory only through this flag, and the glyphs would be incomplete.
    if (!hb_buffer_allocation_successful(buffer))
        throw RenderError(QStringLiteral("cannot shape a text in %1: out of memory")
                              .arg(QString::fromLatin1(font.base_name)));
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, nullptr);
    const double units = hb_face_get_upem(hb_font_get_face(font.shaper));

    // The characters of each cluster: from its first one to the next cluster's.
    std::set<size_t> starts;
    // The set sorts the cluster starts, so the next one is found even when the glyphs run
    // backwards. With starts 3 and 5 in a stretch of 4 from 3, the texts are [3, 5) and [5, 7).
    for (unsigned i = 0; i < count; ++i)
        starts.insert(infos[i].cluster);
    TextRun run;
    run.font = &font;
    std::set<size_t> shown;
    for (unsigned i = 0; i < count; ++i) {
        const size_t cluster = infos[i].cluster;
        const auto next = starts.upper_bound(cluster);
        const size_t end = next == starts.end() ? start + length : *next;
        QString text;
        // Only a cluster's first glyph carries its characters and the others get an empty text, so
        // no character is given twice. A ligature's one glyph carries all of its characters.
        if (shown.insert(cluster).second)
            text = QString::fromUcs4(cps.data() + cluster, qsizetype(end - cluster));
        const int glyph = int(infos[i].codepoint);
        ShapedGlyph placed;
        placed.advance = positions[i].x_advance / units;
        // The font's own width for the glyph, kept beside the shaped advance because shaping may
        // change it, as kerning does.
        placed.nominal = advance_of(ctx, font.font, glyph);
        placed.x_offset = positions[i].x_offset / units;
        placed.y_offset = positions[i].y_offset / units;
        placed.cluster = cluster;
        run.codes.push_back(glyph);
        run.texts.push_back(text);
        run.shaped.push_back(placed);
        run.advance += placed.advance;
    }
    return run;
}

// Picks a font for each character, finds the levels, groups characters into spans, puts the spans
// in visual order and turns each into a run. The runs come back from left to right, with advances
// in ems.
std::vector<TextRun> text_runs(const WriterFace& face, const QString& text)
{
    fz_context* ctx = thread_context();
    // The font of `cp`: the standard font, its fallback font, and (when `installed`) the
    // installed font fontconfig names for it.
    const auto find = [&](char32_t cp, bool installed, Item& item) {
        const int code = standard_code(cp);
        if (code >= 0) {
            item = Item { cp, nullptr, code };
            return true;
        }
        if (face.fallback) {
            const int glyph = glyph_in(ctx, face.fallback, cp);
            if (glyph > 0) {
                item = Item { cp, face.fallback, glyph };
                return true;
            }
        }
        if (!installed)
            return false;
        const FallbackFont* font = installed_font(face.style, cp);
        const int glyph = font ? glyph_in(ctx, font, cp) : 0;
        if (glyph <= 0)
            return false;
        item = Item { cp, font, glyph };
        return true;
    };
    // The character itself, else each part of its compatibility form.
    const auto drawn = [&](char32_t cp, bool installed, std::vector<Item>& items) {
        Item item;
        if (find(cp, installed, item)) {
            items.push_back(item);
            return true;
        }
        // The ligature U+FB01, for example, falls apart into "f" and "i", which the standard font
        // can draw.
        const QList<uint> parts
            = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KC).toUcs4();
        // Collected apart, so that when one part has no font nothing is left in `items` and the
        // next attempt starts afresh.
        std::vector<Item> found;
        for (const uint part : parts) {
            if (!find(part, installed, item))
                return false;
            found.push_back(item);
        }
        items.insert(items.end(), found.begin(), found.end());
        return !parts.isEmpty();
    };

    // What standard font and fallback font can draw is drawn in them, as it always was;
    // only what they cannot goes to the fonts fontconfig finds.
    std::vector<Item> items;
    // Composed first, so that "e" with a combining acute becomes é, which has a WinAnsi code,
    // rather than two characters looked up separately.
    for (const char32_t cp : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        if (drawn(cp, false, items) || drawn(cp, true, items) || is_invisible(cp))
            continue;
        note_missing_script(cp);
        items.push_back(Item { U'?', nullptr, '?' });
    }

    // Runs parallel to `items`, not to `text`: dropped characters are gone and compatibility forms
    // are expanded. Levels, spans and clusters all index this list.
    std::vector<char32_t> cps;
    cps.reserve(items.size());
    for (const Item& item : items)
        cps.push_back(item.cp);
    const std::vector<unsigned char> levels = bidi_levels(cps);
    const auto level_of = [&](size_t i) -> unsigned char { return levels.empty() ? 0 : levels[i]; };

    // Stretches of one font at one level, in logical order.
    struct Span {
        size_t start = 0;
        size_t length = 0;
        unsigned char level = 0;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!spans.empty() && items[spans.back().start].font == items[i].font
            && spans.back().level == level_of(i)) {
            ++spans.back().length;
            continue;
        }
        spans.push_back(Span { i, 1, level_of(i) });
    }
    // Into visual order: from the highest level down to the lowest odd one, each stretch of
    // spans at that level or above reversed.
    if (!levels.empty()) {
        unsigned char highest = 0;
        // Stays 255 when no level is odd, and the loop below then does nothing.
        unsigned char lowest_odd = 255;
        for (const Span& span : spans) {
            highest = std::max(highest, span.level);
            if (span.level % 2)
                lowest_odd = std::min(lowest_odd, span.level);
        }
        for (int level = highest; level >= lowest_odd && level > 0; --level) {
            for (size_t i = 0; i < spans.size();) {
                if (spans[i].level < level) {
                    ++i;
                    continue;
                }
                size_t end = i;
                while (end < spans.size() && spans[end].level >= level)
                    ++end;
                // Spans A B C D E at levels 0 1 2 1 0: level 2 turns C alone, level 1 turns B C D,
                // giving A D C B E. Only whole spans move here; the characters inside one are
                // turned later.
                std::reverse(spans.begin() + long(i), spans.begin() + long(end));
                i = end;
            }
        }
    }

    std::vector<TextRun> runs;
    for (const Span& span : spans) {
        const bool rtl = span.level % 2;
        const FallbackFont* font = items[span.start].font;
        const auto first = items.begin() + long(span.start);
        const auto last = first + long(span.length);
        // One character that needs shaping sends the whole span to HarfBuzz. Spans in the standard
        // font have no FallbackFont to shape with and are placed character by character below.
        if (font && (rtl || std::any_of(first, last, [](const Item& i) {
                return needs_shaping(i.cp);
            }))) {
            runs.push_back(shaped_run(*font, cps, span.start, span.length, span.level));
            continue;
        }
        TextRun run;
        run.font = font;
        // A copy, because reversing and mirroring must not disturb `items`, which later spans
        // still index.
        std::vector<Item> shown(first, last);
        if (rtl) {
            std::reverse(shown.begin(), shown.end());
            for (Item& item : shown) {
                // In a right-to-left span an opening bracket has to look like a closing one. A
                // mirror image without a WinAnsi code is passed over, and the character stays as
                // it is.
                const char32_t mirror = mirrored(item.cp);
                if (mirror != item.cp && standard_code(mirror) >= 0)
                    item = Item { mirror, nullptr, standard_code(mirror) };
            }
        }
        for (const Item& item : shown) {
            // For the standard font item.code is a WinAnsi code, not a glyph id, so the glyph is
            // looked up from the character to get its width.
            const double advance = font
                ? advance_of(ctx, font->font, item.code)
                : advance_of(ctx, face.standard, encoded(ctx, face.standard, item.cp));
            run.codes.push_back(item.code);
            run.texts.push_back(QString::fromUcs4(&item.cp, 1));
            run.advance += advance;
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

// Goes through text_runs, so fallback fonts and shaping count in the width. Advances adding up to
// 2.5 ems at size 12 give 30 points.
double text_width(const QString& font, double size, const QString& text)
{
    double advance = 0;
    for (const TextRun& run : text_runs(writer_face(font), text))
        advance += run.advance;
    return advance * size;
}

} // namespace quillery::fitz
