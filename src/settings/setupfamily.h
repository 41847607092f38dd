#pragma once
// Which instruments the Setup sheet's pages are set up for. The older family
// (the RM5100) has no 200 km range and no standby, takes a refractive index
// from 1.0 to 2.0 and a system record of 25 characters; the newer family
// (every other model) has both, takes 1.3 to 1.7 and a record of 26.
#include <string>

enum class SetupFamily { Older, Newer, Unknown };

// The family a page goes by, from the zero-drift package count it asked for
// as it opened (counted: the query was answered with hexadecimal digits).
// Only a count the instruments send tells it: 1 the older, 4 the newer. A
// query that failed, or any other count (a "0" left by a reply cut short, a
// NUL, a "0"), tells nothing: the family is then the model's the connection
// named (an RM5100 the older, every other model the newer), and Unknown
// while a connection is open whose model is none the program knows. Without
// a connection it is the current trace's model's, and nothing can be sent.
SetupFamily SetupFamilyOf(bool counted, const std::string& count);

// Whether a page set up for family may send nothing because the connected
// model is unknown (also once bytes sent unasked withdrew a model the
// package count named) or the page could not tell the family. When it may
// not, says so to connect again unless the round showed a failure already.
bool RefuseSetupWithoutModel(SetupFamily family, bool failureShown);
