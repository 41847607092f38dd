#pragma once
// The one report of a file the program could not write: "Failed to save the
// file: " and the file's name, in the current language (a language without
// texts shows nothing). Every writer that fails tells the user this way.
#include <string>

void ReportWriteFailure(const std::string& path);

// The same once per run for each path: for the default files and folders
// that the start and each language switch write again.
void ReportWriteFailureOnce(const std::string& path);

// The one report of a job a printer's queue did not take: the printer's name
// and that nothing was printed, in the current language. Every print path
// that sends a job to a printer tells the user this way.
void ReportPrinterRefused(const std::string& printer);
