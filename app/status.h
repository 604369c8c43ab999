#pragma once
// One-line status messages on standard output. Tests may install a sink to see them.

#include <functional>

#include <QString>

namespace quillery {

void status_line(const QString& message);

// Replaces where status lines go (nullptr: standard output). Returns the previous sink.
using StatusSink = std::function<void(const QString&)>;
StatusSink set_status_sink(StatusSink sink);

} // namespace quillery
