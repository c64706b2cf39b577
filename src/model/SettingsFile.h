#pragma once

// Moves the application settings and the test information of the last
// sounding between memory and the settings file.

#include "model/AppSettings.h"

#include <filesystem>
#include <memory>
#include <string>

namespace terravox {

class IPrompts;
class ISecretStore;
class TCalDevice;
class TCpt;

// The two-letter code of a language; "en" for a value outside the list.
std::string GetLanguageStr(TLanguage ALanguageGlobal);

// Reads only the user-interface language (before anything is translated):
// sets LanguageGlobal and LanguageStr.
void ReadLanguageSetting(const std::filesystem::path& FileName, TAppSettings& settings);

struct TSettingsFileSeams {
    // The document root; the default project, log and instrument folders are
    // under it.
    std::filesystem::path RootDir;
    // Where the e-mail password is kept; nullptr or an unavailable store keeps
    // it in memory only.
    ISecretStore* Secrets = nullptr;
};

// Loads the instrument the settings name into the template record and the
// device (the calibration library's LoadSelectedInstrument).
using TInstrumentLoader = void (*)(TAppSettings& settings, TCpt& ACpt,
                                   std::unique_ptr<TCalDevice>& CalDevice);

// Loads every option into `settings`, the test information of the last
// sounding into `ACpt` (the template record of the next sounding), and the
// chosen cone calibration into `CalDevice` and `ACpt` through
// `loadInstrument`. A missing file, key or unreadable number gives the
// default; it never fails.
void ReadSettings(const std::filesystem::path& FileName, const TSettingsFileSeams& seams,
                  TAppSettings& settings, TCpt& ACpt, std::unique_ptr<TCalDevice>& CalDevice,
                  TInstrumentLoader loadInstrument);

// Writes every option from `settings` and the test information from `ACpt`
// (whose water level is cleared when it is not a number). A failure is shown
// once through `prompts`; the result is false then.
bool SaveSettings(const std::filesystem::path& FileName, const TSettingsFileSeams& seams,
                  const TAppSettings& settings, TCpt& ACpt, IPrompts& prompts);

// Copies the zero-correction switches of the settings into a sounding.
void SetOffsetCorrections(const TAppSettings& settings, TCpt& ACpt);

} // namespace terravox
