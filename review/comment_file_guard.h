#pragma once
// When a comment file may be written over. The document's own comment file can hold points
// that the store has never loaded: right after the document was opened, or after loading
// it failed. Such a file is held back (core/held_back_file.h): before anything is written to
// its path it is moved aside, so that no stored point is lost. Widget-free.

#include "core/held_back_file.h"

namespace quillery {

using CommentFileGuard = HeldBackFile;

} // namespace quillery
