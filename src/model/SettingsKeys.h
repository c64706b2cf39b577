#pragma once

// The settings-file keys that map one to one onto a field of the application
// settings: reading and writing share this table, so a key cannot be read
// under one name and written under another.

#include "model/AppSettings.h"

#include <span>
#include <variant>

namespace terravox {

// An integer-stored field of another type (an enumeration, a colour).
struct TIntAccess {
    int (*Get)(const TAppSettings&);
    // False when the value is outside the field's range (nothing is set).
    bool (*Set)(TAppSettings&, int);
};

using TSettingField = std::variant<bool TAppSettings::*, int TAppSettings::*,
                                   double TAppSettings::*, std::string TAppSettings::*, TIntAccess>;

enum class TKeyUse {
    kuReadWrite,
    // Read, never written.
    kuReadOnly,
    // Written from the field; every load sets a true boolean.
    kuLoadTrue,
    // A path: "\" of a file written on Windows become this platform's separator.
    kuPath,
    // Missing from the file keeps the value the field holds.
    kuDefaultCurrent,
    // Read into the field; written from the sounding record's copy.
    kuFromRecord,
};

struct TSettingKey {
    const char* Section;
    const char* Key;
    TSettingField Field;
    TKeyUse Use = TKeyUse::kuReadWrite;
};

// In the section order of a new file; within a section, in the order written.
std::span<const TSettingKey> SettingKeys();

} // namespace terravox
