#pragma once
// The response upgrade from a file: a standard-layout table file written into
// the instrument row by row, read back and compared field by field. It works
// through a hidden standard-layout editor, whose list gives the row labels
// and whose INI store reads the file. No menu offers it; the trace view runs
// it for command 32820.
#include <string>

#include "core/tablerecords.h"

class CRespond;

namespace respondupgrade {

// The first field (3 to 44) of a row read from a table file that cannot go
// into the instrument's 69-character row, or -1 when the row can be sent: a
// control character anywhere, a choice that is not one hexadecimal digit
// (either case) naming a position of its list (an empty one included), a DA
// value or sample count that is no whole number (an empty one included) or
// does not fit its field. Shows nothing.
int RefusedFileField(const RespondRecord& rec);
// The name of a refused field in the refusal message: the row (the number of
// its section) and the key.
std::string RefusedFieldName(int row, int field);

// Asks for the file and runs the upgrade through the hidden editor: every
// row is read and checked before the first is sent, then written, read back
// after a pause of 1000 ms, and compared; the outcome is shown.
void UpgradeFromFile(CRespond& hidden);

}  // namespace respondupgrade
