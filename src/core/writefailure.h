#pragma once
// The one report of a file the program could not write: "Failed to save the
// file: " and the file's name, in the current language (a language without
// texts shows nothing). Every writer that fails tells the user this way.
#include <string>

void ReportWriteFailure(const std::string& path);

// The same once per run for each path: for the default files and folders
// that the start and each language switch write again.
void ReportWriteFailureOnce(const std::string& path);
