#include "app/frmSorvik.h"
#include "infra/Version.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Answers --version and --help before Qt is started: they must work on a machine without
// a display (a terminal, a package build), where creating the application would abort.
// Returns true when the program should end here.
bool answeredWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s ver%s\n", sv::kProductName, sv::kProductVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("Usage: sorvik [PROJECT.svk]\n"
                        "Draws leather-goods patterns at true scale. Opens the project given, "
                        "else the work kept from an unexpected end, else the demo drawing.\n"
                        "  --version  print the version and exit\n"
                        "  --help     print this text and exit\n"
                        "The command-line tool sorvik-cli converts, exports, pricks and prints "
                        "without a window.\n");
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (answeredWithoutWindow(argc, argv))
        return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName("sorvik");
    TSorvikStartup startup;
    startup.Arguments = QApplication::arguments().mid(1);
    TfrmSorvik window(startup);
    window.show();
    return QApplication::exec();
}
