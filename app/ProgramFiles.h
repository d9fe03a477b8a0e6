#pragma once

#include <QString>

// Where the program's own files lie, installed or in a build tree.

// The user's guide, where the attribution line and Help > User's Guide
// point: the manual page shipped with the program.
QString AttributionPath();
// The sample problems' folder, where File > Open starts the first time;
// empty when there is none.
QString SamplesFolder();
