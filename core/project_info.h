#pragma once
// The project record: an ordered record of texts. The standard record holds the five
// members below, all empty; a record read from a file may lack members or hold more.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace quillery {

class ProjectInfo {
public:
    using Member = QPair<QString, QString>;

    // The standard record: "Projectname", "Internal ref", "Reviewed by", "Date", "Specs", all "".
    ProjectInfo();
    static ProjectInfo from_members(QList<Member> members);
    static const QStringList& standard_keys();

    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& fallback = QString()) const;
    // Sets a member in place, or appends it after the others when the record lacks it.
    void set(const QString& key, const QString& value);
    const QList<Member>& members() const { return members_; }

    bool operator==(const ProjectInfo& other) const { return members_ == other.members_; }

private:
    QList<Member> members_;
};

} // namespace quillery
