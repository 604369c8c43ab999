/*
 * Builds the accessibility tree that a screen reader walks in the page column: container, then
 * pages, then dots. Qt asks page_factory for an interface, which picks one for a page or for a
 * widget that expose_page_container has marked; the dots have no widget, so their page makes and
 * registers them when first asked. Positions and ids are read from the page's current markers at
 * each query, not stored. The file-level state, used without locks, holds the page with the last
 * announcement and the update handler that QuietFocusNews swaps out while it lives.
 */
#include "view/page_accessible.h"

#include <optional>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "view/clickable_label.h"

namespace quillery {

namespace {

    // Dynamic property that marks the container. It is a plain QWidget, so its class name alone
    // would not tell page_factory which one it is.
    constexpr char kPageContainer[] = "quillery_page_container";
    constexpr int kDotRadius = 15; // the painted dot's (paint_markers)

    // Only the corner is mapped, since the size is the same in widget and in global coordinates.
    QRect global_rect(const QWidget* widget, const QRect& rect)
    {
        return QRect(widget->mapToGlobal(rect.topLeft()), rect.size());
    }

    // The page's marker of point `id`, as the page paints it now.
    std::optional<Marker> marker_with_id(const ClickableLabel& page, const QString& id)
    {
        // Searched afresh on each call and returned as a copy, so a caller never holds on to a
        // marker that the page has since moved or removed. The first match wins.
        for (const Marker& marker : page.markers())
            if (marker.id == id)
                return marker;
        return std::nullopt;
    }

    // One dot of a page: not a widget of its own, so it is registered with QAccessible by
    // the page that hands it out and lives as long as the page's interface.
    class DotAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
    public:
        DotAccessible(ClickableLabel* page, const QString& id)
            : page_(page)
            , id_(id)
        {
        }

        // A dot can outlive its marker, because the page keeps it registered. It turns invalid
        // when the id leaves the page's markers, and valid again if the same id comes back.
        bool isValid() const override { return page_ && marker_with_id(*page_, id_).has_value(); }
        // No QObject stands behind a dot. PageContainerAccessible::indexOfChild relies on this
        // null to answer -1 for one.
        QObject* object() const override { return nullptr; }
        QWindow* window() const override
        {
            // Null also while the top-level widget has no native window yet.
            return page_ ? page_->window()->windowHandle() : nullptr;
        }
        QAccessibleInterface* focusChild() const override { return nullptr; }
        QAccessibleInterface* childAt(int, int) const override { return nullptr; }
        QAccessibleInterface* parent() const override
        {
            return page_ ? QAccessible::queryAccessibleInterface(page_.data()) : nullptr;
        }
        QAccessibleInterface* child(int) const override { return nullptr; }
        int childCount() const override { return 0; }
        int indexOfChild(const QAccessibleInterface*) const override { return -1; }

        QString text(QAccessible::Text t) const override
        {
            if (!page_)
                return QString();
            if (t == QAccessible::Name)
                return QCoreApplication::translate("quillery::PageAccessible", "Point ") + id_;
            if (t == QAccessible::Description) {
                // Both the hub and its callback are optional; without either the description is
                // empty.
                const PageColumnHub* hub = page_->hub();
                return hub && hub->point_description
                    ? hub->point_description(page_->page_index(), id_)
                    : QString();
            }
            return QString();
        }
        void setText(QAccessible::Text, const QString&) override { }
        QRect rect() const override
        {
            const std::optional<Marker> marker = page_ ? marker_with_id(*page_, id_) : std::nullopt;
            if (!marker)
                return QRect();
            // The square around the painted circle, with the marker's own pixel in the middle: 2 *
            // 15 + 1 = 31 pixels a side. A marker at (100, 50) gives x 85 to 115 and y 35 to 65,
            // then moved to global coordinates.
            return global_rect(page_,
                QRect(marker->pos - QPoint(kDotRadius, kDotRadius),
                    QSize(2 * kDotRadius + 1, 2 * kDotRadius + 1)));
        }
        QAccessible::Role role() const override { return QAccessible::Button; }
        QAccessible::State state() const override
        {
            QAccessible::State state;
            state.offscreen = !page_ || !page_->isVisible();
            return state;
        }
        void* interface_cast(QAccessible::InterfaceType type) override
        {
            // The cast matters: with two base classes the action part lies at another address than
            // the object itself, and the caller gets a bare void pointer that it reads as that
            // part.
            return type == QAccessible::ActionInterface
                ? static_cast<QAccessibleActionInterface*>(this)
                : nullptr;
        }

        QStringList actionNames() const override { return { pressAction() }; }
        void doAction(const QString& name) override
        {
            if (name != pressAction() || !isValid())
                return;
            // Once control is back in the event loop, as a button's click: the editor it
            // opens is modal, and a screen reader waits for the answer to its request.
            QPointer<ClickableLabel> page = page_;
            // The lambda takes copies and not `this`, because the dot may be deleted before the
            // queued call runs.
            const QString id = id_;
            QMetaObject::invokeMethod(
                page_.data(),
                [page, id] {
                    if (!page)
                        return;
                    // Looked up again at the time of the press: the marker may have moved or gone
                    // since the request, and a vanished one presses nothing.
                    if (const std::optional<Marker> marker = marker_with_id(*page, id))
                        page->press(marker->pos);
                },
                Qt::QueuedConnection);
        }
        QStringList keyBindingsForAction(const QString&) const override { return {}; }

    private:
        // Becomes null when the page widget is destroyed, which the methods above test before they
        // use it.
        QPointer<ClickableLabel> page_;
        QString id_;
    };

    class PageAccessible : public QAccessibleWidget {
    public:
        explicit PageAccessible(ClickableLabel* page)
            : QAccessibleWidget(page, QAccessible::Graphic)
        {
        }
        ~PageAccessible() override
        {
            // The dots belong to QAccessible's registry, so they are deleted by id. This covers
            // dots whose marker has already gone from the page.
            for (const QAccessible::Id id : std::as_const(dots_))
                QAccessible::deleteAccessibleInterface(id);
        }

        // The static cast holds because the constructor takes nothing but a ClickableLabel.
        ClickableLabel* page() const { return static_cast<ClickableLabel*>(widget()); }

        QString text(QAccessible::Text t) const override
        {
            const ClickableLabel* label = page();
            const PageColumnHub* hub = label->hub();
            if (t == QAccessible::Name) {
                const int total = hub ? hub->page_total : 0;
                // A page without a label yields an empty string, which page_accessible_name treats
                // as no label.
                const QString printed
                    = hub ? hub->page_labels.value(label->page_index()) : QString();
                return page_accessible_name(label->page_index(), total, printed);
            }
            if (t == QAccessible::Description) {
                // With three markers and the news "Point placed" this reads "3 points. Point
                // placed".
                const QString points = points_description(int(label->markers().size()));
                return announcement.isEmpty() ? points
                                              : points + QStringLiteral(". ") + announcement;
            }
            return QAccessibleWidget::text(t);
        }

        QAccessible::State state() const override
        {
            // A page out of view is hidden as a widget, but keeps its place in the column.
            QAccessible::State state = QAccessibleWidget::state();
            // Scrolled-away pages would otherwise be reported as invisible and could be skipped;
            // offscreen says where they are without hiding them.
            state.invisible = false;
            state.offscreen = !page()->isVisible();
            // The scroll area takes the keyboard focus for the pages, so a page does not offer
            // itself as a target.
            state.focusable = false;
            return state;
        }

        QRect rect() const override { return global_rect(page(), page()->rect()); }

        int childCount() const override { return int(page()->markers().size()); }

        QAccessibleInterface* child(int index) const override
        {
            // The index follows the order of the markers, but the interface is kept by id. A dot
            // therefore stays the same object when markers before it are added or removed.
            const QList<Marker> markers = page()->markers();
            if (index < 0 || index >= markers.size())
                return nullptr;
            const QString& id = markers[index].id;
            const auto known = dots_.constFind(id);
            if (known != dots_.constEnd())
                return QAccessible::accessibleInterface(*known);
            auto* dot = new DotAccessible(page(), id);
            // Registering hands ownership to QAccessible; the id kept here is what finds the dot
            // again and what the destructor deletes.
            dots_.insert(id, QAccessible::registerAccessibleInterface(dot));
            return dot;
        }

        int indexOfChild(const QAccessibleInterface* child) const override
        {
            if (!child)
                return -1;
            const QList<Marker> markers = page()->markers();
            for (int i = 0; i < markers.size(); ++i) {
                const auto known = dots_.constFind(markers[i].id);
                // Compares with dots already handed out and creates none: an interface that
                // child() never returned cannot be one of them.
                if (known != dots_.constEnd() && QAccessible::accessibleInterface(*known) == child)
                    return i;
            }
            return -1;
        }

        QAccessibleInterface* childAt(int x, int y) const override
        {
            // The dot painted last lies on top.
            const QPoint at = page()->mapFromGlobal(QPoint(x, y));
            const QList<Marker> markers = page()->markers();
            for (int i = int(markers.size()) - 1; i >= 0; --i) {
                const QPoint off = at - markers[i].pos;
                // Compares squares, which avoids a root, and counts the edge as a hit. An offset
                // of (9, 12) gives 81 + 144 = 225 = 15 * 15 and hits; (11, 11) gives 242 and
                // misses, though it lies inside the dot's rect().
                if (off.x() * off.x() + off.y() * off.y() <= kDotRadius * kDotRadius)
                    return child(i);
            }
            return nullptr;
        }

        // Written by announce_on_page, which empties it when the news moves to another page.
        QString announcement;

    private:
        // Mutable because child() is const in Qt's interface, yet makes dots on demand.
        mutable QHash<QString, QAccessible::Id> dots_;
    };

    // The container of a page column's widgets: its children are the pages in their order.
    class PageContainerAccessible : public QAccessibleWidget {
    public:
        explicit PageContainerAccessible(QWidget* container)
            : QAccessibleWidget(container, QAccessible::Grouping)
        {
        }

        int childCount() const override
        {
            // Counts the layout's items and not the widget's children, so page widgets made ahead
            // but not yet laid out stay unseen.
            const QLayout* layout = widget()->layout();
            return layout ? layout->count() : 0;
        }

        QAccessibleInterface* child(int index) const override
        {
            const QLayout* layout = widget()->layout();
            QLayoutItem* item = layout && index >= 0 ? layout->itemAt(index) : nullptr;
            return item && item->widget() ? QAccessible::queryAccessibleInterface(item->widget())
                                          : nullptr;
        }

        int indexOfChild(const QAccessibleInterface* child) const override
        {
            const QLayout* layout = widget()->layout();
            if (!child || !layout || !child->object())
                return -1;
            // A page widget's index is its place in the column.
            if (const auto* page = qobject_cast<const ClickableLabel*>(child->object())) {
                // Saves a search through thousands of items in a long document. The check that
                // follows is needed because a page can carry an index without being in this
                // layout.
                const QLayoutItem* item = layout->itemAt(page->page_index());
                if (item && item->widget() == page)
                    return page->page_index();
            }
            return layout->indexOf(qobject_cast<QWidget*>(child->object()));
        }

        QAccessibleInterface* childAt(int x, int y) const override
        {
            QWidget* at = widget()->childAt(widget()->mapFromGlobal(QPoint(x, y)));
            // childAt gives the deepest widget at the point; climb to the one directly inside the
            // container. A point in a gap between pages finds no widget and yields null.
            while (at && at->parentWidget() != widget())
                at = at->parentWidget();
            return at ? QAccessible::queryAccessibleInterface(at) : nullptr;
        }
    };

    QAccessibleInterface* page_factory(const QString& class_name, QObject* object)
    {
        if (class_name == QLatin1String("quillery::ClickableLabel"))
            return new PageAccessible(static_cast<ClickableLabel*>(object));
        // Qt tries an object's base class names too, so many widgets can arrive here as "QWidget";
        // only the marked one is taken. Null leaves the others to Qt's own interfaces.
        if (class_name == QLatin1String("QWidget") && object
            && object->property(kPageContainer).toBool())
            return new PageContainerAccessible(static_cast<QWidget*>(object));
        return nullptr;
    }

    // Clears itself when that page is destroyed, so the next announcement does not touch a dead
    // widget.
    QPointer<ClickableLabel> announced; // the page that carries the last announcement

    int quiet_depth = 0; // QuietFocusNews alive
    // Null when no handler was installed before, in which case the event takes Qt's default route.
    QAccessible::UpdateHandler before_quiet = nullptr; // the handler they replaced

    void drop_unfocused_views(QAccessibleEvent* event)
    {
        if (event->type() == QAccessible::Focus) {
            const auto* view = qobject_cast<const QAbstractItemView*>(event->object());
            if (view && !view->hasFocus())
                return;
        }
        if (before_quiet) {
            before_quiet(event);
            return;
        }
        // Without a handler of its own, Qt hands the event to the platform's bridge.
        QAccessible::installUpdateHandler(nullptr);
        // updateAccessibility calls the installed handler, so this one has to be out while the
        // event is sent, or it would call itself without end. It goes back in straight after.
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(drop_unfocused_views);
    }

} // namespace

void expose_page_container(QWidget* container)
{
    // The static's initialiser runs at the first call only; later containers just get the mark.
    static const bool installed = [] {
        QAccessible::installFactory(page_factory);
        return true;
    }();
    Q_UNUSED(installed);
    // Must be set before anything asks for the container's interface, since Qt caches the one it
    // finds first.
    container->setProperty(kPageContainer, true);
}

void announce_on_page(ClickableLabel& page, const QString& text)
{
    // At most one page carries news. The earlier page loses its text without an event, so a screen
    // reader is not told of it again.
    if (announced && announced != &page)
        if (auto* earlier = dynamic_cast<PageAccessible*>(
                QAccessible::queryAccessibleInterface(announced.data())))
            earlier->announcement.clear();
    auto* iface = dynamic_cast<PageAccessible*>(QAccessible::queryAccessibleInterface(&page));
    if (!iface)
        return;
    announced = &page;
    iface->announcement = text;
    // Sent after the text is stored, because a listener may read the description while the event
    // is being delivered.
    QAccessibleEvent event(iface, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

QuietFocusNews::QuietFocusNews()
{
    // Only the outermost guard swaps the handler. A nested one would otherwise save
    // drop_unfocused_views as its own predecessor, and passing an event on would never end.
    if (quiet_depth++ == 0)
        before_quiet = QAccessible::installUpdateHandler(drop_unfocused_views);
}

QuietFocusNews::~QuietFocusNews()
{
    // The last guard to go puts back what the first one found, null included.
    if (--quiet_depth == 0)
        QAccessible::installUpdateHandler(before_quiet);
}

QString page_accessible_name(int page_index, int total, const QString& label)
{
    // Page indexes start at 0 and page numbers at 1. Index 4 of 12 with label "v" becomes "Page 5
    // (v) of 12"; with label "5" or none, "Page 5 of 12".
    const QString number = QString::number(page_index + 1);
    // As the status bar names a page: the printed label in brackets where it differs.
    const QString page = label.isEmpty() || label == number
        ? number
        : number + QStringLiteral(" (") + label + QLatin1Char(')');
    return QCoreApplication::translate("quillery::PageAccessible", "Page %1 of %2")
        .arg(page)
        .arg(total);
}

QString points_description(int count)
{
    // Zero takes the plural: "0 points".
    return count == 1 ? QStringLiteral("1 point") : QStringLiteral("%1 points").arg(count);
}

} // namespace quillery
