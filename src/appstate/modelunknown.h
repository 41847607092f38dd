#pragma once
// What goes by the connected instrument's model (the Setup sheet's test
// page, the calibration editors' layouts, the automatic calibration) cannot
// go while the connected instrument's model is unknown: its reply to the
// model query was cut short or named no model the program knows, and the
// wrong family's record would be written into it.

// True when a connection is open whose model is unknown: the user has been
// told to connect again, and the caller reads and sends nothing. False
// otherwise (nothing shown). A model the package count named is first
// withdrawn if the instrument has sent bytes unasked since
// (CVerdanex10App::WithdrawUnansweredModel).
bool RefuseUnknownModel();

// The same check without the message, for callers that show at most one
// failure message for several exchanges (the Setup sheet's OK): true when a
// connection is open whose model is unknown, after the withdrawal above.
bool ModelUnknownNow();
// The message RefuseUnknownModel shows: the model could not be read, connect
// again.
void ShowModelUnknown();
