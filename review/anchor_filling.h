#pragma once
// The anchors of the points that lack one (made before anchors were, or by hand), worked out
// off the window's thread on a job of the runner (pdf/runner.h) that reads the open document's
// text. They are given to the store in memory once worked out; the next save stores them,
// and a save while they are worked out waits for them.

#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "review/clause_anchor.h"
#include "review/point_store.h"

namespace quillery {

namespace fitz {
    class Job;
}

class AnchorFilling : public QObject {
    Q_OBJECT

public:
    explicit AnchorFilling(QObject* parent = nullptr);
    // Waits for the work under way.
    ~AnchorFilling() override;

    // Starts working out the anchor of every point of `store` on a page of `doc` that lacks a
    // member of its anchor, as fill_missing_anchors does, the document read with the
    // tracked changes of the file at `accepted_path` (empty: none) accepted. Work under way
    // for the same document and the same points goes on; other work is given up. Does
    // nothing when no record lacks an anchor.
    void start(std::shared_ptr<const fitz::Document> doc, const QString& accepted_path,
        const PointStore& store);
    // Gives up the work under way.
    void cancel();
    bool running() const;
    // Waits for the work under way, then gives the anchors worked out to the points of
    // `store` that still lack them at the same place (a member a point holds as text stays
    // as it is). Returns how many points changed.
    int give_to(PointStore& store);

signals:
    // The anchors are worked out: give_to gives them at once.
    void ready();

private:
    struct Wanted {
        int page = 0;
        QString id;
        double norm_x = 0;
        double norm_y = 0;
        ClauseAnchor anchor;
        bool done = false;
    };
    struct Work {
        const fitz::Document* doc = nullptr;
        std::vector<Wanted> wanted;
    };
    std::shared_ptr<Work> work_;
    std::unique_ptr<fitz::Job> job_;
};

} // namespace quillery
