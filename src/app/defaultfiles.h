#pragma once
// Reporting a default file or folder the program cannot write.
#include <string>

// Shows once per run that path cannot be written, naming it, in the
// current language.
void ReportWriteFailureOnce(const std::string& path);
