// The project record, read whole (the first "Start Project") and member by member (the
// setup dialog): never a crash, only IoError/FormatError or a fault text; a record read
// whole writes back to a file that reads again as the same record.

#include <QByteArray>

#include "core/errors.h"
#include "core/json.h"
#include "fuzz/fuzz_support.h"
#include "project/project_files.h"

using namespace quillery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::put_file(kProjectConfigName, data, size);

    ConfigFields fields = { QStringLiteral("p"), QStringLiteral("r"), QStringLiteral("b"),
        QStringLiteral("d"), QStringLiteral("s") };
    const std::optional<QString> fault = load_config_fields(fuzz::scratch_folder(), fields);
    if (fault && !fields[0].isEmpty())
        fuzz::fail("a failed member-by-member read keeps the project name");

    ProjectInfo info;
    try {
        info = read_project_record(path);
    } catch (const IoError& e) {
        fuzz::fail("the scratch file cannot be read", e.what());
    } catch (const FormatError&) {
        return 0;
    }
    if (fault)
        fuzz::fail(
            "the whole read accepts what the member-by-member read refuses", fault->toUtf8());
    const Json json = project_record_json(info);
    const std::string text = write_json(json, JsonForm::Ascii);
    for (unsigned char c : text)
        if (c > 126 || (c < 32 && c != '\n'))
            fuzz::fail("the record file is not printable ASCII", QByteArray::fromStdString(text));
    fuzz::put_file(kProjectConfigName, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    try {
        if (!(read_project_record(path).members() == info.members()))
            fuzz::fail("the record reads back changed", QByteArray::fromStdString(text));
    } catch (const Error& e) {
        fuzz::fail(
            "the written record does not read", QByteArray::fromStdString(text) + "\n" + e.what());
    }
    return 0;
}
