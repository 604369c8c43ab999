/*
 * Works out missing anchors on a job and hands them over later, so the store itself is touched
 * only in give_to. start copies the place of each wanted point into a Work, which work_ and the
 * job's function share. The job writes its results there without a lock, so give_to and cancel
 * wait for it first. Each result is then matched to its point again, since the store may have
 * changed meanwhile.
 */
#include "review/anchor_filling.h"

#include "pdf/document.h"
#include "pdf/runner.h"
#include "review/accepted_text.h"

namespace quillery {

AnchorFilling::AnchorFilling(QObject* parent)
    : QObject(parent)
    , job_(std::make_unique<fitz::Job>())
{
    connect(job_.get(), &fitz::Job::finished, this, [this] { emit ready(); });
}

AnchorFilling::~AnchorFilling() = default;

void AnchorFilling::start(std::shared_ptr<const fitz::Document> doc, const QString& accepted_path,
    const PointStore& store)
{
    if (!doc)
        return;
    auto work = std::make_shared<Work>();
    work->doc = doc.get();
    for (const PageEntry& entry : store.pages()) {
        if (entry.index < 0 || entry.index >= doc->page_count())
            continue;
        for (const ReviewPoint& point : entry.points)
            if (!point.has_anchor())
                work->wanted.push_back(
                    { entry.index, point.id, point.norm_x, point.norm_y, {}, false });
    }
    // Leaves out anchor and done: the job may be writing them during this comparison.
    const auto same_wanted = [](const Wanted& a, const Wanted& b) {
        return a.page == b.page && a.id == b.id && a.norm_x == b.norm_x && a.norm_y == b.norm_y;
    };
    // The same work already under way (or done and not given yet) goes on.
    if (work_ && work_->doc == work->doc
        && std::equal(work_->wanted.begin(), work_->wanted.end(), work->wanted.begin(),
            work->wanted.end(), same_wanted))
        return;
    // The old job must have stopped before its document and work_ are replaced. With nothing
    // wanted, work_ stays null and give_to returns 0.
    cancel();
    if (work->wanted.empty())
        return;
    work_ = work;
    job_->set_document(doc);
    job_->start([work, accepted_path](fitz::JobControl& control) {
        AnchorFinder finder(control.document(), AcceptedText::read(accepted_path));
        for (Wanted& wanted : work->wanted) {
            if (control.cancelled())
                return;
            wanted.anchor = finder.anchor_at(wanted.page, wanted.norm_x, wanted.norm_y);
            // Set last, so a point the job was cancelled before reaching stays false and give_to
            // passes over it.
            wanted.done = true;
        }
    });
}

void AnchorFilling::cancel()
{
    job_->cancel();
    job_->wait();
    work_.reset();
}

bool AnchorFilling::running() const
{
    return job_->running();
}

int AnchorFilling::give_to(PointStore& store)
{
    if (!work_)
        return 0;
    job_->wait();
    int changed = 0;
    for (const Wanted& wanted : work_->wanted) {
        ReviewPoint* point = wanted.done ? store.find(wanted.page, wanted.id) : nullptr;
        // A point moved since start fails the exact comparison with its copied place, and so does
        // not get the anchor of its old place.
        if (!point || point->has_anchor() || point->norm_x != wanted.norm_x
            || point->norm_y != wanted.norm_y)
            continue;
        // A member the point already holds as text stays as it is.
        if (!point->quote)
            point->quote = wanted.anchor.quote;
        if (!point->clause)
            point->clause = wanted.anchor.clause;
        ++changed;
    }
    return changed;
}

} // namespace quillery
