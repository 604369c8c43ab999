// The marked copy: dots land where the points are shown and labels read upright, at
// every page rotation, whatever graphics state the page's own content leaves behind.

#include <QtTest>

#include "app/tests/support/test_files.h"
#include "core/errors.h"
#include "core/files.h"
#include "pdf/document.h"
#include "pdf/tests/support/text.h"
#include "reports/marked_pdf.h"

using namespace quillery;
using namespace quillery::reports;

namespace {

// A two-page PDF: page 1 has a crop box inside its media box, the given /Rotate, and
// content that leaves a scaling cm in force (no q/Q); the resources, with a font of
// their own, are inherited from the page tree.
QByteArray raw_pdf(int rotate)
{
    // The cm stays in force after the fill, so content appended without resetting the state would
    // come out at twice its size and distance. The rectangle itself covers 20,30 to 100,110 in
    // page space, at the lower left corner of the crop box.
    const QByteArray content = "2 0 0 2 0 0 cm 0 0 1 rg 10 15 40 40 re f\n";
    // The references count the list from 1: 3 and 5 are the pages, 4 the content they share, 6 the
    // font. The second page has neither /CropBox nor /Rotate, so it shows the whole 400 x 600
    // media box. The inherited font is plain Helvetica, so a label set in it would fail the
    // Helvetica-Bold check in dots_and_labels.
    const QList<QByteArray> objects {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 400 600]"
        " /Resources << /Font << /QlyMark1 6 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /CropBox [20 30 380 570] /Rotate "
            + QByteArray::number(rotate) + " /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream",
        "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    return test::pdf_from_objects(objects);
}

// Builds the JSON that PointStore::from_json takes: page key (0-based, as text), then point id,
// then the point's fields. norm_x and norm_y are fractions of the displayed page, measured from
// its top left corner. Ids must differ within one call, since a repeated id replaces the earlier
// point.
Json store_with(const QList<QPair<QString, QPointF>>& points, const char* key = "0")
{
    Json db = Json::object();
    db[key] = Json::object();
    for (const auto& [id, norm] : points)
        db[key][ustr(id)] = Json { { "internal", "" }, { "response", "" }, { "norm_x", norm.x() },
            { "norm_y", norm.y() } };
    return db;
}

// A one-page PDF, 400 x 400, filled dark blue; with `annotated`, a text field (rectangle
// 50,250 to 150,310) with a green background and no appearance stream of its own, and a
// square annotation (250,50 to 350,110) with a green appearance cover parts of it.
QByteArray dark_pdf(bool annotated)
{
    // PDF heights count upwards but the rendered image counts downwards. The field's 250 to 310
    // thus shows at 90 to 150, centre (100, 120), and the square's 50 to 110 at 290 to 350, centre
    // (300, 320).
    const QByteArray content = "0 0 0.4 rg 0 0 400 400 re f\n";
    const QByteArray green = "0 0.8 0 rg 0 0 100 60 re f\n";
    // Objects 5 to 7 are written in both variants, but without `annotated` neither the page's
    // /Annots nor an /AcroForm refers to them, so the page shows just its dark fill. The order of
    // the list matters, as the references go by position.
    const QList<QByteArray> objects {
        annotated ? "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>"
                  : "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Contents 4 0 R")
            + (annotated ? " /Annots [5 0 R 7 0 R] >>" : " >>"),
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
            + "endstream",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (field) /F 4 /P 3 0 R"
        " /Rect [50 250 150 310] /V (Hello field) /DA (/Helv 12 Tf 0 g) /MK << /BG [0 0.8 0] >> >>",
        "<< /Type /XObject /Subtype /Form /BBox [0 0 100 60] /Length "
            + QByteArray::number(green.size()) + " >>\nstream\n" + green + "endstream",
        "<< /Type /Annot /Subtype /Square /F 4 /Rect [250 50 350 110] /AP << /N 6 0 R >> >>",
    };
    return test::pdf_from_objects(objects);
}

bool is_green(QRgb c)
{
    // The fixture's 0.8 green renders as about 204, well over the limit, while the dark blue page,
    // a red dot and a white label each fail at least one of the three conditions.
    return qGreen(c) > 150 && qRed(c) < 60 && qBlue(c) < 60;
}

bool is_red(QRgb c)
{
    // The tight limits leave out white label pixels, whose green and blue are high, and the
    // blended pixels along a dot's edge, so a probe has to hit plain dot colour.
    return qRed(c) > 220 && qGreen(c) < 40 && qBlue(c) < 40;
}

int red_pixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += is_red(image.pixel(x, y));
    return n;
}

} // namespace

// The slots share one temporary directory, removed with the test object. They stay independent
// because each slot, and each rotation row, uses file names of its own; a new slot has to do the
// same.
class MarkedTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Qt Test calls this before dots_and_labels and then runs that slot once for each row. The
    // four rows are the rotations a PDF page can have.
    void dots_and_labels_data()
    {
        QTest::addColumn<int>("rotate");
        QTest::newRow("0") << 0;
        QTest::newRow("90") << 90;
        QTest::newRow("180") << 180;
        QTest::newRow("270") << 270;
    }

    void dots_and_labels()
    {
        QFETCH(int, rotate);
        const QString source = dir.filePath(QStringLiteral("r%1.pdf").arg(rotate));
        const QString target = dir.filePath(QStringLiteral("r%1_marked.pdf").arg(rotate));
        const QByteArray original = raw_pdf(rotate);
        save_file_whole(source, original);
        const QList<QPair<QString, QPointF>> points { { "1.1", { 0.25, 0.3 } },
            { "1.2", { 0.7, 0.8 } } };
        // Besides the two points on the first page, the store holds a page entry without points
        // and one for an eighth page that the two-page document lacks. Neither may cause an error
        // or leave a dot elsewhere.
        Json db = store_with(points);
        db["1"] = Json::object();
        db["7"] = store_with({ { "8.1", { 0.5, 0.5 } } })["0"]; // beyond the document: skipped

        write_marked_pdf(source, PointStore::from_json(db), target);
        // Compared byte for byte: marking writes the target and must leave the source as it was.
        QCOMPARE(read_file(source), original);

        const auto marked = fitz::Document::open(target);
        QCOMPARE(marked->page_count(), 2);
        const QRectF bounds = marked->page_bounds(0);
        // The crop box gives 380 - 20 = 360 by 570 - 30 = 540. At 90 and 270 the remainder of 180
        // is not zero and the sides change places.
        QCOMPARE(bounds.size(), (rotate % 180 ? QSizeF(540, 360) : QSizeF(360, 540)));
        const double zoom = 2;
        QPoint origin;
        // With the origin at 0,0, an image pixel is simply the displayed point times the zoom,
        // which the probes below count on.
        const QImage image = marked->render(0, QTransform::fromScale(zoom, zoom), &origin);
        QCOMPARE(origin, QPoint(0, 0));

        const QList<fitz::TextPage> text = fitz::extract_text(target);
        for (const auto& [id, norm] : points) {
            // Fractions apply to the page as displayed, after rotation: 0.25, 0.3 is (90, 162) on
            // the upright page but (135, 108) at 90 degrees.
            const QPointF p(norm.x() * bounds.width(), norm.y() * bounds.height());
            // Inside the dot (beside the label) red; just outside its 10 pt radius not.
            for (const QPointF d :
                { QPointF(8, 0), QPointF(-8, 0), QPointF(0, 8), QPointF(0, -8) }) {
                // At 8 pt the probe is within the 10 pt radius yet clear of the label, which
                // reaches about 5.6 pt to either side. The outer probe is at 8 * 1.6 = 12.8 pt, so
                // the pair brackets the radius in four directions.
                const QPoint inside = ((p + d) * zoom).toPoint();
                QVERIFY2(is_red(image.pixel(inside)), qPrintable(id));
                const QPoint outside = ((p + d * 1.6) * zoom).toPoint();
                QVERIFY2(!is_red(image.pixel(outside)), qPrintable(id));
            }
            // The white label reads left to right on the page as displayed, centred on the dot.
            bool seen = false;
            for (const fitz::TextLine& line : text[0].lines) {
                if (line.text != id)
                    continue;
                seen = true;
                // A direction of (1, 0) means upright text in displayed coordinates; a label that
                // turned with the page would give another direction in the rotated rows.
                QVERIFY(qAbs(line.dir.x() - 1) < 1e-3 && qAbs(line.dir.y()) < 1e-3);
                QCOMPARE(line.color, qRgb(255, 255, 255));
                QVERIFY(line.font.contains(QLatin1String("Helvetica-Bold")));
                QCOMPARE(qRound(line.size), 8);
                // A figure is 0.556 em wide and the point half that, so three figure widths less
                // one half come to 13.344 - 2.224 = 11.12 pt. A centred label therefore starts
                // 5.56 pt left of the dot's centre. "1.2" has the same width.
                const double width
                    = 3 * 0.556 * 8 - 0.556 * 8 / 2; // "1.1": two figures and a point
                QVERIFY2(qAbs(line.origin.x() - (p.x() - width / 2)) < 0.5,
                    qPrintable(QString::number(line.origin.x())));
                // The origin lies on the baseline and y grows downwards, so a label centred in
                // height has its origin a little below the dot's centre.
                QVERIFY(line.origin.y() > p.y() && line.origin.y() < p.y() + 4);
            }
            // Without this, a label missing from the extracted text would skip the checks in the
            // loop and pass.
            QVERIFY2(seen, qPrintable(id));
        }
        // The second page has an empty entry in the store, and the point for the eighth page must
        // not have been moved here.
        QCOMPARE(red_pixels(marked->render(1, QTransform())), 0);
    }

    void long_ids_inside_their_dots()
    {
        // On a dark page any part of a white label outside its red dot would show.
        const QString source = dir.filePath("dark.pdf");
        const QString target = dir.filePath("dark_marked.pdf");
        save_file_whole(source, dark_pdf(false));
        // At 8 pt "1208.1" would be about 24.5 pt wide and "12.10" just over 20, neither fitting a
        // dot 20 pt across, while "1.1" takes 11.12.
        const QList<QPair<QString, QPointF>> points { { "1208.1", { 0.5, 0.5 } },
            { "12.10", { 0.25, 0.75 } }, { "1.1", { 0.75, 0.25 } } };
        write_marked_pdf(source, PointStore::from_json(store_with(points)), target);
        const double zoom = 4;
        const QImage image
            = fitz::Document::open(target)->render(0, QTransform::fromScale(zoom, zoom));
        const QList<fitz::TextPage> text = fitz::extract_text(target);
        for (const auto& [id, norm] : points) {
            const QPointF centre = norm * 400 * zoom;
            int inside = 0;
            // Scans a square of 16 pt, or 64 pixels, to each side of the centre, wide enough to
            // catch label parts beyond the 10 pt dot. For 0.25 the centre is at pixel 400 and the
            // scan runs from 336 to 464, inside the 1600 pixel image.
            for (int y = int(centre.y() - 16 * zoom); y < centre.y() + 16 * zoom; ++y)
                for (int x = int(centre.x() - 16 * zoom); x < centre.x() + 16 * zoom; ++x) {
                    const QRgb c = image.pixel(x, y);
                    // Only pixels light in all three channels count as label; red and the dark
                    // blue page fall out here.
                    if (qRed(c) < 170 || qGreen(c) < 170 || qBlue(c) < 170)
                        continue;
                    // Half a pixel is added to measure from the pixel's middle. The limit is 10 *
                    // 4 = 40 pixels.
                    const double reach = QLineF(centre, QPointF(x + 0.5, y + 0.5)).length();
                    QVERIFY2(reach <= 10 * zoom,
                        qPrintable(id + " white at " + QString::number(reach / zoom)));
                    ++inside;
                }
            QVERIFY2(inside > 40, qPrintable(id)); // the label is there
            const auto label = std::find_if(text[0].lines.begin(), text[0].lines.end(),
                [&](const fitz::TextLine& l) { return l.text == id; });
            QVERIFY2(label != text[0].lines.end(), qPrintable(id));
            // Short ids keep 8 pt; longer ones shrink.
            QVERIFY2(id.size() < 5 ? qAbs(label->size - 8) < 0.01 : label->size < 8,
                qPrintable(QString::number(label->size)));
        }
    }

    void dots_above_fields_and_annotations()
    {
        const QString source = dir.filePath("form.pdf");
        const QString target = dir.filePath("form_marked.pdf");
        save_file_whole(source, dark_pdf(true));
        // One dot on the text field, one on the square annotation.
        const QList<QPointF> centres { { 100, 120 }, { 300, 320 } };
        // Shows that the source renders both areas green at the very places the dots will cover.
        // Otherwise the green checks after marking would say nothing about what marking did.
        const QImage before = fitz::Document::open(source)->render(0, QTransform());
        for (const QPointF& c : centres)
            QVERIFY(is_green(before.pixel(c.toPoint())));

        write_marked_pdf(source,
            PointStore::from_json(
                store_with({ { "1.1", centres[0] / 400 }, { "1.2", centres[1] / 400 } })),
            target);
        // The centres are divided by the page side to become fractions: (100, 120) gives 0.25,
        // 0.3.
        const double zoom = 2;
        const QImage image
            = fitz::Document::open(target)->render(0, QTransform::fromScale(zoom, zoom));
        for (const QPointF& c : centres) {
            for (const QPointF d : { QPointF(8, 0), QPointF(-8, 0), QPointF(0, 8), QPointF(0, -8) })
                QVERIFY2(is_red(image.pixel(((c + d) * zoom).toPoint())),
                    qPrintable(QString::number(c.x())));
            // The field and the annotation still show around the dot, drawn only once.
            QVERIFY(is_green(image.pixel(((c + QPointF(-30, 0)) * zoom).toPoint())));
            // For the first centre the two probes are (70, 120) and (130, 108), both within the
            // field's 50 to 150 by 90 to 150 and more than 10 pt from the dot's centre.
            QVERIFY(is_green(image.pixel(((c + QPointF(30, -12)) * zoom).toPoint())));
        }
    }

    void points_use_the_page_bounds_not_the_view()
    {
        // A point at the top-left corner lands at the corner of the visible area.
        const QString source = dir.filePath("corner.pdf");
        const QString target = dir.filePath("corner_marked.pdf");
        save_file_whole(source, raw_pdf(0));
        // The crop box begins 20 pt right of and 30 pt below the media box's top left corner. A
        // dot placed from the media box would lie wholly outside the visible area.
        write_marked_pdf(
            source, PointStore::from_json(store_with({ { "1.1", { 0, 0 } } })), target);
        const QImage image = fitz::Document::open(target)->render(0, QTransform());
        // Pixel (3, 3) is about 4.2 pt from the corner and so inside the quarter of the dot that
        // shows; (15, 3) is about 15.3 pt away and outside.
        QVERIFY(is_red(image.pixel(3, 3)));
        QVERIFY(!is_red(image.pixel(15, 3)));
    }

    void no_points_no_dots()
    {
        const QString source = dir.filePath("plain.pdf");
        const QString target = dir.filePath("plain_marked.pdf");
        save_file_whole(source, raw_pdf(90));
        // Page entries without points are valid input: the copy is still written, with both pages
        // and no dot.
        write_marked_pdf(source,
            PointStore::from_json(Json { { "0", Json::object() }, { "1", Json::object() } }),
            target);
        const auto marked = fitz::Document::open(target);
        QCOMPARE(marked->page_count(), 2);
        QCOMPARE(red_pixels(marked->render(0, QTransform())), 0);
    }

    void own_file_is_refused()
    {
        const QString source = dir.filePath("own.pdf");
        const QByteArray original = raw_pdf(0);
        save_file_whole(source, original);
        const Json db = store_with({ { "1.1", { 0.5, 0.5 } } });
        QVERIFY_THROWS_EXCEPTION(
            IoError, write_marked_pdf(source, PointStore::from_json(db), source));
        const QString link = dir.filePath("link.pdf");
        // The link has another path but leads to the same file, so comparing the path strings
        // would not be enough to refuse it. The byte comparison at the end covers both attempts.
        QVERIFY(QFile::link(source, link));
        QVERIFY_THROWS_EXCEPTION(
            IoError, write_marked_pdf(source, PointStore::from_json(db), link));
        QCOMPARE(read_file(source), original);
    }

    void unreadable_source()
    {
        // A missing file and a file that is not a PDF must give the same error type, and neither
        // attempt may leave a target behind.
        const QString target = dir.filePath("none_marked.pdf");
        QVERIFY_THROWS_EXCEPTION(RenderError,
            write_marked_pdf(
                dir.filePath("missing.pdf"), PointStore::from_json(Json::object()), target));
        const QString text = dir.filePath("text.pdf");
        save_file_whole(text, "not a pdf at all");
        QVERIFY_THROWS_EXCEPTION(
            RenderError, write_marked_pdf(text, PointStore::from_json(Json::object()), target));
        QVERIFY(!QFileInfo::exists(target));
    }
};

// Starts a QCoreApplication without a GUI, which is enough as the pages are rendered into QImage
// and no window is opened.
QTEST_GUILESS_MAIN(MarkedTest)
#include "marked_test.moc"
