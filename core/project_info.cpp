/*
 * Keeps the project record as a list of key and text pairs searched from the front. Order survives
 * reading and changing, and of two members with the same key the first is the one that value()
 * reads and set() changes.
 */
#include "core/project_info.h"

#include "core/records.h"

namespace quillery {

const QStringList& ProjectInfo::standard_keys()
{
    static const QStringList keys { kProjectName, kInternalRef, kReviewedBy, kDate, kSpecs };
    return keys;
}

ProjectInfo::ProjectInfo()
{
    for (const QString& k : standard_keys())
        members_.append({ k, QString() });
}

ProjectInfo ProjectInfo::from_members(QList<Member> members)
{
    ProjectInfo info;
    // Replaces the standard members the constructor put in, so a record read without one of them
    // stays without it.
    info.members_ = std::move(members);
    return info;
}

bool ProjectInfo::contains(const QString& key) const
{
    for (const auto& m : members_)
        if (m.first == key)
            return true;
    return false;
}

QString ProjectInfo::value(const QString& key, const QString& fallback) const
{
    for (const auto& m : members_)
        if (m.first == key)
            return m.second;
    return fallback;
}

void ProjectInfo::set(const QString& key, const QString& value)
{
    for (auto& m : members_)
        if (m.first == key) {
            m.second = value;
            return;
        }
    members_.append({ key, value });
}

} // namespace quillery
