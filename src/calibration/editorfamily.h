#pragma once
// The instruments a calibration editor was opened for. The trace view
// chooses an editor by the model it exchanges with (the connected
// instrument's, else the current trace's) when the window opens; an editor
// left open while the user connects to an instrument it was not made for
// would read and write that instrument in the wrong layout, or a table it
// does not have, and report success. Such an editor's Read and Tran are
// refused instead.
#include <string_view>

enum class EditorFamily {
    // The plain distance table: every model outside the SK7710 family.
    Plain,
    // The distance packets of the SK7710 family (SK7710, RM5400).
    SK7710,
    // The zero-drift table: every model but the RM5100, which has none.
    ZeroDrift,
};

// True when an instrument of model is one the editors of family are made
// for.
bool FamilyTakes(EditorFamily family, std::string_view model);

// For the start of an editor's Read and Tran. True when an instrument is
// connected that the editor, opened for family, is not made for: the user has
// been told to open the window again, and the caller sends nothing; so too
// (told to connect again) while the connected instrument's model is unknown.
// False without a connection (the exchange then fails on its own) and for an
// instrument of the family. An instrument that named no model (an empty model
// text) is a plain one.
bool RefuseOtherInstrument(EditorFamily family);
