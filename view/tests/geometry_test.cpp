// The view geometry against the worked example of a 595 x 842 page at zoom 1.0.

#include <QtTest>

#include "view/geometry.h"

using namespace quillery;

class GeometryTest : public QObject {
    Q_OBJECT

private slots:
    void worked_example_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPoint>("origin");
        // The top-left corner of the rotated page's box: a quarter turn sends (x, y) to (-y, x),
        // so x runs from -842 to 0.
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("0") << 0 << QPoint(0, 0) << QPoint(148, 84);
        QTest::newRow("90") << 90 << QPoint(-842, 0) << QPoint(757, 148);
        QTest::newRow("180") << 180 << QPoint(-595, -842) << QPoint(446, 757);
        QTest::newRow("270") << 270 << QPoint(0, -595) << QPoint(84, 446);
    }
    void worked_example()
    {
        QFETCH(int, rotation);
        QFETCH(QPoint, origin);
        QFETCH(QPoint, expected);
        const QSizeF page(595, 842);
        const QTransform m = view_matrix(1.0, rotation);
        // Fractions are dropped, not rounded: at 90 degrees -84.2 + 842 = 757.8 gives 757, and
        // 148.75 gives 148.
        QCOMPARE(norm_to_view(page, m, origin, 0.25, 0.1), expected);
        // Back to the normalized position within one pixel.
        const QPointF back = view_to_norm(page, m, origin, expected);
        QVERIFY(std::abs(back.x() * 595 - 148.75) <= 1.0);
        QVERIFY(std::abs(back.y() * 842 - 84.2) <= 1.0);
    }

    void round_trip_at_90()
    {
        const QPointF n = view_to_norm(
            QSizeF(595, 842), view_matrix(1.0, 90), QPoint(-842, 0), QPoint(757, 148));
        QCOMPARE(n.x(), 148.0 / 595.0);
        // 85 rather than 84.2, since the dropped fraction counts from the far edge here: 757 - 842
        // = -85.
        QCOMPARE(n.y(), 85.0 / 842.0);
    }

    void matrix_is_exact_at_right_angles()
    {
        const QTransform m = view_matrix(2.0, 270);
        // The comparison's tolerance is relative, so against 0.0 it accepts no residue such as a
        // computed cosine of 270 degrees would leave.
        QCOMPARE(m.m11(), 0.0);
        QCOMPARE(m.m12(), -2.0);
        QCOMPARE(m.m21(), 2.0);
        QCOMPARE(m.m22(), 0.0);
    }

    void nothing_is_clamped()
    {
        const QPointF n
            = view_to_norm(QSizeF(100, 200), view_matrix(1.0, 0), QPoint(0, 0), QPoint(150, -20));
        // Points off the page keep their place outside 0 to 1: 150 / 100 = 1.5 and -20 / 200 =
        // -0.1.
        QCOMPARE(n, QPointF(1.5, -0.1));
    }
};

QTEST_GUILESS_MAIN(GeometryTest)
#include "geometry_test.moc"
