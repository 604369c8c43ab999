// The reviewed-ticks read: any bytes give a tick map (empty when the file is unusable),
// never an exception or a crash.

#include <QHash>

#include "fuzz/fuzz_support.h"
#include "project/project_files.h"

using namespace quillery;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::put_file(kSpecStatusName, data, size);
    try {
        const QHash<QString, bool> ticks = read_ticks(fuzz::scratch_folder());
        (void)ticks.value(QStringLiteral("a.pdf"));
    } catch (...) {
        fuzz::fail("read_ticks threw");
    }
    return 0;
}
