#include "review/anchor_filling.h"

#include "core/records.h"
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

void AnchorFilling::start(
    std::shared_ptr<const fitz::Document> doc, const QString& accepted_path, const Json& store)
{
    if (!doc || !store.is_object())
        return;
    auto work = std::make_shared<Work>();
    work->doc = doc.get();
    for (auto page = store.begin(); page != store.end(); ++page) {
        if (!page.value().is_object())
            continue;
        const int index = page_index_of(page.key());
        if (index < 0 || index >= doc->page_count())
            continue;
        for (auto point = page.value().begin(); point != page.value().end(); ++point) {
            const Json& record = point.value();
            if (!record.is_object() || has_anchor(record))
                continue;
            work->wanted.push_back({ index, point.key(), record_number(record, kNormX),
                record_number(record, kNormY), {}, false });
        }
    }
    const auto same_wanted = [](const Wanted& a, const Wanted& b) {
        return a.page == b.page && a.id == b.id && a.norm_x == b.norm_x && a.norm_y == b.norm_y;
    };
    // The same work already under way (or done and not given yet) goes on.
    if (work_ && work_->doc == work->doc
        && std::equal(work_->wanted.begin(), work_->wanted.end(), work->wanted.begin(),
            work->wanted.end(), same_wanted))
        return;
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

int AnchorFilling::give_to(Json& store)
{
    if (!work_ || !store.is_object())
        return 0;
    job_->wait();
    int changed = 0;
    for (const Wanted& wanted : work_->wanted) {
        if (!wanted.done)
            continue;
        const auto page = store.find(page_key(wanted.page));
        if (page == store.end() || !page->is_object())
            continue;
        const auto point = page->find(wanted.id);
        if (point == page->end() || !point->is_object() || has_anchor(*point)
            || record_number(*point, kNormX) != wanted.norm_x
            || record_number(*point, kNormY) != wanted.norm_y)
            continue;
        if (give_missing_anchor(*point, wanted.anchor))
            ++changed;
    }
    return changed;
}

} // namespace quillery
