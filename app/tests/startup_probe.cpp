// A stand-in for the program whose main window cannot be built, or which dies of a
// fatal signal: used by startup_test to watch the start-up and crash paths in a child.

#include <csignal>
#include <cstring>
#include <stdexcept>

#include "app/application.h"

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "throw";
    return quillery::run_program(argc, argv, [mode]() -> std::unique_ptr<QWidget> {
        if (std::strcmp(mode, "segv") == 0)
            std::raise(SIGSEGV);
        if (std::strcmp(mode, "abort") == 0)
            std::abort();
        throw std::runtime_error("the main window could not be built");
    });
}
