#pragma once

#include <QString>

// The folder the program keeps its data in (options, irons, recovery copies, demo):
// "sorvik" beside the application's own data folder, so the name does not depend on the
// organisation name Qt would otherwise put in front. The window and sorvik-cli both ask
// here, so the command line reads the options the window wrote.
QString defaultDataFolder();
