/*
 * Holds the whole help text of the Introduction page as one string constant and hands it out as a
 * QString. Blank lines separate the paragraphs and the example equations; the other line breaks
 * only keep the source narrow. The rules the text tells, such as at most 50 list entries and up to
 * 100 listed solutions, are plain words tied to no constant, so a change to those limits or to the
 * equation syntax needs the same change here.
 */
#include "app/IntroText.h"

namespace {

// Each paragraph is written over several lines here; the page reflows them so
// they wrap at its own width.
const char* const kIntroduction = R"(Zentrix finds the integer solutions of one equation or of a set of
equations whose variables take their values from a list of integers that
you give. Puzzles of this kind are called Diophantine problems: letter
sums such as SEND+MORE=MONEY, coin puzzles, matchstick puzzles and many
more can be written this way.

Each entry of the list of values goes to at most one variable, although
the list may hold a value more than once (1,1,2 lets two variables be 1).
So the list needs at least as many entries as there are variables, unless
you tick "Multiple variables may have the same value". The list may hold
at most 50 entries.

To start, click the tab beside this one: it shows the problem's title,
New for a new problem. Sample problems are loaded through the
File menu (Open, or F3 anywhere in the window); you can also type a new
problem there, give it a title and save it (Save As, or F2). A problem
read from a file keeps its values and equations to itself until you ask
for them, so you can try the puzzle first; the button "Show previouslt
saved Setup and Equations" fills them in.

Type the allowed values in the field beside the text "Allowable solution
integers": separate values with commas and use a hyphen for a range, for
example 0-9 or 1,3,5-8. Any hyphen makes a range, so a negative value on
its own is typed in hexadecimal: $FFFFFFFF is -1 and $FFFFFFFE is -2, and
$FFFFFFFB-$FFFFFFFF gives -5 to -1.

Type the equations below, one per line. Each equation holds exactly one
relation: =, <, >, <> (not equal), <= or >=. The operators are + - * /,
** (power), mod (or %) for the remainder and abs for the absolute value;
parentheses group as usual. Write mod with a blank on each side. Two
operators may not follow each other, so write minus three as 0-3 and put
an abs that follows an operator in parentheses. A line that starts with a
semicolon is a comment and is skipped. Examples:

A+B=C

ABS(A-B)=3

2*(X+Y) >= (abs(Z-10))

N mod 7 = 0-3+K

; this line is a comment

When "Variables are single letter" is ticked, a run of letters stands for
a number written in those digits: ABC means 100*A+10*B+C, so a letter sum
can be typed just as it is printed. Untick it to use longer names such as
Coins or X1; then write every product with an explicit *.

All arithmetic is done with whole numbers. A division keeps only the whole
part of its result, so 7/2 is 3. When "Divide operations must have no
remainder" is ticked, a division that leaves a remainder makes the
equation false, which is usually what a puzzle means. Otherwise it is
often better to multiply both sides and remove the division altogether.

Zentrix Solve, the exhaustive method, lists every way of giving values to
all the variables at once and tests each one against every equation.
It is simple and sure, but the number of trials grows very fast with the
number of variables.

Incremental Solve works equation by equation. It chooses values only for
the variables that the first equation introduces, keeps each choice that
satisfies it and goes on, recursively, to the next equation with the
values still free. A failing early equation cuts off everything after it,
so this method is usually much faster when there are many equations. Put
the equation with the fewest new variables first.

Both methods show their progress, can be stopped with the large Stop
button, list up to 100 solutions in the table on the right and end with
the count and the run time. Beside the progress bar the window shows how
long the run has taken and, for Zentrix Solve, once the run has gone a few
seconds, about how long it still needs. A run that was stopped says so
under its count: the count is then only what was found so far. The solutions can be saved as a comma
separated (.CSV) file for a spreadsheet. Options > Show PostFix shows the
compiled (postfix) form of the equations.

Versions:

1.0: the exhaustive solver for a single equation.

2.0: several equations, problem files, descriptions and pictures.

3.0: the incremental solver and the postfix window.

3.5: multi-letter variable names, exact division, the saved setup button.

3.5.2: CSV export of the solutions, F2 and F3 shortcuts, faster stopping.)";

}  // namespace

// The constant is a raw string, so quotes and backslashes in it stand for themselves and need no
// escape. It has no delimiter of its own, so a closing parenthesis directly followed by a double
// quote would end the text early. The text begins right after the opening parenthesis and stops at
// its last full stop, which leaves no blank line at either end.
QString IntroductionText() {
    // Each call builds a new string, so a caller may alter its copy freely. The bytes are read as
    // UTF-8, so any character beyond ASCII added to the text must be stored in that encoding.
    return QString::fromUtf8(kIntroduction);
}
