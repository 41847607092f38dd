#pragma once
// Reading the language file and the program's INI files as the language
// operations do, and the dialog texts the language file gives.
#include <string>
#include <string_view>

// A profile text read into a buffer of 1000 characters, as the language
// operations read them: a longer value is cut, never in the middle of a
// double-byte character.
std::string ReadLangProfile(const char* section, const std::string& key, const char* def,
                            const std::string& file);

// A text of the current language file's [String] section, or of the
// built-in copy that stands in for a file the program folder cannot give.
std::string ReadLanguageText(const std::string& key, const char* def);
// Makes bytes (a built-in language file) stand in for the file at path;
// an empty path ends the stand-in.
void SetLanguageStandIn(const std::string& path, std::string_view bytes);

// Makes every dialog take its texts from the language file when it
// initialises (theApp.ApplyDialogLanguage with the dialog's id). Start-up and
// the test programs call it once.
void InstallDialogTexts();
