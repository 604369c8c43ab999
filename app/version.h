#pragma once

namespace quillery {

// The program's version text, shown in the window title and by --version.
inline constexpr const char* kVersion = "E 2.04";

} // namespace quillery
