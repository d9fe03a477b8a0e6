#pragma once

#include <QString>

// The help text of the Introduction page, one paragraph per line.
QString IntroductionText();
