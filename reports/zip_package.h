#pragma once
// The members of a zip file (a workbook, an OpenDocument spreadsheet), read one by one into
// memory. Widget-free; reads the file it is given and writes nothing.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

namespace quillery::reports {

class ZipPackage {
public:
    // Opens the zip file at `path`. Throws FormatError when it is not one (or a damaged one).
    explicit ZipPackage(const QString& path);

    // The member `name` unpacked, or nothing when the zip lacks it; a name in another letter
    // case is taken when the exact one is missing. Throws FormatError when it cannot be
    // unpacked (damaged, a wrong checksum) or would be larger than any sheet's part.
    std::optional<QByteArray> member(const QString& name);

private:
    struct Close {
        void operator()(void* file) const;
    };
    std::unique_ptr<void, Close> file_;
};

} // namespace quillery::reports
