#pragma once

#include <optional>
#include <string>

#include "lang/LineList.h"

// One problem as a .prb file holds it: what the reader fills, the writer
// writes, the window keeps as its saved setup and zentrix-solve solves. The
// picture appears only by name; its pixels belong to whoever shows it.
struct ProblemSetup {
    std::optional<std::string> Title;  // absent unless the file has a Title line
    LineList DescriptionLines;
    std::string ValuesText;
    LineList EquationLines;
    // The Imagefile line as written, and the file it names as the reader
    // found it (a relative name resolved against the problem file's folder).
    // Both stay empty unless the picture was there and, when the reader was
    // given a picture loader, loaded. The writer takes only the extension of
    // ImageFileName.
    std::string ImageFileName;
    std::string PicturePath;
    bool SingleLetterVariables = true;
    bool RepeatsAllowed = false;
    bool ExactDivision = true;

    friend bool operator==(const ProblemSetup&, const ProblemSetup&) = default;
};
